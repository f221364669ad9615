#include "dictfile/dictionary_file.h"

#include "dictfile/batched_writes.h"
#include "dictfile/dictionary_file_name.h"
#include "dictfile/schema.h"
#include "dictfile/sqlite_calls.h"
#include "dictfile/stored_values.h"

namespace tolvek {

TDictionaryFile::TDictionaryFile() {
    openError_.Refuse(SQLITE_MISUSE);
}

int TDictionaryFile::Open(const std::string& path) {
    Close();
    // One open with both flags creates a missing file and never truncates an existing one.
    // Only the run's thread uses the connection, so it needs no mutex of its own. Its pages,
    // and the sorter's runs in temporary files, are written in batches.
    Record(sqlite::Open(path.c_str(),
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, db_,
                        sqlite::BatchedWritesVfs()));
    openError_.Repeat(error_);
    InstallStopCheck();
    return openError_.Code();
}

void TDictionaryFile::SetStopCheck(std::function<bool()> stop) {
    stop_ = std::move(stop);
    InstallStopCheck();
}

void TDictionaryFile::InstallStopCheck() {
    if (!db_) return;
    // Every few thousand virtual machine steps: a sorter step or an insert is a few dozen, so
    // a check costs nothing next to the work between two.
    constexpr int kStepsBetweenChecks = 4096;
    const auto check = [](void* self) {
        const auto& stop = static_cast<TDictionaryFile*>(self)->stop_;
        return stop && stop() ? 1 : 0;
    };
    sqlite3_progress_handler(db_.get(), stop_ ? kStepsBetweenChecks : 0, stop_ ? +check : nullptr,
                             this);
}

int TDictionaryFile::Exec(std::string_view sql) {
    if (!db_) return Record(SQLITE_MISUSE);
    return Record(sqlite::Exec(db_.get(), sql));
}

int TDictionaryFile::CreateSchema(bool multimedia) {
    // After a failed open the script cannot run; it fails with the open's code and message,
    // which say why the file could not be opened.
    if (openError_.Code() != SQLITE_OK) return error_.Repeat(openError_);
    std::string script;
    script.append(schema::kEncoding)
        .append(schema::kWords)
        .append(schema::kWordIndex)
        .append(schema::kDescriptions);
    if (multimedia) script.append(schema::kMultimedia).append(schema::kMultimediaIndex);
    return Exec(script);
}

int TDictionaryFile::BeginTransaction() {
    if (!db_) return Record(SQLITE_MISUSE);
    return Record(transaction_.Begin(db_.get()));
}

int TDictionaryFile::Commit() {
    insertWord_.reset();  // a pass's statements are not needed after its transaction
    insertWords_.reset();
    insertDescription_.reset();
    insertDescriptions_.reset();
    int rc = SQLITE_OK;
    if (wordIndexDropped_ && InTransaction()) {
        // On failure the transaction stays open, and its rollback brings the empty index back.
        rc = Exec(schema::kWordIndex);
        if (rc == SQLITE_OK) wordIndexDropped_ = false;
    }
    // Without a transaction of its own, SQLite's answer to a COMMIT says what is wrong.
    if (rc == SQLITE_OK)
        rc = transaction_.Begun() ? Record(transaction_.Commit()) : Exec(schema::kCommit);
    if (!InTransaction()) ForgetTransaction();
    return rc;
}

int TDictionaryFile::Rollback() {
    int rc = SQLITE_OK;
    if (InTransaction()) {
        insertWord_.reset();
        insertWords_.reset();
        insertDescription_.reset();
        insertDescriptions_.reset();
        rc = Record(transaction_.Rollback());
    }
    ForgetTransaction();
    return rc;
}

void TDictionaryFile::ForgetTransaction() {
    transaction_.Rollback();  // a no-op unless something of it is still open
    wordIndexLooked_ = false;
    wordIndexDropped_ = false;
}

bool TDictionaryFile::InTransaction() const {
    return transaction_.Active();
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
    return AddStoredWord(value_);
}

int TDictionaryFile::AddStoredWord(std::string_view stored) {
    const int rc = BeforeWord();
    if (rc != SQLITE_OK) return rc;
    return InsertText(insertWord_, schema::kInsertWord, stored);
}

int TDictionaryFile::AddWords(const RowBatch& words) {
    const int rc = BeforeWord();
    if (rc != SQLITE_OK) return rc;
    return InsertBatch(insertWords_, schema::kInsertWord, words);
}

int TDictionaryFile::InsertBatch(sqlite::Statement& stmt, std::string_view sql,
                                 const RowBatch& rows) {
    if (!db_ || rows.Size() != RowBatch::kRows) return Record(SQLITE_MISUSE);
    int rc = SQLITE_OK;
    if (!stmt) {
        // "VALUES (?1);" becomes "VALUES (?1),(?2),…;".
        std::string batchSql(sql.substr(0, sql.size() - 1));
        for (std::size_t i = 2; i <= RowBatch::kRows; ++i)
            batchSql.append(",(?").append(std::to_string(i)).append(")");
        batchSql.push_back(';');
        rc = sqlite::Prepare(db_.get(), batchSql, stmt);
        if (rc != SQLITE_OK) return Record(rc);
    }
    for (std::size_t i = 0; i < rows.Size() && rc == SQLITE_OK; ++i)
        rc = sqlite::BindText(stmt.get(), static_cast<int>(i + 1), rows.Stored(i));
    if (rc == SQLITE_OK) rc = sqlite::StepToEnd(stmt.get());
    sqlite3_clear_bindings(stmt.get());
    return Record(rc);
}

int TDictionaryFile::BeforeWord() {
    if (wordIndexLooked_) return SQLITE_OK;
    const int rc = DeferWordIndex();
    // A drop that failed inside the transaction leaves the index to be maintained word by
    // word, and the file is the same; one that ended the transaction is this word's failure.
    return rc != SQLITE_OK && !InTransaction() ? Record(rc) : SQLITE_OK;
}

// Inserting into Word_index in source order costs a descent of the index B-tree per word, and
// for an unsorted source a page of the index read back from the file for nearly every word once
// the index outgrows the page cache. Built by Commit from the stored words, it costs one sort,
// which spills to SQLite's temporary files with bounded memory. Dropped and created again inside
// one transaction, the index is either as the schema script made it or complete.
int TDictionaryFile::DeferWordIndex() {
    // Outside a transaction each word commits on its own, and the index has to follow it.
    if (!InTransaction()) return SQLITE_OK;
    wordIndexLooked_ = true;
    const int rc = sqlite::Exec(db_.get(), schema::kDropWordIndex);
    wordIndexDropped_ = rc == SQLITE_OK;
    return rc;
}

int TDictionaryFile::AddDescription(std::string_view definition) {
    // Bound as it is when nothing changes: the caller's bytes outlive the insert.
    return AddStoredDescription(StoredDescriptionView(definition, value_));
}

int TDictionaryFile::AddStoredDescription(std::string_view stored) {
    return InsertText(insertDescription_, schema::kInsertDescription, stored);
}

int TDictionaryFile::AddDescriptions(const RowBatch& definitions) {
    return InsertBatch(insertDescriptions_, schema::kInsertDescription, definitions);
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

int TDictionaryFile::HasWord(std::string_view word, bool& found) {
    found = false;
    if (!db_) return SQLITE_MISUSE;
    if (!findWord_) {
        constexpr std::string_view kFindWord = "SELECT 1 FROM words WHERE word = ?1 LIMIT 1;";
        const int rc = sqlite::Prepare(db_.get(), kFindWord, findWord_);
        if (rc != SQLITE_OK) return rc;
    }
    StoredWord(word, lookedUp_);
    int rc = sqlite::BindText(findWord_.get(), 1, lookedUp_);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(findWord_.get()) & 0xFF;
        found = rc == SQLITE_ROW;
        if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_reset(findWord_.get());
    sqlite3_clear_bindings(findWord_.get());
    return rc;
}

void TDictionaryFile::Close() {
    Rollback();  // an open transaction never outlives the connection half-done
    openError_.Refuse(SQLITE_MISUSE);
    insertWord_.reset();
    insertDescription_.reset();
    findWord_.reset();
    db_.reset();
}

}  // namespace tolvek
