#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictfile/sqlite_handles.h"

namespace tolvek {

// What a compiled dictionary holds, counted.
struct DictionaryCounts {
    long long words = 0;
    long long descriptions = 0;
    bool hasMultimedia = false;  // the multimedia table exists
    long long mediaFiles = 0;
    long long mediaBytes = 0;
};

// A compiled dictionary opened read-only, to read it back as the dictionary reader would.
// Never creates or changes a file. Every operation returns SQLite's primary result code;
// ErrorMessage says why the last one failed.
class DictionaryReader {
  public:
    int Open(const std::filesystem::path& path);
    // Reads the file as it stands, ignoring a journal beside it and other programs' locks
    // (SQLite's immutable mode): only to look at what the file is.
    int OpenAsItStands(const std::filesystem::path& path);
    // Whether the file has a table of that name: SQLITE_OK with `found`, or SQLite's code when
    // it could not tell (a locked or damaged file, no SQLite database at all).
    int HasTable(std::string_view name, bool& found);
    // The properties row's columns in their order, each value as text; none without the table.
    int Properties(std::vector<std::pair<std::string, std::string>>& columns);
    int Counts(DictionaryCounts& counts);
    // PRAGMA integrity_check's lines: one "ok" for a sound file.
    int IntegrityCheck(std::vector<std::string>& lines);
    // The definitions stored for `word` as a reader finds them: the query becomes a stored
    // word (quotes removed, upper-cased) and is looked up through Word_index.
    int Lookup(std::string_view word, std::vector<std::string>& definitions);
    const std::string& ErrorMessage() const { return errorMessage_; }

  private:
    using RowHandler = std::function<void(sqlite3_stmt*)>;
    int ForEachRow(std::string_view sql, std::string_view text, const RowHandler& onRow);
    int Record(int rc);

    sqlite::Connection db_;
    std::string errorMessage_;
};

// Whether replacing the file is safe: an SQLite database with a `words` table. SQLITE_OK with
// `compiled` (false for a file that is no SQLite database); another code, with SQLite's
// `message`, when SQLite could not read what the file is (a damaged database, a file that
// cannot be read): that is no answer either way.
int IsCompiledDictionary(const std::filesystem::path& path, bool& compiled, std::string& message);

}  // namespace tolvek
