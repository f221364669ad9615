#include "platform/media_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/file_system.h"

namespace tolvek {
namespace {

// Closes the descriptor on every way out of a load.
class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

}  // namespace

MediaBuffer::Result MediaBuffer::Load(const std::filesystem::path& path, std::size_t maxBytes,
                                      std::string& error) {
    size_ = 0;
    const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0) {
        error = SystemErrorText(errno);
        return Result::Failed;
    }
    if (S_ISDIR(info.st_mode)) {
        error = SystemErrorText(EISDIR);
        return Result::Failed;
    }
    const auto wanted = static_cast<std::size_t>(info.st_size);
    if (wanted > maxBytes) {
        // Refused before reading: a file too large to store is never loaded into memory.
        refusedSize_ = wanted;
        return Result::TooLarge;
    }
    if (wanted > capacity_) {
        // The old contents are not needed: drop them first, so growing never holds two
        // large buffers at once.
        bytes_.reset();
        capacity_ = 0;
        bytes_.reset(new (std::nothrow) std::byte[wanted]);
        if (!bytes_) {
            error = SystemErrorText(ENOMEM);
            return Result::Failed;
        }
        capacity_ = wanted;
    }
    // The file is read as it was when its size was taken; a file that shrinks meanwhile
    // gives what it still holds, one that grows gives its first `wanted` bytes.
    std::size_t done = 0;
    while (done < wanted) {
        const ssize_t n = ::read(file.get(), bytes_.get() + done, wanted - done);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = SystemErrorText(errno);
            return Result::Failed;
        }
        done += static_cast<std::size_t>(n);
    }
    size_ = done;
    return Result::Loaded;
}

}  // namespace tolvek
