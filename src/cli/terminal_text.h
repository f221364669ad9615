#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "compile/visible_text.h"
#include "platform/utf8.h"

namespace tolvek {

// A text of the run or of a dictionary (lines joined by CR LF, as the window shows them) with
// the terminal's line end, LF, in their place.
inline std::string WithTerminalLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out.push_back(text[i]);
    return out;
}

// A text a dictionary holds, which whoever made the file chose: its lines (CR LF or LF) joined
// by LF, and in them every other control character by its code, so that none reaches the
// terminal as a command (an escape sequence that moves the cursor or retitles the window).
inline std::string StoredTextForTerminal(std::string_view stored) {
    const std::string text = WithTerminalLineEnds(DecodeUtf8(stored));
    std::string out;
    out.reserve(text.size());
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (start > 0) out.push_back('\n');
        AppendVisibleControls(std::string_view(text).substr(start, end - start), out);
        start = end + 1;
    }
    return out;
}

}  // namespace tolvek
