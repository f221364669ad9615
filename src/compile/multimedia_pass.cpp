#include "compile/multimedia_pass.h"

#include <chrono>
#include <thread>

#include "compile/log_texts.h"
#include "compile/media_reference.h"
#include "compile/source_reader.h"
#include "compile/visible_text.h"
#include "dictfile/schema.h"
#include "formats/entry_source.h"
#include "platform/path_text.h"
#include "platform/utf8.h"

namespace tolvek {
namespace {

constexpr auto kBusyWait = std::chrono::milliseconds(10);

std::string SourceFailed(const EntrySource& source) {
    return logtext::SourceFailureEntry(source.Failure());
}

// The name as the source gives it, its control characters shown by their codes as every other
// line of the log shows them.
std::string CannotStore(std::string_view mediaName) {
    return logtext::MediaNotStored(mediaName);
}

// Runs `attempt` until it answers other than busy, waiting kBusyWait after each busy answer,
// at most MultimediaPass::kMaxBusyAnswers times.
template <typename Attempt>
int WithBusyRetry(Attempt attempt) {
    for (int busyAnswers = 1;; ++busyAnswers) {
        const int rc = attempt();
        if (rc != SQLITE_BUSY) return rc;
        std::this_thread::sleep_for(kBusyWait);
        if (busyAnswers == MultimediaPass::kMaxBusyAnswers) return rc;
    }
}

}  // namespace

bool MultimediaPass::Run(const CompileRequest& request, const std::filesystem::path& file,
                         long long entryTotal, EntrySource& source, std::string& errorEntry) {
    missingFiles_ = 0;
    bool done = Scan(request, file, entryTotal, source, errorEntry);
    if (done)
        done = CommitBatch(errorEntry);
    else
        SaveBatch();
    insert_.reset();
    db_.reset();  // rolls back a batch that could not be committed
    buffer_ = MediaBuffer{};
    inBatch_ = false;
    heldBack_.clear();
    return done;
}

void MultimediaPass::Send(UiUpdate update) {
    if (inBatch_)
        heldBack_.push_back(std::move(update));
    else
        sink_.Send(std::move(update));
}

bool MultimediaPass::BatchFull() const {
    return batchBytes_ >= bounds_.bytes || heldBack_.size() >= bounds_.updates ||
           std::chrono::steady_clock::now() - batchStarted_ >= bounds_.time;
}

bool MultimediaPass::CommitBatch(std::string& errorEntry) {
    if (!inBatch_) return true;
    sqlite3* db = db_.get();
    const int rc = WithBusyRetry([&] { return sqlite::Exec(db, schema::kCommit); });
    inBatch_ = false;
    if (rc != SQLITE_OK) {
        errorEntry =
            logtext::SqliteFailure(logtext::kCommittingMediaFailed, rc, sqlite3_errmsg(db));
        heldBack_.clear();
        return false;
    }
    for (auto& update : heldBack_)
        sink_.Send(std::move(update));
    heldBack_.clear();
    return true;
}

void MultimediaPass::SaveBatch() {
    // After a failed write SQLite may have rolled the batch back already; then nothing of it is
    // kept, and its updates are not sent.
    std::string unused;
    if (inBatch_ && sqlite3_get_autocommit(db_.get()) == 0) {
        CommitBatch(unused);
        return;
    }
    inBatch_ = false;
    heldBack_.clear();
}

bool MultimediaPass::Scan(const CompileRequest& request, const std::filesystem::path& file,
                          long long entryTotal, EntrySource& source, std::string& errorEntry) {
    Send(UiUpdate::PassStarted(std::string(logtext::kAddingMultimedia), UiUpdate::Pass::Multimedia,
                               source.Progress()));
    if (!source.Rewind()) {
        errorEntry = SourceFailed(source);
        return false;
    }
    long long entry = 0;
    // Without the create flag a compiled file that has vanished since the first passes is
    // reported, not made again empty.
    const int rc = sqlite::Open(PathToUtf8(file).c_str(), SQLITE_OPEN_READWRITE, db_);
    if (rc != SQLITE_OK) {
        errorEntry = logtext::SqliteFailure(logtext::OpeningForMediaFailed(PathToUtf8(file)), rc,
                                            db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc));
        return false;
    }
    sourceFolder_ = PathFromUtf8(request.sourcePath).parent_path();

    std::string working, mediaName;
    std::string_view word, definition;
    // At most entryTotal entries: a source that has grown since the words pass ends there.
    source.BeginPass(EntrySource::Pass::Media, entryTotal);
    for (;;) {
        const EntrySource::Fetch fetched = source.Next(word, definition);
        if (fetched != EntrySource::Fetch::Entry) break;
        if (cancel_ != nullptr && cancel_->Requested()) {
            cancelled_ = true;
            source.AbandonPass();
            return false;
        }
        Send(UiUpdate::Progress(entryTotal > 0 ? static_cast<int>(entry * 100 / entryTotal) : 0));
        ++entry;
        working.assign(definition);
        while (TakeMediaReference(working, mediaName))
            if (!StoreMedia(entry, mediaName, errorEntry)) {
                source.AbandonPass();
                return false;
            }
        if (inBatch_ && BatchFull() && !CommitBatch(errorEntry)) {
            source.AbandonPass();
            return false;
        }
    }
    source.EndPass();
    if (source.Failed()) {
        errorEntry = SourceFailed(source);
        return false;
    }
    if (entry != entryTotal || !source.AtEnd()) {
        // Media rows name their word by entry number alone: a source that no longer has the
        // words pass's entries would attach files to the wrong words.
        errorEntry = logtext::SourceChanged(entryTotal, entry, logtext::LaterPass::Multimedia);
        return false;
    }
    return true;
}

bool MultimediaPass::StoreMedia(long long entry, const std::string& mediaName,
                                std::string& errorEntry) {
    const std::filesystem::path path = MediaPath(sourceFolder_, mediaName);
    if (!MediaFileExists(path, mediaName)) {
        ++missingFiles_;
        // At its definition's line, as tolvekc --check reports it.
        Send(UiUpdate::Log(logtext::MediaMissing(mediaName), UiUpdate::Meaning::Warning,
                           3 * entry - 1));
        return true;
    }
    // SQLite refuses a value above its length limit (1,000,000,000 bytes unless lowered), so
    // a larger file is refused the same way before it is read into memory.
    const auto limit = static_cast<std::size_t>(sqlite3_limit(db_.get(), SQLITE_LIMIT_LENGTH, -1));
    std::string reason;
    switch (buffer_.Load(path, limit, reason)) {
        case MediaBuffer::Result::Failed:
            errorEntry =
                logtext::FileFailure(logtext::kReadingMediaFailed, PathToUtf8(path), reason);
            return false;
        case MediaBuffer::Result::TooLarge:
            errorEntry =
                logtext::SqliteFailure(logtext::MediaTooLarge(mediaName, buffer_.refusedSize()),
                                       SQLITE_TOOBIG, sqlite3_errstr(SQLITE_TOOBIG));
            return false;
        case MediaBuffer::Result::Loaded:
            break;
    }
    if (!inBatch_) {
        // A deferred begin takes no lock: a busy file answers the insert, which is retried.
        const int rc = sqlite::Exec(db_.get(), schema::kBegin);
        if (rc != SQLITE_OK) {
            errorEntry =
                logtext::SqliteFailure(CannotStore(mediaName), rc, sqlite3_errmsg(db_.get()));
            return false;
        }
        inBatch_ = true;
        batchBytes_ = 0;
        batchStarted_ = std::chrono::steady_clock::now();
    }
    const int rc = InsertWithRetry(entry, InternalName(mediaName));
    if (rc != SQLITE_OK) {
        errorEntry = logtext::SqliteFailure(CannotStore(mediaName), rc, errorMessage_);
        return false;
    }
    batchBytes_ += buffer_.size();
    Log(logtext::MediaStored(mediaName));  // sent once the batch is committed
    return true;
}

int MultimediaPass::InsertWithRetry(long long entry, std::string_view internalName) {
    return WithBusyRetry([&] { return TryInsert(entry, internalName); });
}

// One row carrying its file's bytes: there is never a row without its content, and two files
// of the same internal name in one entry each keep their own bytes.
int MultimediaPass::TryInsert(long long entry, std::string_view internalName) {
    sqlite3* db = db_.get();
    // Prepared on the first stored file, inside the retry: reading the schema is refused as
    // busy while another process holds the file exclusively.
    int rc = insert_ ? SQLITE_OK : sqlite::Prepare(db, schema::kInsertMultimedia, insert_);
    sqlite3_stmt* stmt = insert_.get();
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(stmt, 1, entry);
    if (rc == SQLITE_OK) rc = sqlite::BindText(stmt, 2, internalName);
    if (rc == SQLITE_OK) {
        // Bound in place: the buffer stays unchanged until the statement is reset below.
        rc = buffer_.size() == 0
                 ? sqlite3_bind_null(stmt, 3)
                 : sqlite3_bind_blob64(stmt, 3, buffer_.data(), buffer_.size(), SQLITE_STATIC);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) errorMessage_ = sqlite3_errmsg(db);
    if (stmt != nullptr) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    return rc & 0xFF;
}

}  // namespace tolvek
