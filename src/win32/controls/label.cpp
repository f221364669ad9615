#include "win32/controls/label.h"

#include <commctrl.h>

namespace tolvek::win32 {

Control::WindowClass Label::ClassFor(const CreateArgs& args) const {
    const DWORD align = args.alignRight ? SS_RIGHT : SS_LEFT;
    return {WC_STATICW, SS_NOPREFIX | align, WS_EX_TRANSPARENT};
}

}  // namespace tolvek::win32
