#include "cli/terminal_sink.h"

#include <algorithm>

namespace tolvek {
namespace {
constexpr int kBarWidth = 30;
}

TerminalSink::TerminalSink(std::FILE* out, bool quiet, bool interactive)
    : out_(out),
      quiet_(quiet),
      interactive_(interactive),
      started_(std::chrono::steady_clock::now()),
      lastDraw_(started_) {}

TerminalSink::~TerminalSink() {
    ClearProgress();
}

void TerminalSink::Send(UiUpdate update) {
    if (quiet_) return;
    switch (update.kind) {
        case UiUpdate::Kind::Log: {
            ClearProgress();
            std::string text;
            text.reserve(update.text.size() + 1);
            for (std::size_t i = 0; i < update.text.size(); ++i) {
                if (update.text[i] == '\r' && i + 1 < update.text.size() &&
                    update.text[i + 1] == '\n')
                    continue;
                text.push_back(update.text[i]);
            }
            text.push_back('\n');
            std::fwrite(text.data(), 1, text.size(), out_);
            std::fflush(out_);
            break;
        }
        case UiUpdate::Kind::Progress:
            position_ = std::clamp(update.value, 0, 100);
            DrawProgress(false);
            break;
        case UiUpdate::Kind::Counter:
            counter_ = std::move(update.text);
            if (counter_.find('/') == std::string::npos) position_ = 0;
            ++counterUpdates_;
            DrawProgress(false);
            break;
        case UiUpdate::Kind::Button:
            if (update.value == 1) ClearProgress();
            break;
    }
}

void TerminalSink::DrawProgress(bool force) {
    if (!interactive_) return;
    const auto now = std::chrono::steady_clock::now();
    if (!force && now - lastDraw_ < std::chrono::milliseconds(100)) return;
    lastDraw_ = now;
    const double seconds = std::chrono::duration<double>(now - started_).count();
    const long long rate = seconds > 0 ? static_cast<long long>(counterUpdates_ / seconds) : 0;
    const int filled = position_ * kBarWidth / 100;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::fprintf(out_, "\r[%s] %3d%%  %s  %lld/с\x1b[K", bar.c_str(), position_, counter_.c_str(),
                 rate);
    std::fflush(out_);
    progressShown_ = true;
}

void TerminalSink::ClearProgress() {
    if (!progressShown_) return;
    std::fputs("\r\x1b[K", out_);
    std::fflush(out_);
    progressShown_ = false;
}

}  // namespace tolvek
