#pragma once

#include <atomic>
#include <cstdint>

namespace tolvek {

// How far a reading of the source has come, published by the reader as it reads and read by
// a front end on its own thread to show the progress of a pass that counts no entries ahead.
struct ReadProgress {
    std::atomic<std::int64_t> bytesRead{0};
    std::atomic<std::int64_t> fileSize{0};

    // 0 to 100; -1 for an empty file.
    int Percent() const {
        const std::int64_t size = fileSize.load(std::memory_order_relaxed);
        if (size <= 0) return -1;
        const std::int64_t read = bytesRead.load(std::memory_order_relaxed);
        return static_cast<int>((read >= size ? size : read) * 100 / size);
    }
};

}  // namespace tolvek
