#include <windows.h>
// Needs windows.h first.
#include <shellapi.h>

#include <io.h>

#include "platform/console.h"
#include "platform/wide_text_win.h"

namespace tolvek {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr) return {argv, argv + argc};
    std::vector<std::string> arguments;
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        arguments.push_back(win::Utf8(wide[i]));
    ::LocalFree(wide);
    return arguments;
}

void PrepareConsoleOutput() {
    // Every text is UTF-8; a console shows it right only with its output code page set so.
    ::SetConsoleOutputCP(CP_UTF8);
}

bool IsProgressTerminal(std::FILE* stream) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || ::GetConsoleMode(handle, &mode) == 0) return false;
    if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
    return ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
}

}  // namespace tolvek
