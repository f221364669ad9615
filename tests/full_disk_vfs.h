#pragma once

namespace tolvek::test {

// While alive, SQLite's default file system is one on which every write to a file opened with
// one of the flags in `openFlags` fails as on a full disk (SQLITE_OPEN_TEMP_JOURNAL: the files
// that the sorter spills to, in the temporary folder). Other files are written as usual. One at
// a time; it must outlive every connection opened while it is in place.
class FullDiskVfs {
  public:
    explicit FullDiskVfs(int openFlags);
    ~FullDiskVfs();
    FullDiskVfs(const FullDiskVfs&) = delete;
    FullDiskVfs& operator=(const FullDiskVfs&) = delete;

    // How many writes it has refused so far.
    int RefusedWrites() const;
};

}  // namespace tolvek::test
