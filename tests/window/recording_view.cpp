#include "recording_view.h"

#include <chrono>
#include <thread>

namespace tolvek::test {

std::string RecordingView::Text(window::ControlId field) {
    calls.push_back(std::string("Read ") + window::Describe(field).name);
    return texts[field];
}

int RecordingView::ChosenItem(window::ControlId list) {
    calls.push_back(std::string("Read ") + window::Describe(list).name);
    return chosenItem;
}

bool RecordingView::Checked(window::ControlId box) {
    calls.push_back(std::string("Read ") + window::Describe(box).name);
    return checked;
}

std::optional<window::ControlId> RecordingView::FocusedControl() {
    return focus;
}

void RecordingView::Focus(window::ControlId control) {
    calls.push_back(std::string("Focus ") + window::Describe(control).name);
    focus = control;
}

void RecordingView::ShowAbout(const std::string& about) {
    calls.push_back("ShowAbout " + about);
    texts[window::ControlId::Memo1] = about;
}

void RecordingView::ShowText(window::ControlId field, const std::string& text) {
    calls.push_back("ShowText " + std::string(window::Describe(field).name) + " " + text);
    texts[field] = text;
}

void RecordingView::ShowSource(const std::string& path) {
    calls.push_back("ShowSource " + path);
}

void RecordingView::EnableCompile(bool enabled) {
    calls.push_back(std::string("EnableCompile ") + (enabled ? "1" : "0"));
    compileEnabled = enabled;
    if (!enabled && focus == window::ControlId::Button2) focus = window::ControlId::Button3;
}

void RecordingView::AppendLog(const std::string& lines) {
    calls.push_back("AppendLog");
    log += lines;
    appends.push_back(lines);
}

void RecordingView::SetProgress(int position) {
    calls.push_back("SetProgress " + std::to_string(position));
    progress = position;
}

void RecordingView::SetCounter(const std::string& caption) {
    calls.push_back("SetCounter " + caption);
    counter = caption;
}

void RecordingView::ScheduleDrain(int delayMs) {
    drainDelayMs = delayMs;
}

void RecordingView::ShowError(const std::string& text) {
    calls.push_back("ShowError " + text);
    compileEnabledAtError = compileEnabled;
}

bool RecordingView::RunOneDrain(window::CompilerPresenter& presenter) {
    if (!drainDelayMs) return false;
    const int delay = *drainDelayMs;
    drainDelayMs.reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    presenter.Drain();
    return true;
}

bool RecordingView::RunDrains(window::CompilerPresenter& presenter, int timeoutMs) {
    return RunDrainsUntil(presenter, timeoutMs, [this] { return !drainDelayMs; });
}

}  // namespace tolvek::test
