#include "cli/check_command.h"

#include <filesystem>
#include <limits>
#include <memory>
#include <string_view>

#include "cli/cli_texts.h"
#include "compile/checks/kind_cap.h"
#include "compile/diagnostic.h"
#include "compile/entry_reading.h"
#include "compile/log_texts.h"
#include "compile/media_reference.h"
#include "compile/source_survey.h"
#include "compile/visible_text.h"
#include "formats/entry_source.h"
#include "formats/media_locator.h"
#include "platform/ansi_code_page.h"
#include "platform/console.h"
#include "platform/path_text.h"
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
            return clitext::kBomUtf8;
        case ByteOrderMark::Utf16Le:
            return clitext::kBomUtf16Le;
        case ByteOrderMark::Utf16Be:
            return clitext::kBomUtf16Be;
        case ByteOrderMark::None:
            break;
    }
    if (survey.encoding == SourceEncoding::Utf8) return "UTF-8";
    if (survey.codePage != 0) return logtext::NamedCodePage(survey.codePage);
    return "ANSI, " + logtext::AnsiCodePageOrigin(SystemAnsiCodePageOrigin());
}

void PrintSummary(std::FILE* out, const SourceSurvey& survey) {
    Print(out, clitext::SummaryEntries(survey.entries, survey.lines));
    if (survey.hasSeparator)
        Print(out, clitext::SummarySeparator(survey.separator));
    else
        Print(out, clitext::kSummaryNoSeparator);
    Print(out, clitext::SummaryEncoding(EncodingUsed(survey)));
    if (survey.duplicates > 0) {
        std::string examples;
        for (const auto& word : survey.duplicateExamples)
            examples.append(examples.empty() ? "" : ", ").append("\"" + word + "\"");
        Print(out, clitext::SummaryDuplicates(survey.duplicates, examples));
    }
    if (survey.notShown > 0) Print(out, clitext::SummaryNotShown(survey.notShown));
    if (survey.warnings == 0)
        Print(out, clitext::kSummaryNothingFound);
    else
        Print(out, clitext::SummaryWarnings(survey.warnings));
}

// A source that could not be read, about the source itself: the text says where.
Diagnostic FailureDiagnostic(std::string text) {
    Diagnostic d;
    d.severity = DiagnosticSeverity::Error;
    d.kind = "source-failure";
    d.message = std::move(text);
    return d;
}

// A media reference that stores nothing, about the source.
Diagnostic MediaDiagnostic(std::string text) {
    Diagnostic d;
    d.kind = "media-missing";
    d.message = std::move(text);
    return d;
}

// Prints each finding as a line editors jump from, or as one JSON object.
class FindingPrinter {
  public:
    FindingPrinter(const CheckRequest& request, std::FILE* out)
        : request_(request), shown_(VisibleControls(DecodeUtf8(request.shownPath))), out_(out) {}
    void Print(const Diagnostic& d) {
        const std::string file = ShownFile(d, shown_, request_.sourcePath);
        tolvek::Print(
            out_,
            (request_.json ? DiagnosticJson(d, file) : logtext::DiagnosticLine(d, file)) + "\n");
    }

  private:
    const CheckRequest& request_;
    const std::string shown_;
    std::FILE* out_;
};

// A dictionary of another format: every entry read as a compile's definitions pass reads it,
// every notice of the format, the lines of its text file that are not UTF-8, and with
// multimedia its media references, each as a line.
int CheckFormat(const CheckRequest& request, SourceFormat format, std::FILE* out) {
    FindingPrinter printer(request, out);
    std::unique_ptr<EntrySource> source =
        MakeFormatSource(format, request.sourcePath, {request.encoding, request.codePage});
    long long entries = 0;
    long long found = 0;  // warnings
    long long errors = 0;
    if (source->Open()) {
        EntryReading reading(*source, request.sourcePath,
                             NamedOrSystemAnsiCodePage(request.codePage));
        const auto printNotices = [&] {
            for (SourceNotice notice; reading.TakeNotice(notice);)
                printer.Print(DiagnosticOf(notice));
        };
        // With -m, every media name looked up where the multimedia pass would look for it,
        // ten told one by one and the rest counted, as every finding is.
        std::unique_ptr<MediaLocator> media;
        if (request.multimedia)
            media = std::make_unique<MediaLocator>(MediaPlacesOf(format, request.sourcePath, request.mediaFolders));
        KindCap<1> mediaCap;
        long long mediaWarnings = 0;
        std::string working, name, checked;
        std::string_view word, definition;
        reading.Begin(EntrySource::Pass::Definitions, std::numeric_limits<long long>::max());
        while (reading.Next(word, definition) == EntrySource::Fetch::Entry) {
            printNotices();
            if (!media || definition.find("<5>") == std::string_view::npos) continue;
            // A card's other headwords bring its body again: its media are told once.
            if (definition == checked) continue;
            checked.assign(definition);
            working.assign(definition);
            while (TakeMediaReference(working, name)) {
                const std::string warning = FormatMediaWarning(media->Find(name), name);
                if (warning.empty()) continue;
                ++mediaWarnings;
                if (mediaCap.Admit(0, 0)) printer.Print(MediaDiagnostic(warning + "."));
            }
        }
        reading.End();
        printNotices();
        entries = reading.Entries();
        found = reading.Warnings() + mediaWarnings;
        errors = reading.Errors();
        for (const SourceFinding& f : reading.TakeFindings()) {
            if (!f.note)
                found += f.kind == SourceFinding::Kind::MoreOfKind
                             ? f.Get<SourceFinding::More>().count
                             : 1;
            printer.Print(DiagnosticOf(f, reading.TextPath()));
        }
        mediaCap.ForEachMore([&](std::size_t, long long, long long count) {
            printer.Print(MediaDiagnostic(logtext::MoreMediaMissing(count)));
        });
    }
    std::string failure;
    if (source->Failed()) failure = logtext::SourceFailureText(source->Failure());
    source->Close();
    if (!failure.empty()) {
        printer.Print(FailureDiagnostic(std::move(failure)));
        std::fflush(out);
        return 1;
    }
    if (!request.json) {
        Print(out,
              clitext::FormatCheckSummary(logtext::FormatTitle(format), entries, found, errors));
    }
    std::fflush(out);
    return found + errors == 0 ? 0 : 1;
}

}  // namespace

int RunCheck(const CheckRequest& request, std::FILE* out) {
    const SourceFormat format = SourceFormatFor(request.format, request.sourcePath);
    if (format != SourceFormat::ThreeLine) return CheckFormat(request, format, out);
    const SourceSurvey survey =
        SurveySource({request.sourcePath, request.encoding, request.codePage, request.multimedia});
    FindingPrinter printer(request, out);
    if (!survey.readable) {
        std::string text = std::string(logtext::FailedStepText(survey.failedStep)) + ": ";
        AppendVisibleControls(DecodeUtf8(survey.errorReason), text);
        printer.Print(FailureDiagnostic(std::move(text)));
        std::fflush(out);
        return 1;
    }
    for (const auto& f : survey.findings)
        printer.Print(DiagnosticOf(f, {}));
    if (!request.json) PrintSummary(out, survey);
    std::fflush(out);
    return survey.warnings == 0 ? 0 : 1;
}

}  // namespace tolvek
