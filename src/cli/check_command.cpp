#include "cli/check_command.h"

#include <limits>
#include <memory>
#include <string_view>

#include "compile/log_texts.h"
#include "compile/media_reference.h"
#include "compile/source_survey.h"
#include "compile/visible_text.h"
#include "formats/entry_source.h"
#include "formats/media_locator.h"
#include "platform/ansi_code_page.h"
#include "platform/console.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

// Whole, whatever the text holds: printf's %s would stop at the first NUL.
void Print(std::FILE* out, std::string_view text) {
    WriteText(out, text);
}

std::string EncodingUsed(const SourceSurvey& survey) {
    switch (survey.bom) {
        case ByteOrderMark::Utf8:
            return "UTF-8 (по метке порядка байтов)";
        case ByteOrderMark::Utf16Le:
            return "UTF-16 LE (по метке порядка байтов)";
        case ByteOrderMark::Utf16Be:
            return "UTF-16 BE (по метке порядка байтов)";
        case ByteOrderMark::None:
            break;
    }
    if (survey.encoding == SourceEncoding::Utf8) return "UTF-8";
    if (survey.codePage != 0) return logtext::NamedCodePage(survey.codePage);
    return "ANSI, " + logtext::AnsiCodePageOrigin(SystemAnsiCodePageOrigin());
}

void PrintSummary(std::FILE* out, const SourceSurvey& survey) {
    Print(out, "Записей: " + std::to_string(survey.entries) +
                   ", строк: " + std::to_string(survey.lines) + ".\n");
    if (survey.hasSeparator)
        Print(out, "Разделитель: \"" + survey.separator + "\".\n");
    else
        Print(out, "Разделитель: общего нет (третьи строки разные или записей мало).\n");
    Print(out, "Кодировка: " + EncodingUsed(survey) + ".\n");
    if (survey.duplicates > 0) {
        std::string examples;
        for (const auto& word : survey.duplicateExamples)
            examples.append(examples.empty() ? "" : ", ").append("\"" + word + "\"");
        Print(out, "Повторяющихся слов: " + std::to_string(survey.duplicates) +
                       " (омонимы — не ошибка), например: " + examples + ".\n");
    }
    if (survey.notShown > 0)
        Print(out, "Не показано предупреждений, вызванных тем же: " +
                       std::to_string(survey.notShown) + ".\n");
    if (survey.warnings == 0)
        Print(out, "Ничего не найдено.\n");
    else
        Print(out, "Предупреждений: " + std::to_string(survey.warnings) + ".\n");
}

// A dictionary of another format: every entry read as a compile's definitions pass reads it.
int CheckFormat(const CheckRequest& request, SourceFormat format, std::FILE* out) {
    const std::string shown = VisibleControls(DecodeUtf8(request.shownPath));
    std::unique_ptr<EntrySource> source =
        MakeFormatSource(format, request.sourcePath, {request.encoding, request.codePage});
    std::string failure;
    long long entries = 0;
    std::string notices;
    long long warnings = 0;
    // With -m, every media name looked up where the multimedia pass would look for it.
    std::unique_ptr<MediaLocator> media;
    if (request.multimedia)
        media = std::make_unique<MediaLocator>(MediaPlacesOf(format, request.sourcePath));
    std::string mediaNotices;
    if (source->Open()) {
        std::string_view word, definition;
        source->BeginPass(EntrySource::Pass::Definitions, std::numeric_limits<long long>::max());
        std::string working, name;
        while (source->Next(word, definition) == EntrySource::Fetch::Entry) {
            ++entries;
            if (!media || definition.find("<5>") == std::string_view::npos) continue;
            working.assign(definition);
            while (TakeMediaReference(working, name)) {
                const std::string warning = FormatMediaWarning(media->Find(name), name);
                if (warning.empty()) continue;
                ++warnings;
                mediaNotices.append("Внимание: " + warning + "\n");
            }
        }
        source->EndPass();
        SourceNotice notice;
        while (source->TakeNotice(notice)) {
            ++warnings;
            notices.append("Внимание: " + logtext::SourceNoticeText(notice) + "\n");
        }
    }
    if (source->Failed()) failure = logtext::SourceFailureText(source->Failure());
    source->Close();
    if (!failure.empty()) {
        Print(out, shown + ": ошибка: " + failure + "\n");
        std::fflush(out);
        return 1;
    }
    Print(out, "Формат: " + std::string(logtext::FormatTitle(format)) + ".\n");
    Print(out, "Записей: " + std::to_string(entries) + ".\n");
    Print(out, notices);
    Print(out, mediaNotices);
    if (warnings == 0)
        Print(out, "Ничего не найдено.\n");
    else
        Print(out, "Предупреждений: " + std::to_string(warnings) + ".\n");
    std::fflush(out);
    return 0;
}

}  // namespace

int RunCheck(const CheckRequest& request, std::FILE* out) {
    const SourceFormat format = SourceFormatFor(request.format, request.sourcePath);
    if (format != SourceFormat::ThreeLine) return CheckFormat(request, format, out);
    const SourceSurvey survey =
        SurveySource({request.sourcePath, request.encoding, request.codePage, request.multimedia});
    const std::string shown = VisibleControls(DecodeUtf8(request.shownPath));
    if (!survey.readable) {
        std::string text = std::string(logtext::FailedStepText(survey.failedStep)) + ": ";
        AppendVisibleControls(DecodeUtf8(survey.errorReason), text);
        Print(out, shown + ": ошибка: " + text + "\n");
        std::fflush(out);
        return 1;
    }
    for (const auto& f : survey.findings)
        Print(out, logtext::SourceFindingDiagnostic(shown, f) + "\n");
    PrintSummary(out, survey);
    std::fflush(out);
    return survey.warnings == 0 ? 0 : 1;
}

}  // namespace tolvek
