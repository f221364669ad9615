#include "platform/utf8.h"

#include <cstring>

namespace tolvek {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the well-formed sequence that starts at `p`, or 0 when the bytes there are
// ill-formed. `bad` receives the length of the maximal subpart to replace by one U+FFFD.
std::size_t SequenceLength(const unsigned char* p, const unsigned char* end, std::size_t& bad) {
    const unsigned char b0 = p[0];
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (b0 < 0x80) {
        return 1;
    } else if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        if (b0 == 0xE0) lo = 0xA0;  // overlong
        if (b0 == 0xED) hi = 0x9F;  // surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        if (b0 == 0xF0) lo = 0x90;  // overlong
        if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        bad = 1;
        return 0;
    }
    std::size_t i = 1;
    for (; i < need; ++i) {
        if (p + i >= end) break;
        const unsigned char lower = (i == 1) ? lo : 0x80;
        const unsigned char upper = (i == 1) ? hi : 0xBF;
        if (p[i] < lower || p[i] > upper) break;
    }
    if (i == need) return need;
    bad = i;
    return 0;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto end = p + bytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time: most dictionary text is mostly ASCII.
        while (end - p >= 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, p, 8);
            if (chunk & 0x8080808080808080ULL) break;
            p += 8;
        }
        if (p == end) break;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        // Two-byte sequences (Cyrillic, Greek, most accented Latin) without the general path.
        if (*p >= 0xC2 && *p <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
            p += 2;
            continue;
        }
        std::size_t bad = 0;
        const std::size_t n = SequenceLength(p, end, bad);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

void AppendDecodedUtf8(std::string_view bytes, std::string& out) {
    if (IsValidUtf8(bytes)) {
        out.append(bytes);
        return;
    }
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto end = p + bytes.size();
    out.reserve(out.size() + bytes.size() + 8);
    while (p < end) {
        std::size_t bad = 0;
        const std::size_t n = SequenceLength(p, end, bad);
        if (n > 0) {
            out.append(reinterpret_cast<const char*>(p), n);
            p += n;
        } else {
            out.append(kReplacement);
            p += bad;
        }
    }
}

void AppendCodePoint(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace tolvek
