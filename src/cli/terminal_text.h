#pragma once

#include <string>
#include <string_view>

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

}  // namespace tolvek
