#pragma once

#include <atomic>

namespace tolvek {

// Asks a run, from any thread, to stop at its next entry: the run then releases the file as
// SQLite leaves it after a rollback and removes it, instead of having it removed under an
// open connection.
class CancelRequest {
  public:
    void Request() { requested_.store(true, std::memory_order_relaxed); }
    bool Requested() const { return requested_.load(std::memory_order_relaxed); }

  private:
    std::atomic<bool> requested_{false};
};

}  // namespace tolvek
