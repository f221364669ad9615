#include "window/source_filled_fields.h"

#include <string>

namespace tolvek::window {
namespace {

// Every text a field may show; a source fills some of them.
constexpr std::string DictionaryProperties::*kTexts[] = {
    &DictionaryProperties::author,        &DictionaryProperties::fullName,
    &DictionaryProperties::shortName,     &DictionaryProperties::inputSymbols,
    &DictionaryProperties::outputSymbols, &DictionaryProperties::compiledBy,
    &DictionaryProperties::about,
};

}  // namespace

DictionaryProperties SourceFilledFields::Released(DictionaryProperties shown) const {
    for (const auto text : kTexts)
        if (!(filled_.*text).empty() && shown.*text == filled_.*text) (shown.*text).clear();
    return shown;
}

void SourceFilledFields::Filled(const DictionaryProperties& released,
                                const DictionaryProperties& after) {
    for (const auto text : kTexts)
        filled_.*text = (released.*text).empty() ? after.*text : std::string();
}

void SourceFilledFields::Rewritten(const DictionaryProperties& was,
                                   const DictionaryProperties& now) {
    for (const auto text : kTexts)
        if (!(filled_.*text).empty() && filled_.*text == was.*text) filled_.*text = now.*text;
}

bool SourceFilledFields::None() const {
    for (const auto text : kTexts)
        if (!(filled_.*text).empty()) return false;
    return true;
}

}  // namespace tolvek::window
