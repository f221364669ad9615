#include "win32/controls/group_box.h"

#include <commctrl.h>

namespace tolvek::win32 {
namespace {

LRESULT CALLBACK ForwardToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR window) {
    switch (message) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_NEXTDLGCTL:
            return SendMessageW(reinterpret_cast<HWND>(window), message, wParam, lParam);
        default:
            return DefSubclassProc(hwnd, message, wParam, lParam);
    }
}

}  // namespace

Control::WindowClass GroupBox::ClassFor(const CreateArgs&) const {
    return {WC_BUTTONW, BS_GROUPBOX, WS_EX_CONTROLPARENT};
}

void GroupBox::Created() {
    SetWindowSubclass(hwnd_, ForwardToWindow, 0,
                      reinterpret_cast<DWORD_PTR>(GetAncestor(hwnd_, GA_ROOT)));
}

}  // namespace tolvek::win32
