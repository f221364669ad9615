#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "win32/controls/control.h"
#include "win32/resolution.h"

namespace tolvek::win32 {

// A program's top-level window that answers the keyboard as a dialog does, without being one:
// Tab and the arrows move the focus, Enter and Space click the focused button, the focus comes
// back to where it was when the window is activated again. Its messages reach typed handlers;
// a control's notifications reach the control itself. Destroying it ends the message loop.
class Form {
  public:
    struct FormArgs {
        const wchar_t* windowClass;
        std::wstring caption;
        DWORD style = 0;
        DWORD exStyle = 0;
        int width = CW_USEDEFAULT;
        int height = CW_USEDEFAULT;
        int iconResource = 0;  // 0: the system's
    };

    Form() = default;
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    HWND Hwnd() const { return hwnd_; }

    // What the message loop does with a message before the window's own procedures. True when
    // the message was handled.
    bool PreTranslate(MSG& message);

  protected:
    // Registers the class the first time and creates the window, hidden, at the system's
    // position. Throws std::runtime_error with the system's reason.
    void Create(const FormArgs& args);
    // Notifications from `control` reach its OnCommand; a push button among them is clicked by
    // Enter.
    void Adopt(Control& control);
    // Files dropped on the window reach OnDropFiles.
    void AcceptDrops();
    // Destroys the window, which ends the message loop.
    void DestroyNow();
    // Destroys the window without a word to its handlers or the message loop: a window that
    // goes with its owner's scope (the destructor of a derived form, before its members go).
    void DestroyQuietly();
    // The client area `width` x `height` pixels, in the frame of the window's style at `dpi`.
    void SetClientSize(int width, int height, const Resolution& resolution, int dpi);
    // The left edge centres the window's outer width across the primary screen; the top stays.
    void CentreAcrossScreen();

    virtual void OnTimer(UINT_PTR /*id*/) {}
    virtual void OnDropFiles(const std::vector<std::wstring>& /*paths*/) {}
    // Moved to a screen of another resolution; `suggested` is the system's new outer
    // rectangle.
    virtual void OnDpiChanged(int /*dpi*/, const RECT& /*suggested*/) {}
    // The close box, Alt+F4: destroys the window unless overridden.
    virtual void OnClose() { DestroyNow(); }

  private:
    static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void OnActivate(bool active);
    void NextControl(WPARAM wParam, LPARAM lParam);
    Control* Adopted(HWND hwnd) const;

    HWND hwnd_ = nullptr;
    DWORD style_ = 0;
    DWORD exStyle_ = 0;
    std::vector<Control*> adopted_;
    HWND focusWhenInactive_ = nullptr;  // the control that had the focus when the window lost it
};

}  // namespace tolvek::win32
