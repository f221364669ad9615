#include "dictfile/transaction.h"

#include "dictfile/schema.h"
#include "dictfile/sqlite_calls.h"

namespace tolvek::sqlite {

int Transaction::Begin(sqlite3* db) {
    if (db == nullptr) return SQLITE_MISUSE;
    const int rc = Exec(db, schema::kBegin);
    if (rc == SQLITE_OK) db_ = db;
    return rc;
}

int Transaction::Commit() {
    if (db_ == nullptr) return SQLITE_MISUSE;
    const int rc = Exec(db_, schema::kCommit);
    if (!Active()) db_ = nullptr;
    return rc;
}

int Transaction::Rollback() {
    int rc = SQLITE_OK;
    if (Active()) rc = Exec(db_, schema::kRollback);
    db_ = nullptr;
    return rc;
}

bool Transaction::Active() const {
    return db_ != nullptr && sqlite3_get_autocommit(db_) == 0;
}

}  // namespace tolvek::sqlite
