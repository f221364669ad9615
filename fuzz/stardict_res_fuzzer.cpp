// A StarDict resource storage of any bytes: res.rifo, res.ridx and res.rdic are the input's first
// parts (gzip and dictzip when they say so by their magic bytes), and its fourth the names
// looked for, one a line, besides every name the index seems to hold. Each is looked up and
// read as the multimedia pass does; a file that cannot be read must say why.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "format_fuzzer_support.h"
#include "formats/media_locator.h"
#include "platform/path_text.h"

using namespace tolvek;

namespace {

// Names in `text` parted by `separator`, the empty ones left out.
void AddNames(std::string_view text, char separator, std::vector<std::string>& names) {
    for (std::size_t start = 0; start < text.size() && names.size() < 64;) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) names.emplace_back("res/" + std::string(text.substr(start, end - start)));
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto parts = fuzz::FileParts(input, 4);
    const auto& folder = fuzz::ScratchFolder();
    fuzz::WriteBytes(folder / "res.rifo", parts[0]);
    fuzz::WriteBytes(folder / "res.ridx", parts[1]);
    fuzz::WriteBytes(folder / "res.rdic", parts[2]);
    std::vector<std::string> names;
    AddNames(parts[3], '\n', names);
    AddNames(parts[1], '\0', names);

    MediaLocator locator(MediaPlacesOf(SourceFormat::StarDict, PathToUtf8(folder / "d.ifo")));
    MediaBuffer buffer;
    for (const std::string& name : names) {
        const MediaLocator::Found found = locator.Find(name);
        if (found.where != MediaLocator::Found::Where::Archive) continue;
        std::string error;
        const MediaBuffer::Result loaded = locator.Load(found, 1 << 16, buffer, error);
        if (loaded == MediaBuffer::Result::Failed && error.empty()) std::abort();
    }
    return 0;
}
