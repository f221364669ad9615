// A dictd database of any bytes: the .index and the .dict (dictzip when its magic bytes say
// so) are the input's parts.
#include <cstdint>

#include "format_fuzzer_support.h"
#include "formats/dictd_source.h"
#include "platform/path_text.h"

using namespace tolvek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto parts = fuzz::FileParts(input, 2);
    const auto& folder = fuzz::ScratchFolder();
    fuzz::WriteBytes(folder / "d.index", parts[0]);
    fuzz::WriteBytes(folder / "d.dict", parts[1]);
    DictdSource source(PathToUtf8(folder / "d.index"), {});
    fuzz::ReadLikeACompile(source);
    return 0;
}
