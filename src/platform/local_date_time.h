#pragma once

namespace tolvek {

// A local calendar date and wall-clock time, as the compiled file records them.
struct LocalDateTime {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
    int hour = 0;   // 0..23
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

LocalDateTime CurrentLocalDateTime();

}  // namespace tolvek
