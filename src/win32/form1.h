#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "win32/controls/button.h"
#include "win32/controls/check_box.h"
#include "win32/controls/drop_down_list.h"
#include "win32/controls/edit.h"
#include "win32/controls/font_set.h"
#include "win32/controls/form.h"
#include "win32/controls/group_box.h"
#include "win32/controls/label.h"
#include "win32/controls/memo.h"
#include "win32/controls/open_file_dialog.h"
#include "win32/controls/progress_bar.h"
#include "win32/controls/tooltip.h"
#include "win32/resolution.h"
#include "window/compiler_presenter.h"
#include "window/compiler_view.h"
#include "window/form1_description.h"

namespace tolvek::win32 {

using window::ControlId;

// The compiler's only window, drawn with the system's own controls and made from the window's
// description: the dictionary's properties on the left, the compile's log, counter and
// progress on the right. What the window does lives in its presenter; the window shows and
// reads the controls for it.
class TForm1 : public Form, private window::CompilerView {
  public:
    // Creates the window and its controls, hidden, centred across the primary screen.
    // Throws std::runtime_error with the system's reason when the window cannot be created.
    // `resolution` answers for the screen: the system's own services, or a narrower set.
    explicit TForm1(const Resolution& resolution = Resolution::OfSystem());
    // With what the presenter takes from outside replaced: a test's clock and folder.
    TForm1(window::CompilerPresenter::Services services,
           const Resolution& resolution = Resolution::OfSystem());
    ~TForm1() override;

    HWND Handle() const { return Hwnd(); }
    HWND Control(ControlId id) const { return controls_[window::IndexOf(id)]->Hwnd(); }
    // The resolution the layout is drawn for, in pixels per inch.
    int Dpi() const { return dpi_; }

    void Button1Click();
    void Button2Click();
    void Button3Click();

    // True while a worker's thread has not finished, even after the window was closed.
    bool CompileRunning() const;
    // Once the window is closed: waits a while for a compile under way to stop; false when it
    // still runs.
    bool AwaitCompileEnd() const;

  private:
    // The timer of the presenter's scheduled drain.
    static constexpr UINT_PTR kDrainTimer = 1;

    void CreateControls();
    void Layout();
    void FitCaption(const window::ControlDescription& row);
    void FitCounter();
    int Scaled(int pixels) const;

    void OnTimer(UINT_PTR id) override;
    void OnDropFiles(const std::vector<std::wstring>& paths) override;
    void OnDpiChanged(int dpi, const RECT& suggested) override;
    void OnClose() override;

    // The view (form1_view.cpp).
    std::string Text(ControlId field) override;
    int ChosenItem(ControlId list) override;
    bool Checked(ControlId box) override;
    std::optional<ControlId> FocusedControl() override;
    void Focus(ControlId control) override;
    void ShowAbout(const std::string& about) override;
    void ShowText(ControlId field, const std::string& text) override;
    void ShowSource(const std::string& path) override;
    void EnableCompile(bool enabled) override;
    void AppendLog(const std::string& lines) override;
    void SetProgress(int position) override;
    void SetCounter(const std::string& caption) override;
    void ScheduleDrain(int delayMs) override;
    void ShowError(const std::string& text) override;

    // The controls, under the names the window's users and tests know them by.
    GroupBox GroupBox1;
    Button Button1;
    CheckBox CheckBox1;
    DropDownList ComboBox1;
    Edit Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7;
    Memo Memo1;
    Label StaticText1, StaticText2, StaticText3, StaticText4, StaticText5, StaticText6, StaticText7,
        StaticText8;
    GroupBox GroupBox2;
    ProgressBar ProgressBar1;
    Label Label1;
    Memo Logs;
    Label StaticText10;
    Button Button2;
    Button Button3;
    // The same, by their place in the description.
    const std::array<win32::Control*, window::kControlCount> controls_;

    const Resolution& resolution_;
    int dpi_ = 96;
    FontSet fonts_;  // for the resolution now
    Tooltip tooltip_;
    OpenFileDialog OpenDialog1;
    window::CompilerPresenter presenter_;
};

}  // namespace tolvek::win32
