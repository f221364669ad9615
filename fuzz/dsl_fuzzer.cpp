// A DSL file of any bytes, read through its encoding in pieces of any size: the card reader
// ends, and every entry is a word and one line of HTML.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "formats/dsl_card_reader.h"
#include "formats/dsl_encoding.h"
#include "formats/dsl_lines.h"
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
    const DslEncodingFound encoding = DetectDslEncoding(bytes.substr(0, 65536));
    Pieces source(bytes, piece);
    DslDecodedLines lines(source, encoding, 1251);
    DslCardReader reader(lines);
    reader.ReadHeaders();
    DslEntry entry;
    DslProblem problem;
    long long lastLine = 0;
    for (;;) {
        const auto step = reader.Next(entry, problem);
        if (step == DslCardReader::Step::End) break;
        if (step == DslCardReader::Step::Problem) {
            fuzz::Check(problem.line > 0, "a problem without its line");
            continue;
        }
        fuzz::Check(!entry.word.empty(), "an empty word");
        fuzz::Check(entry.word.find_first_of("\r\n") == std::string::npos, "a line end in a word");
        fuzz::Check(entry.line >= 1, "an entry without its line");
        fuzz::Check(IsValidUtf8(entry.word), "a word of ill-formed UTF-8");
        fuzz::CheckDefinition(entry.definition, true);
        lastLine = entry.line;
    }
    (void)lastLine;
    return 0;
}
