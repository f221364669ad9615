#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dictfile/sqlite_error.h"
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

// One entry as stored: words and descriptions pair by row number.
struct StoredEntry {
    long long rowid = 0;
    std::string_view word;
    std::string_view description;
    bool hasDescription = false;  // a descriptions row of the same number exists
};

// One multimedia row without its bytes.
struct MediaRow {
    long long rowid = 0;
    long long wordId = 0;
    std::string internalName;
    long long size = 0;       // the content's bytes; 0 for NULL
    bool hasContent = false;  // not NULL (an empty file is stored as NULL)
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
    // Whether the file has a table of that name: sqlite::kOk with `found`, or SQLite's code when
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
    // Every word in row order with the description of its row number. The views live until
    // the handler returns. `onEntry` may run other reads of this reader; returning false stops.
    using EntryHandler = std::function<bool(const StoredEntry&)>;
    int Entries(const EntryHandler& onEntry);
    // The descriptions whose row number no word has.
    int UnpairedDescriptions(long long& count);
    // The multimedia rows of one entry, in the order they were stored; none without the table.
    int MediaRowsOf(long long wordId, std::vector<MediaRow>& rows);
    // Every multimedia row, in the order they were stored.
    int AllMediaRows(const std::function<void(const MediaRow&)>& onRow);
    // A multimedia row's content, streamed in pieces of at most `chunk` bytes, so a large file
    // is never held whole. Nothing for NULL. Returning false from `onBytes` stops with
    // SQLITE_ABORT.
    using BytesHandler = std::function<bool(const void* bytes, std::size_t size)>;
    int ReadMedia(const MediaRow& row, const BytesHandler& onBytes,
                  std::size_t chunk = std::size_t{1} << 20);
    const std::string& ErrorMessage() const { return error_.Message(); }

  private:
    using RowHandler = std::function<void(sqlite3_stmt*)>;
    int ForEachRow(std::string_view sql, std::string_view text, const RowHandler& onRow);
    int Record(int rc) { return error_.Record(db_.get(), rc); }

    sqlite::Connection db_;
    sqlite::Statement mediaOfEntry_;  // after db_: finalised before the connection closes
    bool mediaTableChecked_ = false;
    bool hasMediaTable_ = false;
    sqlite::LastError error_;
};

// Whether replacing the file is safe: an SQLite database with a `words` table. sqlite::kOk with
// `compiled` (false for a file that is no SQLite database); another code, with SQLite's
// `message`, when SQLite could not read what the file is (a damaged database, a file that
// cannot be read): that is no answer either way.
int IsCompiledDictionary(const std::filesystem::path& path, bool& compiled, std::string& message);

}  // namespace tolvek
