#pragma once

#include <sys/types.h>

#include <filesystem>

namespace tolvek {

// How far this process has read a file: the offset of the descriptor it holds open on it, as
// /proc/self/fdinfo tells it. The compile's words pass reports only entries, so this is what
// shows its progress. Cheap enough to ask ten times a second.
class SourceReadPosition {
  public:
    explicit SourceReadPosition(const std::filesystem::path& file);
    // The part read, 0 to 100; -1 when no descriptor is open on the file or it is empty.
    int Percent();

  private:
    bool IsTheFile(int fd) const;

    dev_t device_ = 0;
    ino_t inode_ = 0;
    long long size_ = 0;
    int fd_ = -1;
};

}  // namespace tolvek
