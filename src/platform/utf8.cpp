#include "platform/utf8.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__)
    // Sixteen bytes at a time while the text is ASCII and two-byte sequences (Latin, Cyrillic,
    // Greek): valid exactly when every continuation byte follows a lead byte C2..DF and every
    // such lead is followed by one. Anything else goes to the general path below.
    unsigned openLead = 0;  // 1 when the last chunk ended with a two-byte lead
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const auto nonAscii = static_cast<unsigned>(_mm_movemask_epi8(v));
        if (nonAscii == 0 && openLead == 0) {
            p += 16;
            continue;
        }
        // As signed bytes: continuations 80..BF are below -64, leads C2..DF from -62 to -33.
        const auto continuation =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64))));
        const auto lead = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(
            _mm_cmpgt_epi8(v, _mm_set1_epi8(-63)), _mm_cmplt_epi8(v, _mm_set1_epi8(-32)))));
        if ((nonAscii & ~(continuation | lead)) != 0) break;
        if (continuation != (((lead << 1) | openLead) & 0xFFFF)) return false;
        openLead = lead >> 15;
        p += 16;
    }
    if (openLead != 0) --p;  // the general path takes the open sequence from its lead
#endif
    while (p < end) {
        if (*p < 0x80) {
            // Eight ASCII bytes at a time, then the rest of the ASCII run one by one.
            while (end - p >= 8) {
                std::uint64_t chunk;
                std::memcpy(&chunk, p, 8);
                if (chunk & 0x8080808080808080ULL) break;
                p += 8;
            }
            while (p < end && *p < 0x80)
                ++p;
            continue;
        }
        // Runs of two-byte sequences in a tight loop.
        if (*p >= 0xC2 && *p <= 0xDF && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
            p += 2;
            while (end - p >= 2 && *p >= 0xC2 && *p <= 0xDF && (p[1] & 0xC0) == 0x80)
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

namespace {

// Walks the bytes one sequence at a time: `valid(p, n)` for each well-formed sequence,
// `invalid(p, n)` for each maximal ill-formed subpart.
template <class Valid, class Invalid>
void EachSequence(std::string_view bytes, Valid valid, Invalid invalid) {
    auto p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto end = p + bytes.size();
    while (p < end) {
        std::size_t bad = 0;
        const std::size_t n = SequenceLength(p, end, bad);
        if (n > 0) {
            valid(p, n);
            p += n;
        } else {
            invalid(p, bad);
            p += bad;
        }
    }
}

}  // namespace

void AppendDecodedUtf8(std::string_view bytes, std::string& out) {
    if (IsValidUtf8(bytes)) {
        out.append(bytes);
        return;
    }
    out.reserve(out.size() + bytes.size() + 8);
    EachSequence(
        bytes,
        [&](const unsigned char* p, std::size_t n) {
            out.append(reinterpret_cast<const char*>(p), n);
        },
        [&](const unsigned char*, std::size_t) { out.append(kReplacement); });
}

std::size_t FirstInvalidUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string_view::npos;
    const auto begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto end = begin + bytes.size();
    for (auto p = begin; p < end;) {
        std::size_t bad = 0;
        const std::size_t n = SequenceLength(p, end, bad);
        if (n == 0) return static_cast<std::size_t>(p - begin);
        p += n;
    }
    return std::string_view::npos;
}

void AppendUtf8ShowingInvalidBytes(std::string_view bytes, std::string& out) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    EachSequence(
        bytes,
        [&](const unsigned char* p, std::size_t n) {
            out.append(reinterpret_cast<const char*>(p), n);
        },
        [&](const unsigned char* p, std::size_t n) {
            for (const auto* stop = p + n; p < stop; ++p)
                out.append("\\x").append(1, kHex[*p >> 4]).append(1, kHex[*p & 0xF]);
        });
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
