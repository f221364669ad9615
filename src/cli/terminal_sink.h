#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "cli/progress_line.h"
#include "compile/ui_update.h"

namespace tolvek {

// Shows a run on stderr: log texts as the window shows them (CR LF becomes the terminal's
// line end), and on a terminal a progress line: the bar (in the words pass, the part of the
// source read), the pass, its counter and its entries per second, redrawn at most ten times
// a second so a million entries cost nothing to show. On a narrow console the bar shortens
// before the line would wrap. Quiet, it shows only warnings and
// error entries (and missing media files): no progress and no informational lines.
class TerminalSink : public UiUpdateSink {
  public:
    // The time the progress line's rate and redraws go by; tests bring their own.
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    // The terminal's width now (ConsoleColumns), asked at each redraw so that the line follows
    // a resize; without it the style's width holds.
    using Columns = std::function<int()>;

    TerminalSink(std::FILE* out, bool quiet, ProgressLineStyle style,
                 Clock clock = std::chrono::steady_clock::now, Columns columns = {});
    // `interactive`: a terminal that takes escape sequences and has no width to keep to.
    TerminalSink(std::FILE* out, bool quiet, bool interactive,
                 Clock clock = std::chrono::steady_clock::now)
        : TerminalSink(out, quiet, ProgressLineStyle{interactive, interactive, 0},
                       std::move(clock)) {}
    ~TerminalSink() override;
    void Send(UiUpdate&& update) override;
    // Findings about the source as "SOURCE:LINE: предупреждение: text", the lines editors jump
    // from, instead of their log entries. `shownSource`: the source as the user named it.
    void ShowFindingsAsDiagnostics(std::string shownSource) {
        diagnosticsSource_ = std::move(shownSource);
    }
    // Calls `lost` once, when a write has failed (the reader of a pipe gone, a full disk). With
    // SIGPIPE taken by a thread of its own, a write to a closed pipe only fails with EPIPE on
    // the writing thread and no signal ever comes: this is how the program learns that its log
    // is gone. Only a write can fail, so the updates that write nothing cost no check.
    void OnWriteFailed(std::function<void()> lost) { lost_ = std::move(lost); }

  private:
    void ShowLog(const std::string& text);
    void DrawProgress();
    void ClearProgress();
    void Write(const std::string& text);

    std::FILE* out_;
    bool quiet_;
    bool interactive_;
    Clock clock_;
    Columns columns_;
    UiUpdate::Pass pass_ = UiUpdate::Pass::None;
    bool finished_ = false;
    int position_ = 0;
    std::string counter_;
    bool progressShown_ = false;
    ProgressLine line_;
    std::shared_ptr<const ReadProgress> source_;
    std::chrono::steady_clock::time_point passStarted_;
    std::chrono::steady_clock::time_point lastDraw_;
    std::optional<std::string> diagnosticsSource_;
    std::function<void()> lost_;
    bool lostReported_ = false;
};

}  // namespace tolvek
