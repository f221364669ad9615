#pragma once

#include <cstdio>
#include <functional>

#include "compile/ui_update.h"

namespace tolvek {

// Passes a run's updates on to the sink that writes them to `stream`, and calls `lost` once
// when a write to the stream has failed (the reader of a pipe gone, a full disk). With SIGPIPE
// taken by a thread of its own, a write to a closed pipe only fails with EPIPE on the writing
// thread and no signal ever comes: this is how the program learns that its log is gone.
class WatchedLog : public UiUpdateSink {
  public:
    WatchedLog(UiUpdateSink& to, std::FILE* stream, std::function<void()> lost)
        : to_(to), stream_(stream), lost_(std::move(lost)) {}
    void Send(UiUpdate update) override;
    // Whether a write has failed, for what is written past the sink.
    bool Lost();

  private:
    UiUpdateSink& to_;
    std::FILE* stream_;
    std::function<void()> lost_;
    bool reported_ = false;
};

}  // namespace tolvek
