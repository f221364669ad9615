#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvek {

// One of MDict's stored blocks: a 4-byte kind (0 stored, 1 LZO, 2 zlib), the Adler-32 of the
// decoded bytes (big-endian), then the bytes themselves.
enum class MdictBlockResult {
    Decoded,
    UnknownKind,  // `kind` says which
    Broken,       // the bytes do not decode to `decodedSize` bytes (`detail`: the library's word)
    WrongChecksum,
};

struct MdictBlockOutcome {
    MdictBlockResult result = MdictBlockResult::Decoded;
    std::uint32_t kind = 0;
    std::string detail;
};

// Whether a stored checksum stands for the bytes it was computed from. The fuzzing build takes
// every sum as right, so that mutated input reaches the parsing behind the sums.
inline bool MdictSumMatches(std::uint32_t stored, std::uint32_t computed) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    (void)stored;
    (void)computed;
    return true;
#else
    return stored == computed;
#endif
}

// Decodes `stored` (the whole block, header included) into `out`, which it replaces; a block
// must give exactly `decodedSize` bytes, as its index says.
MdictBlockOutcome DecodeMdictBlock(std::string_view stored, std::size_t decodedSize,
                                   std::string& out);

// Undoes the cipher of a key index stored with Encrypted bit 2 in place: everything after the
// 8-byte block header. Its key is no secret: the RIPEMD-128 of the header's checksum and the
// bytes 95 36 00 00.
void DecipherMdictKeyIndex(std::string& block);

}  // namespace tolvek
