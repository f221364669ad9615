#pragma once

#include <filesystem>
#include <functional>
#include <vector>

namespace tolvek {

// SIGINT and SIGTERM, taken on a thread of their own instead of at whatever point the
// process happens to be: the files registered for removal are removed (a compile's unfinished
// file and its journal), a line on stderr says so, and the process ends with 128 + the
// signal's number (130, 143). Construct it before any other thread starts, so that every
// thread inherits the blocked signals.
class InterruptGuard {
  public:
    InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // Replaces the files removed on an interrupt; an empty list removes nothing.
    void RemoveOnInterrupt(std::vector<std::filesystem::path> files);
    // Runs `step` (putting the finished file in place) with interrupts held off, so that it is
    // done whole or not at all, then forgets the files to remove. Returns what `step` returns.
    bool Finish(const std::function<bool()>& step);
};

}  // namespace tolvek
