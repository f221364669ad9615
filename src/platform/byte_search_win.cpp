#include <emmintrin.h>

#include "platform/byte_search.h"

namespace tolvek {

const char* FindByte(const char* data, std::size_t size, char byte) {
    const __m128i wanted = _mm_set1_epi8(byte);
    std::size_t i = 0;
    for (; i + 16 <= size; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted));
        if (found != 0) return data + i + __builtin_ctz(static_cast<unsigned>(found));
    }
    for (; i < size; ++i)
        if (data[i] == byte) return data + i;
    return nullptr;
}

}  // namespace tolvek
