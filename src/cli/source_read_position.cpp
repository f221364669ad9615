#include "cli/source_read_position.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <system_error>

namespace tolvek {

SourceReadPosition::SourceReadPosition(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return;
    device_ = info.st_dev;
    inode_ = info.st_ino;
    size_ = info.st_size;
}

bool SourceReadPosition::IsTheFile(int fd) const {
    struct stat info {};
    return fd >= 0 && ::fstat(fd, &info) == 0 && info.st_dev == device_ && info.st_ino == inode_;
}

int SourceReadPosition::Percent() {
    if (size_ <= 0) return -1;
    if (!IsTheFile(fd_)) {
        // Each pass opens the source anew, so the descriptor is looked for again.
        fd_ = -1;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
            const int fd = std::atoi(entry.path().filename().c_str());
            if (IsTheFile(fd)) {
                fd_ = fd;
                break;
            }
        }
        if (fd_ < 0) return -1;
    }
    std::ifstream info("/proc/self/fdinfo/" + std::to_string(fd_));
    std::string key;
    long long position = -1;
    while (info >> key)
        if (key == "pos:" && info >> position) break;
    if (position < 0) return -1;
    return static_cast<int>(std::min<long long>(100, position * 100 / size_));
}

}  // namespace tolvek
