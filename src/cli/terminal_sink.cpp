#include "cli/terminal_sink.h"

#include "cli/cli_texts.h"

#include <algorithm>

#include "cli/terminal_text.h"
#include "compile/log_texts.h"

namespace tolvek {
namespace {

constexpr int kBarWidth = 30;
constexpr int kNarrowestBar = 10;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// What a quiet run still shows: the problems, a missing media file among them.
bool IsWarningOrError(UiUpdate::Meaning meaning) {
    return meaning == UiUpdate::Meaning::Warning || meaning == UiUpdate::Meaning::Error;
}

}  // namespace

TerminalSink::TerminalSink(std::FILE* out, bool quiet, ProgressLineStyle style, Clock clock,
                           Columns columns)
    : out_(out),
      quiet_(quiet),
      interactive_(style.drawn && !quiet),
      clock_(std::move(clock)),
      columns_(std::move(columns)),
      line_(style) {}

TerminalSink::~TerminalSink() {
    ClearProgress();
}

void TerminalSink::Send(UiUpdate&& update) {
    switch (update.kind) {
        case UiUpdate::Kind::Log:
            if (update.meaning == UiUpdate::Meaning::PassStarted) {
                pass_ = update.pass;
                source_ = update.source;
                passStarted_ = clock_();
                position_ = 0;
                counter_.clear();
            } else if (update.meaning == UiUpdate::Meaning::Finished) {
                finished_ = true;
            }
            if (quiet_ && !IsWarningOrError(update.meaning)) break;
            if (update.diagnostic && findings_ != Findings::Log) {
                const std::string shown = ShownFile(*update.diagnostic, shownSource_, sourcePath_);
                ShowLog(findings_ == Findings::Gnu
                            ? logtext::DiagnosticLine(*update.diagnostic, shown)
                            : DiagnosticJson(*update.diagnostic, shown));
            } else {
                ShowLog(update.text);
            }
            break;
        case UiUpdate::Kind::Progress:
            position_ = std::clamp(update.position, 0, 100);
            DrawProgress();
            break;
        case UiUpdate::Kind::Counter:
            counter_ = std::move(update.text);
            DrawProgress();
            break;
        case UiUpdate::Kind::Button:
            if (update.enabled) ClearProgress();
            break;
    }
}

void TerminalSink::ShowLog(const std::string& logText) {
    ClearProgress();
    std::string text = WithTerminalLineEnds(logText);
    text.push_back('\n');
    Write(text);
}

void TerminalSink::Write(const std::string& text) {
    const bool written = WriteText(out_, text) && std::fflush(out_) == 0 && !std::ferror(out_);
    if (written || lostReported_ || !lost_) return;
    lostReported_ = true;
    lost_();
}

void TerminalSink::DrawProgress() {
    // After "Всё готово." the run only resets the bar: nothing more to show.
    if (!interactive_ || pass_ == UiUpdate::Pass::None || finished_) return;
    const auto now = clock_();
    if (progressShown_ && now - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = now;
    // The words pass counts no entries ahead: the bar follows the bytes the reader has read.
    if (pass_ == UiUpdate::Pass::Words && source_) position_ = std::max(0, source_->Percent());

    std::string tail =
        "] " + std::to_string(position_) + " %  " + clitext::PassName(static_cast<int>(pass_));
    if (!counter_.empty()) {
        const double seconds = std::chrono::duration<double>(now - passStarted_).count();
        const long long entries = std::atoll(counter_.c_str());
        tail.append(" ").append(counter_);
        if (seconds > 0.2)
            tail.append("  ")
                .append(std::to_string(static_cast<long long>(entries / seconds)))
                .append(clitext::kEntriesPerSecond);
    }
    // A narrow console shortens the bar first; ProgressLine cuts what still does not fit.
    if (columns_) line_.Fit(columns_());
    const std::size_t room = line_.Room();
    const std::size_t used = Characters(tail) + 1;
    const int width = room >= used + kBarWidth       ? kBarWidth
                      : room >= used + kNarrowestBar ? static_cast<int>(room - used)
                                                     : kNarrowestBar;
    const int filled = position_ * width / 100;
    std::string line = "[";
    line.append(static_cast<std::size_t>(filled), '#')
        .append(static_cast<std::size_t>(width - filled), '.')
        .append(tail);
    Write(line_.Draw(line));
    progressShown_ = true;
}

void TerminalSink::ClearProgress() {
    if (!progressShown_) return;
    Write(line_.Clear());
    progressShown_ = false;
}

}  // namespace tolvek
