#include "compile/compilation_run.h"

#include <chrono>
#include <exception>
#include <limits>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "compile/counter_caption.h"
#include "compile/entry_sources.h"
#include "compile/entry_warnings.h"
#include "compile/found_properties.h"
#include "compile/log_texts.h"
#include "compile/multimedia_pass.h"
#include "compile/property_lengths.h"
#include "compile/source_check.h"
#include "compile/source_reader.h"
#include "compile/three_line_source.h"
#include "dictfile/dictionary_file.h"
#include "dictfile/dictionary_file_name.h"
#include "dictfile/sqlite_handles.h"
#include "dictfile/stored_values.h"
#include "platform/ansi_code_page.h"
#include "platform/file_system.h"
#include "platform/output_file.h"
#include "platform/path_text.h"

namespace tolvek {
namespace {

// Stops a pass's reading on every way out of it, before what it reads into goes: a pass that
// returns early leaves no thread reading on, and no observer that is gone.
class PassReading {
  public:
    PassReading(EntrySource& source, ThreeLineSource* threeLine)
        : source_(source), threeLine_(threeLine) {}
    ~PassReading() {
        source_.AbandonPass();
        if (threeLine_ != nullptr) threeLine_->Reader().SetLineObserver(nullptr);
    }
    PassReading(const PassReading&) = delete;
    PassReading& operator=(const PassReading&) = delete;

  private:
    EntrySource& source_;
    ThreeLineSource* threeLine_;
};

// The words pass's words, looked up in the compiled file for a source whose definitions name
// headwords; the source has it for as long as this lives.
class StoredHeadwords : public HeadwordLookup {
  public:
    StoredHeadwords(EntrySource& source, TDictionaryFile& db) : source_(source), db_(db) {
        if (source_.UsesHeadwords()) source_.SetHeadwordLookup(this);
    }
    ~StoredHeadwords() override { source_.SetHeadwordLookup(nullptr); }
    StoredHeadwords(const StoredHeadwords&) = delete;
    StoredHeadwords& operator=(const StoredHeadwords&) = delete;

    bool IsHeadword(std::string_view word) override {
        // The same few words are named over and over ("{noun}", a family's name): the answers
        // last asked are kept, up to a bound, since each lookup reads the index from the file.
        if (const auto known = answers_.find(word); known != answers_.end()) return known->second;
        bool found = false;
        found = db_.HasWord(word, found) == sqlite::kOk && found;
        if (answers_.size() == kKeptAnswers) answers_.clear();
        answers_.emplace(word, found);
        return found;
    }

  private:
    static constexpr std::size_t kKeptAnswers = 1 << 16;
    struct Hash : std::hash<std::string_view> {
        using is_transparent = void;
    };
    EntrySource& source_;
    TDictionaryFile& db_;
    std::unordered_map<std::string, bool, Hash, std::equal_to<>> answers_;
};

}  // namespace

CompilationRun::CompilationRun(UiUpdateSink& sink, Clock clock, Pause pause)
    : sink_(sink), clock_(std::move(clock)), pause_(std::move(pause)) {}

void CompilationRun::Sleep(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

RunOutcome CompilationRun::Run(const CompileRequest& request, const OutputTarget& target) {
    outcome_ = RunOutcome{};
    counter_ = total_ = 0;
    created_ = false;
    sink_.Send(UiUpdate::Button(false));
    try {
        Execute(request, target);
    } catch (const std::exception& e) {
        // Only resource exhaustion gets here (a line larger than memory); the run's handles
        // are released on the way out like on any other failure.
        LogError(logtext::InternalError(e.what()));
    }
    if (created_ && !outcome_.completed) {
        // Every connection is closed by now, so the files go as SQLite left them.
        RemoveWithJournal(outcome_.file);
    }
    if (!outcome_.completed) {
        // Whatever ended it, the last entry says that no dictionary came of it, and the bar no
        // longer shows a compile nearly done.
        sink_.Send(UiUpdate::Log(logtext::NotWritten(), UiUpdate::Meaning::Error));
        sink_.Send(UiUpdate::Progress(0));
    }
    sink_.Send(UiUpdate::Button(true));
    return outcome_;
}

bool CompilationRun::Cancelled() {
    if (cancel_ == nullptr || !cancel_->Requested()) return false;
    outcome_.cancelled = true;
    return true;
}

bool CompilationRun::CreateRunFile(const OutputTarget& target, LocalDateTime started) {
    std::string reason;
    if (!target.exactFile.empty()) {
        outcome_.file = target.exactFile;
        // The caller owns an exact file: it puts it in place or removes it.
        if (CreateNewFile(outcome_.file, reason) == CreateResult::Created) return true;
    } else {
        outcome_.file = target.folder / (DictionaryFileStem(started) + ".tolvek");
        CreateResult created = CreateNewFile(outcome_.file, reason);
        if (created == CreateResult::Exists) {
            // A compile of the same second (a second press, another program) has the name:
            // the next second's is this run's.
            const std::string taken = DictionaryFileStem(started);
            for (int wait = 0; wait < 30 && DictionaryFileStem(started) == taken; ++wait) {
                pause_(std::chrono::milliseconds(50));
                started = clock_();
            }
            outcome_.file = target.folder / (DictionaryFileStem(started) + ".tolvek");
            created = CreateNewFile(outcome_.file, reason);
        }
        // Any other failure (a missing folder, no permission) is the schema script's to
        // report, when SQLite meets it too.
        if (created != CreateResult::Exists) {
            created_ = created == CreateResult::Created;
            if (created_ && fileCreated_) fileCreated_(outcome_.file);
            return true;
        }
    }
    LogError(logtext::FileFailure(logtext::kCreatingDictionaryFailed, PathToUtf8(outcome_.file),
                                  reason));
    return false;
}

void CompilationRun::LogError(std::string entry) {
    outcome_.errorLogged = true;
    sink_.Send(UiUpdate::Log(std::move(entry), UiUpdate::Meaning::Error));
}

void CompilationRun::ErrorToLog(const TDictionaryFile& db) {
    LogError(logtext::SqliteError(db.ErrorCode(), db.ErrorMessage()));
}

bool CompilationRun::EndOnFailedStep(logtext::DatabaseStep step, const TDictionaryFile& db) {
    // A step stopped by a cancel request is no failure of its own.
    if (Cancelled()) return false;
    LogError(
        logtext::SqliteFailure(logtext::DatabaseStepText(step), db.ErrorCode(), db.ErrorMessage()));
    return false;
}

void CompilationRun::SourceFailed(const EntrySource& source) {
    LogError(logtext::SourceFailureEntry(source.Failure()));
}

void CompilationRun::Execute(const CompileRequest& request, const OutputTarget& target) {
    // Declared in the order of acquisition, so an early return releases them in reverse: the
    // source, then the connection (rolling back an open transaction), then the library.
    sqlite::Library library;
    if (!CreateRunFile(target, clock_())) return;

    TDictionaryFile db;
    db.Open(PathToUtf8(outcome_.file));  // a failed open shows as a failed schema script
    if (cancel_ != nullptr) db.SetStopCheck([this] { return cancel_->Requested(); });
    if (db.CreateSchema(request.multimedia) != sqlite::kOk) {
        if (!Cancelled()) ErrorToLog(db);
        return;
    }
    SourceFormat format;
    ThreeLineSource* threeLine = nullptr;
    const std::unique_ptr<EntrySource> source = MakeEntrySource(request, format, &threeLine);
    source->SetValueLimit(sqlite::LengthLimit());
    CompileRequest filled = request;
    if (threeLine != nullptr) {
        sink_.Send(UiUpdate::PassStarted(std::string(logtext::kAddingWords), UiUpdate::Pass::Words,
                                         source->Progress()));
        if (!source->Open()) {
            SourceFailed(*source);
            return;
        }
        const TSourceReader& reader = threeLine->Reader();
        if (reader.Encoding() == SourceEncoding::Ansi && request.codePage != 0)
            Log(logtext::NamedCodePageNote(request.codePage));
        else if (reader.Encoding() == SourceEncoding::Ansi)
            Log(logtext::AnsiCodePageNote(SystemAnsiCodePageOrigin()));
    } else {
        // A dictionary says which format it is and may fix its encoding before its words.
        if (!source->Open()) {
            SourceFailed(*source);
            return;
        }
        outcome_.companionFiles = source->CompanionFiles();
        Log(logtext::SourceFormatNote(source->Description(), request.encoding, request.codePage));
        // The about text the user gave has its quotes replaced already; the dictionary's not.
        FillEmptyProperties(source->Properties(), filled);
        if (request.about.empty()) filled.about = ReplaceQuotes(filled.about);
        sink_.Send(UiUpdate::PassStarted(std::string(logtext::kAddingWords), UiUpdate::Pass::Words,
                                         source->Progress()));
    }
    // A property the row cannot hold would fail the compile only after all its entries.
    if (const auto over = PropertyTooLong(filled, sqlite::LengthLimit())) {
        LogError(logtext::PropertyTooLongEntry(*over));
        return;
    }
    if (!WordsPass(*source, threeLine, db, request.codePage) || Cancelled()) return;
    total_ = counter_;
    counter_ = 0;
    if (!source->Rewind()) {
        SourceFailed(*source);
        return;
    }
    sink_.Send(UiUpdate::PassStarted(std::string(logtext::kAddingDefinitions),
                                     UiUpdate::Pass::Definitions, source->Progress()));
    {
        StoredHeadwords headwords(*source, db);
        if (!DefinitionsPass(*source, db) || Cancelled()) return;
    }
    // The multimedia pass stores what it reads without a check.
    if (threeLine != nullptr) threeLine->Reader().StopTrustingUtf8();
    if (!PropertiesStep(filled, db)) return;
    db.Close();

    // The multimedia pass, when asked for, runs here on its own connection.
    if (request.multimedia) {
        std::string failure;
        MultimediaPass media(sink_);
        media.SetCancelRequest(cancel_);
        media.SetBusyWait(pause_);
        const bool stored = media.Run(request, outcome_.file, total_, *source, failure);
        outcome_.missingMedia = media.MissingFiles();
        if (!stored) {
            if (media.Cancelled()) {
                outcome_.cancelled = true;
                return;
            }
            LogError(std::move(failure));
            return;
        }
        if (!source->SameFileAsOpened()) {
            LogError(logtext::SourceReplaced(total_, logtext::LaterPass::Multimedia));
            return;
        }
    }

    if (!source->Close()) {
        SourceFailed(*source);
        return;
    }
    sink_.Send(UiUpdate::Log(std::string(logtext::kAllDone), UiUpdate::Meaning::Finished));
    sink_.Send(UiUpdate::Progress(0));
    outcome_.completed = true;
}

void CompilationRun::LogNotices(EntrySource& source) {
    SourceNotice notice;
    while (source.TakeNotice(notice))
        Warn(logtext::SourceNoticeEntry(notice), notice.line);
}

bool CompilationRun::WordsPass(EntrySource& source, ThreeLineSource* threeLine, TDictionaryFile& db,
                               int codePage) {
    if (db.BeginTransaction() != sqlite::kOk)
        return EndOnFailedStep(logtext::DatabaseStep::BeginWords, db);
    EntryWarnings warnings;
    SourceFinding warning;
    std::string_view word, definition;
    // The check sees every line of a three-line source on the prefetcher's thread; its findings
    // are logged here, at the entry of their line, and the ones only the whole source shows
    // after the last entry.
    std::optional<SourceCheck> check;
    if (threeLine != nullptr) {
        check.emplace(threeLine->Reader(), codePage);
        if (sourceCheck_) threeLine->Reader().SetLineObserver(&*check);
    }
    const PassReading reading(source, threeLine);
    CounterCaption caption;
    // The words are stored a batch at a time, and each entry's counter follows once its word
    // is stored: whatever else an entry logs first lets the batch before it be stored.
    RowBatch pending;
    std::vector<SourceNotice> notices;
    source.BeginPass(EntrySource::Pass::Words, std::numeric_limits<long long>::max());
    while (source.Next(word, definition) == EntrySource::Fetch::Entry) {
        if (Cancelled()) return false;
        ++counter_;
        const bool findings = check && check->HasPending();
        const bool emptyWord = threeLine != nullptr && warnings.Word(word, counter_, warning);
        notices.clear();
        for (SourceNotice notice; source.TakeNotice(notice);)
            notices.push_back(std::move(notice));
        if ((findings || emptyWord || !notices.empty()) &&
            !StoreRows(true, pending, counter_ - 1, caption, db))
            return false;
        if (findings) LogFindings(*check, 3 * counter_);
        if (emptyWord) LogFinding(warning);
        for (const SourceNotice& notice : notices)
            Warn(logtext::SourceNoticeEntry(notice), notice.line);
        pending.AddWord(word);
        if (pending.Full() && !StoreRows(true, pending, counter_, caption, db)) return false;
    }
    if (!StoreRows(true, pending, counter_, caption, db)) return false;
    source.EndPass();
    LogNotices(source);
    if (threeLine != nullptr) threeLine->Reader().SetLineObserver(nullptr);
    if (source.Failed()) {
        SourceFailed(source);
        return false;
    }
    if (check) {
        check->Finish();
        LogFindings(*check, std::numeric_limits<long long>::max());
        // The check has validated every line: the definitions pass need not do it again.
        if (sourceCheck_ && check->KnowsEveryLineNotUtf8())
            threeLine->Reader().TrustUtf8Except(check->LinesNotUtf8());
    }
    if (db.Commit() != sqlite::kOk) return EndOnFailedStep(logtext::DatabaseStep::CommitWords, db);
    return true;
}

bool CompilationRun::DefinitionsPass(EntrySource& source, TDictionaryFile& db) {
    if (db.BeginTransaction() != sqlite::kOk)
        return EndOnFailedStep(logtext::DatabaseStep::BeginDefinitions, db);
    std::string ofTotal(1, '/');
    ofTotal.append(std::to_string(total_));
    CounterCaption caption(std::move(ofTotal));
    std::string_view word, definition;
    SourceFinding warning;
    // At most total_ entries: a source that has grown since the words pass ends there.
    const PassReading reading(source, nullptr);
    source.BeginPass(EntrySource::Pass::Definitions, total_);
    const bool threeLine = source.Description().format == SourceFormat::ThreeLine;
    // The definitions are stored a batch at a time, as the words were.
    RowBatch pending;
    for (;;) {
        const EntrySource::Fetch fetched = source.Next(word, definition);
        if (fetched != EntrySource::Fetch::Entry &&
            !StoreRows(false, pending, counter_, caption, db))
            return false;
        if (fetched == EntrySource::Fetch::End) break;
        if (Cancelled()) return false;
        if (fetched == EntrySource::Fetch::Failed) {  // begun, but unreadable
            sink_.Send(UiUpdate::Progress(PositionBefore(++counter_)));
            break;
        }
        ++counter_;
        if (threeLine && EntryWarnings::Definition(word, definition, counter_, warning)) {
            // Its warning comes between its position and its counter: stored on its own.
            if (!StoreRows(false, pending, counter_ - 1, caption, db)) return false;
            sink_.Send(UiUpdate::Progress(PositionBefore(counter_)));
            LogFinding(warning);
            if (db.AddDescription(definition) != sqlite::kOk &&
                !RefusedRowReplaced(false, 3 * counter_ - 1, db))
                return false;
            sink_.Send(UiUpdate::Counter(caption.Of(counter_)));
            continue;
        }
        pending.AddDescription(definition);
        if (pending.Full() && !StoreRows(false, pending, counter_, caption, db)) return false;
    }
    source.EndPass();
    // What only reading the definitions shows (a dictzip chunk longer than its length, an MDX
    // link to no key).
    LogNotices(source);
    if (source.Failed()) {
        SourceFailed(source);
        return false;
    }
    if (counter_ != total_ || !source.AtEnd()) {
        // Words and definitions are paired by row number alone: definitions read from a source
        // that no longer has the words pass's entries would be stored against the wrong words.
        LogError(logtext::SourceChanged(total_, counter_, logtext::LaterPass::Definitions));
        return false;
    }
    if (!source.SameFileAsOpened()) {
        LogError(logtext::SourceReplaced(total_, logtext::LaterPass::Definitions));
        return false;
    }
    if (db.Commit() != sqlite::kOk)
        return EndOnFailedStep(logtext::DatabaseStep::CommitDefinitions, db);
    return true;
}

bool CompilationRun::StoreRows(bool words, RowBatch& pending, long long lastEntry,
                               CounterCaption& caption, TDictionaryFile& db) {
    const long long first = lastEntry - static_cast<long long>(pending.Size()) + 1;
    // What each entry shows, in the order an entry stored on its own shows it: in the
    // definitions pass the position before the entry, and the counter once it is stored.
    const auto before = [&](long long entry) {
        if (!words) sink_.Send(UiUpdate::Progress(PositionBefore(entry)));
    };
    const auto stored = [&](long long entry) { sink_.Send(UiUpdate::Counter(caption.Of(entry))); };
    if (pending.Size() == RowBatch::kRows) {
        if ((words ? db.AddWords(pending) : db.AddDescriptions(pending)) == sqlite::kOk) {
            for (long long entry = first; entry <= lastEntry; ++entry) {
                before(entry);
                stored(entry);
            }
            pending.Clear();
            return true;
        }
        if (Cancelled() || TransactionLost(words, db)) return false;
    }
    // One by one, as the rows came: a batch of fewer rows or of long texts, or one refused,
    // whose refused row is then logged at its entry and replaced there.
    for (std::size_t i = 0; i < pending.Size(); ++i) {
        const long long entry = first + static_cast<long long>(i);
        before(entry);
        const std::string_view text = pending.Stored(i);
        if ((words ? db.AddStoredWord(text) : db.AddStoredDescription(text)) != sqlite::kOk &&
            !RefusedRowReplaced(words, 3 * entry - (words ? 2 : 1), db))
            return false;
        stored(entry);
    }
    pending.Clear();
    return true;
}

int CompilationRun::PositionBefore(long long entry) const {
    return total_ > 0 ? static_cast<int>((entry - 1) * 100 / total_) : 0;
}

bool CompilationRun::TransactionLost(bool word, const TDictionaryFile& db) {
    if (db.InTransaction()) return false;
    // After an I/O error or a full disk SQLite may roll the whole transaction back; the rows
    // that followed would then be committed one by one, out of step with the other table.
    ErrorToLog(db);
    LogError(logtext::RowsRolledBack(word));
    return true;
}

bool CompilationRun::RefusedRowReplaced(bool word, long long lineNumber, TDictionaryFile& db) {
    if (Cancelled()) return false;  // the insert was stopped, not refused
    if (TransactionLost(word, db)) return false;
    LogError(logtext::RefusedRow(db.ErrorCode(), db.ErrorMessage(), word, lineNumber));
    // Rows pair by number alone: skipping the refused one would give every later word the
    // definition of the entry after it.
    if ((word ? db.AddWord({}) : db.AddDescription({})) == sqlite::kOk) return true;
    ErrorToLog(db);
    LogError(logtext::EmptyRowRefused(word));
    return false;
}

void CompilationRun::LogFindings(SourceCheck& check, long long upToLine) {
    std::vector<SourceFinding> findings;
    check.TakeFindings(upToLine, findings);
    for (SourceFinding& finding : findings)
        LogFinding(std::move(finding));
}

void CompilationRun::LogFinding(SourceFinding finding) {
    if (!finding.note)
        outcome_.warnings += finding.kind == SourceFinding::Kind::MoreOfKind
                                 ? finding.Get<SourceFinding::More>().count
                                 : 1;
    std::string entry = logtext::SourceFindingEntry(finding);
    sink_.Send(UiUpdate::Finding(std::move(entry), std::move(finding)));
}

bool CompilationRun::PropertiesStep(const CompileRequest& request, TDictionaryFile& db) {
    if (db.BeginTransaction() != sqlite::kOk)
        return EndOnFailedStep(logtext::DatabaseStep::BeginProperties, db);
    if (db.WriteProperties(request, request.multimedia, counter_, clock_()) != sqlite::kOk)
        return EndOnFailedStep(logtext::DatabaseStep::WriteProperties, db);
    if (db.Commit() != sqlite::kOk)
        return EndOnFailedStep(logtext::DatabaseStep::CommitProperties, db);
    return true;
}

}  // namespace tolvek
