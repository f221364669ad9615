#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace tolvek {

// The bytes of one media file. One buffer serves a whole run: it grows to the largest file
// loaded and is reused, so storing a file costs one read and no further copy.
class MediaBuffer {
  public:
    enum class Result {
        Loaded,
        TooLarge,  // the file holds more than the bytes allowed; nothing was read
        Failed,    // the file could not be opened or read; the system's reason is given
    };

    const std::byte* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    // The size of the file behind the last TooLarge.
    std::size_t refusedSize() const { return refusedSize_; }

    // Replaces the contents with the whole file at `path`, when it holds at most `maxBytes`.
    // Unless the result is Loaded the buffer is empty.
    Result Load(const std::filesystem::path& path, std::size_t maxBytes, std::string& error);

    // For bytes that come from elsewhere than a file of their own (an archive's member): room
    // for `size` of them at Room(), which the caller fills and then keeps; false with the reason
    // when memory runs out.
    bool Reserve(std::size_t size, std::string& error);
    std::byte* Room() { return bytes_.get(); }
    void Keep(std::size_t size) { size_ = size; }
    // Says that `size` bytes were refused as too large, as Load does.
    void Refuse(std::size_t size) {
        size_ = 0;
        refusedSize_ = size;
    }

  private:
    std::unique_ptr<std::byte[]> bytes_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
    std::size_t refusedSize_ = 0;
};

}  // namespace tolvek
