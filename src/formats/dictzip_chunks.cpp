#include "formats/dictzip_chunks.h"

#include <zlib.h>
#ifdef TOLVEK_WITH_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <algorithm>
#include <cstring>

namespace tolvek {
namespace {

constexpr unsigned kFlagExtra = 4;
constexpr unsigned kFlagName = 8;
constexpr unsigned kFlagComment = 16;
constexpr unsigned kFlagHeaderCrc = 2;

unsigned Le16(const unsigned char* p) {
    return p[0] | (p[1] << 8);
}

}  // namespace

// The "RA" field holds: version, chunk length, chunk count, then each chunk's compressed length.
bool ReadDictzipLayout(ReadOnlyFile& file, DictzipLayout& layout, std::string& reason) {
    layout = {};
    const auto fileSize = static_cast<std::uint64_t>(file.Identity().size);
    unsigned char head[12];
    if (file.ReadAt(head, sizeof head, 0, reason) != static_cast<std::int64_t>(sizeof head))
        return reason.empty();
    const unsigned flags = head[3];
    if ((flags & kFlagExtra) == 0) return true;
    const unsigned extraLength = Le16(head + 10);
    std::vector<unsigned char> extra(extraLength);
    if (file.ReadAt(extra.data(), extraLength, 12, reason) !=
        static_cast<std::int64_t>(extraLength))
        return reason.empty();
    std::uint64_t dataStart = 12 + extraLength;
    std::vector<std::uint64_t> starts;
    std::uint32_t chunkLength = 0;
    for (std::size_t at = 0; at + 4 <= extraLength;) {
        const unsigned fieldLength = Le16(&extra[at + 2]);
        if (at + 4 + fieldLength > extraLength) break;
        if (extra[at] == 'R' && extra[at + 1] == 'A' && fieldLength >= 6) {
            const unsigned char* ra = &extra[at + 4];
            chunkLength = Le16(ra + 2);
            const unsigned count = Le16(ra + 4);
            if (chunkLength == 0 || 6 + 2 * std::size_t{count} > fieldLength) return true;
            starts.resize(count + 1);
            starts[0] = 0;
            for (unsigned i = 0; i < count; ++i)
                starts[i + 1] = starts[i] + Le16(ra + 6 + 2 * i);
        }
        at += 4 + fieldLength;
    }
    if (starts.empty()) return true;
    // The name and the comment end at a NUL each; the header's CRC is two bytes.
    for (const unsigned flag : {kFlagName, kFlagComment}) {
        if ((flags & flag) == 0) continue;
        for (;;) {
            unsigned char c = 0;
            if (file.ReadAt(&c, 1, static_cast<std::int64_t>(dataStart), reason) != 1)
                return reason.empty();
            ++dataStart;
            if (c == 0) break;
        }
    }
    if (flags & kFlagHeaderCrc) dataStart += 2;
    for (auto& start : starts)
        start += dataStart;
    if (starts.back() > fileSize) {
        layout.cutAt = fileSize;
        layout.listedEnd = starts.back();
        return true;
    }
    // The trailer's ISIZE is the size modulo 2^32; the chunks bound it to one value.
    const std::size_t count = starts.size() - 1;
    unsigned char trailer[4] = {};
    std::uint64_t size = 0;
    if (count > 0 && fileSize >= 8 &&
        file.ReadAt(trailer, 4, static_cast<std::int64_t>(fileSize - 4), reason) == 4) {
        const std::uint32_t modulo = trailer[0] | (trailer[1] << 8) | (trailer[2] << 16) |
                                     (static_cast<std::uint32_t>(trailer[3]) << 24);
        const std::uint64_t below = std::uint64_t{count - 1} * chunkLength;
        size = below + static_cast<std::uint32_t>(modulo - static_cast<std::uint32_t>(below));
        size = std::min<std::uint64_t>(size, std::uint64_t{count} * chunkLength);
    }
    layout.chunkLength = chunkLength;
    layout.chunkStarts = std::move(starts);
    layout.size = size;
    return true;
}

struct ChunkInflater::Stream {
    z_stream z{};
    bool ready = false;
#ifdef TOLVEK_WITH_LIBDEFLATE
    libdeflate_decompressor* fast = libdeflate_alloc_decompressor();
#endif
    ~Stream() {
        if (ready) inflateEnd(&z);
#ifdef TOLVEK_WITH_LIBDEFLATE
        libdeflate_free_decompressor(fast);
#endif
    }
};

namespace {

// dictzip ends every chunk but the last at a full flush: at a byte boundary, after an empty
// block that is not the stream's last. libdeflate reads a whole stream, up to a last block, so
// one is appended: an empty block of fixed codes marked last (bits 1, 01, then the end code's
// seven 0 bits). The last chunk has its own and ends there.
constexpr unsigned char kLastEmptyBlock[] = {0x03, 0x00};

}  // namespace

ChunkInflater::ChunkInflater() : stream_(std::make_unique<Stream>()) {
    stream_->ready = inflateInit2(&stream_->z, -MAX_WBITS) == Z_OK;
}

ChunkInflater::~ChunkInflater() = default;

bool ChunkInflater::Ready() const {
    return stream_->ready;
}

ChunkInflater::Result ChunkInflater::Inflate(ReadOnlyFile& file, std::mutex& fileMutex,
                                             const DictzipLayout& layout, std::size_t index,
                                             std::vector<char>& text, std::string& reason) {
    const std::uint64_t start = layout.chunkStarts[index];
    const std::size_t packedSize = layout.chunkStarts[index + 1] - start;
    packed_.resize(packedSize + sizeof kLastEmptyBlock);
    std::int64_t n = 0;
    {
        const std::lock_guard lock(fileMutex);
        n = file.ReadAt(packed_.data(), packedSize, static_cast<std::int64_t>(start), reason);
    }
    if (n < 0) return Result::ReadFailed;
    text.resize(layout.chunkLength);
    const std::uint64_t want = std::min<std::uint64_t>(
        layout.chunkLength, layout.size - std::uint64_t{index} * layout.chunkLength);
#ifdef TOLVEK_WITH_LIBDEFLATE
    // libdeflate inflates two to three times as fast as zlib. Whatever it does not take (a chunk
    // that does not end at a flush, or is broken) goes to zlib, which says what is wrong.
    if (stream_->fast != nullptr) {
        std::memcpy(packed_.data() + n, kLastEmptyBlock, sizeof kLastEmptyBlock);
        std::size_t made = 0;
        const auto rc = libdeflate_deflate_decompress(
            stream_->fast, packed_.data(), static_cast<std::size_t>(n) + sizeof kLastEmptyBlock,
            text.data(), text.size(), &made);
        if (rc == LIBDEFLATE_SUCCESS && made >= want)
            return made > want ? Result::Overlong : Result::Done;
    }
#endif
    z_stream& z = stream_->z;
    inflateReset(&z);
    z.next_in = reinterpret_cast<Bytef*>(packed_.data());
    z.avail_in = static_cast<uInt>(n);
    z.next_out = reinterpret_cast<Bytef*>(text.data());
    z.avail_out = static_cast<uInt>(text.size());
    const int rc = inflate(&z, Z_SYNC_FLUSH);
    const std::size_t made = text.size() - z.avail_out;
    if ((rc != Z_OK && rc != Z_STREAM_END) || made < want) {
        reason = (rc != Z_OK && rc != Z_STREAM_END && z.msg != nullptr) ? z.msg : "";
        return Result::Broken;
    }
    if (made > want) return Result::Overlong;
    if (rc == Z_STREAM_END || z.avail_out > 0) return Result::Done;
    // The chunk filled its length: whether it holds more shows in one byte more.
    char more = 0;
    z.next_out = reinterpret_cast<Bytef*>(&more);
    z.avail_out = 1;
    inflate(&z, Z_SYNC_FLUSH);
    return z.avail_out == 0 ? Result::Overlong : Result::Done;
}

}  // namespace tolvek
