#include "windows_process.h"

#include <windows.h>

#include "platform/path_text.h"
#include "platform/wide_text_win.h"
#include "test_support.h"

namespace tolvek::test {
namespace {

// One argument as CommandLineToArgvW reads it back: quoted, with backslashes doubled before a
// quote.
std::wstring Quoted(const std::wstring& arg) {
    std::wstring out = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    out.append(backslashes * 2, L'\\');
    return out + L"\"";
}

HANDLE InheritableFile(const std::filesystem::path& path) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                         CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

std::wstring CommandLineFor(const std::filesystem::path& program,
                            const std::vector<std::string>& args) {
    std::wstring line = Quoted(program.wstring());
    for (const std::string& arg : args)
        line += L" " + Quoted(win::Wide(arg));
    return line;
}

ProcessResult RunProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const std::filesystem::path& folder,
                         const std::vector<std::pair<std::string, std::string>>& environment) {
    TempDir streams;
    const HANDLE out = InheritableFile(streams / "out");
    const HANDLE err = InheritableFile(streams / "err");
    std::wstring line = CommandLineFor(program, args);
    // The child takes this process's environment as it is when it starts.
    std::vector<std::pair<std::wstring, std::wstring>> saved;
    for (const auto& [name, value] : environment) {
        const std::wstring wideName = win::Wide(name);
        wchar_t old[32768];
        const DWORD n = ::GetEnvironmentVariableW(wideName.c_str(), old, 32768);
        saved.emplace_back(wideName, n > 0 ? std::wstring(old, n) : std::wstring());
        ::SetEnvironmentVariableW(wideName.c_str(), win::Wide(value).c_str());
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const BOOL started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                          folder.c_str(), &startup, &process);
    for (const auto& [name, value] : saved)
        ::SetEnvironmentVariableW(name.c_str(), value.empty() ? nullptr : value.c_str());
    ::CloseHandle(out);
    ::CloseHandle(err);
    ProcessResult result;
    if (!started) {
        result.exitCode = 9999;
        result.err = "CreateProcessW: " + win::LastErrorText();
        return result;
    }
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    result.exitCode = code;
    result.out = ReadFile(streams / "out");
    result.err = ReadFile(streams / "err");
    return result;
}

}  // namespace tolvek::test
