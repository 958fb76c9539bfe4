#pragma once

#include <cstdint>
#include <vector>

#include "platform/os/PackedTime.h"

// The local time of the program's time zone over the range the packed words
// hold, as data: every moment at which the local clock stops being universal
// time plus the same offset, with the offset after it. Made once per search
// and shared read-only by its threads, so that a file's time converts with a
// binary search and arithmetic: no lock and no system call per file, where
// localtime_r takes the C library's one time-zone lock for the whole process.
class CLocalTimeTable {
public:
    // Reads the zone as it stands now (tzset: a changed TZ or /etc/localtime
    // is seen) and probes localtime_r for its changes. Call it where no other
    // thread of the program converts times with the C library.
    static CLocalTimeTable ForCurrentZone();

    // The packed words of a moment (seconds since the epoch), exactly as
    // localtime_r gives them in the zone the table was made for, held to
    // 1980-01-01 00:00:00 .. 2107-12-31 23:59:58 local time. Any thread.
    CPackedTime Pack(std::int64_t secondsSinceEpoch) const;

    // The changes found; the first stands for the range's start.
    std::size_t Changes() const { return m_starts.size(); }

private:
    // What the local clock shows at a moment, relative to it.
    struct CClock {
        std::int32_t offset;  // seconds: local time - universal time
        // A leap second of the zone's own (the "right/" zones): localtime_r
        // shows :60, one past what the offset gives.
        bool bLeapSecond;
        bool operator==(const CClock&) const = default;
    };

    static CClock ClockAt(std::int64_t moment);
    void AddChangesUpTo(std::int64_t next, const CClock& atNext, std::int64_t& probed);

    void IndexDays();

    std::vector<std::int64_t> m_starts;  // ascending; each change's first moment
    std::vector<CClock> m_clocks;        // the clock from m_starts[i] on
    // For each day of the range (universal time, from the first moment
    // converted on), the change in force as it begins.
    std::vector<std::uint32_t> m_changeAtDay;
};
