#include "win32/program_start.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <stdexcept>

#include "platform/wide_text_win.h"
#include "win32/form1.h"
#include "win32/resolution.h"
#include "win32/running_mark.h"

namespace tolvek::win32 {

int RunProgram() {
    // Held to the process's end: the installer and the uninstaller wait for it to go.
    const RunningMark runningMark;
    // The manifest makes the program aware of each monitor's resolution; where a system
    // ignores the manifest's newer entry, the call says it again as far as the system can.
    Resolution::OfSystem().MakeProcessAware();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS |
                                                       ICC_BAR_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    try {
        TForm1 form;
        ShowWindow(form.Handle(), SW_SHOWDEFAULT);
        UpdateWindow(form.Handle());
        MSG message;
        int code = 0;
        while (true) {
            const BOOL got = GetMessageW(&message, nullptr, 0, 0);
            if (got == 0) {
                code = static_cast<int>(message.wParam);
                break;
            }
            if (got == -1) break;
            if (form.PreTranslate(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // A compile that does not stop in time ends with the process, without the static
        // objects' destructors that its thread may still be using.
        if (!form.AwaitCompileEnd()) {
            std::fflush(nullptr);
            ExitProcess(static_cast<UINT>(code));
        }
        return code;
    } catch (const std::exception& error) {
        MessageBoxW(nullptr, win::Wide(error.what()).c_str(),
                    win::Wide(window::kForm1.caption).c_str(), MB_OK | MB_ICONERROR);
        return 1;
    }
}

}  // namespace tolvek::win32
