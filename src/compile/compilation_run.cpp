#include "compile/compilation_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <limits>
#include <vector>

#include "compile/entry_prefetcher.h"
#include "compile/entry_warnings.h"
#include "compile/log_texts.h"
#include "compile/multimedia_pass.h"
#include "compile/source_check.h"
#include "compile/source_reader.h"
#include "dictfile/dictionary_file.h"
#include "dictfile/dictionary_file_name.h"
#include "dictfile/sqlite_handles.h"
#include "platform/ansi_code_page.h"
#include "platform/file_system.h"

namespace tolvek {
namespace {

// Creates `path` as an empty file, failing when anything already exists there, so an exact
// output never touches an existing file.
bool CreateNewFile(const std::filesystem::path& path, std::string& reason) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = SystemErrorText(errno);
        return false;
    }
    ::close(fd);
    return true;
}

}  // namespace

CompilationRun::CompilationRun(UiUpdateSink& sink, Clock clock)
    : sink_(sink), clock_(std::move(clock)) {}

RunOutcome CompilationRun::Run(const CompileRequest& request, const OutputTarget& target) {
    outcome_ = RunOutcome{};
    counter_ = total_ = 0;
    sink_.Send(UiUpdate::Button(false));
    try {
        Execute(request, target);
    } catch (const std::exception& e) {
        // Only resource exhaustion gets here (a line larger than memory); the run's handles
        // are released on the way out like on any other failure.
        LogError(logtext::Framed(std::string("Внутренняя ошибка: ") + e.what()));
    }
    sink_.Send(UiUpdate::Button(true));
    return outcome_;
}

void CompilationRun::LogError(std::string entry) {
    outcome_.errorLogged = true;
    Log(std::move(entry));
}

void CompilationRun::ErrorToLog(const TDictionaryFile& db) {
    LogError(logtext::SqliteError(db.ErrorCode(), db.ErrorMessage()));
}

bool CompilationRun::SqliteStepFailed(const char* whatFailed, const TDictionaryFile& db) {
    LogError(logtext::SqliteFailure(whatFailed, db.ErrorCode(), db.ErrorMessage()));
    return false;
}

void CompilationRun::SourceFailed(const TSourceReader& reader) {
    LogError(logtext::FileFailure(reader.FailedOperation(), reader.Path(), reader.ErrorReason()));
}

void CompilationRun::Execute(const CompileRequest& request, const OutputTarget& target) {
    // Declared in the order of acquisition, so an early return releases them in reverse: the
    // source, then the connection (rolling back an open transaction), then the library.
    sqlite::Library library;
    const LocalDateTime started = clock_();
    if (target.exactFile.empty()) {
        outcome_.file = target.folder / (DictionaryFileStem(started) + ".tolvek");
    } else {
        outcome_.file = target.exactFile;
        std::string reason;
        if (!CreateNewFile(outcome_.file, reason)) {
            LogError(logtext::FileFailure("Не удалось создать файл словаря", outcome_.file.string(),
                                          reason));
            return;
        }
    }

    TDictionaryFile db;
    db.Open(outcome_.file.string());  // a failed open shows as a failed schema script
    if (db.CreateSchema(request.multimedia) != SQLITE_OK) {
        ErrorToLog(db);
        return;
    }
    Log(std::string(logtext::kAddingWords));

    TSourceReader reader;
    if (!reader.Open(request.sourcePath, request.encoding)) {
        SourceFailed(reader);
        return;
    }
    if (reader.Encoding() == SourceEncoding::Ansi) {
        const AnsiCodePageOrigin origin = SystemAnsiCodePageOrigin();
        Log(logtext::AnsiCodePageNote(origin.codePage, origin.variable, origin.value));
    }
    if (!WordsPass(reader, db)) return;
    total_ = counter_;
    counter_ = 0;
    if (!reader.Rewind()) {
        SourceFailed(reader);
        return;
    }
    Log(std::string(logtext::kAddingDefinitions));
    if (!DefinitionsPass(reader, db)) return;
    reader.StopTrustingUtf8();  // the multimedia pass stores what it reads without a check
    if (!PropertiesStep(request, db)) return;
    db.Close();

    // The multimedia pass, when asked for, runs here on its own connection.
    if (request.multimedia) {
        std::string failure;
        if (!MultimediaPass(sink_).Run(request, outcome_.file, total_, reader, failure)) {
            LogError(std::move(failure));
            return;
        }
        if (!reader.SameFileAsOpened()) {
            LogError(logtext::SourceReplaced(total_,
                                             "Файлы мультимедиа могли попасть не к тем словам."));
            return;
        }
    }

    if (!reader.Close()) {
        SourceFailed(reader);
        return;
    }
    Log(std::string(logtext::kAllDone));
    sink_.Send(UiUpdate::Progress(0));
    outcome_.completed = true;
}

bool CompilationRun::WordsPass(TSourceReader& reader, TDictionaryFile& db) {
    if (db.BeginTransaction() != SQLITE_OK)
        return SqliteStepFailed("Не удалось начать транзакцию слов", db);
    EntryWarnings warnings;
    SourceFinding warning;
    std::string_view word, definition;
    // The check sees every line on the prefetcher's thread; its findings are logged here, at
    // the entry of their line, and the ones only the whole source shows after the last entry.
    SourceCheck check(reader.ChosenEncoding(), reader.Bom(), SystemAnsiCodePage());
    if (sourceCheck_) reader.SetLineObserver(&check);
    EntryPrefetcher entries(reader, EntryPrefetcher::Lines::Word);
    while (entries.Next(word, definition) == EntryPrefetcher::Fetch::Entry) {
        ++counter_;
        if (check.HasPending()) LogFindings(check, 3 * counter_);
        if (warnings.Word(word, counter_, warning)) Warn(logtext::SourceFindingEntry(warning));
        if (db.AddWord(word) != SQLITE_OK && !RowRefused(true, 3 * counter_ - 2, db)) return false;
        sink_.Send(UiUpdate::Counter(std::to_string(counter_)));
    }
    entries.Finish();
    reader.SetLineObserver(nullptr);
    if (reader.Failed()) {
        SourceFailed(reader);
        return false;
    }
    check.Finish();
    LogFindings(check, std::numeric_limits<long long>::max());
    // The check has validated every line: the definitions pass need not do it again.
    if (sourceCheck_ && check.KnowsEveryLineNotUtf8()) reader.TrustUtf8Except(check.LinesNotUtf8());
    if (db.Commit() != SQLITE_OK)
        return SqliteStepFailed("Не удалось сохранить слова (COMMIT)", db);
    return true;
}

bool CompilationRun::DefinitionsPass(TSourceReader& reader, TDictionaryFile& db) {
    if (db.BeginTransaction() != SQLITE_OK)
        return SqliteStepFailed("Не удалось начать транзакцию определений", db);
    std::string ofTotal(1, '/');
    ofTotal.append(std::to_string(total_));
    std::string_view word, definition;
    SourceFinding warning;
    // At most total_ entries: a source that has grown since the words pass ends there.
    EntryPrefetcher entries(reader, EntryPrefetcher::Lines::WordAndDefinition, total_);
    for (;;) {
        const EntryPrefetcher::Fetch fetched = entries.Next(word, definition);
        if (fetched == EntryPrefetcher::Fetch::End) break;
        sink_.Send(UiUpdate::Progress(total_ > 0 ? static_cast<int>(counter_ * 100 / total_) : 0));
        ++counter_;
        if (fetched == EntryPrefetcher::Fetch::Failed) break;  // begun, but unreadable
        if (EntryWarnings::Definition(word, definition, counter_, warning))
            Warn(logtext::SourceFindingEntry(warning));
        if (db.AddDescription(definition) != SQLITE_OK && !RowRefused(false, 3 * counter_ - 1, db))
            return false;
        sink_.Send(UiUpdate::Counter(std::to_string(counter_) + ofTotal));
    }
    entries.Finish();
    if (reader.Failed()) {
        SourceFailed(reader);
        return false;
    }
    if (counter_ != total_ || !reader.AtEnd()) {
        // Words and definitions are paired by row number alone: definitions read from a source
        // that no longer has the words pass's entries would be stored against the wrong words.
        LogError(
            logtext::SourceChanged(total_, counter_, "определений", "Определения не сохранены."));
        return false;
    }
    if (!reader.SameFileAsOpened()) {
        LogError(logtext::SourceReplaced(total_, "Определения не сохранены."));
        return false;
    }
    if (db.Commit() != SQLITE_OK)
        return SqliteStepFailed("Не удалось сохранить определения (COMMIT)", db);
    return true;
}

bool CompilationRun::RowRefused(bool word, long long lineNumber, TDictionaryFile& db) {
    const std::string rows = word ? "Слова" : "Определения";
    if (!db.InTransaction()) {
        // After an I/O error or a full disk SQLite may roll the whole transaction back; the
        // rows that followed would then be committed one by one, out of step with the other
        // table.
        ErrorToLog(db);
        LogError(logtext::Framed(rows +
                                 " не сохранены: SQLite отменил транзакцию после ошибки записи."));
        return false;
    }
    LogError(logtext::RefusedRow(db.ErrorCode(), db.ErrorMessage(), word ? "Слово" : "Определение",
                                 lineNumber));
    // Rows pair by number alone: skipping the refused one would give every later word the
    // definition of the entry after it.
    if ((word ? db.AddWord({}) : db.AddDescription({})) == SQLITE_OK) return true;
    ErrorToLog(db);
    LogError(logtext::Framed(
        rows + " не сохранены: SQLite не принял и пустой текст на месте отклонённой строки."));
    return false;
}

void CompilationRun::LogFindings(SourceCheck& check, long long upToLine) {
    std::vector<SourceFinding> findings;
    check.TakeFindings(upToLine, findings);
    for (const SourceFinding& finding : findings) {
        if (finding.note)
            Log(logtext::SourceFindingEntry(finding));
        else
            Warn(logtext::SourceFindingEntry(finding));
    }
}

bool CompilationRun::PropertiesStep(const CompileRequest& request, TDictionaryFile& db) {
    if (db.BeginTransaction() != SQLITE_OK)
        return SqliteStepFailed("Не удалось начать транзакцию свойств словаря", db);
    if (db.WriteProperties(request, request.multimedia, counter_, clock_()) != SQLITE_OK)
        return SqliteStepFailed("Не удалось записать свойства словаря", db);
    if (db.Commit() != SQLITE_OK)
        return SqliteStepFailed("Не удалось сохранить свойства словаря (COMMIT)", db);
    return true;
}

}  // namespace tolvek
