#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

#include "compile/ui_update.h"

namespace tolvek::window {

// Carries a run's updates from the worker's thread to the window's thread. The worker only
// appends under a short lock and never waits for the window; the window takes everything
// queued so far in one go, on a timer, so a million entries cost a few dozen wake-ups a second
// instead of three million queued events.
//
// While they wait, consecutive counter and progress updates (those between two log or button
// updates) are merged: only the last caption and the last position of such a stretch would
// ever be painted, and merging keeps the queue short however far the window falls behind.
// Log and button updates are kept, in their order.
class UpdateQueue : public UiUpdateSink {
  public:
    // Worker's thread. After Close() the update is dropped.
    void Send(UiUpdate&& update) override;

    // Window's thread: everything sent since the last call, in order.
    std::vector<UiUpdate> Take();

    // The window is gone: from now on nothing is kept, and what is waiting is dropped.
    void Close();

  private:
    std::mutex mutex_;
    std::vector<UiUpdate> pending_;
    // Where in `pending_` the current stretch keeps its counter and progress update, if any.
    std::ptrdiff_t counterSlot_ = -1;
    std::ptrdiff_t progressSlot_ = -1;
    bool closed_ = false;
};

}  // namespace tolvek::window
