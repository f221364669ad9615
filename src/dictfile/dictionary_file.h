#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "dictfile/dictionary_properties.h"
#include "dictfile/row_batch.h"
#include "dictfile/sqlite_error.h"
#include "dictfile/sqlite_handles.h"
#include "dictfile/transaction.h"
#include "platform/local_date_time.h"

namespace tolvek {

// The compiled file open for writing during one run: one SQLite connection. Every operation
// returns SQLite's primary result code (0 on success) and neither logs nor ends the run;
// ErrorCode and ErrorMessage describe the last failure.
class TDictionaryFile {
  public:
    TDictionaryFile();
    ~TDictionaryFile() { Close(); }
    TDictionaryFile(const TDictionaryFile&) = delete;
    TDictionaryFile& operator=(const TDictionaryFile&) = delete;

    // Creates the file empty when missing, then opens it for reading and writing (falling
    // back to read-only when it cannot be written). An existing file is used as it is.
    int Open(const std::string& path);
    int CreateSchema(bool multimedia);
    int BeginTransaction();
    // Inside a transaction in which AddWord has stored words, first builds Word_index.
    int Commit();
    // Rolls back an open transaction; a no-op without one. Used when a run ends early.
    int Rollback();
    // Inside a transaction the first word drops Word_index, and Commit builds it once from
    // all the words: one sort instead of an index insert per word in source order.
    int AddWord(std::string_view word);
    // A word already in the form it is stored (StoredWord).
    int AddStoredWord(std::string_view stored);
    // A batch of RowBatch::kRows words in order, by one statement: all of them stored, or none
    // and the statement's result code.
    int AddWords(const RowBatch& words);
    int AddDescription(std::string_view definition);
    // A definition already in the form it is stored (StoredDescription).
    int AddStoredDescription(std::string_view stored);
    // A batch of RowBatch::kRows definitions in order, by one statement: all of them stored,
    // or none and the statement's result code.
    int AddDescriptions(const RowBatch& definitions);
    int WriteProperties(const DictionaryProperties& properties, bool containsMultimedia,
                        long long entryCount, const LocalDateTime& now);
    // Whether `word` (as a source gives it, made StoredWord here) is stored in `words`, by
    // Word_index: for the definitions pass, after the words are committed. A failed lookup is
    // no failure of the file: it gives false and its code, and ErrorCode() stays as it was.
    int HasWord(std::string_view word, bool& found);
    // Asked now and then during every statement, however long (the index that a COMMIT builds
    // from ten million words takes minutes): once it answers true the statement stops with
    // SQLITE_INTERRUPT and an open transaction is rolled back, so a run asked to stop does so
    // at once instead of at its next entry.
    void SetStopCheck(std::function<bool()> stop);
    int ErrorCode() const { return error_.Code(); }
    const std::string& ErrorMessage() const { return error_.Message(); }
    bool InTransaction() const;
    void Close();

  private:
    int Exec(std::string_view sql);
    int InsertText(sqlite::Statement& stmt, std::string_view sql, std::string_view text);
    // A batch of RowBatch::kRows by `stmt`, prepared from `sql`, the one-row insert, made to
    // take its rows.
    int InsertBatch(sqlite::Statement& stmt, std::string_view sql, const RowBatch& rows);
    int Record(int rc) { return error_.Record(db_.get(), rc); }
    // Before a word is stored: drops Word_index at the transaction's first word.
    int BeforeWord();
    int DeferWordIndex();
    void ForgetTransaction();
    void InstallStopCheck();

    sqlite::Connection db_;
    sqlite::Statement insertWord_;
    sqlite::Statement insertWords_;  // a full RowBatch
    sqlite::Statement insertDescriptions_;
    sqlite::Statement insertDescription_;
    sqlite::Statement findWord_;
    sqlite::Transaction transaction_;  // after db_: rolled back before the connection closes
    std::string value_;                // reused buffer for the transformed value
    std::string lookedUp_;             // HasWord's
    sqlite::LastError openError_;      // until Open succeeds, nothing can be written
    // For the open transaction: whether AddWord has tried to drop Word_index, and did.
    bool wordIndexLooked_ = false;
    bool wordIndexDropped_ = false;
    sqlite::LastError error_;
    std::function<bool()> stop_;
};

}  // namespace tolvek
