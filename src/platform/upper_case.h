#pragma once

#include <string>
#include <string_view>

namespace tolvek {

// Upper-cases well-formed UTF-8 character by character with Unicode's simple one-to-one
// mapping, so the text keeps its number of characters ("ß" stays "ß"). Independent of the C
// locale, unlike towupper.
void AppendUpperCase(std::string_view utf8, std::string& out);

inline std::string UpperCase(std::string_view utf8) {
    std::string out;
    AppendUpperCase(utf8, out);
    return out;
}

}  // namespace tolvek
