#pragma once

#include <string>
#include <string_view>

namespace tolvek {

// Text from a source, a file name or the system, made safe to show: a control character
// written raw rings the terminal's bell, moves its cursor or cuts a C string short, so each
// one is shown by its code instead: U+0000..U+001F and U+007F as "\xHH" (a tab is "\x09"),
// U+0080..U+009F as "\uHHHH". The text is well-formed UTF-8; everything else stays as it is.
void AppendVisibleControls(std::string_view text, std::string& out);

inline std::string VisibleControls(std::string_view text) {
    std::string out;
    AppendVisibleControls(text, out);
    return out;
}

}  // namespace tolvek
