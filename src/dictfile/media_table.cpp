#include "dictfile/media_table.h"

#include <chrono>

#include "dictfile/schema.h"
#include "dictfile/sqlite_calls.h"
#include "platform/path_text.h"

namespace tolvek {

template <typename Attempt>
int MediaTable::WithBusyRetry(Attempt attempt) {
    for (int busyAnswers = 1;; ++busyAnswers) {
        const int rc = attempt();
        if (rc != SQLITE_BUSY) return rc;
        busyWait_(kBusyWait);
        if (busyAnswers == kMaxBusyAnswers) return rc;
    }
}

int MediaTable::Open(const std::filesystem::path& file) {
    Close();
    const int rc = sqlite::Open(PathToUtf8(file).c_str(), SQLITE_OPEN_READWRITE, db_);
    return error_.Record(db_.get(), rc);
}

std::size_t MediaTable::LengthLimit() const {
    return static_cast<std::size_t>(sqlite3_limit(db_.get(), SQLITE_LIMIT_LENGTH, -1));
}

int MediaTable::RefuseTooBig() {
    return error_.Refuse(SQLITE_TOOBIG);
}

int MediaTable::BeginBatch() {
    return error_.Record(db_.get(), batch_.Begin(db_.get()));
}

int MediaTable::Insert(long long wordId, std::string_view internalName, const void* bytes,
                       std::size_t size) {
    return WithBusyRetry([&] { return TryInsert(wordId, internalName, bytes, size); });
}

int MediaTable::TryInsert(long long wordId, std::string_view internalName, const void* bytes,
                          std::size_t size) {
    sqlite3* db = db_.get();
    int rc = insert_ ? SQLITE_OK : sqlite::Prepare(db, schema::kInsertMultimedia, insert_);
    sqlite3_stmt* stmt = insert_.get();
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(stmt, 1, wordId);
    if (rc == SQLITE_OK) rc = sqlite::BindText(stmt, 2, internalName);
    if (rc == SQLITE_OK) {
        rc = size == 0 ? sqlite3_bind_null(stmt, 3)
                       : sqlite3_bind_blob64(stmt, 3, bytes, size, SQLITE_STATIC);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    rc = error_.Record(db, rc);  // before the reset, while the message is the step's
    if (stmt != nullptr) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
    }
    return rc;
}

int MediaTable::CommitBatch() {
    return error_.Record(db_.get(), WithBusyRetry([&] { return batch_.Commit(); }));
}

void MediaTable::Close() {
    batch_.Rollback();
    insert_.reset();
    db_.reset();
}

}  // namespace tolvek
