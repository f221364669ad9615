#include "formats/mdict_block.h"

#include <lzo/lzo1x.h>
#include <zlib.h>

#include <limits>
#include <memory>

#ifdef TOLVEK_WITH_LIBDEFLATE
#include <libdeflate.h>
#endif

#include "formats/ripemd128.h"

namespace tolvek {
namespace {

std::uint32_t Be32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
           b[3];
}

std::uint32_t Le32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t{b[3]} << 24) | (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[1]} << 8) |
           b[0];
}

bool Inflate(std::string_view data, std::size_t size, std::string& out, std::string& detail) {
#ifdef TOLVEK_WITH_LIBDEFLATE
    // libdeflate inflates a whole block two to three times as fast as zlib, and checks the
    // stream's Adler-32 as zlib does.
    struct Free {
        void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
    };
    thread_local const std::unique_ptr<libdeflate_decompressor, Free> fast(
        libdeflate_alloc_decompressor());
    if (fast) {
        out.resize(size);
        std::size_t got = 0;
        const auto rc = libdeflate_zlib_decompress(fast.get(), data.data(), data.size(), out.data(),
                                                   size, &got);
        if (rc == LIBDEFLATE_SUCCESS && got == size) return true;
        // Anything it refuses zlib reads, to say why.
    }
#endif
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        detail = "inflateInit";
        return false;
    }
    out.resize(size);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(size);
    const int result = inflate(&z, Z_FINISH);
    const bool whole = result == Z_STREAM_END && z.total_out == size;
    if (!whole) detail = z.msg ? z.msg : (result == Z_STREAM_END ? "size" : "truncated");
    inflateEnd(&z);
    return whole;
}

bool Unlzo(std::string_view data, std::size_t size, std::string& out, std::string& detail) {
    static const bool ready = lzo_init() == LZO_E_OK;
    if (!ready) {
        detail = "lzo_init";
        return false;
    }
    out.resize(size);
    lzo_uint got = size;
    const int result =
        lzo1x_decompress_safe(reinterpret_cast<const unsigned char*>(data.data()), data.size(),
                              reinterpret_cast<unsigned char*>(out.data()), &got, nullptr);
    if (result != LZO_E_OK || got != size) {
        detail = "lzo " + std::to_string(result);
        return false;
    }
    return true;
}

}  // namespace

MdictBlockOutcome DecodeMdictBlock(std::string_view stored, std::size_t decodedSize,
                                   std::string& out) {
    MdictBlockOutcome outcome;
    if (stored.size() < 8) {
        outcome.result = MdictBlockResult::Broken;
        outcome.detail = "header";
        return outcome;
    }
    outcome.kind = Le32(stored.data());
    const std::uint32_t checksum = Be32(stored.data() + 4);
    const std::string_view data = stored.substr(8);
    // zlib takes sizes of 32 bits; no real block comes near it.
    if (decodedSize > std::numeric_limits<uInt>::max() ||
        data.size() > std::numeric_limits<uInt>::max()) {
        outcome.result = MdictBlockResult::Broken;
        outcome.detail = "size";
        return outcome;
    }
    // What no honest block claims: more than its method can give from its bytes (deflate
    // expands at most 1032 times, LZO1X about 255 times). Refused before memory is taken for it.
    const std::size_t most = outcome.kind == 2 ? 1032 : 256;
    if ((outcome.kind == 1 || outcome.kind == 2) && decodedSize / most > data.size() + 64) {
        outcome.result = MdictBlockResult::Broken;
        outcome.detail = "size";
        return outcome;
    }
    bool decoded = false;
    switch (outcome.kind) {
        case 0:
            decoded = data.size() == decodedSize;
            if (decoded)
                out.assign(data);
            else
                outcome.detail = "size";
            break;
        case 1:
            decoded = Unlzo(data, decodedSize, out, outcome.detail);
            break;
        case 2:
            decoded = Inflate(data, decodedSize, out, outcome.detail);
            break;
        default:
            outcome.result = MdictBlockResult::UnknownKind;
            return outcome;
    }
    if (!decoded) {
        outcome.result = MdictBlockResult::Broken;
        return outcome;
    }
    // zlib's stream ends with the same Adler-32, which inflate has checked.
    if (outcome.kind == 2) return outcome;
    const uLong sum = adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(out.data()),
                              static_cast<uInt>(out.size()));
    if (!MdictSumMatches(checksum, static_cast<std::uint32_t>(sum)))
        outcome.result = MdictBlockResult::WrongChecksum;
    return outcome;
}

void DecipherMdictKeyIndex(std::string& block) {
    if (block.size() <= 8) return;
    std::string seed = block.substr(4, 4);
    seed.append("\x95\x36\x00\x00", 4);
    const std::array<std::uint8_t, 16> key = Ripemd128(seed);
    unsigned char previous = 0x36;
    for (std::size_t i = 8; i < block.size(); ++i) {
        const auto stored = static_cast<unsigned char>(block[i]);
        const auto swapped = static_cast<unsigned char>((stored >> 4) | (stored << 4));
        const std::size_t at = i - 8;
        block[i] = static_cast<char>(swapped ^ previous ^ static_cast<unsigned char>(at) ^
                                     key[at % key.size()]);
        previous = stored;
    }
}

}  // namespace tolvek
