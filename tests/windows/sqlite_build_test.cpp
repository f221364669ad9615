#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace tolvek {
namespace {

using Connection = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;
using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

Connection OpenInMemory() {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open(":memory:", &db);
    Connection connection(db, &sqlite3_close);
    EXPECT_EQ(rc, SQLITE_OK) << sqlite3_errmsg(db);
    return connection;
}

// The first column of every row that sql returns, as text; a failure ends the test.
std::vector<std::string> FirstColumn(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        return {};
    }
    const Statement statement(raw, &sqlite3_finalize);
    std::vector<std::string> rows;
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(raw, 0);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    EXPECT_EQ(rc, SQLITE_DONE) << sql << ": " << sqlite3_errmsg(db);
    return rows;
}

// The options that change how SQLite behaves. The rest name the compiler, the mutexes and
// what the C library offers, and differ between two builds that behave alike.
std::set<std::string> BehaviourOptions(const std::vector<std::string>& options) {
    std::set<std::string> kept;
    for (const auto& option : options) {
        bool platform = false;
        for (const char* prefix : {"COMPILER=", "MUTEX_", "HAVE_"})
            platform = platform || option.rfind(prefix, 0) == 0;
        if (!platform) kept.insert(option);
    }
    return kept;
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);)
        parts.push_back(part);
    return parts;
}

TEST(SqliteBuild, IsTheLinuxBuildsRelease) {
    EXPECT_STREQ(sqlite3_libversion(), LINUX_SQLITE_VERSION);
    EXPECT_STREQ(sqlite3_sourceid(), LINUX_SQLITE_SOURCE_ID);
}

TEST(SqliteBuild, HasTheLinuxBuildsCompileOptions) {
    const auto db = OpenInMemory();
    EXPECT_EQ(BehaviourOptions(FirstColumn(db.get(), "PRAGMA compile_options")),
              BehaviourOptions(Split(LINUX_SQLITE_COMPILE_OPTIONS, ',')));
}

TEST(SqliteBuild, NewConnectionHasTheLinuxDefaults) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"PRAGMA foreign_keys", "0"},   {"PRAGMA secure_delete", "1"},
        {"PRAGMA auto_vacuum", "0"},    {"PRAGMA recursive_triggers", "0"},
        {"PRAGMA cache_size", "-2000"}, {"PRAGMA temp_store", "0"},
        {"PRAGMA page_size", "4096"},   {"PRAGMA encoding", "UTF-8"},
    };
    const auto db = OpenInMemory();
    for (const auto& [pragma, value] : cases)
        EXPECT_EQ(FirstColumn(db.get(), pragma), std::vector<std::string>{value}) << pragma;
}

// The parser's grammar is fixed when the amalgamation is generated, not when it is compiled:
// Debian's build accepts DELETE with LIMIT, and so must the amalgamation.
TEST(SqliteBuild, ParserTakesDeleteWithLimit) {
    const auto db = OpenInMemory();
    FirstColumn(db.get(), "CREATE TABLE t(x)");
    FirstColumn(db.get(), "INSERT INTO t VALUES (1), (2), (3)");
    FirstColumn(db.get(), "DELETE FROM t LIMIT 2");
    EXPECT_EQ(FirstColumn(db.get(), "SELECT count(*) FROM t"), std::vector<std::string>{"1"});
}

}  // namespace
}  // namespace tolvek
