#pragma once

#include <string>

#include "dictfile/dictionary_properties.h"

namespace tolvek::window {

// What the window's fields hold when a compile starts. Texts are UTF-8.
struct WindowFields {
    // Edit2 to Edit7 and Memo1; the memo's lines joined by CR LF, no line break after the last.
    DictionaryProperties properties;
    int encodingIndex = 0;    // ComboBox1's item: 0 "UTF-8", 1 "ANSI"
    bool multimedia = false;  // CheckBox1
};

// A compiler window as the presenter sees it: what it reads from the controls and what it
// shows on them. A toolkit's window implements it; the presenter calls it on the window's
// thread only, and never once the window is closed.
class CompilerView {
  public:
    virtual ~CompilerView() = default;

    virtual WindowFields ReadFields() = 0;
    // Memo1 shows `about` instead (lines separated by CR LF).
    virtual void ShowAbout(const std::string& about) = 0;
    // Edit2 to Edit7 and Memo1 show `properties` instead, as ReadFields gives them.
    virtual void ShowProperties(const DictionaryProperties& properties) = 0;
    // Edit1 shows the chosen source file's path, scrolled to its end: a path longer than the
    // field shows the file's name rather than the start of its folders.
    virtual void ShowSource(const std::string& path) = 0;
    // Button2 enabled or disabled.
    virtual void EnableCompile(bool enabled) = 0;
    // Appends whole lines to Logs, each ending in CR LF, and brings the log's end into view.
    virtual void AppendLog(const std::string& lines) = 0;
    // ProgressBar1's position, 0 to 100.
    virtual void SetProgress(int position) = 0;
    // Label1's caption, the entry counter.
    virtual void SetCounter(const std::string& caption) = 0;
    // Calls the presenter's Drain once, `delayMs` milliseconds from now, on the window's
    // thread; a drain already scheduled is replaced.
    virtual void ScheduleDrain(int delayMs) = 0;
    // The system's error box, modal, with `text`.
    virtual void ShowError(const std::string& text) = 0;
};

}  // namespace tolvek::window
