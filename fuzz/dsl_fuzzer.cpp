// A DSL file of any bytes, read through its encoding in pieces of any size: the card reader
// ends, and every entry is a word and one line of HTML. The bytes after each "\xFF\x00\xFF"
// are a file of their own that "#INCLUDE \"1\"", "\"2\"" ... name (the first part is the
// dictionary, "0"), so includes of any depth, of themselves and of each other are read too.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

struct PartLines : DslLineSource {
    PartLines(std::string_view bytes, std::size_t piece)
        : source(bytes, piece), lines(source, DetectDslEncoding(bytes.substr(0, 65536)), 1251) {}
    bool NextLine(std::string& line) override { return lines.NextLine(line); }
    Pieces source;
    DslDecodedLines lines;
};

class Parts : public DslIncludes {
  public:
    Parts(std::vector<std::string_view> parts, std::size_t piece)
        : parts_(std::move(parts)), piece_(piece) {}
    Opened Open(const std::string&, const std::string& name) override {
        Opened opened;
        std::size_t index = parts_.size();
        if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
            index = static_cast<std::size_t>(name[0] - '0');
        if (index >= parts_.size()) {
            opened.reason = "none";
            return opened;
        }
        opened.lines = std::make_unique<PartLines>(parts_[index], piece_);
        opened.path = opened.identity = name;
        return opened;
    }
    std::string MainIdentity() override { return "0"; }

  private:
    std::vector<std::string_view> parts_;
    std::size_t piece_;
};

}  // namespace

// The first byte chooses the piece size (1 to 128 bytes, or all at once).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t piece = data[0] >= 128 ? size : data[0] + 1u;
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::vector<std::string_view> parts;
    for (std::string_view rest = bytes;;) {
        const std::size_t cut = rest.find(std::string_view("\xFF\x00\xFF", 3));
        parts.push_back(rest.substr(0, cut));
        if (cut == std::string_view::npos || parts.size() == 10) break;
        rest.remove_prefix(cut + 3);
    }
    PartLines lines(parts[0], piece);
    Parts includes(parts, piece);
    DslCardReader reader(lines);
    reader.SetIncludes(&includes);
    reader.ReadHeaders();
    DslEntry entry;
    DslProblem problem;
    long long lastLine = 0;
    for (;;) {
        const auto step = reader.Next(entry, problem);
        if (step == DslCardReader::Step::End) break;
        if (step == DslCardReader::Step::Problem) {
            fuzz::Check(problem.line > 0, "a problem without its line");
            fuzz::Check(problem.file.size() <= 1, "a problem in a file no include named");
            // A markup finding points into its line: past the indent, at a character.
            fuzz::Check(problem.column >= 0, "a problem before its line's start");
            fuzz::Check(!problem.text.empty(), "a problem without words");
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
