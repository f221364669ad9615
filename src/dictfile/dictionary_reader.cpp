#include "dictfile/dictionary_reader.h"

#include <algorithm>

#include "dictfile/sqlite_calls.h"
#include "dictfile/stored_values.h"
#include "platform/path_text.h"

namespace tolvek {
namespace {

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text != nullptr ? std::string(text, sqlite3_column_bytes(stmt, column)) : std::string();
}

}  // namespace

int DictionaryReader::Open(const std::filesystem::path& path) {
    return Record(sqlite::Open(PathToUtf8(path).c_str(), SQLITE_OPEN_READONLY, db_));
}

int DictionaryReader::OpenAsItStands(const std::filesystem::path& path) {
    // A URI names the file: every byte but unreserved ones and '/' percent-encoded. An
    // absolute path whose first folder comes with a drive letter ("C:/…") gets a leading '/',
    // as file URIs write it.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec) absolute = path;
    const std::u8string generic = absolute.generic_u8string();
    std::string name(reinterpret_cast<const char*>(generic.data()), generic.size());
    if (!name.starts_with('/')) name.insert(0, 1, '/');
    std::string uri = "file:";
    for (const unsigned char c : name) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (alnum || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri.push_back(static_cast<char>(c));
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri.append({'%', kHex[c >> 4], kHex[c & 15]});
        }
    }
    uri.append("?immutable=1");
    return Record(sqlite::Open(uri.c_str(), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, db_));
}

int DictionaryReader::ForEachRow(std::string_view sql, std::string_view text,
                                 const RowHandler& onRow) {
    if (!db_) return Record(SQLITE_MISUSE);
    sqlite::Statement stmt;
    int rc = sqlite::Prepare(db_.get(), sql, stmt);
    if (rc != SQLITE_OK) return Record(rc);
    if (sqlite3_bind_parameter_count(stmt.get()) > 0) {
        rc = sqlite::BindText(stmt.get(), 1, text);
        if (rc != SQLITE_OK) return Record(rc);
    }
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW)
        onRow(stmt.get());
    return Record(rc == SQLITE_DONE ? SQLITE_OK : rc);
}

int DictionaryReader::HasTable(std::string_view name, bool& found) {
    found = false;
    return ForEachRow("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1;", name,
                      [&](sqlite3_stmt*) { found = true; });
}

int DictionaryReader::Properties(std::vector<std::pair<std::string, std::string>>& columns) {
    columns.clear();
    bool found = false;
    if (const int rc = HasTable("properties", found); rc != SQLITE_OK || !found) return rc;
    return ForEachRow("SELECT * FROM properties LIMIT 1;", {}, [&](sqlite3_stmt* row) {
        for (int i = 0; i < sqlite3_column_count(row); ++i)
            columns.emplace_back(sqlite3_column_name(row, i), ColumnText(row, i));
    });
}

int DictionaryReader::Counts(DictionaryCounts& counts) {
    counts = DictionaryCounts{};
    const auto countInto = [](long long& n) {
        return [&n](sqlite3_stmt* row) { n = sqlite3_column_int64(row, 0); };
    };
    int rc = ForEachRow("SELECT COUNT(*) FROM words;", {}, countInto(counts.words));
    if (rc == SQLITE_OK)
        rc = ForEachRow("SELECT COUNT(*) FROM descriptions;", {}, countInto(counts.descriptions));
    if (rc == SQLITE_OK) rc = HasTable("multimedia", counts.hasMultimedia);
    if (rc != SQLITE_OK || !counts.hasMultimedia) return rc;
    return ForEachRow("SELECT COUNT(*), TOTAL(length(mm_content)) FROM multimedia;", {},
                      [&](sqlite3_stmt* row) {
                          counts.mediaFiles = sqlite3_column_int64(row, 0);
                          counts.mediaBytes = sqlite3_column_int64(row, 1);
                      });
}

int DictionaryReader::IntegrityCheck(std::vector<std::string>& lines) {
    lines.clear();
    return ForEachRow("PRAGMA integrity_check;", {},
                      [&](sqlite3_stmt* row) { lines.push_back(ColumnText(row, 0)); });
}

int DictionaryReader::Lookup(std::string_view word, std::vector<std::string>& definitions) {
    definitions.clear();
    std::string stored;
    StoredWord(word, stored);
    // Words and definitions are paired by row number alone.
    return ForEachRow(
        "SELECT d.description FROM words w INDEXED BY Word_index "
        "JOIN descriptions d ON d.rowid = w.rowid WHERE w.word = ?1 ORDER BY w.rowid;",
        stored, [&](sqlite3_stmt* row) { definitions.push_back(ColumnText(row, 0)); });
}

int DictionaryReader::Entries(const EntryHandler& onEntry) {
    if (!db_) return Record(SQLITE_MISUSE);
    sqlite::Statement stmt;
    int rc = sqlite::Prepare(db_.get(),
                             "SELECT w.rowid, w.word, d.description, d.rowid IS NOT NULL "
                             "FROM words w LEFT JOIN descriptions d ON d.rowid = w.rowid "
                             "ORDER BY w.rowid;",
                             stmt);
    if (rc != SQLITE_OK) return Record(rc);
    sqlite3_stmt* s = stmt.get();
    StoredEntry entry;
    const auto view = [s](int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
        return text != nullptr ? std::string_view(text, sqlite3_column_bytes(s, column))
                               : std::string_view();
    };
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        entry.rowid = sqlite3_column_int64(s, 0);
        entry.word = view(1);
        entry.description = view(2);
        entry.hasDescription = sqlite3_column_int(s, 3) != 0;
        if (!onEntry(entry)) return Record(SQLITE_OK);
    }
    return Record(rc == SQLITE_DONE ? SQLITE_OK : rc);
}

int DictionaryReader::UnpairedDescriptions(long long& count) {
    count = 0;
    return ForEachRow(
        "SELECT COUNT(*) FROM descriptions d WHERE NOT EXISTS "
        "(SELECT 1 FROM words w WHERE w.rowid = d.rowid);",
        {}, [&](sqlite3_stmt* row) { count = sqlite3_column_int64(row, 0); });
}

namespace {

MediaRow MediaRowFrom(sqlite3_stmt* row) {
    MediaRow media;
    media.rowid = sqlite3_column_int64(row, 0);
    media.wordId = sqlite3_column_int64(row, 1);
    media.internalName = ColumnText(row, 2);
    media.hasContent = ColumnText(row, 3) != "null";
    media.size = sqlite3_column_int64(row, 4);
    return media;
}

// typeof() and length() of a column are answered from the record's header: the content
// itself is not read.
constexpr std::string_view kMediaColumns =
    "SELECT rowid, word_id, internal_name, typeof(mm_content), length(mm_content) "
    "FROM multimedia ";

}  // namespace

int DictionaryReader::MediaRowsOf(long long wordId, std::vector<MediaRow>& rows) {
    rows.clear();
    if (!db_) return Record(SQLITE_MISUSE);
    if (!mediaTableChecked_) {
        if (const int rc = HasTable("multimedia", hasMediaTable_); rc != SQLITE_OK) return rc;
        mediaTableChecked_ = true;
    }
    if (!hasMediaTable_) return Record(SQLITE_OK);
    if (!mediaOfEntry_) {
        const int rc = sqlite::Prepare(
            db_.get(), std::string(kMediaColumns) + "WHERE word_id = ?1 ORDER BY rowid;",
            mediaOfEntry_);
        if (rc != SQLITE_OK) return Record(rc);
    }
    sqlite3_stmt* s = mediaOfEntry_.get();
    int rc = sqlite3_bind_int64(s, 1, wordId);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            rows.push_back(MediaRowFrom(s));
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) rc = Record(rc);
    sqlite3_reset(s);
    return rc == SQLITE_OK ? Record(SQLITE_OK) : rc;
}

int DictionaryReader::AllMediaRows(const std::function<void(const MediaRow&)>& onRow) {
    bool hasMediaTable = false;
    if (const int rc = HasTable("multimedia", hasMediaTable); rc != SQLITE_OK || !hasMediaTable)
        return rc;
    return ForEachRow(std::string(kMediaColumns) + "ORDER BY rowid;", {},
                      [&](sqlite3_stmt* row) { onRow(MediaRowFrom(row)); });
}

int DictionaryReader::ReadMedia(const MediaRow& row, const BytesHandler& onBytes,
                                std::size_t chunk) {
    if (!db_) return Record(SQLITE_MISUSE);
    if (!row.hasContent) return Record(SQLITE_OK);
    sqlite3_blob* raw = nullptr;
    const int rc =
        sqlite3_blob_open(db_.get(), "main", "multimedia", "mm_content", row.rowid, 0, &raw);
    sqlite::Blob blob(raw);
    if (rc != SQLITE_OK) return Record(rc);
    const int size = sqlite3_blob_bytes(blob.get());
    std::vector<char> buffer(std::min<std::size_t>(chunk, static_cast<std::size_t>(size)));
    for (int offset = 0; offset < size;) {
        const int n = static_cast<int>(
            std::min<std::size_t>(buffer.size(), static_cast<std::size_t>(size - offset)));
        const int read = sqlite3_blob_read(blob.get(), buffer.data(), n, offset);
        if (read != SQLITE_OK) return Record(read);
        if (!onBytes(buffer.data(), static_cast<std::size_t>(n))) return SQLITE_ABORT;
        offset += n;
    }
    return Record(SQLITE_OK);
}

int IsCompiledDictionary(const std::filesystem::path& path, bool& compiled, std::string& message) {
    compiled = false;
    DictionaryReader reader;
    int rc = reader.OpenAsItStands(path);
    if (rc == SQLITE_OK) rc = reader.HasTable("words", compiled);
    // Any other file (notes, an image) is simply no dictionary.
    if (rc == SQLITE_NOTADB) rc = SQLITE_OK;
    if (rc != SQLITE_OK) message = reader.ErrorMessage();
    return rc;
}

}  // namespace tolvek
