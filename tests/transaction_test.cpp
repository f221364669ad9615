#include "dictfile/transaction.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>

#include "dictfile/sqlite_handles.h"
#include "test_support.h"

namespace tolvek {
namespace {

using test::Query;
using test::Rows;

// A database with one empty table, and connections to it that end with the test.
class TransactionTest : public ::testing::Test {
  protected:
    TransactionTest() {
        sqlite3* db = Connect();
        sqlite3_exec(db, "CREATE TABLE t (x);", nullptr, nullptr, nullptr);
    }

    sqlite3* Connect() {
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open_v2(file_.string().c_str(), &db,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        connections_.emplace_back(db);
        return db;
    }

    static int Insert(sqlite3* db) {
        return sqlite3_exec(db, "INSERT INTO t VALUES (1);", nullptr, nullptr, nullptr);
    }

    Rows Stored() const { return Query(file_, "SELECT x FROM t;"); }

  private:
    test::TempDir dir_;
    std::filesystem::path file_ = dir_ / "t.db";
    std::vector<sqlite::Connection> connections_;
};

// Whatever way a step leaves its scope, only a committed transaction keeps its rows.
TEST_F(TransactionTest, OnlyACommitKeepsTheRows) {
    struct Case {
        const char* name;
        bool commit;
        Rows stored;
    };
    for (const Case& c : {Case{"left uncommitted", false, {}}, Case{"committed", true, {{"1"}}}}) {
        SCOPED_TRACE(c.name);
        sqlite3* db = Connect();
        {
            sqlite::Transaction transaction;
            ASSERT_EQ(transaction.Begin(db), SQLITE_OK);
            ASSERT_EQ(Insert(db), SQLITE_OK);
            EXPECT_TRUE(transaction.Active());
            if (c.commit) {
                ASSERT_EQ(transaction.Commit(), SQLITE_OK);
                EXPECT_FALSE(transaction.Active());
            }
        }
        EXPECT_EQ(sqlite3_get_autocommit(db), 1);  // nothing left open on the connection
        EXPECT_EQ(Stored(), c.stored);
        sqlite3_exec(db, "DELETE FROM t;", nullptr, nullptr, nullptr);
    }
}

// A commit refused as busy keeps the transaction, so it can be asked again; the guard does not
// take it for ended.
TEST_F(TransactionTest, BusyCommitStaysOpenForTheNextAttempt) {
    sqlite3* writer = Connect();
    sqlite3* reader = Connect();
    sqlite::Transaction transaction;
    ASSERT_EQ(transaction.Begin(writer), SQLITE_OK);
    ASSERT_EQ(Insert(writer), SQLITE_OK);
    // A reader in the middle of its transaction holds the shared lock that a commit waits for.
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN; SELECT count(*) FROM t;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(transaction.Commit(), SQLITE_BUSY);
    EXPECT_TRUE(transaction.Active());
    ASSERT_EQ(sqlite3_exec(reader, "COMMIT;", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(transaction.Commit(), SQLITE_OK);
    EXPECT_EQ(Stored(), (Rows{{"1"}}));
}

// SQLite rolls an interrupted write's whole transaction back itself: the guard then holds
// nothing, and a commit is SQLite's refusal, not a commit of what came after.
TEST_F(TransactionTest, RollbackBySQLiteItselfEndsTheGuard) {
    sqlite3* db = Connect();
    sqlite::Transaction transaction;
    ASSERT_EQ(transaction.Begin(db), SQLITE_OK);
    ASSERT_EQ(Insert(db), SQLITE_OK);
    sqlite3_progress_handler(
        db, 1, [](void*) { return 1; }, nullptr);
    EXPECT_EQ(Insert(db), SQLITE_INTERRUPT);
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    EXPECT_FALSE(transaction.Active());
    EXPECT_NE(transaction.Commit(), SQLITE_OK);
    EXPECT_EQ(Stored(), Rows{});
}

TEST(Transaction, WithoutAConnectionNothingBegins) {
    sqlite::Transaction transaction;
    EXPECT_EQ(transaction.Begin(nullptr), SQLITE_MISUSE);
    EXPECT_FALSE(transaction.Active());
    EXPECT_EQ(transaction.Commit(), SQLITE_MISUSE);
    EXPECT_EQ(transaction.Rollback(), SQLITE_OK);
}

}  // namespace
}  // namespace tolvek
