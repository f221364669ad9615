// The C library's memcmp for the Windows programs, linked in ahead of msvcrt.dll's. Wine's
// msvcrt.dll compares a byte at a time, and SQLite calls memcmp for every comparison of two
// words: sorting a million of them into the words index, memcmp took 6 % of tolvekc.exe's
// samples. This one compares 16 bytes at a time (SSE2, which every x86-64 processor has), and
// a comparison shorter than that in one block where the bytes after it can be read.
#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace {

int Difference(unsigned char a, unsigned char b) {
    return static_cast<int>(a) - static_cast<int>(b);
}

// The bits of the bytes that differ among 16 at a and b.
unsigned Differing(const unsigned char* a, const unsigned char* b) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y))) ^ 0xFFFFu;
}

// Whether the 16 bytes from p lie in its page: then all of them can be read, whatever object
// the first ones belong to.
bool BlockInPage(const unsigned char* p) {
    return (reinterpret_cast<std::uintptr_t>(p) & 4095u) <= 4096u - 16u;
}

}  // namespace

extern "C" int memcmp(const void* left, const void* right, std::size_t size) {
    auto* a = static_cast<const unsigned char*>(left);
    auto* b = static_cast<const unsigned char*>(right);
    unsigned differ = 0;
    if (size >= 16) {
        // Block by block, the last one ending at the last byte (it may overlap the one before).
        const unsigned char* lastA = a + size - 16;
        const unsigned char* lastB = b + size - 16;
        for (; a < lastA && differ == 0; a += 16, b += 16)
            differ = Differing(a, b);
        if (differ != 0) {
            a -= 16;
            b -= 16;
        } else {
            a = lastA;
            b = lastB;
            differ = Differing(a, b);
        }
    } else if (size == 0) {
        return 0;  // a and b may well point past the end of a page
    } else if (BlockInPage(a) && BlockInPage(b)) {
        // Most comparisons are of words, shorter than a block.
        differ = Differing(a, b) & ((1u << size) - 1u);
    } else {
        for (; size > 0; ++a, ++b, --size)
            if (*a != *b) return Difference(*a, *b);
    }
    if (differ == 0) return 0;
    const int at = __builtin_ctz(differ);
    return Difference(a[at], b[at]);
}
