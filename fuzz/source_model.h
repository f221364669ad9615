#pragma once

#include <string>
#include <string_view>
#include <vector>

// A deliberately plain second reading of the line and entry rules, written apart from the
// reader so the fuzzers can compare the two.
namespace tolvek::fuzz {

struct ModelEntry {
    std::string word;  // the line's bytes, CRs dropped, not decoded
    std::string definition;
};

// The bytes after a byte-order mark, as UTF-8: a UTF-8 mark is dropped, UTF-16 (LE or BE by
// its mark) becomes UTF-8 unit by unit, a lone surrogate or an odd last byte U+FFFD. `marked`
// tells whether there was a mark: then the lines are UTF-8 whatever was chosen.
std::string ModelWithoutMark(std::string_view bytes, bool& marked);

// The source ends at the first Ctrl-Z; lines end at LF and lose every CR; a final LF begins no
// line; three lines make an entry and missing lines are empty.
std::vector<ModelEntry> ModelEntries(std::string_view bytes);

// UTF-8 with each maximal ill-formed subpart replaced by U+FFFD (Unicode's table of
// well-formed byte sequences, byte by byte).
std::string ModelUtf8(std::string_view bytes);

}  // namespace tolvek::fuzz
