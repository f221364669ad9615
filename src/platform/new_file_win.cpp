#include "platform/new_file.h"

#include <windows.h>

#include <algorithm>

#include "platform/wide_text_win.h"

namespace tolvek {

CreateResult NewFile::Create(const std::filesystem::path& path, std::string& reason) {
    Close();
    // CREATE_NEW fails on any name that exists, a link or a junction included. Shared for
    // deletion only: an interrupt may remove the unfinished file while it is being written.
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        handle_ = file;
        return CreateResult::Created;
    }
    const DWORD error = ::GetLastError();
    reason = win::ErrorText(error);
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? CreateResult::Exists
                                                                       : CreateResult::Failed;
}

bool NewFile::Write(const void* bytes, std::size_t size, std::string& reason) {
    const auto* next = static_cast<const char*>(bytes);
    while (size > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
        DWORD written = 0;
        if (::WriteFile(handle_, next, chunk, &written, nullptr) == 0 || written == 0) {
            reason = win::LastErrorText();
            return false;
        }
        next += written;
        size -= written;
    }
    return true;
}

bool NewFile::Close(std::string& reason) {
    if (handle_ == nullptr) return true;
    const BOOL closed = ::CloseHandle(handle_);
    handle_ = nullptr;
    if (closed != 0) return true;
    reason = win::LastErrorText();
    return false;
}

}  // namespace tolvek
