#pragma once

// The calls this layer makes on its handles, with SQLite's own header: included only by the
// layer's sources, never by a header that the layers above see.
#include <sqlite3.h>

#include <string_view>

#include "dictfile/sqlite_handles.h"

namespace tolvek::sqlite {

static_assert(kOk == SQLITE_OK);

// Opens a connection with explicit flags. The handle is returned even when the open failed,
// so its error code and message can be read; the result code says which it was. `vfs` names
// the file system, the default one when null.
int Open(const char* path, int flags, Connection& out, const char* vfs = nullptr);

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

// Steps a statement that returns no rows and resets it for the next use. Returns SQLITE_OK
// when it ran to completion, else the primary result code.
int StepToEnd(sqlite3_stmt* stmt);

}  // namespace tolvek::sqlite
