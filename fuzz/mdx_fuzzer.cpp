// An MDict dictionary of any bytes, read as a compile reads it. The fuzzing build takes blocks
// whatever their checksums say, so that mutations reach the indexes and the blocks behind them.
#include <cstdint>

#include "format_fuzzer_support.h"
#include "formats/mdx_source.h"
#include "platform/path_text.h"

using namespace tolvek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto& folder = fuzz::ScratchFolder();
    fuzz::WriteBytes(folder / "d.mdx", input);
    MdxSource source(PathToUtf8(folder / "d.mdx"));
    fuzz::ReadLikeACompile(source);
    return 0;
}
