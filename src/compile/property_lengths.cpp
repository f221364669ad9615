#include "compile/property_lengths.h"

#include <array>
#include <string>

namespace tolvek {
namespace {

// What the row holds beside the seven texts: the date, the version, the counts and the
// record's header, with room to spare.
constexpr std::size_t kRowOverhead = 256;

}  // namespace

std::optional<PropertyOverLimit> PropertyTooLong(const DictionaryProperties& properties,
                                                 std::size_t valueLimit) {
    const std::array<const std::string*, 7> texts = {
        &properties.author,       &properties.fullName,      &properties.shortName,
        &properties.inputSymbols, &properties.outputSymbols, &properties.compiledBy,
        &properties.about};
    std::size_t total = kRowOverhead, longest = 0;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        total += texts[i]->size();
        if (texts[i]->size() > texts[longest]->size()) longest = i;
    }
    if (total <= valueLimit) return std::nullopt;
    PropertyOverLimit over;
    over.index = longest;
    over.length = texts[longest]->size();
    const std::size_t others = total - over.length;
    over.limit = valueLimit > others ? valueLimit - others : 0;
    over.rowLimit = valueLimit;
    return over;
}

}  // namespace tolvek
