#pragma once

#include <optional>
#include <string>

#include "window/form1_description.h"

namespace tolvek::window {

// A compiler window as the presenter sees it: what it reads from the controls and what it
// shows on them, the controls named as the window's description names them. A toolkit's window
// implements it; the presenter calls it on the window's thread only, and never once the window
// is closed.
class CompilerView {
  public:
    virtual ~CompilerView() = default;

    // An edit's or a memo's text, UTF-8; a memo's lines joined by CR LF, no line break after
    // the last.
    virtual std::string Text(ControlId field) = 0;
    // The index of a drop-down list's chosen item.
    virtual int ChosenItem(ControlId list) = 0;
    // Whether a check box is checked.
    virtual bool Checked(ControlId box) = 0;
    // The control that has the keyboard's focus in the window, if one of the described ones.
    virtual std::optional<ControlId> FocusedControl() = 0;
    virtual void Focus(ControlId control) = 0;

    // Memo1 shows `about` instead (lines separated by CR LF).
    virtual void ShowAbout(const std::string& about) = 0;
    // An edit or a memo shows `text` instead, as Text gives it back.
    virtual void ShowText(ControlId field, const std::string& text) = 0;
    // Edit1 shows the chosen source file's path, scrolled to its end: a path longer than the
    // field shows the file's name rather than the start of its folders.
    virtual void ShowSource(const std::string& path) = 0;
    // Button2 enabled or disabled. A disabled button keeps no focus: where the toolkit leaves
    // it there, the view moves it on to the next control in Tab's order.
    virtual void EnableCompile(bool enabled) = 0;
    // Appends whole lines to Logs, each ending in CR LF, and brings the log's end into view.
    virtual void AppendLog(const std::string& lines) = 0;
    // ProgressBar1's position, 0 to kProgressMaximum.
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
