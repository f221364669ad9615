#include "platform/upper_case.h"

#include "platform/utf8.h"

namespace tolvek {

void AppendUpperCase(std::string_view utf8, std::string& out) {
    out.reserve(out.size() + utf8.size());
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            out.push_back(static_cast<char>((b >= 'a' && b <= 'z') ? b - 0x20 : b));
            ++p;
            continue;
        }
        // The input is well-formed, so the lead byte gives the length.
        char32_t cp;
        int n;
        if (b < 0xE0) {
            cp = b & 0x1F;
            n = 2;
        } else if (b < 0xF0) {
            cp = b & 0x0F;
            n = 3;
        } else {
            cp = b & 0x07;
            n = 4;
        }
        if (end - p < n) {  // defensive: never read past the text
            out.append(reinterpret_cast<const char*>(p), static_cast<std::size_t>(end - p));
            break;
        }
        for (int i = 1; i < n; ++i)
            cp = (cp << 6) | (p[i] & 0x3F);
        AppendCodePoint(UpperCaseOf(cp), out);
        p += n;
    }
}

}  // namespace tolvek
