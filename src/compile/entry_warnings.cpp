#include "compile/entry_warnings.h"

#include "compile/log_texts.h"
#include "platform/byte_search.h"

namespace tolvek {

bool EntryWarnings::Word(std::string_view word, long long entry, SourceFinding& warning) {
    const bool empty = word.find_first_not_of('"') == std::string_view::npos;
    if (empty) {
        warning = SourceFinding::At(SourceFinding::Kind::EmptyWord, 3 * entry - 2);
        warning.quote = logtext::Quote(previous_);
    }
    // The previous word only ever appears in a quote: no more of it is kept than one shows
    // (and one character to tell that there was more), so a line of hundreds of megabytes is
    // not copied.
    // Most words are short and without quotes: kept whole in one copy.
    if (word.size() <= logtext::kQuoteCharacters + 1 &&
        FindByte(word.data(), word.size(), '"') == nullptr) {
        previous_.assign(word);
        return empty;
    }
    previous_.clear();
    std::size_t characters = 0;
    for (const char c : word) {
        if (c == '"') continue;
        const bool continuation = (static_cast<unsigned char>(c) & 0xC0) == 0x80;
        if (!continuation && characters++ == logtext::kQuoteCharacters + 1) break;
        previous_.push_back(c);
    }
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
