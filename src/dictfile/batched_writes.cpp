#include "dictfile/batched_writes.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "dictfile/read_ahead.h"
#include "dictfile/sqlite_calls.h"

namespace tolvek::sqlite {
namespace {

constexpr const char* kName = "tolvek-batched-writes";

// SQLite allocates the file object at the size the file system declares; the file of the
// file system underneath is allocated separately, since which one that is is only known at the
// open, and so is its size.
struct BatchedFile {
    sqlite3_file base;
    sqlite3_file* real;
    char* batch;
    sqlite3_int64 start;  // where in the file the gathered bytes go
    int used;
    ReadAhead* ahead;  // the database and the sorter's temporary files
};

BatchedFile& Of(sqlite3_file* file) {
    return *reinterpret_cast<BatchedFile*>(file);
}

int Flush(BatchedFile& f) {
    if (f.used == 0) return SQLITE_OK;
    const int used = f.used;
    f.used = 0;
    return f.real->pMethods->xWrite(f.real, f.batch, used, f.start);
}

int Close(sqlite3_file* file) {
    BatchedFile& f = Of(file);
    const int flushed = Flush(f);
    const int closed = f.real->pMethods != nullptr ? f.real->pMethods->xClose(f.real) : SQLITE_OK;
    std::free(f.real);
    std::free(f.batch);
    delete f.ahead;
    return flushed != SQLITE_OK ? flushed : closed;
}

int Read(sqlite3_file* file, void* into, int amount, sqlite3_int64 offset) {
    BatchedFile& f = Of(file);
    // A window read ahead reaches past the bytes asked for.
    const sqlite3_int64 reach =
        f.ahead != nullptr ? std::max(amount, ReadAhead::kWindowBytes) : amount;
    if (f.used > 0 && offset < f.start + f.used && f.start < offset + reach) {
        const int rc = Flush(f);
        if (rc != SQLITE_OK) return rc;
    }
    if (f.ahead != nullptr) return f.ahead->Read(*f.real, into, amount, offset);
    return f.real->pMethods->xRead(f.real, into, amount, offset);
}

int Write(sqlite3_file* file, const void* bytes, int amount, sqlite3_int64 offset) {
    BatchedFile& f = Of(file);
    if (f.ahead != nullptr) f.ahead->Forget(offset, amount);
    const bool continues = f.used > 0 && offset == f.start + f.used;
    if (continues && f.used + amount <= kBatchBytes) {
        std::memcpy(f.batch + f.used, bytes, static_cast<std::size_t>(amount));
        f.used += amount;
        return SQLITE_OK;
    }
    const int rc = Flush(f);
    if (rc != SQLITE_OK) return rc;
    if (amount >= kBatchBytes) return f.real->pMethods->xWrite(f.real, bytes, amount, offset);
    std::memcpy(f.batch, bytes, static_cast<std::size_t>(amount));
    f.start = offset;
    f.used = amount;
    return SQLITE_OK;
}

// A call of the file underneath, made once what was gathered is written: everything that looks
// at the file's contents or lets others look (the size, a truncation, a sync, an unlock, file
// controls such as a size hint) sees every write.
template <auto Method, typename... Args>
int AfterFlush(sqlite3_file* file, Args... args) {
    BatchedFile& f = Of(file);
    const int rc = Flush(f);
    return rc != SQLITE_OK ? rc : (f.real->pMethods->*Method)(f.real, args...);
}

// Without a lock another connection may change the file, and what a window holds with it: a lock
// taken or given up starts the windows afresh (a rollback journal's writers wait for every reader
// to unlock).
int Lock(sqlite3_file* file, int level) {
    BatchedFile& f = Of(file);
    if (f.ahead != nullptr) f.ahead->Forget(0, -1);
    return f.real->pMethods->xLock(f.real, level);
}

int Unlock(sqlite3_file* file, int level) {
    BatchedFile& f = Of(file);
    if (f.ahead != nullptr) f.ahead->Forget(0, -1);
    return AfterFlush<&sqlite3_io_methods::xUnlock>(file, level);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    BatchedFile& f = Of(file);
    if (f.ahead != nullptr) f.ahead->Forget(size, -1);
    return AfterFlush<&sqlite3_io_methods::xTruncate>(file, size);
}

// A call of the file underneath that does not depend on what was written.
template <auto Method, typename... Args>
int Passed(sqlite3_file* file, Args... args) {
    BatchedFile& f = Of(file);
    return (f.real->pMethods->*Method)(f.real, args...);
}

// Version 1: no shared memory (no WAL) and no memory mapping, which would read past the
// gathered bytes.
const sqlite3_io_methods* Methods() {
    static const sqlite3_io_methods methods = [] {
        sqlite3_io_methods m{};
        m.iVersion = 1;
        m.xClose = &Close;
        m.xRead = &Read;
        m.xWrite = &Write;
        m.xTruncate = &Truncate;
        m.xSync = &AfterFlush<&sqlite3_io_methods::xSync, int>;
        m.xFileSize = &AfterFlush<&sqlite3_io_methods::xFileSize, sqlite3_int64*>;
        m.xLock = &Lock;
        m.xUnlock = &Unlock;
        m.xCheckReservedLock = &Passed<&sqlite3_io_methods::xCheckReservedLock, int*>;
        m.xFileControl = &AfterFlush<&sqlite3_io_methods::xFileControl, int, void*>;
        m.xSectorSize = &Passed<&sqlite3_io_methods::xSectorSize>;
        m.xDeviceCharacteristics = &Passed<&sqlite3_io_methods::xDeviceCharacteristics>;
        return m;
    }();
    return &methods;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    BatchedFile& f = Of(file);
    f.base.pMethods = nullptr;  // until the open succeeds, SQLite must not close it
    sqlite3_vfs* under = sqlite3_vfs_find(nullptr);
    f.real = static_cast<sqlite3_file*>(std::calloc(1, static_cast<std::size_t>(under->szOsFile)));
    f.batch = static_cast<char*>(std::malloc(kBatchBytes));
    f.start = 0;
    f.used = 0;
    // Without its windows a file is still read, one page at a time.
    constexpr int kReadAhead = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_TEMP_JOURNAL;
    f.ahead = (flags & kReadAhead) != 0 ? new (std::nothrow) ReadAhead : nullptr;
    if (f.real == nullptr || f.batch == nullptr) {
        std::free(f.real);
        std::free(f.batch);
        delete f.ahead;
        return SQLITE_NOMEM;
    }
    const int rc = under->xOpen(under, name, f.real, flags, outFlags);
    if (rc != SQLITE_OK) {
        if (f.real->pMethods != nullptr) f.real->pMethods->xClose(f.real);
        std::free(f.real);
        std::free(f.batch);
        delete f.ahead;
        return rc;
    }
    f.base.pMethods = Methods();
    return SQLITE_OK;
}

// The rest is the default file system's own.
template <auto Method, typename... Args>
auto ToDefault(sqlite3_vfs*, Args... args) {
    sqlite3_vfs* under = sqlite3_vfs_find(nullptr);
    return (under->*Method)(under, args...);
}

}  // namespace

const char* BatchedWritesVfs() {
    static const bool registered = [] {
        static sqlite3_vfs vfs{};
        const sqlite3_vfs* under = sqlite3_vfs_find(nullptr);
        vfs.iVersion = 1;
        vfs.szOsFile = static_cast<int>(sizeof(BatchedFile));
        vfs.mxPathname = under != nullptr ? under->mxPathname : 512;
        vfs.zName = kName;
        vfs.xOpen = &Open;
        vfs.xDelete = &ToDefault<&sqlite3_vfs::xDelete, const char*, int>;
        vfs.xAccess = &ToDefault<&sqlite3_vfs::xAccess, const char*, int, int*>;
        vfs.xFullPathname = &ToDefault<&sqlite3_vfs::xFullPathname, const char*, int, char*>;
        vfs.xDlOpen = &ToDefault<&sqlite3_vfs::xDlOpen, const char*>;
        vfs.xDlError = &ToDefault<&sqlite3_vfs::xDlError, int, char*>;
        vfs.xDlSym = &ToDefault<&sqlite3_vfs::xDlSym, void*, const char*>;
        vfs.xDlClose = &ToDefault<&sqlite3_vfs::xDlClose, void*>;
        vfs.xRandomness = &ToDefault<&sqlite3_vfs::xRandomness, int, char*>;
        vfs.xSleep = &ToDefault<&sqlite3_vfs::xSleep, int>;
        vfs.xCurrentTime = &ToDefault<&sqlite3_vfs::xCurrentTime, double*>;
        vfs.xGetLastError = &ToDefault<&sqlite3_vfs::xGetLastError, int, char*>;
        return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    }();
    return registered ? kName : nullptr;
}

}  // namespace tolvek::sqlite
