#include "platform/data_folders.h"

#include <windows.h>
// Needs windows.h first.
#include <shlobj.h>

namespace tolvek {
namespace {

// %LOCALAPPDATA% as the user's environment gives it, otherwise the shell's known folder.
std::filesystem::path LocalAppData() {
    wchar_t value[MAX_PATH * 2];
    const DWORD n = ::GetEnvironmentVariableW(L"LOCALAPPDATA", value, MAX_PATH * 2);
    if (n > 0 && n < MAX_PATH * 2) {
        const std::filesystem::path fromEnvironment(std::wstring(value, n));
        if (fromEnvironment.is_absolute()) return fromEnvironment;
    }
    std::filesystem::path known;
    wchar_t* local = nullptr;
    if (::SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &local) == S_OK)
        known = local;
    ::CoTaskMemFree(local);
    return known;
}

}  // namespace

std::filesystem::path UserDictionariesFolder() {
    return LocalAppData() / L"tolvek" / L"dictionaries";
}

}  // namespace tolvek
