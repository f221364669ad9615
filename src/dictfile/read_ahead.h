#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "dictfile/sqlite_calls.h"

namespace tolvek::sqlite {

// Serves small reads that move onward through a few places of a file at once from windows read
// ahead of them. Building the words index reads the words table back in order, and SQLite's
// sorter merges up to 16 of its sorted runs, each read a page at a time from its temporary file:
// one system call per 4 KiB page (two under Windows' layer on wine: a seek and a read); a window
// takes one per 64 KiB.
// The windows hold what the file held when they were read: the owner forgets every byte it
// writes or truncates away (Forget), before that reaches the file.
class ReadAhead {
  public:
    static constexpr int kWindows = 16;
    static constexpr int kWindowBytes = 64 * 1024;

    // As `file`'s xRead: a window that holds the bytes serves them; otherwise the least recently
    // used window is read from `offset` on. A read that reaches the file's end, one larger than a
    // window, or one whose window cannot be read goes to the file as it is, so its short read
    // or error is the file's own.
    int Read(sqlite3_file& file, void* into, int amount, sqlite3_int64 offset);

    // The file's bytes from `offset` on, `amount` of them (or all, when negative), are about to
    // change or go.
    void Forget(sqlite3_int64 offset, sqlite3_int64 amount);

  private:
    struct Window {
        sqlite3_int64 start = -1;  // none held
        int length = 0;
        std::uint64_t lastUse = 0;
        std::unique_ptr<char[]> bytes;  // allocated at its first read
    };
    Window& LeastRecentlyUsed();

    std::array<Window, kWindows> windows_;
    std::uint64_t uses_ = 0;
};

}  // namespace tolvek::sqlite
