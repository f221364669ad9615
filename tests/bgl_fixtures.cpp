#include "bgl_fixtures.h"

#include <zlib.h>

#include <cstdint>

namespace tolvek::test {
namespace {

void Be(std::uint64_t value, std::size_t bytes, std::string& out) {
    for (std::size_t i = bytes; i-- > 0;)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// `data` deflated: with `windowBits` as zlib takes them (16 more for a gzip file, whose
// header and trailer zlib writes; negative for a raw stream), up to `flush`.
std::string Deflated(std::string_view data, int windowBits, int flush) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, flush);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string Gzipped(std::string_view data) {
    return Deflated(data, 16 + MAX_WBITS, Z_FINISH);
}

}  // namespace

std::string BglProperty(int code, std::string_view value) {
    std::string out;
    Be(static_cast<std::uint64_t>(code), 2, out);
    out.append(value);
    return out;
}

std::string BglEntry(std::string_view word, std::string_view definition,
                     const std::vector<std::string>& alternates) {
    std::string out;
    Be(word.size(), 1, out);
    out.append(word);
    Be(definition.size(), 2, out);
    out.append(definition);
    for (const std::string& alternate : alternates) {
        Be(alternate.size(), 1, out);
        out.append(alternate);
    }
    return out;
}

std::string BglEntry11(std::string_view word, std::string_view definition,
                       const std::vector<std::string>& alternates) {
    std::string out;
    Be(word.size(), 5, out);
    out.append(word);
    Be(alternates.size(), 4, out);
    for (const std::string& alternate : alternates) {
        Be(alternate.size(), 4, out);
        out.append(alternate);
    }
    Be(definition.size(), 4, out);
    out.append(definition);
    return out;
}

namespace {

// The records one after another, as the gzip stream holds them.
std::string RecordStream(const std::vector<BglRecordBytes>& records) {
    std::string stream;
    for (const BglRecordBytes& record : records) {
        const std::size_t size = record.data.size();
        if (size < 12) {
            stream.push_back(static_cast<char>(record.type | ((size + 4) << 4)));
        } else {
            const std::size_t bytes = size < 0x100       ? 1
                                      : size < 0x10000   ? 2
                                      : size < 0x1000000 ? 3
                                                         : 4;
            stream.push_back(static_cast<char>(record.type | ((bytes - 1) << 4)));
            Be(size, bytes, stream);
        }
        stream.append(record.data);
    }
    return stream;
}

std::string WithHeader(const std::string& gz) {
    std::string out("\x12\x34\x00\x01\x00\x40", 6);
    out.resize(0x40, '\0');  // what lies between the header and the stream is not read
    return out + gz;
}

}  // namespace

std::string BglBytes(const std::vector<BglRecordBytes>& records, bool zeroCrc) {
    std::string gz = Gzipped(RecordStream(records));
    if (zeroCrc) gz.replace(gz.size() - 8, 4, 4, '\0');
    return WithHeader(gz);
}

std::string BglBytesDamagedAfter(const std::vector<BglRecordBytes>& records) {
    // Flushed to a byte's end, so that the next block starts at the next byte.
    std::string raw = Deflated(RecordStream(records), -MAX_WBITS, Z_SYNC_FLUSH);
    // A last block of the type that none has (3).
    raw.push_back('\x07');
    return WithHeader(std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10) + raw);
}

}  // namespace tolvek::test
