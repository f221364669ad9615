#include "dictfile/sqlite_handles.h"

#include <string>

#include "dictfile/recycling_heap.h"
#include "dictfile/sqlite_calls.h"

namespace tolvek::sqlite {

Library::Library() {
    UseRecyclingHeap();
    // Nothing reads SQLite's memory statistics, and keeping them takes a global mutex around
    // every allocation. Refused (and harmless) when the library is already initialised.
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    sqlite3_initialize();
}

Library::~Library() {
    sqlite3_shutdown();
}

void ConnectionCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

void StatementFinalizer::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

void BlobCloser::operator()(sqlite3_blob* blob) const {
    sqlite3_blob_close(blob);
}

int Open(const char* path, int flags, Connection& out, const char* vfs) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path, &db, flags, vfs);
    out.reset(db);
    return rc & 0xFF;
}

int Prepare(sqlite3* db, std::string_view sql, Statement& out) {
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr);
    out.reset(stmt);
    return rc & 0xFF;
}

int Exec(sqlite3* db, std::string_view sql) {
    const std::string text(sql);  // sqlite3_exec takes a NUL-terminated text
    return sqlite3_exec(db, text.c_str(), nullptr, nullptr, nullptr) & 0xFF;
}

std::size_t LengthLimit() {
    Connection db;
    // SQLite's own default, for a library that cannot even open a database in memory.
    constexpr std::size_t kDefault = 1'000'000'000;
    if (Open(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db) != SQLITE_OK)
        return kDefault;
    return static_cast<std::size_t>(sqlite3_limit(db.get(), SQLITE_LIMIT_LENGTH, -1));
}

std::string LibraryVersion() {
    return sqlite3_libversion();
}

int StepToEnd(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE ? SQLITE_OK : (rc & 0xFF);
}

}  // namespace tolvek::sqlite
