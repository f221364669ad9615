#include "window/update_queue.h"

#include <utility>

namespace tolvek::window {

void UpdateQueue::Send(UiUpdate&& update) {
    std::lock_guard lock(mutex_);
    if (closed_) return;
    std::ptrdiff_t* slot = nullptr;
    switch (update.kind) {
        case UiUpdate::Kind::Counter:
            slot = &counterSlot_;
            break;
        case UiUpdate::Kind::Progress:
            slot = &progressSlot_;
            break;
        case UiUpdate::Kind::Log:
        case UiUpdate::Kind::Button:
            counterSlot_ = progressSlot_ = -1;
            break;
    }
    if (slot != nullptr && *slot >= 0) {
        // The replaced update leaves with `update`, freed after the lock is released.
        std::swap(pending_[static_cast<std::size_t>(*slot)], update);
        return;
    }
    if (slot != nullptr) *slot = static_cast<std::ptrdiff_t>(pending_.size());
    pending_.push_back(std::move(update));
}

std::vector<UiUpdate> UpdateQueue::Take() {
    std::vector<UiUpdate> taken;
    std::lock_guard lock(mutex_);
    taken.swap(pending_);
    counterSlot_ = progressSlot_ = -1;
    return taken;
}

void UpdateQueue::Close() {
    std::vector<UiUpdate> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(pending_);
        counterSlot_ = progressSlot_ = -1;
    }
}

}  // namespace tolvek::window
