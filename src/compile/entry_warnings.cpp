#include "compile/entry_warnings.h"

#include "compile/log_texts.h"
#include "dictfile/stored_values.h"

namespace tolvek {

bool EntryWarnings::Word(std::string_view word, long long entry, SourceFinding& warning) {
    WithoutQuotes(word, unquoted_);
    const bool empty = unquoted_.empty();
    if (empty) {
        warning = SourceFinding::At(SourceFinding::Kind::EmptyWord, 3 * entry - 2);
        warning.quote = logtext::Quote(previous_);
    }
    previous_.swap(unquoted_);
    return empty;
}

bool EntryWarnings::Definition(std::string_view word, std::string_view definition, long long entry,
                               SourceFinding& warning) {
    if (!definition.empty()) return false;
    warning = SourceFinding::At(SourceFinding::Kind::EmptyDefinition, 3 * entry - 1);
    warning.quote = logtext::Quote(word);
    return true;
}

}  // namespace tolvek
