#pragma once

#include <cstdint>

// The packed time and date words of a moment in local time, held to
// 1980-01-01 00:00:00 .. 2107-12-31 23:59:58 (CLocalTimeTable converts).
struct CPackedTime {
    std::uint16_t time;  // hour << 11 | minute << 5 | second / 2
    std::uint16_t date;  // (year - 1980) << 9 | month << 5 | day
};
