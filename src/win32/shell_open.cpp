#include "win32/shell_open.h"

#include <shellapi.h>

#include "win32/shell_execute_error.h"

namespace tolvek::win32 {

unsigned long OpenWithShell(HWND owner, const std::wstring& file) {
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, L"open", file.c_str(), nullptr, nullptr, SW_RESTORE));
    // Values up to 32 are the shell's failures.
    return result <= 32 ? win::ShellExecuteError(result) : 0;
}

}  // namespace tolvek::win32
