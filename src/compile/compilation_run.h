#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "compile/cancel_request.h"
#include "compile/compile_request.h"
#include "compile/ui_update.h"
#include "platform/local_date_time.h"

namespace tolvek {

namespace logtext {
enum class DatabaseStep;
}
class CounterCaption;
class EntrySource;
class SourceCheck;
class TDictionaryFile;
class ThreeLineSource;
class RowBatch;
struct FoundProperties;

// Where a run writes its file: either into `folder` under the name formed from the run's
// start time (the window's way; when a file of that second exists, the next second's name),
// or exactly `exactFile`, which must not exist yet. An existing file is never touched.
struct OutputTarget {
    std::filesystem::path folder;
    std::filesystem::path exactFile;
};

struct RunOutcome {
    bool completed = false;    // "Всё готово." was logged
    bool cancelled = false;    // the run stopped at a cancel request
    bool errorLogged = false;  // at least one error entry was logged
    // Warnings ("Внимание: …") found, with those of a kind beyond the ones logged one by one,
    // which the log gives only as a number.
    long long warnings = 0;
    // Media files that definitions name and that do not exist ("файл не существует: ").
    long long missingMedia = 0;
    std::filesystem::path file;
    // The files read besides the source named (a dictionary's index, its articles): never the
    // output.
    std::vector<std::string> companionFiles;

    // Whether anything was warned about, a missing media file included.
    bool Warned() const { return warnings + missingMedia > 0; }
};

// One compile: reads the source (a three-line one, or a dictionary of another format) twice (words,
// then definitions) and a third time for the media files when asked, writes the compiled file and
// reports everything through the sink. Every way out of a run releases what it holds and ends with
// the update that enables the compile button again. A run into a folder that does not finish (a
// failure that ends it, a cancel request) removes the file it created, with its journal, so no
// unfinished file stays under a dictionary's name; a kill leaves the last committed state.
class CompilationRun {
  public:
    using Clock = std::function<LocalDateTime()>;
    // How the run waits: for its clock to reach the next second, when a compile of the same
    // second has the name, and for a media batch's file another process keeps busy. A clock
    // of a test's own comes with a pause that moves it on.
    using Pause = std::function<void(std::chrono::milliseconds)>;
    static void Sleep(std::chrono::milliseconds duration);

    explicit CompilationRun(UiUpdateSink& sink, Clock clock = CurrentLocalDateTime,
                            Pause pause = Sleep);

    RunOutcome Run(const CompileRequest& request, const OutputTarget& target);

    // Without the source check the words pass only reads the words; for measuring its cost.
    void SetSourceCheck(bool on) { sourceCheck_ = on; }
    // Asked between entries and between steps; the request must outlive the run.
    void SetCancelRequest(const CancelRequest* cancel) { cancel_ = cancel; }
    // Told the file the run named and created, as soon as it exists, from the run's thread. A
    // caller that stops waiting for a run that does not stop (a read that hangs) removes it
    // itself.
    using FileCreated = std::function<void(const std::filesystem::path& file)>;
    void SetFileCreatedObserver(FileCreated observer) { fileCreated_ = std::move(observer); }

  private:
    void Execute(const CompileRequest& request, const OutputTarget& target);
    // Creates the run's file without touching any existing one; false after its error entry.
    bool CreateRunFile(const OutputTarget& target, LocalDateTime started);
    bool Cancelled();
    // `codePage`: the request's; 0, the system's ANSI code page.
    // `threeLine`: the same source when it is a three-line one, for its check and warnings.
    bool WordsPass(EntrySource& source, ThreeLineSource* threeLine, TDictionaryFile& db,
                   int codePage);
    bool DefinitionsPass(EntrySource& source, TDictionaryFile& db);
    bool PropertiesStep(const CompileRequest& request, TDictionaryFile& db);
    // After a failed insert: logs it and stores an empty text in its place, so row N stays
    // entry N. True when it did and the pass goes on; false when the pass cannot go on (the
    // transaction lost, or even the empty text refused).
    bool RefusedRowReplaced(bool word, long long lineNumber, TDictionaryFile& db);
    // Stores the pending words (or definitions), the last of them entry `lastEntry`, and sends
    // what each entry shows once stored; false when the pass cannot go on.
    bool StoreRows(bool words, RowBatch& pending, long long lastEntry, CounterCaption& caption,
                   TDictionaryFile& db);
    // The progress bar's position before entry `entry` of the definitions pass.
    int PositionBefore(long long entry) const;
    // After a failed insert: true, with the error logged, when SQLite rolled the transaction
    // back.
    bool TransactionLost(bool word, const TDictionaryFile& db);
    // Logs the check's findings up to the line.
    void LogFindings(SourceCheck& check, long long upToLine);
    // A finding about the source, a warning counted as the warnings it stands for.
    void LogFinding(SourceFinding finding);

    void Log(std::string text) { sink_.Send(UiUpdate::Log(std::move(text))); }
    // `line`: the source line it is about; `count`: how many warnings the entry stands for.
    void Warn(std::string entry, long long line, long long count = 1) {
        outcome_.warnings += count;
        sink_.Send(UiUpdate::Log(std::move(entry), UiUpdate::Meaning::Warning, line));
    }
    // The warnings a format's source met so far.
    void LogNotices(EntrySource& source);
    void LogError(std::string entry);
    // The error entry of a failed database step that the run survives or that ends it.
    void ErrorToLog(const TDictionaryFile& db);
    // Logs a failed step that ends the run (unless a cancel request stopped it) and gives the
    // pass's result, always false: `return EndOnFailedStep(...)`.
    bool EndOnFailedStep(logtext::DatabaseStep step, const TDictionaryFile& db);
    void SourceFailed(const EntrySource& source);

    UiUpdateSink& sink_;
    Clock clock_;
    Pause pause_;
    RunOutcome outcome_;
    long long counter_ = 0;
    long long total_ = 0;
    bool sourceCheck_ = true;
    const CancelRequest* cancel_ = nullptr;
    FileCreated fileCreated_;
    bool created_ = false;  // the run named and created its file: an unfinished one is removed
};

}  // namespace tolvek
