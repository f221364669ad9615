#include "own_console.h"

#include "platform/wide_text_win.h"
#include "windows_process.h"

namespace tolvek::test {
namespace {

HANDLE OpenInheritable(const wchar_t* name) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         &inherit, OPEN_EXISTING, 0, nullptr);
}

}  // namespace

OwnConsole::OwnConsole(short columns, short rows)
    : savedIn_(::GetStdHandle(STD_INPUT_HANDLE)),
      savedOut_(::GetStdHandle(STD_OUTPUT_HANDLE)),
      savedErr_(::GetStdHandle(STD_ERROR_HANDLE)),
      size_{columns, rows} {
    ::FreeConsole();
    if (::AllocConsole() == 0) {
        failure_ = "AllocConsole: " + win::LastErrorText();
        return;
    }
    input_ = OpenInheritable(L"CONIN$");
    output_ = OpenInheritable(L"CONOUT$");
    if (input_ == INVALID_HANDLE_VALUE || output_ == INVALID_HANDLE_VALUE) {
        failure_ = "CONIN$/CONOUT$: " + win::LastErrorText();
        return;
    }
    // The window first, so that the buffer may be as narrow as asked.
    const SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), 0};
    ::SetConsoleWindowInfo(output_, TRUE, &window);
    if (::SetConsoleScreenBufferSize(output_, size_) == 0) {
        failure_ = "SetConsoleScreenBufferSize: " + win::LastErrorText();
        return;
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ::GetConsoleScreenBufferInfo(output_, &info);
    size_ = info.dwSize;
    if (size_.X != columns) failure_ = "the console has " + std::to_string(size_.X) + " columns";
}

OwnConsole::~OwnConsole() {
    if (input_ != INVALID_HANDLE_VALUE) ::CloseHandle(input_);
    if (output_ != INVALID_HANDLE_VALUE) ::CloseHandle(output_);
    ::FreeConsole();
    ::SetStdHandle(STD_INPUT_HANDLE, savedIn_);
    ::SetStdHandle(STD_OUTPUT_HANDLE, savedOut_);
    ::SetStdHandle(STD_ERROR_HANDLE, savedErr_);
}

unsigned long OwnConsole::Run(const std::filesystem::path& program,
                              const std::vector<std::string>& args,
                              const std::filesystem::path& folder) {
    std::wstring line = CommandLineFor(program, args);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input_;
    startup.hStdOutput = output_;
    startup.hStdError = output_;
    PROCESS_INFORMATION process{};
    if (::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, folder.c_str(),
                         &startup, &process) == 0)
        return 9999;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    return code;
}

std::vector<std::string> OwnConsole::Rows() const {
    std::vector<std::string> rows;
    std::wstring row(static_cast<std::size_t>(size_.X), L' ');
    for (SHORT y = 0; y < size_.Y; ++y) {
        DWORD read = 0;
        ::ReadConsoleOutputCharacterW(output_, row.data(), static_cast<DWORD>(size_.X), COORD{0, y},
                                      &read);
        std::wstring_view text(row.data(), read);
        while (!text.empty() && text.back() == L' ')
            text.remove_suffix(1);
        rows.push_back(win::Utf8(text));
    }
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    return rows;
}

void OwnConsole::Clear() {
    DWORD written = 0;
    ::FillConsoleOutputCharacterW(output_, L' ', static_cast<DWORD>(size_.X * size_.Y), COORD{0, 0},
                                  &written);
    ::SetConsoleCursorPosition(output_, COORD{0, 0});
}

}  // namespace tolvek::test
