#include "win32/controls/memo.h"

#include <commctrl.h>

namespace tolvek::win32 {

void Memo::Append(const std::wstring& text) {
    const int end = GetWindowTextLengthW(hwnd_);
    SendMessageW(hwnd_, EM_SETSEL, static_cast<WPARAM>(end), end);
    SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
}

Control::WindowClass Memo::ClassFor(const CreateArgs& args) const {
    DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | WS_TABSTOP;
    style |= args.readOnly ? ES_READONLY : ES_WANTRETURN;
    if (args.verticalScrollBar) style |= WS_VSCROLL;
    return {WC_EDITW, style, WS_EX_CLIENTEDGE};
}

void Memo::Created() {
    SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
}

}  // namespace tolvek::win32
