#include "platform/new_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_system.h"

namespace tolvek {

CreateResult NewFile::Create(const std::filesystem::path& path, std::string& reason) {
    Close();
    // O_EXCL never follows a link; O_NOFOLLOW says so once more for systems that differ.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ >= 0) return CreateResult::Created;
    reason = SystemErrorText(errno);
    return errno == EEXIST ? CreateResult::Exists : CreateResult::Failed;
}

bool NewFile::Write(const void* bytes, std::size_t size, std::string& reason) {
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const ssize_t written = ::write(fd_, next, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            reason = SystemErrorText(written < 0 ? errno : ENOSPC);
            return false;
        }
        next += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool NewFile::Close(std::string& reason) {
    if (fd_ < 0) return true;
    const int rc = ::close(fd_);
    fd_ = -1;
    if (rc == 0) return true;
    reason = SystemErrorText(errno);
    return false;
}

}  // namespace tolvek
