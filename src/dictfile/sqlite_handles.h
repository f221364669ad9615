#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <memory>
#include <string_view>

namespace tolvek::sqlite {

// Initialises the SQLite library for the lifetime of the object and shuts it down at its
// end. Every connection must be closed before then; declare it before them.
class Library {
  public:
    Library() {
        // Nothing reads SQLite's memory statistics, and keeping them takes a global mutex
        // around every allocation. Refused (and harmless) when the library is already
        // initialised.
        sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        sqlite3_initialize();
    }
    ~Library() { sqlite3_shutdown(); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct BlobCloser {
    void operator()(sqlite3_blob* blob) const { sqlite3_blob_close(blob); }
};
using Blob = std::unique_ptr<sqlite3_blob, BlobCloser>;

// Opens a connection with explicit flags. The handle is returned even when the open failed,
// so its error code and message can be read; the result code says which it was.
int Open(const char* path, int flags, Connection& out);

// Prepares one statement; on failure `out` is empty and the connection holds the error.
int Prepare(sqlite3* db, std::string_view sql, Statement& out);

// Binds text without a copy: the caller keeps the bytes alive until the next step. Empty text
// stays text: a null pointer would bind NULL.
inline int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    const char* bytes = text.data() != nullptr ? text.data() : "";
    return sqlite3_bind_text64(stmt, index, bytes, text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

// Runs SQL text that returns no rows (one statement or a script); the primary result code.
int Exec(sqlite3* db, std::string_view sql);

// The longest text or blob that a new connection stores (its SQLITE_LIMIT_LENGTH): SQLite
// refuses a longer value as too big.
std::size_t LengthLimit();

// Steps a statement that returns no rows and resets it for the next use. Returns SQLITE_OK
// when it ran to completion, else the primary result code.
int StepToEnd(sqlite3_stmt* stmt);

}  // namespace tolvek::sqlite
