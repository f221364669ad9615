#include "platform/output_file.h"

#include <windows.h>

#include "platform/wide_text_win.h"

namespace tolvek {

CreateResult CreateNewFile(const std::filesystem::path& path, std::string& reason) {
    const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        reason = win::ErrorText(error);
        return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? CreateResult::Exists
                                                                           : CreateResult::Failed;
    }
    ::CloseHandle(file);
    return CreateResult::Created;
}

ReplaceResult PutFileInPlace(const std::filesystem::path& from, const std::filesystem::path& to,
                             std::string& reason, bool writeThrough) {
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | (writeThrough ? MOVEFILE_WRITE_THROUGH : 0);
    if (::MoveFileExW(from.c_str(), to.c_str(), flags) != 0) return ReplaceResult::Replaced;
    const DWORD error = ::GetLastError();
    reason = win::ErrorText(error);
    return RefusedReplacement(error, ::GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES);
}

// The reader keeps the dictionary it shows open: Windows then refuses to replace it.
ReplaceResult RefusedReplacement(unsigned long error, bool targetExists) {
    const bool inUse = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                       (error == ERROR_ACCESS_DENIED && targetExists);
    return inUse ? ReplaceResult::TargetInUse : ReplaceResult::Failed;
}

}  // namespace tolvek
