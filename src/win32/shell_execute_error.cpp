#include "win32/shell_execute_error.h"

#include <windows.h>

#include <shellapi.h>

namespace tolvek::win {

unsigned long ShellExecuteError(std::intptr_t result) {
    switch (result) {
        case 0:
        case SE_ERR_OOM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case SE_ERR_SHARE:
            return ERROR_SHARING_VIOLATION;
        case SE_ERR_ASSOCINCOMPLETE:
        case SE_ERR_NOASSOC:
            return ERROR_NO_ASSOCIATION;
        case SE_ERR_DDETIMEOUT:
        case SE_ERR_DDEFAIL:
        case SE_ERR_DDEBUSY:
            return ERROR_DDE_FAIL;
        case SE_ERR_DLLNOTFOUND:
            return ERROR_DLL_NOT_FOUND;
        default:
            // The file and path not found, the bad format and the access denied are Win32's
            // own numbers.
            return static_cast<unsigned long>(result);
    }
}

}  // namespace tolvek::win
