#pragma once

#include <windows.h>

#include <string>

namespace tolvek::win32 {

// Opens `file` with the program the system associates with it, as a double click would.
// Returns 0, or the system error that says why it could not (the shell has shown nothing of
// its own then).
unsigned long OpenWithShell(HWND owner, const std::wstring& file);

}  // namespace tolvek::win32
