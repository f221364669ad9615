#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A Lingvo heading is stored as the text it is found by and the characters shown besides, each
// at its place in the whole: together they are the DSL headword it was compiled from, the
// shown-only characters in "{…}", each "\" with the character it makes plain.
namespace tolvek {

struct LsdShownChar {
    std::uint8_t at = 0;  // its place among all the heading's characters
    char16_t c = 0;
};

// The DSL headword line of a heading found by `sorted` that shows `shown` besides (in the
// order of their places). A line that would begin as no headword does (a blank, "#") begins
// with "\".
std::u16string LsdHeadingLine(std::u16string_view sorted, const std::vector<LsdShownChar>& shown);

}  // namespace tolvek
