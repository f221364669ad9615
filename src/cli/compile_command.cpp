#include "cli/compile_command.h"

#include <algorithm>
#include <iostream>
#include <optional>

#include "cli/about_text.h"
#include "cli/absolute_path.h"
#include "cli/cli_texts.h"
#include "cli/compile_end.h"
#include "cli/output_plan.h"
#include "cli/output_refusal.h"
#include "cli/staged_output.h"
#include "cli/terminal_sink.h"
#include "cli/whole_file.h"
#include "compile/compilation_run.h"
#include "compile/log_texts.h"
#include "compile/source_conversion.h"
#include "compile/source_reader.h"
#include "compile/visible_text.h"
#include "dictfile/dictionary_file_name.h"
#include "dictfile/sqlite_handles.h"
#include "dictfile/stored_values.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "platform/staged_file.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

// The 1-based number of the first line that is not UTF-8; 0 when every line is.
long long FirstLineNotUtf8(std::string_view text) {
    long long number = 1;
    for (std::size_t start = 0; start <= text.size(); ++number) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        if (!IsValidUtf8(text.substr(start, end - start))) return number;
        start = end + 1;
    }
    return 0;
}

// The about text from --about-file. Returns the status to end with when it cannot be had: 1
// for a file that cannot be read (an error entry), 2 for one that is not UTF-8, which the
// file would store as U+FFFD (a usage error, like such a text given on the command line).
std::optional<int> ReadAboutFile(CommandLine& line, UiUpdateSink& sink) {
    if (line.aboutFile.empty()) return std::nullopt;
    std::string reason;
    if (!ReadWholeFile(line.aboutFile, sqlite::LengthLimit(), line.request.about, reason)) {
        sink.Send(UiUpdate::Log(
            logtext::FileFailure(clitext::kAboutFileNotRead, line.aboutFile, reason)));
        return 1;
    }
    if (const long long bad = FirstLineNotUtf8(line.request.about))
        return UsageError(clitext::AboutFileNotUtf8(DecodeUtf8(line.aboutFile), bad));
    return std::nullopt;
}

// The request as the window would hand it over: the about text with CR LF line ends and its
// double quotes replaced. The texts are UTF-8 already (the command line is checked for it).
bool PrepareRequest(CommandLine& line, std::string& error) {
    CompileRequest& request = line.request;
    request.about = ReplaceQuotes(AsMemoText(request.about));
    const EncodingChoice encoding = *EncodingNamed(line.encoding);
    request.encoding = encoding.encoding;
    request.codePage = encoding.codePage;
    if (!line.from.empty()) request.format = *SourceFormatNamed(line.from);
    fs::path source;
    if (!AbsolutePath(line.source, source, error)) return false;
    request.sourcePath = PathToUtf8(source);
    // The source is looked at before anything is created: a missing or unreadable one leaves
    // nothing behind.
    TSourceReader reader;
    if (!reader.Open(request.sourcePath, request.encoding, request.codePage)) {
        error = logtext::FileFailure(logtext::FailedStepText(reader.FailedStep()), reader.Path(),
                                     reader.ErrorReason());
        return false;
    }
    return true;
}

// A run that an interrupt stops ends the process here, once the run has removed its file.
RunOutcome Compile(UiUpdateSink& sink, const CommandLine& line, const OutputTarget& target,
                   InterruptGuard& interrupts) {
    CancelRequest cancel;
    FinishHoldingSink held(sink);
    CompilationRun run(held);
    run.SetSourceCheck(!line.noSourceCheck);
    run.SetCancelRequest(&cancel);
    // A run that does not stop in time leaves the process without removing what it named.
    run.SetFileCreatedObserver([&interrupts](const fs::path& file) {
        interrupts.RemoveOnInterrupt({file, JournalPath(file)});
    });
    interrupts.CancelOnInterrupt(&cancel);
    const RunOutcome outcome = run.Run(line.request, target);
    held.Release(!StrictFailure(outcome, line.strict));
    // A file the run named itself is finished but not yet handed over: an interrupt before its
    // path is printed removes it, as it would have removed it a moment earlier.
    if (outcome.completed && target.exactFile.empty())
        interrupts.RemoveOnInterrupt({outcome.file, JournalPath(outcome.file)});
    interrupts.CancelOnInterrupt(nullptr);
    if (outcome.cancelled || interrupts.Interrupted()) interrupts.EndInterrupted(outcome.cancelled);
    return outcome;
}

// The one line on stdout: the compiled file's path.
int PrintPath(const fs::path& file, InterruptGuard& interrupts) {
    std::cout << PathToUtf8(file) << std::endl;
    if (!std::cout) interrupts.OutputLost();
    return 0;
}

// The compile itself; CompileCommand ends it as an interrupt does when the log or the output
// was lost on the way.
int CompileAndPlace(UiUpdateSink& sink, CommandLine& line, InterruptGuard& interrupts) {
    if (const auto status = ReadAboutFile(line, sink)) return *status;
    std::string error;
    OutputPlan plan;
    if (!PrepareRequest(line, error) || !PlanOutput(line, plan, error)) {
        sink.Send(UiUpdate::Log(std::move(error), UiUpdate::Meaning::Error));
        return 1;
    }

    if (plan.dated) {
        const RunOutcome outcome = Compile(sink, line, {plan.folder, {}}, interrupts);
        SayHowItWent(sink, outcome, line.strict);
        if (StrictFailure(outcome, line.strict)) {
            // The run made this file under a name of its own: not written means not left.
            std::error_code ec;
            fs::remove(outcome.file, ec);
        }
        if (!Succeeded(outcome, line.strict)) return 1;
        interrupts.Finish([] { return true; });
        return PrintPath(outcome.file, interrupts);
    }

    StagedOutput staged(plan.file);
    interrupts.RemoveOnInterrupt({staged.Temporary(), staged.TemporaryJournal()});
    const RunOutcome outcome = Compile(sink, line, {{}, staged.Temporary()}, interrupts);
    SayHowItWent(sink, outcome, line.strict);
    bool placed = false;
    std::string reason;
    if (Succeeded(outcome, line.strict)) {
        placed = interrupts.Finish([&] {
            // Looked at again: another file may have taken the name during the compile.
            return MayReplace(plan.file, line, error, outcome.companionFiles) &&
                   staged.Commit(reason);
        });
    }
    if (!placed) {
        // A run that went to its end but logged an error says why nothing is written, after
        // its "Всё готово.".
        if (reason.empty() && error.empty() && outcome.completed && outcome.errorLogged)
            error = logtext::NotWritten(clitext::kErrorsInTheLog);
        if (!reason.empty())
            error = logtext::FileFailure(clitext::kOutputNotPlaced, PathToUtf8(plan.file), reason);
        if (!error.empty()) sink.Send(UiUpdate::Log(std::move(error), UiUpdate::Meaning::Error));
        return 1;
    }
    return PrintPath(plan.file, interrupts);
}

// How the findings show, as --diagnostics says: the log's entries, or one line each.
void ShowFindingsAsAsked(TerminalSink& terminal, const CommandLine& line) {
    if (line.diagnostics == "log") return;
    fs::path source;
    std::string error;
    if (!AbsolutePath(line.source, source, error)) source = PathFromUtf8(line.source);
    terminal.ShowFindingsAs(
        line.diagnostics == "gnu" ? TerminalSink::Findings::Gnu : TerminalSink::Findings::Json,
        VisibleControls(DecodeUtf8(line.source)), PathToUtf8(source));
}

}  // namespace

int CompileCommand(CommandLine& line, InterruptGuard& interrupts) {
    TerminalSink terminal(stderr, line.quiet, ProgressLineOn(stderr),
                          std::chrono::steady_clock::now, [] { return ConsoleColumns(stderr); });
    ShowFindingsAsAsked(terminal, line);
    terminal.OnWriteFailed([&interrupts] { interrupts.OutputLost(); });
    const int status = CompileAndPlace(terminal, line, interrupts);
    if (interrupts.Interrupted()) interrupts.EndInterrupted(false);
    return status;
}

namespace {

// Why the converted source may not be written at `out`; empty when it may. `companions` are
// the other files of the source, known once it is open.
std::string RefusedConversion(const fs::path& out, const CommandLine& line,
                              const std::vector<std::string>& companions = {}) {
    std::vector<OwnInput> inputs = {{PathFromUtf8(line.request.sourcePath), clitext::kIsTheSource}};
    for (const std::string& companion : companions)
        inputs.push_back({PathFromUtf8(companion), clitext::kIsTheSource});
    const std::string why = RefusedOutput(out, inputs, line.force);
    return why.empty() ? why
                       : logtext::FileFailure(clitext::kConvertedNotWritten, PathToUtf8(out), why);
}

}  // namespace

int ConvertCommand(CommandLine& line, InterruptGuard& interrupts) {
    TerminalSink sink(stderr, line.quiet, false);
    ShowFindingsAsAsked(sink, line);
    const auto failed = [&sink](std::string error) {
        sink.Send(UiUpdate::Log(std::move(error), UiUpdate::Meaning::Error));
        return 1;
    };
    std::string error;
    fs::path out;
    if (!PrepareRequest(line, error) || !AbsolutePath(line.output, out, error))
        return failed(std::move(error));
    out = out.lexically_normal();
    error = RefusedConversion(out, line);
    if (!error.empty()) return failed(std::move(error));
    StagedFile staged(out);
    std::string reason;
    if (!staged.Open(reason))
        return failed(logtext::FileFailure(logtext::kWritingFileFailed,
                                           PathToUtf8(staged.Temporary()), reason));
    CancelRequest cancel;
    interrupts.RemoveOnInterrupt({staged.Temporary()});
    interrupts.CancelOnInterrupt(&cancel);
    ConversionOutcome outcome = ConvertToThreeLines(line.request, staged, cancel, sink);
    interrupts.CancelOnInterrupt(nullptr);
    if (outcome.cancelled || interrupts.Interrupted()) {
        staged.Discard();
        interrupts.EndInterrupted(true);
    }
    if (!outcome.written) {
        // A source without entries has had its error entry logged with the other findings.
        if (outcome.errorEntry.empty()) return 1;
        return failed(std::move(outcome.errorEntry));
    }
    if (!staged.Close(reason))
        return failed(logtext::FileFailure(logtext::kWritingFileFailed, PathToUtf8(out), reason));
    const bool placed = interrupts.Finish([&] {
        // Looked at again: another file may have taken the name meanwhile.
        error = RefusedConversion(out, line, outcome.companionFiles);
        if (!error.empty()) return false;
        if (staged.Place(reason) == ReplaceResult::Replaced) return true;
        error = logtext::FileFailure(logtext::kWritingFileFailed, PathToUtf8(out), reason);
        return false;
    });
    if (!placed) return failed(std::move(error));
    sink.Send(UiUpdate::Log(clitext::EntriesWritten(outcome.entries)));
    return PrintPath(out, interrupts);
}

}  // namespace tolvek
