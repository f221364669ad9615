#pragma once

#include <string>
#include <string_view>

namespace tolvek {

// `text` with its ASCII capitals in lower case and every other byte as it is: for names the
// program defines itself (options, formats, file endings), which are ASCII.
inline std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace tolvek
