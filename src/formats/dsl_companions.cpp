/*
 * Side files of a dictionary are found by path, opened and turned into decoded lines. DslFileLines
 * judges the encoding from the file's head, then serves as the byte source of its own decoder,
 * which gets the head again before the rest of the stream. Included files go to the card reader as
 * such lines once their path is found to stay in the dictionary's folder. The annotation is
 * gathered from the lines directly, while the abbreviations pass through a card reader of their
 * own.
 */
#include "formats/dsl_companions.h"

#include <algorithm>

#include "formats/dsl_encoding.h"
#include "formats/dsl_texts.h"
#include "formats/media_locator.h"
#include "formats/text_decoder.h"
#include "platform/file_system.h"
#include "platform/path_text.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kHead = 64 * 1024;

// Links and ".." are resolved, so that two spellings of one file compare equal; where that fails
// the path stands as given.
std::string Identity(const fs::path& path) {
    std::error_code ec;
    const fs::path resolved = fs::canonical(path, ec);
    return PathToUtf8(ec ? path : resolved);
}

}  // namespace

bool DslFileLines::Open(const std::string& utf8Path, int unstatedCodePage, std::string& reason) {
    if (!stream_.Open(utf8Path, reason)) return false;
    head_.assign(kHead, '\0');
    // Cut to what was read: Read serves the whole of head_, so leftover zeros would become text.
    head_.resize(stream_.ReadSome(head_.data(), head_.size()));
    if (stream_.Failed()) {
        reason = stream_.Reason();
        return false;
    }
    DslEncodingFound found = DetectDslEncoding(head_);
    if (found.encoding == DslEncoding::Unstated) {
        // Zero means that no code page was chosen, and UTF-8 is taken; 1251 would give CodePage
        // with 1251.
        found.encoding = unstatedCodePage == 0 ? DslEncoding::Utf8 : DslEncoding::CodePage;
        found.codePage = unstatedCodePage;
    }
    // The base is private, so the conversion has to be made here; make_unique could not make it.
    MarkupByteSource& bytes = *this;
    lines_ = std::make_unique<DslDecodedLines>(bytes, found, found.codePage);
    return true;
}

// One call never mixes head and stream: with a full head and room for 50000 bytes it gives 50000,
// then 15536, then what the stream has.
std::size_t DslFileLines::Read(char* buffer, std::size_t capacity) {
    if (at_ < head_.size()) {
        const std::size_t take = std::min(capacity, head_.size() - at_);
        head_.copy(buffer, take, at_);
        at_ += take;
        return take;
    }
    return stream_.ReadSome(buffer, capacity);
}

DslIncludes::Opened DslIncludedFiles::Open(const std::string& from, const std::string& name) {
    Opened opened;
    const fs::path dictionaryFolder = PathFromUtf8(dictionary_).parent_path();
    const fs::path base = PathFromUtf8(from.empty() ? dictionary_ : from).parent_path();
    std::string slashed = name;
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    // An absolute name replaces the base here, as the path operator does.
    const fs::path path = (base.empty() ? fs::path(".") : base) / PathFromUtf8(slashed);
    opened.path = PathToUtf8(fs::path(path).make_preferred());
    // The name may climb out of a subfolder and back, or be absolute, as long as it ends in the
    // dictionary's folder; a link that leads out of it is not followed either.
    std::error_code ec;
    const fs::path folder =
        fs::absolute(dictionaryFolder.empty() ? fs::path(".") : dictionaryFolder, ec)
            .lexically_normal();
    // In the folder "/d", "sub/../a.dsl" comes out as "a.dsl" and "../x.dsl" keeps its leading
    // ".."; empty means that no relative path exists.
    const fs::path relative = fs::absolute(path, ec).lexically_normal().lexically_relative(folder);
    const bool climbsOut = relative.empty() || *relative.begin() == "..";
    if (name.find('\0') != std::string::npos || climbsOut ||
        (FileExists(path) && !LiesInFolder(path, folder))) {
        opened.reason = dsltext::kIncludeOutside;
        return opened;
    }
    auto lines = std::make_unique<DslFileLines>();
    // On failure lines stays null and reason is filled, which is how the caller tells.
    if (!lines->Open(opened.path, codePage_, opened.reason)) return opened;
    opened.identity = Identity(path);
    opened.lines = std::move(lines);
    return opened;
}

std::string DslIncludedFiles::MainIdentity() {
    return Identity(PathFromUtf8(dictionary_));
}

std::string ReadDslAnnotation(const std::string& dslUtf8Path, int unstatedCodePage) {
    const fs::path path = DslCompanion(dslUtf8Path, ".ann");
    if (!FileExists(path)) return {};
    DslFileLines lines;
    std::string reason;
    if (!lines.Open(PathToUtf8(path), unstatedCodePage, reason)) return {};
    std::string about, line;
    std::size_t blankRun = 0;
    // An annotation is short: what goes beyond this is no annotation.
    constexpr std::size_t kMost = 64 * 1024;
    for (bool first = true; lines.NextLine(line) && about.size() < kMost; first = false) {
        // The mark has to go first, or a "#LANGUAGE" on the first line would not be found at
        // position 0.
        if (first) line.erase(0, line.size() - WithoutUtf8Mark(line).size());
        if (line.compare(0, 9, "#LANGUAGE") == 0) continue;
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.pop_back();
        if (line.empty()) {
            ++blankRun;
            continue;
        }
        // Blank lines are written only once text follows, so none end the result, and a run counts
        // as one: "a", "", "", "b" gives "a\n\nb".
        if (!about.empty()) about.append(blankRun > 0 ? "\n\n" : "\n");
        blankRun = 0;
        about += line;
    }
    return about;
}

void ReadDslAbbreviations(const std::string& dslUtf8Path, int unstatedCodePage,
                          DslAbbreviations& abbreviations) {
    const fs::path path = DslCompanion(dslUtf8Path, "_abrv.dsl");
    if (!FileExists(path)) return;
    DslFileLines lines;
    std::string reason;
    if (!lines.Open(PathToUtf8(path), unstatedCodePage, reason)) return;
    DslCardReader reader(lines);
    DslEntry entry;
    DslProblem problem;
    for (;;) {
        const DslCardReader::Step step = reader.Next(entry, problem);
        if (step == DslCardReader::Step::End) break;
        // Problems are passed over; a card with several headwords adds its full form under each.
        if (step == DslCardReader::Step::Entry)
            abbreviations.Add(entry.word, DslTitleText(entry.definition));
    }
}

}  // namespace tolvek
