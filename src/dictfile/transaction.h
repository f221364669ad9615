#pragma once

#include "dictfile/sqlite_handles.h"

namespace tolvek::sqlite {

// One transaction on a connection, rolled back when the guard ends uncommitted, so that no way
// out of a step leaves half of its rows to a later commit. Reports SQLite's result codes and
// throws nothing; the connection must outlive the guard.
class Transaction {
  public:
    Transaction() = default;
    ~Transaction() { Rollback(); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // A deferred BEGIN: it takes no lock, so a busy file answers the first statement instead.
    int Begin(sqlite3* db);
    // On failure the transaction stays open when SQLite keeps it (a busy file: the commit may be
    // asked again), and is over when SQLite has rolled it back.
    int Commit();
    // Rolls back what is open; a no-op without a transaction.
    int Rollback();
    // Begun here and neither committed nor rolled back, by this guard or by SQLite itself (after
    // an I/O error or a full disk it may roll the whole transaction back).
    bool Active() const;
    // Whether Begin has been called since the last commit or rollback.
    bool Begun() const { return db_ != nullptr; }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace tolvek::sqlite
