/*
 * Searches text for a '<' by the first letter of the name after it; for 'b' it also stops at <br>,
 * so the rest of the name is left to the caller. With SSE2 it tests sixteen positions a step and
 * the byte loop finishes the end; elsewhere that loop does everything.
 */
#include "formats/tag_start.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvek {
namespace {

// A letter in lower case; other bytes may change too, but never into a letter.
char Folded(char c) {
    return static_cast<char>(c | 0x20);
}

}  // namespace

std::size_t FindTagStart(std::string_view text, std::size_t from, char a, char b) {
    std::size_t i = from;
#if defined(__SSE2__)
    const char* p = text.data();
    const __m128i open = _mm_set1_epi8('<'), slash = _mm_set1_epi8('/');
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i first = _mm_set1_epi8(a), second = _mm_set1_epi8(b);
    const auto named = [&](__m128i v) {
        const __m128i folded = _mm_or_si128(v, caseBit);
        return _mm_or_si128(_mm_cmpeq_epi8(folded, first), _mm_cmpeq_epi8(folded, second));
    };
    // Each byte with the two after it, for a '<', a letter or a '/' and a letter.
    for (; i + 18 <= text.size(); i += 16) {
        const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        // This load ends at byte i + 17, so the loop needs 18 bytes left.
        const __m128i v2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 2));
        const __m128i next =
            _mm_or_si128(named(v1), _mm_and_si128(_mm_cmpeq_epi8(v1, slash), named(v2)));
        const auto found =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(v0, open), next)));
        // Bit n stands for byte i + n, so the lowest set bit is the earliest tag: binary 100100
        // gives i + 2.
        if (found != 0) return i + static_cast<std::size_t>(std::countr_zero(found));
    }
#endif
    for (; i < text.size(); ++i) {
        if (text[i] != '<' || i + 1 >= text.size()) continue;
        char c = text[i + 1];
        if (c == '/') {
            if (i + 2 >= text.size()) continue;
            c = text[i + 2];
        }
        if (Folded(c) == a || Folded(c) == b) return i;
    }
    return std::string_view::npos;
}

}  // namespace tolvek
