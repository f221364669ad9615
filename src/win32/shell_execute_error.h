#pragma once

#include <cstdint>

namespace tolvek::win {

// ShellExecute's answer of 32 or less as the system error that says the same: its SE_ERR_*
// codes are no Win32 error numbers (0, out of memory, would read "the operation completed
// successfully"; 31, no association, "the process cannot access the file").
unsigned long ShellExecuteError(std::intptr_t result);

}  // namespace tolvek::win
