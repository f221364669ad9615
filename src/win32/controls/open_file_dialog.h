#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace tolvek::win32 {

// The system's open-file dialog with no settings of its own: every file, its own title and
// folder. It starts from the name last confirmed or given.
class OpenFileDialog {
  public:
    // The file confirmed, or nothing when the dialog was cancelled.
    std::optional<std::wstring> Choose(HWND owner);
    void SetFileName(const std::wstring& name) { fileName_ = name; }

  private:
    std::wstring fileName_;
};

}  // namespace tolvek::win32
