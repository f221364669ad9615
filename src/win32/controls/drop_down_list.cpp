#include "win32/controls/drop_down_list.h"

#include <commctrl.h>

namespace tolvek::win32 {

void DropDownList::AddItem(const std::wstring& item) {
    SendMessageW(hwnd_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

void DropDownList::Choose(int index) {
    SendMessageW(hwnd_, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int DropDownList::Chosen() const {
    return static_cast<int>(SendMessageW(hwnd_, CB_GETCURSEL, 0, 0));
}

void DropDownList::PlaceClosed(int left, int top, int width, int height, int frame,
                               int listHeight) {
    // A drop-down list's window is as high as its opened list; the closed box is as high as
    // its selection field.
    Place(left, top, width, height + listHeight);
    SendMessageW(hwnd_, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height - 2 * frame);
}

Control::WindowClass DropDownList::ClassFor(const CreateArgs&) const {
    return {WC_COMBOBOXW, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0};
}

}  // namespace tolvek::win32
