// Times one compile through the Win32 window: drops the source given as the argument on it,
// presses the compile button, and when the button comes back prints the milliseconds from the
// press and the longest gap of a 10 ms timer on the window's thread, then closes the window.
// Also printed: how long the window took to show and to take the dropped source, from the
// start of wmain (wine starting the process comes before).
// Not a test: bench/run.sh --wine runs it.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "shell_drop.h"
#include "win32/form1.h"
#include "win32/resolution.h"

namespace {

using Clock = std::chrono::steady_clock;
Clock::time_point lastTick;
long long longestGapMs = 0;
long ticks = 0;

void CALLBACK Heartbeat(HWND, UINT, UINT_PTR, DWORD) {
    const auto now = Clock::now();
    longestGapMs = std::max<long long>(
        longestGapMs,
        std::chrono::duration_cast<std::chrono::milliseconds>(now - lastTick).count());
    lastTick = now;
    ++ticks;
}

long long MsSince(Clock::time_point from) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - from).count();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const Clock::time_point programStart = Clock::now();
    using tolvek::win32::ControlId;
    if (argc < 2) {
        std::fputs("usage: win32_compile_timer SOURCE\n", stderr);
        return 2;
    }
    tolvek::win32::Resolution::OfSystem().MakeProcessAware();
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    tolvek::win32::TForm1 form;
    ShowWindow(form.Handle(), SW_SHOW);
    const long long shownMs = MsSince(programStart);
    long long droppedMs = 0;
    HWND button2 = form.Control(ControlId::Button2);
    tolvek::win32::DropFile(form.Handle(), argv[1]);

    MSG message;
    bool pressed = false;
    Clock::time_point start;
    SetTimer(nullptr, 0, 10, Heartbeat);
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (!form.PreTranslate(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (!pressed && GetWindowTextLengthW(form.Control(ControlId::Edit1)) > 0) {
            pressed = true;
            droppedMs = MsSince(programStart);
            start = lastTick = Clock::now();
            SendMessageW(button2, BM_CLICK, 0, 0);
        } else if (pressed && IsWindowEnabled(button2) && !form.CompileRunning()) {
            std::printf(
                "window: %lld ms, heartbeat %ld ticks, longest gap %lld ms; shown at %lld "
                "ms, source taken at %lld ms\n",
                MsSince(start), ticks, longestGapMs, shownMs, droppedMs);
            std::fflush(stdout);
            break;
        }
    }
    return 0;
}
