#include "platform/local_date_time.h"

#include <windows.h>

namespace tolvek {

LocalDateTime CurrentLocalDateTime() {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    return {now.wYear,   now.wMonth,  now.wDay,         now.wHour,
            now.wMinute, now.wSecond, now.wMilliseconds};
}

}  // namespace tolvek
