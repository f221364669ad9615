#pragma once

#include <string>

namespace tolvek {

// One request from a run to whatever shows it. The run issues them in order and never waits
// for one to be applied.
struct UiUpdate {
    enum class Kind {
        Log,       // append `text` to the log
        Progress,  // set the progress bar to `value` (0..100)
        Counter,   // set the entry counter's caption to `text`
        Button,    // enable (`value` 1) or disable (0) the compile button
    };
    Kind kind = Kind::Log;
    std::string text;
    int value = 0;

    static UiUpdate Log(std::string text) { return {Kind::Log, std::move(text), 0}; }
    static UiUpdate Progress(int position) { return {Kind::Progress, {}, position}; }
    static UiUpdate Counter(std::string caption) { return {Kind::Counter, std::move(caption), 0}; }
    static UiUpdate Button(bool enabled) { return {Kind::Button, {}, enabled ? 1 : 0}; }

    bool operator==(const UiUpdate&) const = default;
};

// Where a run sends its updates: the window, the command line and the tests each have one.
// Called on the run's thread.
class UiUpdateSink {
  public:
    virtual ~UiUpdateSink() = default;
    virtual void Send(UiUpdate update) = 0;
};

}  // namespace tolvek
