// A tab-separated dictionary of any bytes, in UTF-8 or (first byte odd) windows-1251.
#include <cstdint>

#include "format_fuzzer_support.h"
#include "formats/tab_source.h"
#include "platform/path_text.h"

using namespace tolvek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (input.empty()) return 0;
    const auto& folder = fuzz::ScratchFolder();
    fuzz::WriteBytes(folder / "d.tab", input.substr(1));
    TabSource source(PathToUtf8(folder / "d.tab"),
                     {(input[0] & 1) != 0 ? SourceEncoding::Ansi : SourceEncoding::Utf8, 1251});
    fuzz::ReadLikeACompile(source);
    return 0;
}
