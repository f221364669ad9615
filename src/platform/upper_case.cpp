#include "platform/upper_case.h"

#include <array>

#include "platform/utf8.h"

namespace tolvek {
namespace {

// The upper case of every two-byte character (U+0080 to U+07FF: Latin, Greek, Cyrillic,
// Armenian, Hebrew, Arabic), asked of the system's tables once: a word of these scripts would
// otherwise ask them for each of its letters.
class TwoByteUpperCase {
  public:
    TwoByteUpperCase() {
        for (char32_t cp = kFirst; cp <= kLast; ++cp)
            upper_[cp - kFirst] = UpperCaseOf(cp);
    }
    // Any other character (what a malformed two-byte sequence decodes to) asks the system.
    char32_t Of(char32_t cp) const {
        return cp >= kFirst && cp <= kLast ? upper_[cp - kFirst] : UpperCaseOf(cp);
    }

    static constexpr char32_t kFirst = 0x80;
    static constexpr char32_t kLast = 0x7FF;

  private:
    std::array<char32_t, kLast - kFirst + 1> upper_{};
};

const TwoByteUpperCase& TwoByteTable() {
    static const TwoByteUpperCase table;
    return table;
}

}  // namespace

void AppendUpperCase(std::string_view utf8, std::string& out) {
    out.reserve(out.size() + utf8.size());
    const TwoByteUpperCase& twoByte = TwoByteTable();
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
        AppendCodePoint(n == 2 ? twoByte.Of(cp) : UpperCaseOf(cp), out);
        p += n;
    }
}

}  // namespace tolvek
