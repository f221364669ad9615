// A Babylon glossary whose records are the input, read as a compile reads it: the input is
// gzipped behind the signature, so that mutations reach the records rather than the inflater.
#include <zlib.h>

#include <cstdint>
#include <string>

#include "format_fuzzer_support.h"
#include "formats/bgl_source.h"
#include "platform/path_text.h"

using namespace tolvek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string file("\x12\x34\x00\x01\x00\x06", 6);
    z_stream z{};
    deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string packed(deflateBound(&z, static_cast<uLong>(size)) + 32, '\0');
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = static_cast<uInt>(size);
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    packed.resize(z.total_out);
    deflateEnd(&z);
    file += packed;
    const auto& folder = fuzz::ScratchFolder();
    fuzz::WriteBytes(folder / "d.bgl", file);
    BglSource source(PathToUtf8(folder / "d.bgl"));
    fuzz::ReadLikeACompile(source);
    return 0;
}
