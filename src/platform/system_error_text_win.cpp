#include "platform/system_error_text.h"

#include <windows.h>

#include <cerrno>

#include "platform/platform_texts.h"
#include "platform/wide_text_win.h"

namespace tolvek {
namespace {

// Callers look at errno and the last error again after taking their text: the lookups here
// leave both as they were.
class KeptErrors {
  public:
    KeptErrors() : errno_(errno), lastError_(::GetLastError()) {}
    ~KeptErrors() {
        errno = errno_;
        ::SetLastError(lastError_);
    }
    KeptErrors(const KeptErrors&) = delete;
    KeptErrors& operator=(const KeptErrors&) = delete;

  private:
    int errno_;
    DWORD lastError_;
};

// ERROR_DIRECTORY_NOT_SUPPORTED, which mingw-w64's headers do not have.
constexpr DWORD kDirectoryNotSupported = 336;

// The Win32 error each errno value the program meets stands for: the C runtime and the
// standard library report errno values, whose texts msvcrt.dll has in English only.
struct ErrnoAsWin32 {
    int errorNumber;
    DWORD code;
};
constexpr ErrnoAsWin32 kErrnoAsWin32[] = {
    {EPERM, ERROR_ACCESS_DENIED},
    // A path stands for a file and a folder alike: "the path was not found" fits both.
    {ENOENT, ERROR_PATH_NOT_FOUND},
    {EIO, ERROR_IO_DEVICE},
    {EBADF, ERROR_INVALID_HANDLE},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EACCES, ERROR_ACCESS_DENIED},
    {EBUSY, ERROR_BUSY},
    {EEXIST, ERROR_FILE_EXISTS},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {ENOTDIR, ERROR_DIRECTORY},
    // Only newer systems have a text for it; the program's own words stand in elsewhere.
    {EISDIR, kDirectoryNotSupported},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EFBIG, ERROR_FILE_TOO_LARGE},
    {ENOSPC, ERROR_DISK_FULL},
    {EROFS, ERROR_WRITE_PROTECT},
    {EPIPE, ERROR_BROKEN_PIPE},
    // What the runtime says when the system refuses a thread.
    {EAGAIN, ERROR_NO_SYSTEM_RESOURCES},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
};

DWORD Win32CodeOf(int errorNumber) {
    for (const ErrnoAsWin32& row : kErrnoAsWin32)
        if (row.errorNumber == errorNumber) return row.code;
    return ERROR_SUCCESS;
}

// The system's text for `code` in `language`; false when the system has none in it.
bool FormattedMessage(DWORD code, DWORD language, std::string& text) {
    wchar_t* buffer = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (n == 0 || buffer == nullptr) return false;
    std::wstring_view message(buffer, n);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.remove_suffix(1);
    text = win::Utf8(message);
    ::LocalFree(buffer);
    return true;
}

// The system's text for `code` in `language` or, where the system has none in it, in the
// language of the user's regional settings, then in the system's own order, which ends in
// English. False when the system has no text for the code at all.
bool SystemMessage(DWORD code, DWORD language, std::string& text) {
    for (const DWORD each : {language, DWORD{LANG_USER_DEFAULT}, DWORD{0}}) {
        if (FormattedMessage(code, each, text)) return true;
        // Any other failure is the code's, not the language's: no language has it.
        if (::GetLastError() != ERROR_RESOURCE_LANG_NOT_FOUND) return false;
    }
    return false;
}

// The same in the language of the user's Windows.
bool SystemMessage(DWORD code, std::string& text) {
    return SystemMessage(code, ::GetUserDefaultUILanguage(), text);
}

}  // namespace

namespace win {

std::string ErrorText(unsigned long code) {
    return ErrorTextIn(code, ::GetUserDefaultUILanguage());
}

std::string ErrorTextIn(unsigned long code, unsigned long language) {
    const KeptErrors kept;
    std::string text;
    return SystemMessage(code, language, text) ? text : platformtext::WindowsError(code);
}

std::string LastErrorText() {
    return ErrorText(::GetLastError());
}

}  // namespace win

std::string SystemErrorText(int errorNumber) {
    const KeptErrors kept;
    std::string text;
    if (const DWORD code = Win32CodeOf(errorNumber);
        code != ERROR_SUCCESS && SystemMessage(code, text))
        return text;
    if (errorNumber == EISDIR) return platformtext::kIsAFolder;
    return std::generic_category().message(errorNumber);
}

std::string SystemErrorText(const std::error_code& error) {
    if (error.category() == std::system_category()) return win::ErrorText(error.value());
    if (error.category() == std::generic_category()) return SystemErrorText(error.value());
    return error.message();
}

}  // namespace tolvek
