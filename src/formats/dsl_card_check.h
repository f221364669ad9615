#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "formats/dsl_card_reader.h"

// The mistakes of one DSL line that the format's compiler tells, found from the line alone:
// the brackets of a headword, its length, the escapes, "#", "@" and "~" where they do not
// belong, a body's overlong words. What needs more than the line (a card without body, a
// headword met twice, the header) the card reader finds.
namespace tolvek {

struct DslLineMistake {
    DslProblem::Kind kind = DslProblem::Kind::HashInLine;
    std::size_t at = 0;     // the byte of the line it is at
    std::size_t begin = 0;  // what it is about: a word, a headword
    std::size_t end = 0;
    std::size_t characters = 0;  // the length, of those about one
};

// The compiler takes a headword of at most this many characters, blanks that follow one
// another counted as one; and a body's word (its characters between blanks, without tags and
// escapes) of at most kLongestDslWord.
inline constexpr std::size_t kLongestDslHeadword = 246;
inline constexpr std::size_t kLongestDslWord = 255;
// And a dictionary's name of at most this many.
inline constexpr std::size_t kLongestDslName = 255;

// A headword: a card's (`from` 0) or a sub-card's, whose heading starts at `from`.
void FindDslHeadwordMistakes(std::string_view line, std::size_t from,
                             std::vector<DslLineMistake>& found);

// A body line whose text starts at `from` (after its indent, which holds no "@"): `tildeEmpty`
// when the card's headword gives "~" nothing to stand for.
void FindDslBodyMistakes(std::string_view line, std::size_t from, bool tildeEmpty,
                         std::vector<DslLineMistake>& found);

// The characters of well-formed UTF-8 text.
std::size_t Utf8Characters(std::string_view text);

}  // namespace tolvek
