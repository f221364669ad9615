#include "dictfile/dictionary_file.h"

#include "dictfile/dictionary_file_name.h"
#include "dictfile/schema.h"
#include "dictfile/stored_values.h"

namespace tolvek {
namespace {

// The connection's page cache in the words pass, in KiB. That pass inserts into Word_index
// in source order; for an unsorted source that is random order, and with SQLite's default
// cache of about 2 MB the index's pages are evicted and read back for nearly every insert.
// 48 MiB holds the index and the words of about 1.5 million entries, and it is the bound: the
// cache never grows beyond it, whatever the source's size. A sorted source only appends and
// reads nothing back; a large cache would merely hold its pages until the commit, so the
// cache grows only once SQLite starts reading pages back. The definitions pass only appends,
// so the commit of the words goes back to SQLite's default. Nothing of this is in the file.
constexpr int kWordsPassCacheKiB = 48 * 1024;
// Every so many words the pages read back since the last look decide.
constexpr int kWordsPerCacheLook = 4096;
constexpr int kPagesReadBackToGrow = 256;

}  // namespace

int TDictionaryFile::Record(int rc) {
    rc &= 0xFF;
    errorCode_ = rc;
    if (rc == SQLITE_OK) {
        errorMessage_.clear();
    } else if (db_) {
        errorMessage_ = sqlite3_errmsg(db_.get());
    } else {
        errorMessage_ = sqlite3_errstr(rc);
    }
    return rc;
}

int TDictionaryFile::Open(const std::string& path) {
    Close();
    // One open with both flags creates a missing file and never truncates an existing one.
    // Only the run's thread uses the connection, so it needs no mutex of its own.
    openCode_ = Record(sqlite::Open(
        path.c_str(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, db_));
    openMessage_ = errorMessage_;
    if (openCode_ == SQLITE_OK) {
        sqlite::Statement query;
        if (sqlite::Prepare(db_.get(), "PRAGMA cache_size;", query) == SQLITE_OK &&
            sqlite3_step(query.get()) == SQLITE_ROW)
            defaultCacheSize_ = sqlite3_column_int(query.get(), 0);
    }
    return openCode_;
}

int TDictionaryFile::Exec(std::string_view sql) {
    if (!db_) return Record(SQLITE_MISUSE);
    const std::string text(sql);
    return Record(sqlite3_exec(db_.get(), text.c_str(), nullptr, nullptr, nullptr));
}

int TDictionaryFile::CreateSchema(bool multimedia) {
    // After a failed open the script cannot run; it fails with the open's code and message,
    // which say why the file could not be opened.
    if (openCode_ != SQLITE_OK) {
        errorCode_ = openCode_;
        errorMessage_ = openMessage_;
        return openCode_;
    }
    std::string script;
    script.append(schema::kEncoding)
        .append(schema::kWords)
        .append(schema::kWordIndex)
        .append(schema::kDescriptions);
    if (multimedia) script.append(schema::kMultimedia).append(schema::kMultimediaIndex);
    return Exec(script);
}

int TDictionaryFile::BeginTransaction() {
    return Exec(schema::kBegin);
}

void TDictionaryFile::SetCacheSize(int size) {
    // Not recorded: a file that is no database fails here as it fails in the schema script,
    // which reports it.
    const std::string pragma = "PRAGMA cache_size = " + std::to_string(size) + ";";
    sqlite3_exec(db_.get(), pragma.c_str(), nullptr, nullptr, nullptr);
}

int TDictionaryFile::Commit() {
    insertWord_.reset();  // a pass's statement is not needed after its transaction
    insertDescription_.reset();
    const int rc = Exec(schema::kCommit);
    if (cacheGrown_) SetCacheSize(defaultCacheSize_);
    cacheGrown_ = false;
    wordsSinceCacheLook_ = 0;
    return rc;
}

int TDictionaryFile::Rollback() {
    if (!InTransaction()) return SQLITE_OK;
    insertWord_.reset();
    insertDescription_.reset();
    return Exec(schema::kRollback);
}

bool TDictionaryFile::InTransaction() const {
    return db_ && sqlite3_get_autocommit(db_.get()) == 0;
}

int TDictionaryFile::InsertText(sqlite::Statement& stmt, std::string_view sql,
                                std::string_view text) {
    if (!db_) return Record(SQLITE_MISUSE);
    if (!stmt) {
        const int rc = sqlite::Prepare(db_.get(), sql, stmt);
        if (rc != SQLITE_OK) return Record(rc);
    }
    int rc = sqlite::BindText(stmt.get(), 1, text);
    if (rc == SQLITE_OK) rc = sqlite::StepToEnd(stmt.get());
    sqlite3_clear_bindings(stmt.get());
    return Record(rc);
}

int TDictionaryFile::AddWord(std::string_view word) {
    StoredWord(word, value_);
    const int rc = InsertText(insertWord_, schema::kInsertWord, value_);
    if (++wordsSinceCacheLook_ == kWordsPerCacheLook) {
        wordsSinceCacheLook_ = 0;
        if (!cacheGrown_) {
            int readBack = 0, highWater = 0;
            sqlite3_db_status(db_.get(), SQLITE_DBSTATUS_CACHE_MISS, &readBack, &highWater, 1);
            if (readBack > kPagesReadBackToGrow) {
                SetCacheSize(-kWordsPassCacheKiB);
                cacheGrown_ = true;
            }
        }
    }
    return rc;
}

int TDictionaryFile::AddDescription(std::string_view definition) {
    StoredDescription(definition, value_);
    return InsertText(insertDescription_, schema::kInsertDescription, value_);
}

int TDictionaryFile::WriteProperties(const DictionaryProperties& properties,
                                     bool containsMultimedia, long long entryCount,
                                     const LocalDateTime& now) {
    int rc = Exec(schema::kProperties);
    if (rc != SQLITE_OK) return rc;
    sqlite::Statement insert;
    rc = sqlite::Prepare(db_.get(), schema::kInsertProperties, insert);
    if (rc != SQLITE_OK) return Record(rc);
    const std::string dateTime = CompilationDateTimeText(now);
    sqlite3_stmt* s = insert.get();
    // A text too long for SQLite fails its bind; the first failure is the step's result.
    const int binds[] = {
        sqlite::BindText(s, 1, properties.author),
        sqlite::BindText(s, 2, properties.shortName),
        sqlite::BindText(s, 3, properties.fullName),
        sqlite3_bind_int64(s, 4, entryCount),
        sqlite::BindText(s, 5, properties.inputSymbols),
        sqlite::BindText(s, 6, properties.outputSymbols),
        sqlite::BindText(s, 7, properties.compiledBy),
        sqlite::BindText(s, 8, dateTime),
        sqlite::BindText(s, 9, properties.about),
        sqlite::BindText(s, 10, schema::kCompilerVersion),
        sqlite3_bind_int(s, 11, containsMultimedia ? 1 : 0),
    };
    for (const int rc : binds)
        if (rc != SQLITE_OK) return Record(rc);
    return Record(sqlite::StepToEnd(s));
}

void TDictionaryFile::Close() {
    Rollback();  // an open transaction never outlives the connection half-done
    openCode_ = SQLITE_MISUSE;
    openMessage_ = sqlite3_errstr(SQLITE_MISUSE);
    insertWord_.reset();
    insertDescription_.reset();
    db_.reset();
    cacheGrown_ = false;
    wordsSinceCacheLook_ = 0;
}

}  // namespace tolvek
