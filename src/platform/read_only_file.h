#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvek {

// What tells one file on disk from another, and a file from itself after a change: the volume
// and the file's number on it (device and inode), its size and its last write time.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;  // in the system's own unit; only compared
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file a path names now; false when there is none (or it cannot be read).
bool IdentityOf(std::string_view utf8Path, FileIdentity& identity);

// A disk file open for reading, with other programs allowed to read it too but (where the
// system can refuse them, as Windows does) not to write it while it is open. Only a regular
// disk file opens: a folder, a pipe or a device is refused, since a source must give the same
// bytes at every reading. Opening never waits, not even on a FIFO without a writer.
class ReadOnlyFile {
  public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // On failure `reason` is the system's text, or says what kind of file was refused.
    bool Open(std::string_view utf8Path, std::string& reason);
    bool IsOpen() const { return handle_ != kClosed; }
    // As it was when the file was opened.
    const FileIdentity& Identity() const { return identity_; }

    // Reads up to `size` bytes from the current position: the count, 0 at the end of the
    // file, -1 with the reason on failure.
    std::int64_t Read(void* into, std::size_t size, std::string& reason);
    // The same at `offset`, leaving the current position where it was.
    std::int64_t ReadAt(void* into, std::size_t size, std::int64_t offset, std::string& reason);
    bool Seek(std::int64_t offset, std::string& reason);
    // False with the reason when the system reports an error on closing.
    bool Close(std::string& reason);

  private:
    static constexpr std::intptr_t kClosed = -1;
    std::intptr_t handle_ = kClosed;  // a descriptor, or a HANDLE
    FileIdentity identity_;
};

}  // namespace tolvek
