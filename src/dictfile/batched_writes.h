#pragma once

namespace tolvek::sqlite {

// The name of a file system for SQLite that stands in front of the default one (whichever is
// the default when a file is opened) and gathers writes that continue one another into one
// write of up to kBatchBytes. SQLite writes its pages one at a time, and a compile writes
// hundreds of thousands of them, each a system call (two under Windows' layer on wine: a seek
// and a write). What is gathered reaches the file before any read of it, any sync, size,
// truncation or unlock, a write elsewhere in the file, and the close; a write that fails then
// fails that call, so a failure surfaces in the same statement or at the latest at its commit.
// The database and the sorter's temporary files are also read through windows read ahead
// (ReadAhead), which a lock taken or given up starts afresh.
// Registered (not as the default) by the first call; returns the name to open files with.
const char* BatchedWritesVfs();

// Below 128 KiB: SQLite's Unix file system writes at most 17 bits' worth of bytes at a time.
inline constexpr int kBatchBytes = 64 * 1024;

}  // namespace tolvek::sqlite
