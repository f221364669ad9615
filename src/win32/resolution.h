#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace tolvek::win32 {

// The system's services for the screen's resolution. Windows 10 answers per monitor and per
// resolution; Windows 7 and 8.1 lack those functions, and a program that imports them does
// not start there at all. So they are looked up when the program starts, and where one is
// missing the answer is the system's single resolution, as Windows 7 draws everything.
class Resolution {
  public:
    // What this system has.
    static const Resolution& OfSystem();
    // Only what Windows 7 has, whatever the system: the window as it is drawn there.
    static Resolution OfWindows7();

    Resolution(Resolution&&) noexcept = default;
    Resolution& operator=(Resolution&&) noexcept = default;
    ~Resolution();

    // Asks to draw at each monitor's own resolution (Windows 10 1703 on), else at each
    // monitor's resolution as Windows 8.1 tells it, else at the system's (Vista on).
    void MakeProcessAware() const;
    // The window's resolution in pixels per inch: its monitor's, or the system's.
    int OfWindow(HWND window) const;
    // GetSystemMetrics at `dpi`; the system's own figure where only that is known.
    int SystemMetric(int index, int dpi) const;
    // The outer rectangle around a client rectangle at `dpi`; at the system's resolution
    // where only that is known.
    void AdjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, int dpi) const;

  private:
    // The functions' types as the newer systems declare them.
    using SetProcessDpiAwarenessContextFn = BOOL(WINAPI*)(HANDLE);
    using SetProcessDpiAwarenessFn = HRESULT(WINAPI*)(int);
    using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
    using GetDpiForMonitorFn = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    using GetSystemMetricsForDpiFn = int(WINAPI*)(int, UINT);
    using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);

    struct LibraryRelease {
        void operator()(HMODULE module) const { FreeLibrary(module); }
    };

    Resolution() = default;

    // Windows 8.1's shcore.dll, loaded only where the system has it.
    std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryRelease> shcore_;
    SetProcessDpiAwarenessContextFn setProcessDpiAwarenessContext_ = nullptr;
    SetProcessDpiAwarenessFn setProcessDpiAwareness_ = nullptr;
    GetDpiForWindowFn getDpiForWindow_ = nullptr;
    GetDpiForMonitorFn getDpiForMonitor_ = nullptr;
    GetSystemMetricsForDpiFn getSystemMetricsForDpi_ = nullptr;
    AdjustWindowRectExForDpiFn adjustWindowRectExForDpi_ = nullptr;
};

}  // namespace tolvek::win32
