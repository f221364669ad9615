// The benchmark compares tolvekc with the reference program on generated sources; this keeps
// the three honest: both programs must store the same rows, and the sorted source must hold
// the same entries as the random one, in the order of the words index.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "test_support.h"

namespace tolvek {
namespace {

using test::Query;
using test::Rows;

int RunCommand(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Everything a compile stores except the time it ran. The order of sqlite_master's rows
// depends on when Word_index is built; `schemaOrder` says whether it counts.
Rows StoredRows(const std::filesystem::path& file, bool schemaOrder = true) {
    Rows rows = Query(file, std::string("SELECT type, name, sql FROM sqlite_master ORDER BY ") +
                                (schemaOrder ? "rowid" : "name"));
    for (const char* sql :
         {"SELECT rowid, word FROM words ORDER BY rowid",
          "SELECT rowid, description FROM descriptions ORDER BY rowid",
          "SELECT author_name, short_caption, full_caption, words_amount, typeof(words_amount), "
          "symbols_input, symbols_output, who_made_it, dictionary_about, compiler_version, "
          "contains_multimedia FROM properties"}) {
        Rows more = Query(file, sql);
        rows.insert(rows.end(), more.begin(), more.end());
    }
    return rows;
}

class BenchAgreement : public testing::Test {
  protected:
    // Generates a source with `options`, compiles it with tolvekc and both variants of the
    // reference, and returns the reference's file after checking that tolvekc stored exactly
    // what the variant that builds the index at the end stores, and the same rows as the other.
    std::filesystem::path CompileBoth(const std::string& name, const std::string& options) {
        const auto source = dir_ / (name + ".txt");
        const auto reference = dir_ / (name + "-reference.tolvek");
        const auto deferred = dir_ / (name + "-deferred.tolvek");
        const auto ours = dir_ / (name + "-tolvekc.tolvek");
        EXPECT_EQ(RunCommand(std::string(TOLVEK_GENERATE) + " -n 300 --seed 7 " + options + " " +
                             source.string()),
                  0);
        for (const auto& [flag, output] : {std::pair{"", reference}, {"--defer-index ", deferred}})
            EXPECT_EQ(RunCommand(std::string(TOLVEK_REFERENCE) + " " + flag + source.string() +
                                 " " + output.string()),
                      0);
        EXPECT_EQ(RunCommand(std::string(TOLVEKC) + " -q -o " + ours.string() + " " +
                             source.string() + " > /dev/null"),
                  0);
        EXPECT_EQ(StoredRows(ours), StoredRows(deferred));
        EXPECT_EQ(StoredRows(ours, false), StoredRows(reference, false));
        EXPECT_EQ(Query(reference, "SELECT count(*) FROM words"), Rows{{"300"}});
        return reference;
    }

    test::TempDir dir_;
};

TEST_F(BenchAgreement, BothProgramsStoreTheSameRows) {
    const auto random = CompileBoth("random", "");
    const auto sorted = CompileBoth("sorted", "--sorted --crlf");

    // The generated entries exercise the transformations, or the comparison proves little.
    EXPECT_NE(Query(random, "SELECT count(*) FROM words WHERE word GLOB '*[А-Я]*'"), Rows{{"0"}});
    EXPECT_NE(Query(random,
                    "SELECT count(*) FROM descriptions WHERE description LIKE "
                    "'%&quot;%'"),
              Rows{{"0"}});
    EXPECT_EQ(Query(random, "SELECT count(*) FROM words WHERE word GLOB '*[a-zа-я]*'"), Rows{{"0"}})
        << "no word may keep a small letter";

    const std::string pairs =
        "SELECT word, description FROM words w JOIN descriptions d ON d.rowid = w.rowid "
        "ORDER BY 1, 2";
    EXPECT_EQ(Query(sorted, pairs), Query(random, pairs));
    EXPECT_EQ(Query(sorted,
                    "SELECT count(*) FROM words a JOIN words b ON b.rowid = a.rowid + 1 "
                    "WHERE b.word < a.word"),
              Rows{{"0"}});
    EXPECT_NE(Query(random,
                    "SELECT count(*) FROM words a JOIN words b ON b.rowid = a.rowid + 1 "
                    "WHERE b.word < a.word"),
              Rows{{"0"}});
}

// The source check must not cry wolf on the benchmark's sources: they are correct.
TEST_F(BenchAgreement, GeneratedSourcesGiveTheSourceCheckNothing) {
    for (const std::string options : {"", "--sorted --crlf", "--media-every 3"}) {
        const auto source = dir_ / "checked.txt";
        const auto report = dir_ / "report.txt";
        ASSERT_EQ(RunCommand(std::string(TOLVEK_GENERATE) + " -n 20000 --seed 3 " + options + " " +
                             source.string()),
                  0);
        EXPECT_EQ(RunCommand(std::string(TOLVEKC) + " --check -m " + source.string() + " > " +
                             report.string()),
                  0)
            << options;
        const std::string printed = test::ReadFile(report);
        EXPECT_NE(printed.find("Ничего не найдено."), std::string::npos) << printed;
        EXPECT_NE(printed.find("Разделитель: \"\"."), std::string::npos) << printed;
    }
}

}  // namespace
}  // namespace tolvek
