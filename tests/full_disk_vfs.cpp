#include "full_disk_vfs.h"

#include <sqlite3.h>

namespace tolvek::test {
namespace {

// The system's own file system, and a copy of it whose open hands out files with a refusing
// write. The files keep the system's layout: only their method table is swapped.
sqlite3_vfs* systemVfs = nullptr;
sqlite3_vfs fullVfs;
sqlite3_io_methods refusingMethods;
int refusedFlags = 0;
int refused = 0;

int RefuseWrite(sqlite3_file*, const void*, int, sqlite3_int64) {
    ++refused;
    return SQLITE_FULL;
}

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    const int rc = systemVfs->xOpen(systemVfs, name, file, flags, outFlags);
    if (rc == SQLITE_OK && (flags & refusedFlags) != 0 && file->pMethods != nullptr) {
        refusingMethods = *file->pMethods;
        refusingMethods.xWrite = RefuseWrite;
        file->pMethods = &refusingMethods;
    }
    return rc;
}

}  // namespace

FullDiskVfs::FullDiskVfs(int openFlags) {
    systemVfs = sqlite3_vfs_find(nullptr);
    fullVfs = *systemVfs;
    fullVfs.zName = "tolvek-full-disk";
    fullVfs.xOpen = Open;
    refusedFlags = openFlags;
    refused = 0;
    sqlite3_vfs_register(&fullVfs, 1);
}

FullDiskVfs::~FullDiskVfs() {
    sqlite3_vfs_unregister(&fullVfs);
    // Unregistering the default leaves the next one in the list as default; make it the
    // system's again.
    sqlite3_vfs_register(systemVfs, 1);
}

int FullDiskVfs::RefusedWrites() const {
    return refused;
}

}  // namespace tolvek::test
