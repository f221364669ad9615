// An XDXF file of any bytes, in pieces of any size: the reader ends, a fatal problem is its
// last word, and every entry is a word and one line of HTML; as one article alone, one line too.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "formats/xdxf_reader.h"
#include "markup_checks.h"

using namespace tolvek;

namespace {

class Pieces : public MarkupByteSource {
  public:
    Pieces(std::string_view bytes, std::size_t piece) : bytes_(bytes), piece_(piece) {}
    std::size_t Read(char* buffer, std::size_t capacity) override {
        const std::size_t n = std::min({capacity, piece_, bytes_.size()});
        std::memcpy(buffer, bytes_.data(), n);
        bytes_.remove_prefix(n);
        return n;
    }

  private:
    std::string_view bytes_;
    std::size_t piece_;
};

}  // namespace

// The first byte chooses the piece size (1 to 128 bytes, or all at once).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] >= 128 ? size : data[0] + 1u;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    Pieces source(bytes, piece);
    XdxfReader reader(source);
    reader.ReadInfo();
    XdxfEntry entry;
    XdxfProblem problem;
    bool stopped = false;
    for (;;) {
        const auto step = reader.Next(entry, problem);
        if (step == XdxfReader::Step::End) break;
        fuzz::Check(!stopped, "more after a fatal problem");
        if (step == XdxfReader::Step::Problem) {
            // Each byte becomes at most three of UTF-8 (U+FFFD for a bad one).
            fuzz::Check(problem.offset <= bytes.size() * 3, "an offset past the end");
            stopped = problem.fatal;
            continue;
        }
        fuzz::Check(!entry.word.empty(), "an empty word");
        fuzz::CheckDefinition(entry.definition, IsValidUtf8(bytes));
    }
    // The same bytes as one article of StarDict's 'x' type.
    fuzz::CheckDefinition(XdxfArticleToHtml(bytes), IsValidUtf8(bytes));
    return 0;
}
