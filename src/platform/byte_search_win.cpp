#include <immintrin.h>

#include <cstdint>

#include "platform/byte_search.h"

namespace tolvek {
namespace {

// Reads the aligned blocks that hold the searched bytes, as the C libraries' own memchr do: an
// aligned block never reaches into another page, so the bytes around the searched ones that it
// also reads are always there to read. Lines are short: going a byte at a time through what is
// not a whole block cost more than the blocks themselves. `matches` gives a bit for each byte
// of the aligned block that is the wanted one.
template <unsigned kBlock, typename Matches>
__attribute__((always_inline)) inline const char* FindInBlocks(const char* data, std::size_t size,
                                                               Matches matches) {
    const unsigned before = reinterpret_cast<std::uintptr_t>(data) & (kBlock - 1);
    const char* block = data - before;
    const char* end = data + size;
    std::uint32_t hits = matches(block) >> before << before;
    while (hits == 0) {
        block += kBlock;
        if (block >= end) return nullptr;
        hits = matches(block);
    }
    const char* hit = block + __builtin_ctz(hits);
    return hit < end ? hit : nullptr;
}

const char* FindByteSse2(const char* data, std::size_t size, char byte) {
    const __m128i wanted = _mm_set1_epi8(byte);
    return FindInBlocks<16>(data, size, [&](const char* block) {
        const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
    });
}

__attribute__((target("avx2"))) const char* FindByteAvx2(const char* data, std::size_t size,
                                                         char byte) {
    const __m256i wanted = _mm256_set1_epi8(byte);
    return FindInBlocks<32>(
        data, size, [&](const char* block) __attribute__((target("avx2"))) {
            const __m256i bytes = _mm256_load_si256(reinterpret_cast<const __m256i*>(block));
            return static_cast<std::uint32_t>(
                _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, wanted)));
        });
}

// Twice the bytes a step where the processor has them (and Windows keeps their registers:
// Windows 7 SP1 on).
const auto kFindByte = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? &FindByteAvx2 : &FindByteSse2;
}();

}  // namespace

const char* FindByte(const char* data, std::size_t size, char byte) {
    return size == 0 ? nullptr : kFindByte(data, size, byte);
}

}  // namespace tolvek
