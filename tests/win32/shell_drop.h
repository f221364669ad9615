#pragma once

#include <windows.h>

#include <string>

namespace tolvek::win32 {

// Posts `window` the message the shell sends when a file is dropped on it.
void DropFile(HWND window, const std::wstring& path);

}  // namespace tolvek::win32
