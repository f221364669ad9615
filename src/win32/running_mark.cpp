#include "win32/running_mark.h"

namespace tolvek::win32 {

// Not owned: the mutex is only looked for, never waited on. A mark that cannot be made
// (another object of that name) leaves the program running without one; only the installer's
// question is lost then.
RunningMark::RunningMark() : mutex_(CreateMutexW(nullptr, FALSE, kRunningMarkName)) {}

bool RunningMark::Held() {
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, kRunningMarkName);
    if (mutex == nullptr) return false;
    CloseHandle(mutex);
    return true;
}

}  // namespace tolvek::win32
