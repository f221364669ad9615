#pragma once

#include <windows.h>

#include <string>

namespace tolvek::win32 {

// The hints of a window's controls, each shown while the pointer rests on its control. A popup
// of the window, which destroys it with itself.
class Tooltip {
  public:
    // Where the system makes no tooltip, hints are left out.
    void Create(HWND owner);
    void AddHint(HWND control, const std::wstring& text);

  private:
    HWND owner_ = nullptr;
    HWND hwnd_ = nullptr;
};

}  // namespace tolvek::win32
