// An Aard 2 dictionary of any bytes, read as a compile reads it.
#include <cstdint>

#include "format_fuzzer_support.h"
#include "formats/slob_source.h"
#include "platform/path_text.h"

using namespace tolvek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& folder = fuzz::ScratchFolder();
    fuzz::WriteBytes(folder / "d.slob",
                     std::string_view(reinterpret_cast<const char*>(data), size));
    SlobSource source(PathToUtf8(folder / "d.slob"));
    fuzz::ReadLikeACompile(source);
    return 0;
}
