#include "dictfile/dictionary_file.h"

#include <gtest/gtest.h>

#include "dictfile/dictionary_file_name.h"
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

TEST_F(DictionaryFileTest, SchemaTextsAreExact) {
    for (const bool multimedia : {false, true}) {
        std::filesystem::remove(Path());
        TDictionaryFile db;
        ASSERT_EQ(db.Open(Path().string()), 0);
        ASSERT_EQ(db.CreateSchema(multimedia), 0) << db.ErrorMessage();
        db.Close();
        Rows expected = {
            {"table", "words", "CREATE TABLE words ([word] TEXT)"},
            {"index", "Word_index", "CREATE INDEX Word_index ON [words]([word] ASC)"},
            {"table", "descriptions", "CREATE TABLE descriptions([description] TEXT NOT NULL)"},
        };
        if (multimedia) {
            expected.push_back({"table", "multimedia",
                                "CREATE TABLE multimedia ([word_id] INTEGER,[internal_name] TEXT, "
                                "[mm_content] BLOB)"});
            expected.push_back(
                {"index", "id_name_index",
                 "CREATE INDEX id_name_index ON [multimedia]([word_id],[internal_name])"});
        }
        EXPECT_EQ(test::Query(Path(), "SELECT type, name, sql FROM sqlite_master ORDER BY rowid"),
                  expected);
        EXPECT_EQ(test::Query(Path(), "PRAGMA encoding"), (Rows{{"UTF-8"}}));
    }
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
