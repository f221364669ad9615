#pragma once

#include <windows.h>

#include <array>
#include <chrono>
#include <map>
#include <string>

#include "win32/form1_controls.h"
#include "win32/resolution.h"
#include "window/compiler_presenter.h"
#include "window/compiler_view.h"

namespace tolvek::win32 {

// The compiler's only window, drawn with the system's own controls: the dictionary's
// properties on the left, the compile's log, counter and progress on the right. What the window
// does lives in its presenter; the window shows and reads the controls for it.
class TForm1 : private window::CompilerView {
  public:
    // Creates the window and its controls, hidden, centred across the primary screen.
    // Throws std::runtime_error with the system's reason when the window cannot be created.
    // `resolution` answers for the screen: the system's own services, or a narrower set.
    explicit TForm1(const Resolution& resolution = Resolution::OfSystem());
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND Handle() const { return hwnd_; }
    HWND Control(ControlId id) const;
    // The resolution the layout is drawn for, in pixels per inch.
    int Dpi() const { return dpi_; }

    // What the message loop does with a message before the window's own procedures: Tab and
    // the arrows move the focus, Enter and Space click the focused button. True when the
    // message was handled.
    bool PreTranslate(MSG& message);

    void Button1Click();
    void Button2Click();
    void Button3Click();

    // True while a worker's thread has not finished, even after the window was closed.
    bool CompileRunning() const;
    // Once the window is closed: waits up to `limit` for a compile under way to stop.
    bool AwaitCompileEnd(std::chrono::milliseconds limit) const;

  private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls();
    void Layout();
    void SetClientSize(int width, int height);
    void FitCaption(const ControlRow& row);
    void FitCounter(const std::wstring& caption);
    bool IsPushButton(HWND hwnd) const;
    void FormCreate();
    void CommandFrom(ControlId id, int code);
    void DropFiles(HDROP drop);
    void Close();
    int Scaled(int pixels) const;

    window::WindowFields ReadFields() override;
    void ShowAbout(const std::string& about) override;
    void ShowProperties(const DictionaryProperties& properties) override;
    void ShowSource(const std::string& path) override;
    void EnableCompile(bool enabled) override;
    void AppendLog(const std::string& lines) override;
    void SetProgress(int position) override;
    void SetCounter(const std::string& caption) override;
    void ScheduleDrain(int delayMs) override;
    void ShowError(const std::string& text) override;

    const Resolution& resolution_;
    HWND hwnd_ = nullptr;
    HWND tooltip_ = nullptr;
    int dpi_ = 96;
    std::array<HWND, kControls.size()> controls_{};
    // Tahoma at each character height the rows ask for (at 96 dpi), for the resolution now.
    std::map<int, HFONT> fonts_;
    std::wstring openFileName_;  // the dialog's file name: empty until a choice is confirmed
    bool focusBackToButton2_ = false;
    HWND focusWhileCompiling_ = nullptr;
    HWND focusWhenInactive_ = nullptr;  // the control that had the focus when the window lost it
    window::CompilerPresenter presenter_;
};

}  // namespace tolvek::win32
