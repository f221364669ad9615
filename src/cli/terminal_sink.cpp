#include "cli/terminal_sink.h"

#include <algorithm>

#include "cli/terminal_text.h"
#include "compile/log_texts.h"

namespace tolvek {
namespace {

constexpr int kBarWidth = 30;
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

// Warnings and error entries begin with CR LF and their rule; a missing media file is a line
// of its own that the author must see too.
bool IsWarningOrError(const std::string& text) {
    return text.starts_with("\r\n-") || text.starts_with(logtext::MediaMissing(""));
}

const char* PassName(int pass) {
    static const char* const kNames[] = {"", "слова", "определения", "мультимедиа", ""};
    return kNames[pass];
}

}  // namespace

TerminalSink::TerminalSink(std::FILE* out, bool quiet, bool interactive)
    : out_(out), quiet_(quiet), interactive_(interactive && !quiet) {}

TerminalSink::~TerminalSink() {
    ClearProgress();
}

void TerminalSink::WatchSource(const std::filesystem::path& source) {
    source_.emplace(source);
}

void TerminalSink::Send(UiUpdate update) {
    switch (update.kind) {
        case UiUpdate::Kind::Log:
            if (update.text == logtext::kAddingWords ||
                update.text == logtext::kAddingDefinitions ||
                update.text == logtext::kAddingMultimedia) {
                pass_ = update.text == logtext::kAddingWords         ? Pass::Words
                        : update.text == logtext::kAddingDefinitions ? Pass::Definitions
                                                                     : Pass::Multimedia;
                passStarted_ = std::chrono::steady_clock::now();
                position_ = 0;
                counter_.clear();
            } else if (update.text == logtext::kAllDone) {
                pass_ = Pass::Finished;
            }
            if (!quiet_ || IsWarningOrError(update.text)) ShowLog(update.text);
            break;
        case UiUpdate::Kind::Progress:
            position_ = std::clamp(update.value, 0, 100);
            DrawProgress();
            break;
        case UiUpdate::Kind::Counter:
            counter_ = std::move(update.text);
            DrawProgress();
            break;
        case UiUpdate::Kind::Button:
            if (update.value == 1) ClearProgress();
            break;
    }
}

void TerminalSink::ShowLog(const std::string& logText) {
    ClearProgress();
    std::string text = WithTerminalLineEnds(logText);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}

void TerminalSink::DrawProgress() {
    // After "Всё готово." the run only resets the bar: nothing more to show.
    if (!interactive_ || pass_ == Pass::None || pass_ == Pass::Finished) return;
    const auto now = std::chrono::steady_clock::now();
    if (progressShown_ && now - lastDraw_ < kRedrawInterval) return;
    lastDraw_ = now;
    if (pass_ == Pass::Words && source_) position_ = std::max(0, source_->Percent());

    const int filled = position_ * kBarWidth / 100;
    std::string line = "\r[";
    line.append(static_cast<std::size_t>(filled), '#')
        .append(static_cast<std::size_t>(kBarWidth - filled), '.')
        .append("] ")
        .append(std::to_string(position_))
        .append(" %  ")
        .append(PassName(static_cast<int>(pass_)));
    if (!counter_.empty()) {
        const double seconds = std::chrono::duration<double>(now - passStarted_).count();
        const long long entries = std::atoll(counter_.c_str());
        line.append(" ").append(counter_);
        if (seconds > 0.2)
            line.append("  ")
                .append(std::to_string(static_cast<long long>(entries / seconds)))
                .append(" записей/с");
    }
    line.append("\x1b[K");
    std::fputs(line.c_str(), out_);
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
