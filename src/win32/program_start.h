#pragma once

namespace tolvek::win32 {

// The program: its one window, the message loop until the window closes, then the end of a
// compile the window asked to stop. Returns the process's exit code.
int RunProgram();

}  // namespace tolvek::win32
