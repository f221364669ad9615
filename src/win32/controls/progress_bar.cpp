#include "win32/controls/progress_bar.h"

#include <commctrl.h>

namespace tolvek::win32 {

void ProgressBar::SetMaximum(int maximum) {
    SendMessageW(hwnd_, PBM_SETRANGE32, 0, maximum);
}

void ProgressBar::SetPosition(int position) {
    SendMessageW(hwnd_, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

Control::WindowClass ProgressBar::ClassFor(const CreateArgs&) const {
    return {PROGRESS_CLASSW, 0, 0};
}

}  // namespace tolvek::win32
