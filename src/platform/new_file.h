#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "platform/output_file.h"

namespace tolvek {

// A file this program makes and fills. Create makes it only where nothing has the name yet, a
// link (even a dangling one) included, in one step: what is written never goes through a
// name that something else put there. The destructor closes it.
class NewFile {
  public:
    NewFile() = default;
    ~NewFile() { Close(); }
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    CreateResult Create(const std::filesystem::path& path, std::string& reason);
    // Writes all the bytes; false with the system's reason when it cannot.
    bool Write(const void* bytes, std::size_t size, std::string& reason);
    // Closes the file; false with the reason when the system reports a failed write then.
    bool Close(std::string& reason);
    void Close() {
        std::string unused;
        Close(unused);
    }

  private:
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace tolvek
