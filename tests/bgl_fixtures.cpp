#include "bgl_fixtures.h"

#include <zlib.h>

#include <cstdint>

namespace tolvek::test {
namespace {

void Be(std::uint64_t value, std::size_t bytes, std::string& out) {
    for (std::size_t i = bytes; i-- > 0;)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// The gzip file of `data` (zlib writes its header and trailer).
std::string Gzipped(std::string_view data) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(data.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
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

std::string BglBytes(const std::vector<BglRecordBytes>& records, bool zeroCrc) {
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
    std::string gz = Gzipped(stream);
    if (zeroCrc) gz.replace(gz.size() - 8, 4, 4, '\0');
    std::string out("\x12\x34\x00\x01\x00\x40", 6);
    out.resize(0x40, '\0');  // what lies between the header and the stream is not read
    return out + gz;
}

}  // namespace tolvek::test
