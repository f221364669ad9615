#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "compile/cancel_request.h"

namespace tolvek {

// Interrupts (Ctrl-C, SIGTERM, the terminal or console closed, a closed pipe on the output),
// taken on a thread of their own instead of at whatever point the process happens to be.
// While a compile runs, an interrupt asks it to stop at its next entry; the run then closes
// its file, and EndInterrupted() removes the unfinished file and its journal, says so on
// stderr and ends the process with the interrupt's status (130 for SIGINT, 143 for SIGTERM,
// 129 for SIGHUP, 141 for SIGPIPE). A run that does not stop within a few seconds, or an
// interrupt outside a compile, ends the process from the interrupt's thread the same way.
// Construct it before any other thread starts.
class InterruptGuard {
  public:
    InterruptGuard();
    InterruptGuard(const InterruptGuard&) = delete;
    InterruptGuard& operator=(const InterruptGuard&) = delete;

    // Replaces the files removed on an interrupt; an empty list removes nothing. They are
    // removed last first, so a folder listed before the files made in it goes after them.
    void RemoveOnInterrupt(std::vector<std::filesystem::path> files);
    // One more file (or empty folder) to remove on an interrupt.
    void AlsoRemoveOnInterrupt(std::filesystem::path file);
    // The run an interrupt asks to stop; nullptr when none runs.
    void CancelOnInterrupt(CancelRequest* run);
    // A write to the log or the output failed: taken as an interrupt (OutputLostInterrupt),
    // which asks the run under way to stop; the caller, on the run's thread, then ends the
    // process through EndInterrupted.
    void OutputLost();
    // Whether an interrupt has come.
    bool Interrupted() const;
    // After an interrupt: removes the files, says so and ends the process.
    [[noreturn]] void EndInterrupted(bool runRemovedItsFile);
    // Runs `step` (putting the finished file in place) with interrupts held off, so that it is
    // done whole or not at all, then forgets the files to remove. Returns what `step` returns.
    // After an interrupt `step` is not run: the process ends as EndInterrupted ends it.
    bool Finish(const std::function<bool()>& step);
};

}  // namespace tolvek
