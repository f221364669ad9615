#include "cli/check_command.h"

#include <string_view>

#include "compile/log_texts.h"
#include "compile/source_survey.h"
#include "compile/visible_text.h"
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

}  // namespace

int RunCheck(const CheckRequest& request, std::FILE* out) {
    const SourceSurvey survey =
        SurveySource({request.sourcePath, request.encoding, request.codePage, request.multimedia});
    const std::string shown = VisibleControls(DecodeUtf8(request.shownPath));
    if (!survey.readable) {
        std::string text = survey.failedOperation + ": ";
        AppendVisibleControls(DecodeUtf8(survey.errorReason), text);
        Print(out, shown + ": ошибка: " + text + "\n");
        std::fflush(out);
        return 1;
    }
    for (const auto& f : survey.findings)
        Print(out, shown + ":" + std::to_string(f.line) + ": " +
                       (f.note ? "примечание" : "предупреждение") + ": " + logtext::FindingText(f) +
                       "\n");
    PrintSummary(out, survey);
    std::fflush(out);
    return survey.warnings == 0 ? 0 : 1;
}

}  // namespace tolvek
