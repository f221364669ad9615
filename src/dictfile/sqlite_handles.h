#pragma once

#include <cstddef>
#include <memory>
#include <string>

// SQLite's own types, named without its header: the layers above this one hold handles and
// read result codes, and never call SQLite themselves.
struct sqlite3;
struct sqlite3_stmt;
struct sqlite3_blob;

namespace tolvek::sqlite {

// What every operation on a compiled file returns is SQLite's primary result code, so that a
// log shows the number SQLite's documentation lists; above this layer only success is told
// apart, by this name.
inline constexpr int kOk = 0;

// Initialises the SQLite library for the lifetime of the object and shuts it down at its
// end. Every connection must be closed before then; declare it before them.
class Library {
  public:
    Library();
    ~Library();
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
};

struct ConnectionCloser {
    void operator()(sqlite3* db) const;
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;

struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const;
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

struct BlobCloser {
    void operator()(sqlite3_blob* blob) const;
};
using Blob = std::unique_ptr<sqlite3_blob, BlobCloser>;

// The longest text or blob that a new connection stores (its SQLITE_LIMIT_LENGTH): SQLite
// refuses a longer value as too big.
std::size_t LengthLimit();

// The library's version, as "3.40.1".
std::string LibraryVersion();

}  // namespace tolvek::sqlite
