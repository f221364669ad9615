#include "dictfile/sqlite_error.h"

#include "dictfile/sqlite_calls.h"

namespace tolvek::sqlite {

int LastError::Record(sqlite3* db, int rc) {
    if ((rc & 0xFF) == SQLITE_OK || db == nullptr) return Refuse(rc);
    code_ = rc & 0xFF;
    message_ = sqlite3_errmsg(db);
    return code_;
}

int LastError::Refuse(int rc) {
    code_ = rc & 0xFF;
    if (code_ == SQLITE_OK)
        message_.clear();
    else
        message_ = sqlite3_errstr(code_);
    return code_;
}

int LastError::Repeat(const LastError& earlier) {
    code_ = earlier.code_;
    message_ = earlier.message_;
    return code_;
}

}  // namespace tolvek::sqlite
