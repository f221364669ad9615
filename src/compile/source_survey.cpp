#include "compile/source_survey.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string_view>

#include "compile/entry_warnings.h"
#include "compile/log_texts.h"
#include "compile/media_reference.h"
#include "compile/source_check.h"
#include "compile/visible_text.h"
#include "dictfile/sqlite_handles.h"
#include "dictfile/stored_values.h"
#include "platform/path_text.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using Kind = SourceFinding::Kind;

constexpr std::size_t kDuplicateExamples = 5;
constexpr std::size_t kDuplicateCharacters = 40;
// A definition is stored with each double quote as "&quot;": at most six times its length.
constexpr std::size_t kDefinitionGrowth = 6;

// Only a hash per word is kept, with the first few repeated words themselves. The hashes live
// in one open-addressing table: a node per word of a million-word source cost more than the
// rest of the check's bookkeeping together, in allocations and in freeing them at the end.
class DuplicateHeadwords {
  public:
    void Add(const std::string& stored) {
        if (stored.empty()) return;
        if (Insert(std::hash<std::string>{}(stored))) return;
        ++count_;
        if (examples_.size() == kDuplicateExamples) return;
        std::string quoted = logtext::Quote(stored, kDuplicateCharacters);
        if (std::find(examples_.begin(), examples_.end(), quoted) == examples_.end())
            examples_.push_back(std::move(quoted));
    }
    long long Count() const { return count_; }
    std::vector<std::string>& Examples() { return examples_; }

  private:
    // False when the hash was there already. 0 marks a free slot, so hash 0 is kept as 1.
    bool Insert(std::size_t hash) {
        if (hash == 0) hash = 1;
        if (2 * (used_ + 1) > slots_.size()) Grow();
        for (std::size_t i = hash & (slots_.size() - 1);; i = (i + 1) & (slots_.size() - 1)) {
            if (slots_[i] == hash) return false;
            if (slots_[i] != 0) continue;
            slots_[i] = hash;
            ++used_;
            return true;
        }
    }
    void Grow() {
        std::vector<std::size_t> before(std::max<std::size_t>(1024, 2 * slots_.size()), 0);
        before.swap(slots_);
        used_ = 0;
        for (const std::size_t hash : before)
            if (hash != 0) Insert(hash);
    }

    std::vector<std::size_t> slots_;
    std::size_t used_ = 0;
    long long count_ = 0;
    std::vector<std::string> examples_;
};

SourceFinding TooLong(long long line, std::size_t bytes, std::size_t limit) {
    return SourceFinding::At(Kind::ValueTooLong, line,
                             SourceFinding::TooLong{.bytes = static_cast<long long>(bytes),
                                                    .limit = static_cast<long long>(limit)});
}

// A file with no line: empty, a byte-order mark alone, or a Ctrl-Z first.
SourceFinding NoEntry(const std::string& path, ByteOrderMark bom) {
    std::error_code ec;
    const auto size = fs::file_size(PathFromUtf8(path), ec);
    const std::uintmax_t markBytes = bom == ByteOrderMark::Utf8   ? 3
                                     : bom == ByteOrderMark::None ? 0
                                                                  : 2;
    return SourceFinding::At(Kind::EmptySource, 1,
                             SourceFinding::Empty{.ctrlZ = !ec && size > markBytes});
}

}  // namespace

// Each "<5>" of the definition as the multimedia pass pairs it, and what it would log for it
// other than a stored file. The quotes come from the definition as written: the k-th
// reference's "<5>" is the k-th "<5>" of the text, and a "</5>" it is paired with is the
// first that no earlier reference took, because the pass's markers hold neither tag.
void CheckMediaReferences(std::string_view definition, long long line, const fs::path& sourceFolder,
                          FindingSink& check) {
    if (definition.find("<5>") == std::string_view::npos) return;
    std::string workingCopy(definition);
    std::string name;
    MediaPairing pairing{};
    std::size_t open = 0;
    std::size_t close = definition.find("</5>");
    for (bool first = true; TakeMediaReference(workingCopy, name, &pairing); first = false) {
        open = definition.find("<5>", first ? 0 : open + 3);
        SourceFinding f;
        bool found = true;
        switch (pairing) {
            case MediaPairing::Named: {
                const fs::path path = MediaPath(sourceFolder, name);
                found = !MediaFileExists(path, name);
                if (found) f = MissingMedia(line, name, path);
                break;
            }
            case MediaPairing::NothingBetween:
                f = SourceFinding::At(SourceFinding::Kind::MediaWithoutName, line);
                f.quote = logtext::Quote(std::string_view(definition).substr(open));
                break;
            case MediaPairing::CloseBefore:
                f = SourceFinding::At(SourceFinding::Kind::MediaCloseBefore, line);
                f.quote = logtext::Quote(std::string_view(definition).substr(close));
                break;
            case MediaPairing::NoClose:
                f = SourceFinding::At(SourceFinding::Kind::MediaWithoutClose, line);
                f.quote = logtext::Quote(std::string_view(definition).substr(open));
                break;
        }
        if (found) check.Report(std::move(f));
        if (pairing != MediaPairing::NoClose) close = definition.find("</5>", close + 4);
    }
}

SourceSurvey SurveySource(const SurveyRequest& request) {
    SourceSurvey result;
    TSourceReader reader;
    const auto failed = [&] {
        result.readable = false;
        result.failedStep = reader.FailedStep();
        result.errorReason = reader.ErrorReason();
        return result;
    };
    if (!reader.Open(request.sourcePath, request.encoding, request.codePage)) return failed();
    const std::size_t limit = request.valueLimit != 0 ? request.valueLimit : sqlite::LengthLimit();
    const fs::path sourceFolder = PathFromUtf8(request.sourcePath).parent_path();
    SourceCheck check(reader, request.codePage);
    reader.SetLineObserver(&check);
    EntryWarnings warnings;
    SourceFinding warning;
    DuplicateHeadwords duplicates;
    std::string word, definition, stored;
    long long entries = 0;
    while (!reader.AtEnd()) {
        ++entries;
        reader.ReadLine(word);
        reader.ReadLine(definition);
        reader.SkipLine();
        if (warnings.Word(word, entries, warning)) check.Report(warning);
        StoredWord(word, stored);
        if (stored.size() > limit) check.Report(TooLong(3 * entries - 2, stored.size(), limit));
        duplicates.Add(stored);
        if (EntryWarnings::Definition(word, definition, entries, warning)) check.Report(warning);
        if (definition.size() > limit / kDefinitionGrowth) {
            StoredDescription(definition, stored);
            if (stored.size() > limit) check.Report(TooLong(3 * entries - 1, stored.size(), limit));
        }
        if (request.multimedia)
            CheckMediaReferences(definition, 3 * entries - 1, sourceFolder, check);
    }
    reader.SetLineObserver(nullptr);
    if (reader.Failed()) return failed();
    check.Finish();
    if (check.Lines() == 0) check.Report(NoEntry(request.sourcePath, reader.Bom()));
    if (check.EndsInEmptyEntry()) {
        auto f = SourceFinding::At(Kind::EmptyLastEntry, 3 * entries - 2);
        f.note = true;
        check.Report(std::move(f));
    }

    check.TakeFindings(std::numeric_limits<long long>::max(), result.findings);
    std::stable_sort(
        result.findings.begin(), result.findings.end(),
        [](const SourceFinding& a, const SourceFinding& b) { return a.line < b.line; });
    result.warnings = check.WarningCount();
    if (check.FoundNoText()) {
        std::erase_if(result.findings, [](const SourceFinding& f) {
            return f.kind != Kind::NulBytes && f.kind != Kind::Utf16WithoutBom;
        });
        result.notShown = result.warnings - static_cast<long long>(result.findings.size());
    }
    result.lines = check.Lines();
    result.entries = entries;
    result.hasSeparator = check.HasSeparator();
    result.separator = check.Separator();
    result.bom = reader.Bom();
    result.encoding = reader.Encoding();
    result.codePage = request.codePage;
    // Words read by the wrong encoding repeat as runs of U+FFFD or garbled letters: noise
    // beside the finding that says the encoding is wrong.
    if (!check.FoundWrongEncoding()) {
        result.duplicates = duplicates.Count();
        result.duplicateExamples = std::move(duplicates.Examples());
    }
    return result;
}

}  // namespace tolvek
