#include "win32/resolution.h"

namespace tolvek::win32 {
namespace {

// Windows 10's DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2 and Windows 8.1's
// PROCESS_PER_MONITOR_DPI_AWARE and MDT_EFFECTIVE_DPI, which the Windows 7 headers lack.
const HANDLE kPerMonitorAwareV2 = reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4));
constexpr int kProcessPerMonitorAware = 2;
constexpr int kEffectiveDpi = 0;

template <class Function>
Function Find(HMODULE module, const char* name) {
    if (module == nullptr) return nullptr;
    // The cast from FARPROC is the documented way to a function of another type.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The system's one resolution, the only one Windows 7 knows.
int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
    if (screen != nullptr) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

}  // namespace

Resolution::~Resolution() = default;

const Resolution& Resolution::OfSystem() {
    static const Resolution system = [] {
        Resolution found;
        HMODULE user32 = GetModuleHandleW(L"user32.dll");
        found.setProcessDpiAwarenessContext_ =
            Find<SetProcessDpiAwarenessContextFn>(user32, "SetProcessDpiAwarenessContext");
        found.getDpiForWindow_ = Find<GetDpiForWindowFn>(user32, "GetDpiForWindow");
        found.getSystemMetricsForDpi_ =
            Find<GetSystemMetricsForDpiFn>(user32, "GetSystemMetricsForDpi");
        found.adjustWindowRectExForDpi_ =
            Find<AdjustWindowRectExForDpiFn>(user32, "AdjustWindowRectExForDpi");
        // From the system's folder only, never one beside the program (Windows 7 without
        // KB2533623 refuses the flag, and has no shcore.dll anyway).
        found.shcore_.reset(LoadLibraryExW(L"shcore.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
        found.setProcessDpiAwareness_ =
            Find<SetProcessDpiAwarenessFn>(found.shcore_.get(), "SetProcessDpiAwareness");
        found.getDpiForMonitor_ = Find<GetDpiForMonitorFn>(found.shcore_.get(), "GetDpiForMonitor");
        return found;
    }();
    return system;
}

Resolution Resolution::OfWindows7() {
    return Resolution();
}

void Resolution::MakeProcessAware() const {
    // The manifest says it already where the system reads its entries; a refusal means the
    // process is aware already, so the answers are not checked.
    if (setProcessDpiAwarenessContext_ != nullptr) {
        setProcessDpiAwarenessContext_(kPerMonitorAwareV2);
    } else if (setProcessDpiAwareness_ != nullptr) {
        setProcessDpiAwareness_(kProcessPerMonitorAware);
    } else {
        SetProcessDPIAware();
    }
}

int Resolution::OfWindow(HWND window) const {
    if (getDpiForWindow_ != nullptr) {
        const UINT dpi = getDpiForWindow_(window);
        if (dpi > 0) return static_cast<int>(dpi);
    }
    if (getDpiForMonitor_ != nullptr) {
        UINT x = 0;
        UINT y = 0;
        HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
        if (SUCCEEDED(getDpiForMonitor_(monitor, kEffectiveDpi, &x, &y)) && x > 0)
            return static_cast<int>(x);
    }
    return SystemDpi();
}

int Resolution::SystemMetric(int index, int dpi) const {
    if (getSystemMetricsForDpi_ != nullptr)
        return getSystemMetricsForDpi_(index, static_cast<UINT>(dpi));
    return GetSystemMetrics(index);
}

void Resolution::AdjustWindowRect(RECT& rect, DWORD style, DWORD exStyle, int dpi) const {
    if (adjustWindowRectExForDpi_ != nullptr) {
        adjustWindowRectExForDpi_(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi));
        return;
    }
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
}

}  // namespace tolvek::win32
