#include "win32/controls/check_box.h"

#include <commctrl.h>

namespace tolvek::win32 {

bool CheckBox::Checked() const {
    return SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

Control::WindowClass CheckBox::ClassFor(const CreateArgs&) const {
    return {WC_BUTTONW, BS_AUTOCHECKBOX | WS_TABSTOP, 0};
}

}  // namespace tolvek::win32
