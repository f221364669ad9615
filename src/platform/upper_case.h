#pragma once

#include <string>
#include <string_view>

namespace tolvek {

// Upper-cases well-formed UTF-8 character by character with the system's one-to-one case
// tables (Windows' own; ICU's simple Unicode mapping elsewhere), so the text keeps its number
// of characters ("ß" stays "ß"). Independent of the C locale, unlike towupper.
void AppendUpperCase(std::string_view utf8, std::string& out);

// One character's upper case by those tables; a character without one is returned as it is.
char32_t UpperCaseOf(char32_t cp);

// What the case tables and the code pages come from, for a version text: "ICU 72.1", or
// Windows' own.
std::string TextLibraryVersion();

inline std::string UpperCase(std::string_view utf8) {
    std::string out;
    AppendUpperCase(utf8, out);
    return out;
}

}  // namespace tolvek
