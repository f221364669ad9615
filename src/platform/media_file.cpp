#include "platform/media_file.h"

#include <cerrno>
#include <new>

#include "platform/file_system.h"
#include "platform/path_text.h"
#include "platform/read_only_file.h"

namespace tolvek {

bool MediaBuffer::Reserve(std::size_t size, std::string& error) {
    size_ = 0;
    if (size > capacity_) {
        // The old contents are not needed: drop them first, so growing never holds two
        // large buffers at once.
        bytes_.reset();
        capacity_ = 0;
        bytes_.reset(new (std::nothrow) std::byte[size]);
        if (!bytes_) {
            error = SystemErrorText(ENOMEM);
            return false;
        }
        capacity_ = size;
    }
    return true;
}

MediaBuffer::Result MediaBuffer::Load(const std::filesystem::path& path, std::size_t maxBytes,
                                      std::string& error) {
    size_ = 0;
    ReadOnlyFile file;
    if (!file.Open(PathToUtf8(path), error)) return Result::Failed;
    const auto wanted = static_cast<std::size_t>(file.Identity().size);
    if (wanted > maxBytes) {
        // Refused before reading: a file too large to store is never loaded into memory.
        refusedSize_ = wanted;
        return Result::TooLarge;
    }
    if (!Reserve(wanted, error)) return Result::Failed;
    // The file is read as it was when its size was taken; a file that shrinks meanwhile
    // gives what it still holds, one that grows gives its first `wanted` bytes.
    std::size_t done = 0;
    while (done < wanted) {
        const std::int64_t n = file.Read(bytes_.get() + done, wanted - done, error);
        if (n == 0) break;
        if (n < 0) return Result::Failed;
        done += static_cast<std::size_t>(n);
    }
    size_ = done;
    return Result::Loaded;
}

}  // namespace tolvek
