#include "cli/about_text.h"

namespace tolvek {

std::string AsMemoText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n')
            out.append("\r\n");
        else
            out.push_back(c);
    }
    if (out.ends_with("\r\n")) out.resize(out.size() - 2);
    return out;
}

}  // namespace tolvek
