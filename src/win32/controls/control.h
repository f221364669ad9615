#pragma once

#include <windows.h>

#include <string>

namespace tolvek::win32 {

// What a control is made with: its parent, its ID among the window's controls, its caption,
// and the settings a kind may take (each kind ignores those it has no use for).
struct CreateArgs {
    HWND parent = nullptr;
    int id = 0;
    std::wstring text;
    bool readOnly = false;
    bool verticalScrollBar = false;
    bool alignRight = false;
};

// A thin owner of one of the system's controls. Its window is a child, which the parent
// destroys with itself; each kind's type says the class and styles it is made with and adds
// the operations it has.
class Control {
  public:
    Control() = default;
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    // Throws std::runtime_error with the system's reason.
    void Create(const CreateArgs& args);
    HWND Hwnd() const { return hwnd_; }

    std::wstring Text() const;
    void SetText(const std::wstring& text);
    void SetFont(HFONT font);
    // In pixels, relative to the parent's client area.
    void Place(int left, int top, int width, int height);
    // How wide `text` is drawn in the control's font.
    int TextWidth(const std::wstring& text) const;
    bool Enabled() const;
    void SetEnabled(bool enabled);
    void Focus();

    // A notification the control sent its parent (WM_COMMAND's code), which the window hands
    // back to it.
    virtual void OnCommand(int /*code*/) {}

  protected:
    struct WindowClass {
        const wchar_t* name;
        DWORD style;
        DWORD exStyle;
    };
    virtual WindowClass ClassFor(const CreateArgs& args) const = 0;
    // Once the system's window exists: what only a message can set.
    virtual void Created() {}

    HWND hwnd_ = nullptr;
};

}  // namespace tolvek::win32
