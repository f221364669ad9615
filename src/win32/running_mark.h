#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace tolvek::win32 {

// The name of the mutex the window holds while it runs, in the user's session. The installer
// and the uninstaller (packaging/windows/tolvek-compiler.nsi) look for the same name: they do
// not replace or remove the program while it runs.
inline constexpr wchar_t kRunningMarkName[] = L"Local\\tolvek-compiler.running";

// The window's sign that it runs: the named mutex, held from the program's start to its end
// (the system releases it with the process, however that ends). Another window running beside
// it shares the same mutex, which is all the installer needs to know.
class RunningMark {
  public:
    RunningMark();
    // Whether any program of this session holds the mark now.
    static bool Held();

  private:
    struct HandleClose {
        void operator()(HANDLE handle) const { CloseHandle(handle); }
    };
    std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleClose> mutex_;
};

}  // namespace tolvek::win32
