#include "win32/controls/button.h"

#include <commctrl.h>

namespace tolvek::win32 {

void Button::Click() {
    SendMessageW(hwnd_, BM_CLICK, 0, 0);
}

void Button::OnCommand(int code) {
    if (code == BN_CLICKED && onClick) onClick();
}

Control::WindowClass Button::ClassFor(const CreateArgs&) const {
    return {WC_BUTTONW, BS_PUSHBUTTON | WS_TABSTOP, 0};
}

}  // namespace tolvek::win32
