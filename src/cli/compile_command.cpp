#include "cli/compile_command.h"

#include <fstream>
#include <iostream>
#include <sstream>

#include "cli/output_plan.h"
#include "cli/staged_output.h"
#include "cli/terminal_sink.h"
#include "compile/compilation_run.h"
#include "compile/log_texts.h"
#include "compile/source_reader.h"
#include "dictfile/stored_values.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/path_text.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;

// The about text as the window's memo gives it: lines joined by CR LF, no line break after
// the last line.
std::string AsMemoText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        if (c == '\n')
            out.append("\r\n");
        else
            out.push_back(c);
    }
    if (out.ends_with("\r\n")) out.resize(out.size() - 2);
    return out;
}

bool ReadWholeFile(const std::string& path, std::string& out, std::string& reason) {
    std::ifstream in(PathFromUtf8(path), std::ios::binary);
    if (in) {
        std::ostringstream buffer;
        buffer << in.rdbuf();
        out = buffer.str();
        if (!in.bad()) return true;
    }
    reason = SystemErrorText(errno);
    return false;
}

// The request's texts as the window would hand them over: well-formed UTF-8, the about text
// with CR LF line ends and its double quotes replaced.
bool PrepareRequest(CommandLine& line, std::string& error) {
    CompileRequest& request = line.request;
    std::string reason;
    if (!line.aboutFile.empty() && !ReadWholeFile(line.aboutFile, request.about, reason)) {
        error = logtext::FileFailure("Не удалось прочитать файл с текстом о словаре",
                                     line.aboutFile, reason);
        return false;
    }
    for (std::string* text :
         {&request.author, &request.fullName, &request.shortName, &request.inputSymbols,
          &request.outputSymbols, &request.compiledBy, &request.about})
        *text = DecodeUtf8(*text);
    request.about = ReplaceQuotes(AsMemoText(request.about));
    request.encoding = *EncodingNamed(line.encoding);
    std::error_code ec;
    request.sourcePath = PathToUtf8(fs::absolute(PathFromUtf8(line.source), ec));
    // The source is looked at before anything is created: a missing or unreadable one leaves
    // nothing behind.
    TSourceReader source;
    if (!source.Open(request.sourcePath, request.encoding)) {
        error = logtext::FileFailure(source.FailedOperation(), source.Path(), source.ErrorReason());
        return false;
    }
    return true;
}

// Under --strict a warning fails the compile as an error does.
bool Succeeded(const RunOutcome& outcome, bool strict) {
    return outcome.completed && !outcome.errorLogged && !(strict && outcome.warningLogged);
}

// A run that an interrupt stops ends the process here, once the run has removed its file.
RunOutcome Compile(TerminalSink& sink, const CommandLine& line, const OutputTarget& target,
                   InterruptGuard& interrupts) {
    CancelRequest cancel;
    CompilationRun run(sink);
    run.SetSourceCheck(!line.noSourceCheck);
    run.SetCancelRequest(&cancel);
    interrupts.CancelOnInterrupt(&cancel);
    const RunOutcome outcome = run.Run(line.request, target);
    interrupts.CancelOnInterrupt(nullptr);
    if (outcome.cancelled || interrupts.Interrupted()) interrupts.EndInterrupted(outcome.cancelled);
    return outcome;
}

}  // namespace

int CompileCommand(CommandLine& line, InterruptGuard& interrupts) {
    TerminalSink sink(stderr, line.quiet, IsProgressTerminal(stderr));
    std::string error;
    OutputPlan plan;
    if (!PrepareRequest(line, error) || !PlanOutput(line, plan, error)) {
        sink.Send(UiUpdate::Log(std::move(error), UiUpdate::Meaning::Error));
        return 1;
    }

    if (plan.dated) {
        const RunOutcome outcome = Compile(sink, line, {plan.folder, {}}, interrupts);
        if (!Succeeded(outcome, line.strict)) return 1;
        std::cout << PathToUtf8(outcome.file) << std::endl;
        return 0;
    }

    StagedOutput staged(plan.file);
    interrupts.RemoveOnInterrupt({staged.Temporary(), staged.TemporaryJournal()});
    const RunOutcome outcome = Compile(sink, line, {{}, staged.Temporary()}, interrupts);
    bool placed = false;
    std::string reason;
    if (Succeeded(outcome, line.strict)) {
        placed = interrupts.Finish([&] {
            // Looked at again: another file may have taken the name during the compile.
            return MayReplace(plan.file, line, error) && staged.Commit(reason);
        });
    }
    if (!placed) {
        if (!reason.empty())
            error = logtext::FileFailure("Не удалось поставить файл словаря на место",
                                         PathToUtf8(plan.file), reason);
        if (!error.empty()) sink.Send(UiUpdate::Log(std::move(error), UiUpdate::Meaning::Error));
        return 1;
    }
    std::cout << PathToUtf8(plan.file) << std::endl;
    return 0;
}

}  // namespace tolvek
