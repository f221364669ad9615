#pragma once

#include <string_view>

namespace tolvek {

// How a text file an author opens in the system's own editor is written. Windows 7 and 8
// Notepad reads UTF-8 only after a byte-order mark and runs lines ended by LF alone together;
// elsewhere a text file is plain UTF-8 with LF. The program's readers take either.
struct TextFileStyle {
    std::string_view start;    // written before the text
    std::string_view lineEnd;  // for each "\n"
};
#ifdef _WIN32
inline constexpr TextFileStyle kSystemTextStyle{"\xEF\xBB\xBF", "\r\n"};
#else
inline constexpr TextFileStyle kSystemTextStyle{"", "\n"};
#endif

}  // namespace tolvek
