#include "formats/slob_bins.h"

#include <bzlib.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <limits>
#include <memory>

#ifdef TOLVEK_WITH_LIBDEFLATE
#include <libdeflate.h>
#endif

namespace tolvek {
namespace {

constexpr std::size_t kStep = 1 << 18;

bool Inflate(std::string_view stored, std::size_t limit, std::string& out, std::string& detail) {
#ifdef TOLVEK_WITH_LIBDEFLATE
    // libdeflate inflates a whole bin two to three times as fast as zlib; it wants room for all
    // of it, which grows until it fits.
    struct Free {
        void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
    };
    thread_local const std::unique_ptr<libdeflate_decompressor, Free> fast(
        libdeflate_alloc_decompressor());
    for (std::size_t room = std::min(limit, 4 * stored.size() + 4096); fast;
         room = std::min(limit, 2 * room)) {
        out.resize(room);
        std::size_t got = 0;
        const auto rc = libdeflate_zlib_decompress(fast.get(), stored.data(), stored.size(),
                                                   out.data(), room, &got);
        if (rc == LIBDEFLATE_SUCCESS) {
            out.resize(got);
            return true;
        }
        if (rc != LIBDEFLATE_INSUFFICIENT_SPACE || room == limit) break;
    }
    out.clear();  // zlib reads what libdeflate refuses, to say why
#endif
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        detail = "inflateInit";
        return false;
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
    z.avail_in = static_cast<uInt>(stored.size());
    int result = Z_OK;
    while (result == Z_OK) {
        if (out.size() >= limit) break;
        const std::size_t before = out.size();
        out.resize(std::min(limit, before + kStep));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        z.avail_out = static_cast<uInt>(out.size() - before);
        result = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - z.avail_out);
        if (result == Z_BUF_ERROR && z.avail_in == 0) break;
    }
    if (result != Z_STREAM_END) detail = z.msg ? z.msg : "truncated";
    inflateEnd(&z);
    return result == Z_STREAM_END;
}

bool Bunzip(std::string_view stored, std::size_t limit, std::string& out, std::string& detail) {
    bz_stream z{};
    if (BZ2_bzDecompressInit(&z, 0, 0) != BZ_OK) {
        detail = "BZ2_bzDecompressInit";
        return false;
    }
    z.next_in = const_cast<char*>(stored.data());
    z.avail_in = static_cast<unsigned>(stored.size());
    int result = BZ_OK;
    while (result == BZ_OK && out.size() < limit) {
        const std::size_t before = out.size();
        out.resize(std::min(limit, before + kStep));
        z.next_out = out.data() + before;
        z.avail_out = static_cast<unsigned>(out.size() - before);
        result = BZ2_bzDecompress(&z);
        out.resize(out.size() - z.avail_out);
        if (result == BZ_OK && z.avail_in == 0 && z.avail_out != 0) break;
    }
    if (result != BZ_STREAM_END) detail = "bzip2 " + std::to_string(result);
    BZ2_bzDecompressEnd(&z);
    return result == BZ_STREAM_END;
}

bool Unlzma(std::string_view stored, std::size_t limit, std::uint32_t dictionary, std::string& out,
            std::string& detail) {
    lzma_options_lzma options;
    lzma_lzma_preset(&options, LZMA_PRESET_DEFAULT);
    options.dict_size = dictionary;
    const lzma_filter filters[] = {{LZMA_FILTER_LZMA2, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_stream z = LZMA_STREAM_INIT;
    if (lzma_raw_decoder(&z, filters) != LZMA_OK) {
        detail = "lzma_raw_decoder";
        return false;
    }
    z.next_in = reinterpret_cast<const std::uint8_t*>(stored.data());
    z.avail_in = stored.size();
    lzma_ret result = LZMA_OK;
    while (result == LZMA_OK && out.size() < limit) {
        const std::size_t before = out.size();
        out.resize(std::min(limit, before + kStep));
        z.next_out = reinterpret_cast<std::uint8_t*>(out.data() + before);
        z.avail_out = out.size() - before;
        result = lzma_code(&z, z.avail_in == 0 ? LZMA_FINISH : LZMA_RUN);
        out.resize(out.size() - z.avail_out);
    }
    lzma_end(&z);
    if (result != LZMA_STREAM_END) detail = "lzma " + std::to_string(result);
    return result == LZMA_STREAM_END;
}

}  // namespace

SlobCompression SlobCompressionNamed(std::string_view name) {
    if (name.empty()) return SlobCompression::Stored;
    if (name == "zlib") return SlobCompression::Zlib;
    if (name == "bz2") return SlobCompression::Bz2;
    if (name == "lzma2") return SlobCompression::Lzma2;
    return SlobCompression::Unknown;
}

bool DecodeSlobBin(SlobCompression compression, std::string_view stored, std::size_t limit,
                   std::string& out, std::string& detail) {
    out.clear();
    if (stored.size() > std::numeric_limits<unsigned>::max()) {
        detail = "size";
        return false;
    }
    switch (compression) {
        case SlobCompression::Stored:
            out.assign(stored);
            return true;
        case SlobCompression::Zlib:
            return Inflate(stored, limit, out, detail);
        case SlobCompression::Bz2:
            return Bunzip(stored, limit, out, detail);
        case SlobCompression::Lzma2:
            // Aard's writer uses LZMA2's default dictionary; a bin made with a larger one is
            // decoded again with the largest.
            if (Unlzma(stored, limit, 8u << 20, out, detail)) return true;
            out.clear();
            return Unlzma(stored, limit, 64u << 20, out, detail);
        case SlobCompression::Unknown:
            break;
    }
    detail = "compression";
    return false;
}

}  // namespace tolvek
