#include "compile/visible_text.h"

namespace tolvek {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsAsciiControl(unsigned char b) {
    return b < 0x20 || b == 0x7F;
}

// U+0080..U+009F: C2 80 .. C2 9F.
bool IsLatin1Control(std::string_view text, std::size_t i) {
    return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
           static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
           static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

}  // namespace

void AppendVisibleControls(std::string_view text, std::string& out) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (IsAsciiControl(b)) {
            out.append(text.substr(start, i - start));
            out.append("\\x").append(1, kHex[b >> 4]).append(1, kHex[b & 0xF]);
            start = i + 1;
        } else if (IsLatin1Control(text, i)) {
            const auto code = static_cast<unsigned char>(text[i + 1]);
            out.append(text.substr(start, i - start));
            out.append("\\u00").append(1, kHex[code >> 4]).append(1, kHex[code & 0xF]);
            start = ++i + 1;
        }
    }
    out.append(text.substr(start));
}

}  // namespace tolvek
