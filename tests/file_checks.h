#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace tolvek::test {

// The names of everything in `folder` (empty when it does not exist).
std::set<std::string> FolderNames(const std::filesystem::path& folder);

// Every file and folder under `folder`, as relative paths, with the files' contents ("<link>"
// for a link, "<folder>" for a folder, "<other>" for anything else).
std::map<std::string, std::string> Tree(const std::filesystem::path& folder);

// The number of file descriptors this process holds open.
int OpenFdCount();

// Opens the file for reading and writing, as a writer would, so that SQLite rolls back a hot
// journal left by a killed writer, and returns PRAGMA integrity_check's answer ("ok").
std::string RecoverAndCheckIntegrity(const std::filesystem::path& db);

// The names of the tables and indexes in the file, in creation order, joined by blanks.
std::string SchemaObjects(const std::filesystem::path& db);

// SchemaObjects as the schema script leaves them, and once a words pass has committed words:
// Word_index, built again just before that commit, then comes after the tables.
inline const std::string kScriptObjects = "words Word_index descriptions";
inline const std::string kObjectsAfterWords = "words descriptions Word_index";
inline const std::string kMediaObjectsAfterWords =
    "words descriptions multimedia id_name_index Word_index";

// COUNT(*) of `table`.
long long RowCount(const std::filesystem::path& db, const std::string& table);

}  // namespace tolvek::test
