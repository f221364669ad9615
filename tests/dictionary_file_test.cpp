#include "dictfile/dictionary_file.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>

#include "dictfile/dictionary_file_name.h"
#include "dictfile/stored_values.h"
#include "full_disk_vfs.h"
#include "test_support.h"

namespace tolvek {
namespace {

using test::Rows;

LocalDateTime At(int h, int m, int s, int ms = 0) {
    return {2012, 3, 5, h, m, s, ms};
}

TEST(DictionaryFileName, FixedDigitPatterns) {
    EXPECT_EQ(DictionaryFileName(At(9, 7, 2)), "dictionaries/05032012090702.tolvek");
    EXPECT_EQ(DictionaryFileName(At(0, 0, 0)), "dictionaries/05032012000000.tolvek");
    EXPECT_EQ(CompilationDateTimeText(At(9, 7, 2)), "05-03-2012 09-07-02");
    EXPECT_EQ(CompilationDateTimeText(At(23, 59, 59)), "05-03-2012 23-59-59");
    EXPECT_EQ(CompilationDateTimeText(At(0, 0, 0, 400)), "05-03-2012");
    EXPECT_EQ(CompilationDateTimeText(At(0, 0, 1)), "05-03-2012 00-00-01");
}

class DictionaryFileTest : public testing::Test {
  protected:
    std::filesystem::path Path() const { return dir_ / "05032012090702.tolvek"; }
    test::TempDir dir_;
};

// sqlite_master's rows as the schema script leaves them, in its order.
Rows ScriptSchema(bool multimedia) {
    Rows rows = {
        {"table", "words", "words", "CREATE TABLE words ([word] TEXT)"},
        {"index", "Word_index", "words", "CREATE INDEX Word_index ON [words]([word] ASC)"},
        {"table", "descriptions", "descriptions",
         "CREATE TABLE descriptions([description] TEXT NOT NULL)"},
    };
    if (multimedia) {
        rows.push_back({"table", "multimedia", "multimedia",
                        "CREATE TABLE multimedia ([word_id] INTEGER,[internal_name] TEXT, "
                        "[mm_content] BLOB)"});
        rows.push_back({"index", "id_name_index", "multimedia",
                        "CREATE INDEX id_name_index ON [multimedia]([word_id],[internal_name])"});
    }
    return rows;
}

constexpr const char* kSchemaByRowid =
    "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid";

TEST_F(DictionaryFileTest, SchemaTextsAreExact) {
    for (const bool multimedia : {false, true}) {
        std::filesystem::remove(Path());
        TDictionaryFile db;
        ASSERT_EQ(db.Open(Path().string()), 0);
        ASSERT_EQ(db.CreateSchema(multimedia), 0) << db.ErrorMessage();
        db.Close();
        EXPECT_EQ(test::Query(Path(), kSchemaByRowid), ScriptSchema(multimedia));
        EXPECT_EQ(test::Query(Path(), "PRAGMA encoding"), (Rows{{"UTF-8"}}));
    }
}

// The words transaction drops Word_index at its first word and builds it again before its
// commit. What it leaves must be what inserting into the index word by word leaves: the same
// texts in sqlite_master (only Word_index's row moves to the end), the words under the rowids
// of their order, and an index that holds every word.
TEST_F(DictionaryFileTest, WordIndexBuiltAtTheCommitIsTheSchemaScriptsIndex) {
    std::vector<std::string> many;
    for (int i = 0; i < 5000; ++i)
        many.push_back(std::to_string(i * 7919 % 5000).append("w"));
    struct Case {
        const char* name;
        std::vector<std::string> words;
        bool multimedia;
    };
    const std::vector<Case> cases = {
        {"no words", {}, false},
        {"one word", {"кошка"}, false},
        {"unsorted, duplicates and empty words", {"b", "", "a", "b", "\"\"", "A"}, true},
        {"thousands of words in a scrambled order", many, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Path());
        TDictionaryFile db;
        ASSERT_EQ(db.Open(Path().string()), 0);
        ASSERT_EQ(db.CreateSchema(c.multimedia), 0);
        ASSERT_EQ(db.BeginTransaction(), 0);
        for (const auto& word : c.words)
            ASSERT_EQ(db.AddWord(word), 0) << db.ErrorMessage();
        ASSERT_EQ(db.Commit(), 0) << db.ErrorMessage();
        db.Close();

        Rows schema = ScriptSchema(c.multimedia);
        if (!c.words.empty()) std::rotate(schema.begin() + 1, schema.begin() + 2, schema.end());
        EXPECT_EQ(test::Query(Path(), kSchemaByRowid), schema);
        const Rows stored = test::Query(Path(), "SELECT rowid, word FROM words ORDER BY rowid");
        ASSERT_EQ(stored.size(), c.words.size());
        for (std::size_t i = 0; i < stored.size(); ++i) {
            EXPECT_EQ(stored[i][0], std::to_string(i + 1));
            std::string expected = c.words[i];
            std::erase(expected, '"');
            for (char& ch : expected)
                if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
            if (c.words[i] != "кошка") {
                EXPECT_EQ(stored[i][1], expected);
            }
        }
        EXPECT_EQ(test::Query(Path(), "PRAGMA integrity_check"), (Rows{{"ok"}}));
        EXPECT_EQ(test::Query(Path(),
                              "SELECT rowid FROM words INDEXED BY Word_index "
                              "WHERE word >= '' ORDER BY word, rowid"),
                  test::Query(Path(), "SELECT rowid FROM words NOT INDEXED ORDER BY word, rowid"));
    }
}

// Words stored outside a transaction are committed one by one, and the index follows each; a
// rolled-back words transaction brings the schema script's index back, and the next
// transaction defers it again.
TEST_F(DictionaryFileTest, WordIndexOutsideTransactionsAndAfterARollback) {
    TDictionaryFile db;
    ASSERT_EQ(db.Open(Path().string()), 0);
    ASSERT_EQ(db.CreateSchema(false), 0);
    ASSERT_EQ(db.AddWord("solo"), 0);
    EXPECT_EQ(test::Query(Path(), kSchemaByRowid), ScriptSchema(false));
    ASSERT_EQ(db.BeginTransaction(), 0);
    ASSERT_EQ(db.AddWord("lost"), 0);
    ASSERT_EQ(db.Rollback(), 0);
    EXPECT_EQ(test::Query(Path(), kSchemaByRowid), ScriptSchema(false));
    ASSERT_EQ(db.BeginTransaction(), 0);
    ASSERT_EQ(db.AddWord("kept"), 0);
    ASSERT_EQ(db.Commit(), 0) << db.ErrorMessage();
    db.Close();
    EXPECT_EQ(test::Query(Path(),
                          "SELECT rowid, word FROM words INDEXED BY Word_index "
                          "WHERE word >= '' ORDER BY word"),
              (Rows{{"2", "KEPT"}, {"1", "SOLO"}}));
    EXPECT_EQ(test::Query(Path(), "PRAGMA integrity_check"), (Rows{{"ok"}}));
}

// Building the index sorts the words; what does not fit in memory spills to SQLite's temporary
// files. A temporary folder that is full fails the commit with SQLite's code, like any other
// write, and the file keeps its state before the words.
TEST_F(DictionaryFileTest, FullTemporaryFolderFailsTheWordsCommit) {
    {
        test::FullDiskVfs fullTemporaryFolder(SQLITE_OPEN_TEMP_JOURNAL);
        TDictionaryFile db;
        ASSERT_EQ(db.Open(Path().string()), 0);
        ASSERT_EQ(db.CreateSchema(false), 0);
        ASSERT_EQ(db.BeginTransaction(), 0);
        // About 8 MB of words, more than the sorter keeps in memory.
        for (int i = 0; i < 80000; ++i)
            ASSERT_EQ(db.AddWord(std::to_string(i * 7919 % 80000) + std::string(90, 'w')), 0);
        EXPECT_EQ(db.Commit(), SQLITE_FULL);
        EXPECT_EQ(db.ErrorCode(), SQLITE_FULL);
        EXPECT_EQ(db.ErrorMessage(), "database or disk is full");
        EXPECT_GT(fullTemporaryFolder.RefusedWrites(), 0);
        db.Close();
    }
    EXPECT_EQ(test::Query(Path(), kSchemaByRowid), ScriptSchema(false));
    EXPECT_EQ(test::Query(Path(), "SELECT count(*) FROM words"), (Rows{{"0"}}));
    EXPECT_EQ(test::Query(Path(), "PRAGMA integrity_check"), (Rows{{"ok"}}));
}

// A stop asked for during the words COMMIT stops the index build there and then: the
// transaction rolls back and the file is as the schema script left it.
TEST_F(DictionaryFileTest, StopCheckInterruptsTheWordsCommit) {
    {
        bool stop = false;
        TDictionaryFile db;
        db.SetStopCheck([&stop] { return stop; });
        ASSERT_EQ(db.Open(Path().string()), 0);
        ASSERT_EQ(db.CreateSchema(false), 0);
        ASSERT_EQ(db.BeginTransaction(), 0);
        for (int i = 0; i < 20000; ++i)
            ASSERT_EQ(db.AddWord(std::to_string(i)), 0);
        stop = true;
        EXPECT_EQ(db.Commit(), SQLITE_INTERRUPT);
        db.Close();
    }
    EXPECT_EQ(test::Query(Path(), kSchemaByRowid), ScriptSchema(false));
    EXPECT_EQ(test::Query(Path(), "SELECT count(*) FROM words"), (Rows{{"0"}}));
}

TEST_F(DictionaryFileTest, RowsStayAlignedAndValuesAreTransformed) {
    TDictionaryFile db;
    ASSERT_EQ(db.Open(Path().string()), 0);
    ASSERT_EQ(db.CreateSchema(false), 0);
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"кошка", "a \"cat\" &quot; Keeps Case"},
        {"\"\"", ""},  // only quotes: stored empty, and an empty definition still takes its row
        {"", "  "},
        {"Straße \"x\"", "<5>a/b.wav</5>"},
        {std::string("n\0ul", 4), std::string("d\0ef", 4)},
    };
    ASSERT_EQ(db.BeginTransaction(), 0);
    for (const auto& e : entries)
        ASSERT_EQ(db.AddWord(e.first), 0);
    ASSERT_EQ(db.Commit(), 0);
    ASSERT_EQ(db.BeginTransaction(), 0);
    for (const auto& e : entries)
        ASSERT_EQ(db.AddDescription(e.second), 0);
    ASSERT_EQ(db.Commit(), 0);
    db.Close();
    EXPECT_EQ(test::Query(Path(),
                          "SELECT w.rowid, word, typeof(word), description FROM words w "
                          "JOIN descriptions d ON d.rowid = w.rowid ORDER BY w.rowid"),
              (Rows{{"1", "КОШКА", "text", "a &quot;cat&quot; &quot; Keeps Case"},
                    {"2", "", "text", ""},
                    {"3", "", "text", "  "},
                    {"4", "STRAßE X", "text", "<5>a/b.wav</5>"},
                    {"5", std::string("N\0UL", 4), "text", std::string("d\0ef", 4)}}));
}

// A definition without a double quote is stored from its own bytes; one with quotes from the
// buffer, with every quote replaced.
TEST(StoredDescriptionView, CopiesOnlyWhatChanges) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"plain text, no quote", "plain text, no quote"},
        {"\"", "&quot;"},
        {"a \"b\" c\"", "a &quot;b&quot; c&quot;"},
    };
    for (const auto& [definition, stored] : cases) {
        std::string buffer = "left from before";
        const std::string_view view = StoredDescriptionView(definition, buffer);
        EXPECT_EQ(view, stored) << definition;
        const bool quoted = definition.find('"') != std::string::npos;
        EXPECT_EQ(view.data(), quoted ? buffer.data() : definition.data()) << definition;
    }
}

TEST_F(DictionaryFileTest, PropertiesAreStoredAsTypedWithTheirTypes) {
    DictionaryProperties request;
    request.author = "O'Brien; DROP TABLE words; --";
    request.fullName = "\"Полный\" словарь";
    request.shortName = "";
    request.inputSymbols = "абв\tabc";
    request.outputSymbols = "SELECT * FROM properties";
    request.compiledBy = "Я";
    request.about = "line 1\r\nline &quot;2&quot;";
    TDictionaryFile db;
    ASSERT_EQ(db.Open(Path().string()), 0);
    ASSERT_EQ(db.CreateSchema(true), 0);
    ASSERT_EQ(db.BeginTransaction(), 0);
    ASSERT_EQ(db.WriteProperties(request, true, 42, At(0, 0, 0, 400)), 0) << db.ErrorMessage();
    ASSERT_EQ(db.Commit(), 0);
    db.Close();
    EXPECT_EQ(
        test::Query(Path(), "SELECT sql FROM sqlite_master WHERE name = 'properties'"),
        (Rows{{"CREATE TABLE properties ([author_name] TEXT,[short_caption] TEXT,[full_caption] "
               "TEXT,[words_amount] INTEGER,[symbols_input] TEXT,[symbols_output] TEXT,"
               "[who_made_it] TEXT,[compilation_datetime] TEXT,[dictionary_about] TEXT,"
               "[compiler_version] TEXT,[contains_multimedia] BOOLEAN)"}}));
    EXPECT_EQ(test::Query(Path(), "SELECT * FROM properties"),
              (Rows{{request.author, "", request.fullName, "42", request.inputSymbols,
                     request.outputSymbols, "Я", "05-03-2012", request.about, "2.00", "1"}}));
    EXPECT_EQ(test::Query(Path(),
                          "SELECT typeof(author_name), typeof(short_caption), "
                          "typeof(words_amount), typeof(compiler_version), "
                          "typeof(contains_multimedia) FROM properties"),
              (Rows{{"text", "text", "integer", "text", "integer"}}));
}

TEST_F(DictionaryFileTest, ExistingFilesAreNeverChanged) {
    // An earlier compiled dictionary of the same name.
    {
        TDictionaryFile first;
        ASSERT_EQ(first.Open(Path().string()), 0);
        ASSERT_EQ(first.CreateSchema(false), 0);
    }
    const std::string compiled = test::ReadFile(Path());
    test::WriteFile(dir_ / "text.tolvek", "not a database, just some text\n");

    struct Case {
        std::filesystem::path path;
        std::string bytes;
        int code;
    };
    for (const Case& c : {Case{Path(), compiled, 1},
                          Case{dir_ / "text.tolvek", "not a database, just some text\n", 26}}) {
        TDictionaryFile db;
        EXPECT_EQ(db.Open(c.path.string()), 0);
        EXPECT_EQ(db.CreateSchema(false), c.code) << c.path;
        EXPECT_EQ(db.ErrorCode(), c.code);
        EXPECT_FALSE(db.ErrorMessage().empty());
        db.Close();
        EXPECT_EQ(test::ReadFile(c.path), c.bytes) << c.path;
    }
    EXPECT_FALSE(std::filesystem::exists(Path().string() + "-journal"));
}

TEST_F(DictionaryFileTest, ZeroByteFileIsFilledNormally) {
    test::WriteFile(Path(), "");
    TDictionaryFile db;
    ASSERT_EQ(db.Open(Path().string()), 0);
    EXPECT_EQ(db.CreateSchema(false), 0) << db.ErrorMessage();
}

TEST_F(DictionaryFileTest, MissingFolderCreatesNothingAndReportsCantOpen) {
    const auto path = dir_ / "dictionaries" / "05032012090702.tolvek";
    TDictionaryFile db;
    EXPECT_EQ(db.Open(path.string()), 14);
    EXPECT_EQ(db.CreateSchema(false), 14);
    EXPECT_EQ(db.ErrorCode(), 14);
    EXPECT_EQ(db.ErrorMessage(), "unable to open database file");
    EXPECT_NE(db.AddWord("x"), 0);
    db.Close();
    EXPECT_TRUE(std::filesystem::is_empty(dir_.path()));
}

TEST_F(DictionaryFileTest, CloseRollsBackAnOpenTransaction) {
    {
        TDictionaryFile db;
        ASSERT_EQ(db.Open(Path().string()), 0);
        ASSERT_EQ(db.CreateSchema(false), 0);
        ASSERT_EQ(db.BeginTransaction(), 0);
        ASSERT_EQ(db.AddWord("lost"), 0);
        EXPECT_TRUE(db.InTransaction());
    }
    EXPECT_EQ(test::Query(Path(), "SELECT count(*) FROM words"), (Rows{{"0"}}));
    EXPECT_EQ(test::Query(Path(), "PRAGMA integrity_check"), (Rows{{"ok"}}));
}

}  // namespace
}  // namespace tolvek
