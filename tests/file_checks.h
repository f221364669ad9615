#pragma once

#include <filesystem>
#include <set>
#include <string>

namespace tolvek::test {

// The names of everything in `folder` (empty when it does not exist).
std::set<std::string> FolderNames(const std::filesystem::path& folder);

// The number of file descriptors this process holds open.
int OpenFdCount();

// Opens the file for reading and writing, as a writer would, so that SQLite rolls back a hot
// journal left by a killed writer, and returns PRAGMA integrity_check's answer ("ok").
std::string RecoverAndCheckIntegrity(const std::filesystem::path& db);

// The names of the tables and indexes in the file, in creation order, joined by blanks.
std::string SchemaObjects(const std::filesystem::path& db);

// COUNT(*) of `table`.
long long RowCount(const std::filesystem::path& db, const std::string& table);

}  // namespace tolvek::test
