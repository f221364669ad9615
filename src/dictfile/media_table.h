#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "dictfile/sqlite_error.h"
#include "dictfile/sqlite_handles.h"
#include "dictfile/transaction.h"

namespace tolvek {

// The multimedia table of a complete compiled file, filled through a connection of its own in
// batches, each one transaction (a commit costs several fsyncs; one per file would be the
// whole of the work). A busy file (another process using it) is asked again after a wait of
// kBusyWait, and given up on at kMaxBusyAnswers busy answers in a row. Every operation returns
// SQLite's primary result code; ErrorCode and ErrorMessage describe the last failure.
class MediaTable {
  public:
    static constexpr int kMaxBusyAnswers = 8;
    static constexpr std::chrono::milliseconds kBusyWait{10};
    // How the table waits after a busy answer: sleeps, unless a test has a wait of its own.
    using BusyWait = std::function<void(std::chrono::milliseconds)>;
    void SetBusyWait(BusyWait wait) { busyWait_ = std::move(wait); }

    MediaTable() = default;
    ~MediaTable() { Close(); }
    MediaTable(const MediaTable&) = delete;
    MediaTable& operator=(const MediaTable&) = delete;

    // Opens the file for reading and writing, never creating it: a compiled file that has
    // vanished is reported, not made again empty.
    int Open(const std::filesystem::path& file);
    // The longest content the connection stores: SQLite refuses a longer one as too big.
    std::size_t LengthLimit() const;
    // Refuses a content above LengthLimit before it is read, as SQLite would refuse it.
    int RefuseTooBig();

    // Starts a batch. Its BEGIN takes no lock: a busy file answers the first Insert.
    int BeginBatch();
    // Whether a batch is open: begun, and neither committed nor rolled back (by SQLite
    // itself after a failed write either).
    bool InBatch() const { return batch_.Active(); }
    // One row carrying its file's bytes (NULL for none), bound in place: `bytes` stay unchanged
    // until it returns. Prepared on the first row, inside the busy retry: reading the schema is
    // refused as busy while another process holds the file exclusively.
    int Insert(long long wordId, std::string_view internalName, const void* bytes,
               std::size_t size);
    // Commits the open batch; on failure it stays open (Close rolls it back).
    int CommitBatch();
    // Rolls back a batch not committed, and closes the connection.
    void Close();

    int ErrorCode() const { return error_.Code(); }
    const std::string& ErrorMessage() const { return error_.Message(); }

  private:
    int TryInsert(long long wordId, std::string_view internalName, const void* bytes,
                  std::size_t size);
    // Runs `attempt` until it answers other than busy, at most kMaxBusyAnswers times.
    template <typename Attempt>
    int WithBusyRetry(Attempt attempt);

    sqlite::Connection db_;
    sqlite::Statement insert_;  // after db_: finalised before the connection closes
    sqlite::Transaction batch_;
    sqlite::LastError error_;
    BusyWait busyWait_ = [](std::chrono::milliseconds wait) { std::this_thread::sleep_for(wait); };
};

}  // namespace tolvek
