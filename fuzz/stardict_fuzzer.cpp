// A StarDict dictionary of any bytes: the .ifo, .idx, .dict and .syn are the input's parts,
// and the .idx and .dict are gzip and dictzip when the parts say so by their magic bytes.
#include <cstdint>

#include "format_fuzzer_support.h"
#include "formats/stardict_source.h"
#include "platform/path_text.h"

using namespace tolvek;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto parts = fuzz::FileParts(input, 4);
    const auto& folder = fuzz::ScratchFolder();
    fuzz::WriteBytes(folder / "d.ifo", parts[0]);
    fuzz::WriteBytes(folder / "d.idx", parts[1]);
    fuzz::WriteBytes(folder / "d.dict", parts[2]);
    if (!parts[3].empty()) fuzz::WriteBytes(folder / "d.syn", parts[3]);
    StarDictSource source(PathToUtf8(folder / "d.ifo"));
    fuzz::ReadLikeACompile(source);
    return 0;
}
