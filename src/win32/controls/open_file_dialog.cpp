#include "win32/controls/open_file_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

namespace tolvek::win32 {

std::optional<std::wstring> OpenFileDialog::Choose(HWND owner) {
    // The longest path the system takes.
    std::vector<wchar_t> name(32768, L'\0');
    std::copy(fileName_.begin(), fileName_.end(), name.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFile = name.data();
    dialog.nMaxFile = static_cast<DWORD>(name.size());
    dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    if (!GetOpenFileNameW(&dialog)) return std::nullopt;
    fileName_ = name.data();
    return fileName_;
}

}  // namespace tolvek::win32
