// tolvek-compiler.exe: the window that compiles a source dictionary into a .tolvek file.
#include <windows.h>

#include "win32/program_start.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    return tolvek::win32::RunProgram();
}
