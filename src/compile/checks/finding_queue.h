#pragma once

#include <atomic>
#include <mutex>
#include <vector>

#include "compile/source_finding.h"

namespace tolvek {

// Hands the source check's findings over from the thread that reads the lines to the thread
// that logs them.
class FindingQueue {
  public:
    void Publish(SourceFinding finding);
    // Cheap test for the reporting thread before it takes anything.
    bool HasPending() const { return pending_.load(std::memory_order_acquire); }
    // Moves the findings so far whose line is at most `upToLine` into `out`, in the order they
    // came.
    void Take(long long upToLine, std::vector<SourceFinding>& out);

  private:
    std::mutex mutex_;
    std::vector<SourceFinding> findings_;  // not yet taken
    std::atomic<bool> pending_{false};
};

}  // namespace tolvek
