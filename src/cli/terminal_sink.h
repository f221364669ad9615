#pragma once

#include <chrono>
#include <cstdio>
#include <string>

#include "compile/ui_update.h"

namespace tolvek {

// Shows a run on stderr: log texts as the window shows them (CR LF becomes the terminal's
// line end), and on a terminal a progress line with the counter and entries per second,
// redrawn at most ten times a second so a million entries cost nothing to show.
class TerminalSink : public UiUpdateSink {
  public:
    TerminalSink(std::FILE* out, bool quiet, bool interactive);
    ~TerminalSink() override;
    void Send(UiUpdate update) override;

  private:
    void DrawProgress(bool force);
    void ClearProgress();

    std::FILE* out_;
    bool quiet_;
    bool interactive_;
    int position_ = 0;
    std::string counter_;
    long long counterUpdates_ = 0;
    bool progressShown_ = false;
    std::chrono::steady_clock::time_point started_;
    std::chrono::steady_clock::time_point lastDraw_;
};

}  // namespace tolvek
