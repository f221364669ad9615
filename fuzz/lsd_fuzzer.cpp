// A Lingvo compiled dictionary of any bytes, read as a compile reads it.
#include <cstdint>

#include "format_fuzzer_support.h"
#include "formats/lsd_source.h"
#include "platform/path_text.h"

using namespace tolvek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::ScratchFolder();
    fuzz::WriteBytes(folder / "d.lsd",
                     std::string_view(reinterpret_cast<const char*>(data), size));
    LsdSource source(PathToUtf8(folder / "d.lsd"));
    fuzz::ReadLikeACompile(source);
    return 0;
}
