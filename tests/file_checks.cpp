#include "file_checks.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "test_support.h"

namespace tolvek::test {

std::set<std::string> FolderNames(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec))
        names.insert(e.path().filename().string());
    return names;
}

std::map<std::string, std::string> Tree(const std::filesystem::path& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(item.path(), folder).generic_string();
        tree[name] = item.is_symlink()        ? "<link>"
                     : item.is_regular_file() ? ReadFile(item.path())
                     : item.is_directory()    ? "<folder>"
                                              : "<other>";
    }
    return tree;
}

int OpenFdCount() {
    int count = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator("/proc/self/fd", ec);
         it != std::filesystem::directory_iterator(); it.increment(ec))
        ++count;
    return count;
}

std::string RecoverAndCheckIntegrity(const std::filesystem::path& db) {
    sqlite3* handle = nullptr;
    std::string answer;
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, "PRAGMA integrity_check;", -1, &stmt, nullptr) ==
            SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                if (!answer.empty()) answer += "\n";
                answer += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            }
        }
        sqlite3_finalize(stmt);
    }
    if (answer.empty()) answer = std::string("cannot check: ") + sqlite3_errmsg(handle);
    sqlite3_close(handle);
    return answer;
}

std::string SchemaObjects(const std::filesystem::path& db) {
    std::string names;
    for (const auto& row : Query(db, "SELECT name FROM sqlite_master ORDER BY rowid;"))
        names += (names.empty() ? "" : " ") + row[0];
    return names;
}

long long RowCount(const std::filesystem::path& db, const std::string& table) {
    const Rows rows = Query(db, "SELECT COUNT(*) FROM " + table + ";");
    return rows.empty() ? -1 : std::stoll(rows[0][0]);
}

}  // namespace tolvek::test
