#include "platform/read_only_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/file_system.h"
#include "platform/platform_texts.h"

namespace tolvek {
namespace {

FileIdentity IdentityFrom(const struct stat& info) {
    return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::int64_t>(info.st_size),
            static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

}  // namespace

bool IdentityOf(std::string_view utf8Path, FileIdentity& identity) {
    struct stat info {};
    if (::stat(std::string(utf8Path).c_str(), &info) != 0) return false;
    identity = IdentityFrom(info);
    return true;
}

ReadOnlyFile::~ReadOnlyFile() {
    if (IsOpen()) ::close(static_cast<int>(handle_));
}

bool ReadOnlyFile::Open(std::string_view utf8Path, std::string& reason) {
    std::string ignored;
    Close(ignored);
    // Without O_NONBLOCK, opening a FIFO that no program writes to would wait for ever.
    const int fd = ::open(std::string(utf8Path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        reason = SystemErrorText(errno);
        return false;
    }
    struct stat info {};
    const int statError = ::fstat(fd, &info) == 0 ? 0 : errno;
    if (statError != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        if (statError != 0)
            reason = SystemErrorText(statError);
        else if (S_ISDIR(info.st_mode))
            reason = SystemErrorText(EISDIR);
        else
            reason = platformtext::kNotARegularFile;
        return false;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    handle_ = fd;
    identity_ = IdentityFrom(info);
    return true;
}

std::int64_t ReadOnlyFile::Read(void* into, std::size_t size, std::string& reason) {
    for (;;) {
        const ssize_t n = ::read(static_cast<int>(handle_), into, size);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        reason = SystemErrorText(errno);
        return -1;
    }
}

std::int64_t ReadOnlyFile::ReadAt(void* into, std::size_t size, std::int64_t offset,
                                  std::string& reason) {
    for (;;) {
        const ssize_t n = ::pread(static_cast<int>(handle_), into, size, offset);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        reason = SystemErrorText(errno);
        return -1;
    }
}

bool ReadOnlyFile::Seek(std::int64_t offset, std::string& reason) {
    if (::lseek(static_cast<int>(handle_), offset, SEEK_SET) == offset) return true;
    reason = SystemErrorText(errno);
    return false;
}

bool ReadOnlyFile::Close(std::string& reason) {
    if (!IsOpen()) return true;
    const int rc = ::close(static_cast<int>(handle_));
    handle_ = kClosed;
    if (rc == 0) return true;
    reason = SystemErrorText(errno);
    return false;
}

}  // namespace tolvek
