#include "dictfile/media_table.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "dictfile/dictionary_file.h"
#include "test_support.h"

namespace tolvek {
namespace {

namespace fs = std::filesystem;
using test::Query;
using test::Rows;

// A compiled file with an empty multimedia table, as the pass finds it.
fs::path CompiledFile(const test::TempDir& dir) {
    const fs::path file = dir / "d.tolvek";
    TDictionaryFile db;
    EXPECT_EQ(db.Open(file.string()), SQLITE_OK);
    EXPECT_EQ(db.CreateSchema(true), SQLITE_OK);
    return file;
}

Rows Media(const fs::path& file) {
    return Query(file, "SELECT word_id, internal_name, quote(mm_content) FROM multimedia;");
}

// Only a committed batch stays: one that is still open when the table closes is rolled back.
TEST(MediaTable, OnlyACommittedBatchStays) {
    test::TempDir dir;
    const fs::path file = CompiledFile(dir);
    MediaTable table;
    ASSERT_EQ(table.Open(file), SQLITE_OK);
    ASSERT_EQ(table.BeginBatch(), SQLITE_OK);
    ASSERT_EQ(table.Insert(1, "a.png", "AB", 2), SQLITE_OK);
    ASSERT_EQ(table.Insert(2, "empty.wav", nullptr, 0), SQLITE_OK);
    EXPECT_TRUE(table.InBatch());
    ASSERT_EQ(table.CommitBatch(), SQLITE_OK);
    EXPECT_FALSE(table.InBatch());
    ASSERT_EQ(table.BeginBatch(), SQLITE_OK);
    ASSERT_EQ(table.Insert(3, "lost.png", "C", 1), SQLITE_OK);
    table.Close();
    EXPECT_EQ(Media(file), (Rows{{"1", "a.png", "X'4142'"}, {"2", "empty.wav", "NULL"}}));
}

// Each failure keeps SQLite's code with its message, as the run's log shows them.
TEST(MediaTable, FailuresKeepTheirCodeAndMessage) {
    test::TempDir dir;
    MediaTable table;
    // A compiled file that has vanished is not made again.
    EXPECT_EQ(table.Open(dir / "gone.tolvek"), SQLITE_CANTOPEN);
    EXPECT_EQ(table.ErrorCode(), SQLITE_CANTOPEN);
    EXPECT_EQ(table.ErrorMessage(), "unable to open database file");
    EXPECT_FALSE(fs::exists(dir / "gone.tolvek"));

    ASSERT_EQ(table.Open(CompiledFile(dir)), SQLITE_OK);
    EXPECT_EQ(table.ErrorMessage(), "");
    EXPECT_EQ(table.RefuseTooBig(), SQLITE_TOOBIG);
    EXPECT_EQ(table.ErrorMessage(), "string or blob too big");
    EXPECT_EQ(table.LengthLimit(), sqlite::LengthLimit());
}

}  // namespace
}  // namespace tolvek
