#pragma once

#include <string>
#include <string_view>

namespace tolvek::fuzz {

// The fuzzer's input as a file that lives in memory only (memfd), opened by its /proc path
// like any other file, and closed with the object.
class MemoryFile {
  public:
    explicit MemoryFile(std::string_view bytes);
    ~MemoryFile();
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    const std::string& path() const { return path_; }

  private:
    int fd_ = -1;
    std::string path_;
};

}  // namespace tolvek::fuzz
