#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "window/compiler_presenter.h"
#include "window/compiler_view.h"

namespace tolvek::test {

// A window that keeps everything the presenter does to it, in order, and whose fields a test
// fills in. Its drains run only when the test says so, as a window's event loop would run them.
class RecordingView : public window::CompilerView {
  public:
    // One line per call: its name and what it was given ("EnableCompile 0", "SetCounter 3/3",
    // "Read Edit2" for any of the three reads).
    std::vector<std::string> calls;
    // What the fields hold: the edits' and memos' texts by control, the drop-down list's chosen
    // item, the check box.
    std::map<window::ControlId, std::string> texts;
    int chosenItem = 0;
    bool checked = false;
    // The control with the focus; disabling the compile button moves it on to Button3.
    std::optional<window::ControlId> focus;
    bool compileEnabled = true;
    std::string log;  // every AppendLog joined
    std::vector<std::string> appends;
    std::string counter;
    int progress = 0;
    std::optional<int> drainDelayMs;  // the drain scheduled, if any
    bool compileEnabledAtError = true;

    std::string Text(window::ControlId field) override;
    int ChosenItem(window::ControlId list) override;
    bool Checked(window::ControlId box) override;
    std::optional<window::ControlId> FocusedControl() override;
    void Focus(window::ControlId control) override;
    void ShowAbout(const std::string& about) override;
    void ShowText(window::ControlId field, const std::string& text) override;
    void ShowSource(const std::string& path) override;
    void EnableCompile(bool enabled) override;
    void AppendLog(const std::string& lines) override;
    void SetProgress(int position) override;
    void SetCounter(const std::string& caption) override;
    void ScheduleDrain(int delayMs) override;
    void ShowError(const std::string& text) override;

    // Runs the scheduled drains, each after its delay, until none is scheduled; false when
    // drains are still scheduled after `timeoutMs`.
    bool RunDrains(window::CompilerPresenter& presenter, int timeoutMs);
    // Runs drains until `done` holds; false after `timeoutMs`.
    template <class Done>
    bool RunDrainsUntil(window::CompilerPresenter& presenter, int timeoutMs, Done done);

  private:
    bool RunOneDrain(window::CompilerPresenter& presenter);
};

template <class Done>
bool RecordingView::RunDrainsUntil(window::CompilerPresenter& presenter, int timeoutMs, Done done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
        if (std::chrono::steady_clock::now() > end || !RunOneDrain(presenter)) return done();
    return true;
}

}  // namespace tolvek::test
