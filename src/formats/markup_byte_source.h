#pragma once

#include <cstddef>

namespace tolvek {

// A file's bytes, a piece at a time: a plain file, a .dz, a buffer. The readers of the formats
// take their bytes through it, so they hold no file and know no system.
class MarkupByteSource {
  public:
    virtual ~MarkupByteSource() = default;
    // Up to `capacity` bytes into `buffer`; 0 at the end. A source that fails says so to its
    // owner its own way and returns 0: the reading ends there.
    virtual std::size_t Read(char* buffer, std::size_t capacity) = 0;
};

}  // namespace tolvek
