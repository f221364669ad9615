#include "cli/check_command.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "compile/log_texts.h"
#include "compile/source_check.h"
#include "compile/source_reader.h"
#include "dictfile/stored_values.h"
#include "platform/ansi_code_page.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

constexpr std::size_t kDuplicateExamples = 5;

// Words stored more than once. Homographs are legitimate, so this is a note, not a finding.
// Only a hash per word is kept, with the first few repeated words themselves.
class DuplicateHeadwords {
  public:
    void Add(const std::string& stored) {
        if (stored.empty()) return;
        if (seen_.insert(std::hash<std::string>{}(stored)).second) return;
        ++count_;
        if (examples_.size() < kDuplicateExamples &&
            std::find(examples_.begin(), examples_.end(), stored) == examples_.end())
            examples_.push_back(logtext::Cut(stored, 40));
    }
    long long Count() const { return count_; }
    const std::vector<std::string>& Examples() const { return examples_; }

  private:
    std::unordered_set<std::size_t> seen_;
    long long count_ = 0;
    std::vector<std::string> examples_;
};

// "<5>" with no "</5>" after it, or with nothing between the two.
void CheckMediaReferences(std::string_view definition, long long line, SourceCheck& check) {
    for (std::size_t open = definition.find("<5>"); open != std::string_view::npos;) {
        const std::size_t nameStart = open + 3;
        const std::size_t close = definition.find("</5>", nameStart);
        if (close == std::string_view::npos || close == nameStart) {
            auto f = SourceFinding::At(close == std::string_view::npos
                                           ? SourceFinding::Kind::MediaWithoutClose
                                           : SourceFinding::Kind::MediaWithoutName,
                                       line);
            f.quote = logtext::Cut(definition.substr(open), SourceCheck::kQuoteCharacters);
            check.Report(std::move(f));
        }
        if (close == std::string_view::npos) return;
        open = definition.find("<5>", close + 4);
    }
}

std::string EncodingUsed(const TSourceReader& reader) {
    switch (reader.Bom()) {
        case ByteOrderMark::Utf8:
            return "UTF-8 (по метке порядка байтов)";
        case ByteOrderMark::Utf16Le:
            return "UTF-16 LE (по метке порядка байтов)";
        case ByteOrderMark::Utf16Be:
            return "UTF-16 BE (по метке порядка байтов)";
        case ByteOrderMark::None:
            break;
    }
    if (reader.Encoding() == SourceEncoding::Utf8) return "UTF-8";
    return "ANSI, " + logtext::AnsiCodePageOrigin(SystemAnsiCodePageOrigin());
}

void PrintSummary(std::FILE* out, const SourceCheck& check, const TSourceReader& reader,
                  const DuplicateHeadwords& duplicates, long long entries) {
    std::fprintf(out, "Записей: %lld, строк: %lld.\n", entries, check.Lines());
    if (check.HasSeparator())
        std::fprintf(out, "Разделитель: \"%s\".\n", check.Separator().c_str());
    else
        std::fprintf(out, "Разделитель: общего нет (третьи строки разные или записей мало).\n");
    std::fprintf(out, "Кодировка: %s.\n", EncodingUsed(reader).c_str());
    if (duplicates.Count() > 0) {
        std::string examples;
        for (const auto& word : duplicates.Examples())
            examples.append(examples.empty() ? "" : ", ").append("\"" + word + "\"");
        std::fprintf(out, "Повторяющихся слов: %lld (омонимы — не ошибка), например: %s.\n",
                     duplicates.Count(), examples.c_str());
    }
    if (check.WarningCount() == 0)
        std::fprintf(out, "Ничего не найдено.\n");
    else
        std::fprintf(out, "Предупреждений: %lld.\n", check.WarningCount());
}

}  // namespace

int RunCheck(const CheckRequest& request, std::FILE* out) {
    const char* shown = request.shownPath.c_str();
    TSourceReader reader;
    const auto failed = [&] {
        std::string text = reader.FailedOperation() + ": ";
        AppendDecodedUtf8(reader.ErrorReason(), text);
        std::fprintf(out, "%s: ошибка: %s\n", shown, text.c_str());
        return 1;
    };
    if (!reader.Open(request.sourcePath, request.encoding)) return failed();
    SourceCheck check(reader.ChosenEncoding(), reader.Bom(), SystemAnsiCodePage());
    reader.SetLineObserver(&check);
    DuplicateHeadwords duplicates;
    std::string word, definition, stored;
    long long entries = 0;
    while (!reader.AtEnd()) {
        ++entries;
        reader.ReadLine(word);
        reader.ReadLine(definition);
        reader.SkipLine();
        StoredWord(word, stored);
        duplicates.Add(stored);
        if (request.multimedia) CheckMediaReferences(definition, 3 * entries - 1, check);
    }
    reader.SetLineObserver(nullptr);
    if (reader.Failed()) return failed();
    check.Finish();

    std::vector<SourceFinding> findings;
    check.TakeFindings(std::numeric_limits<long long>::max(), findings);
    std::stable_sort(
        findings.begin(), findings.end(),
        [](const SourceFinding& a, const SourceFinding& b) { return a.line < b.line; });
    for (const auto& f : findings)
        std::fprintf(out, "%s:%lld: %s: %s\n", shown, f.line,
                     f.note ? "примечание" : "предупреждение", logtext::FindingText(f).c_str());
    PrintSummary(out, check, reader, duplicates, entries);
    std::fflush(out);
    return check.WarningCount() == 0 ? 0 : 1;
}

}  // namespace tolvek
