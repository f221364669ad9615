#include "win32/controls/edit.h"

#include <commctrl.h>

namespace tolvek::win32 {

void Edit::ShowEnd() {
    const int end = GetWindowTextLengthW(hwnd_);
    SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
}

Control::WindowClass Edit::ClassFor(const CreateArgs& args) const {
    DWORD style = ES_AUTOHSCROLL | WS_TABSTOP;
    if (args.readOnly) style |= ES_READONLY;
    return {WC_EDITW, style, WS_EX_CLIENTEDGE};
}

}  // namespace tolvek::win32
