#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "formats/markup_byte_source.h"

namespace tolvek::test {

// Bytes from memory, handed out `piece` at a time, so that a reader meets every place a file's
// pieces can cut its text.
class BytePieces : public MarkupByteSource {
  public:
    BytePieces(std::string bytes, std::size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
    std::size_t Read(char* buffer, std::size_t capacity) override {
        const std::size_t n = std::min({capacity, piece_, bytes_.size() - next_});
        std::memcpy(buffer, bytes_.data() + next_, n);
        next_ += n;
        return n;
    }

  private:
    std::string bytes_;
    std::size_t piece_;
    std::size_t next_ = 0;
};

}  // namespace tolvek::test
