#include <time.h>

#include <cstdint>

#include "platform/os/PackedTime.h"

namespace {

constexpr CPackedTime kEarliest{0, 0 << 9 | 1 << 5 | 1};  // 1980-01-01 00:00:00
constexpr CPackedTime kLatest{23 << 11 | 59 << 5 | 58 / 2,
                              127 << 9 | 12 << 5 | 31};  // 2107-12-31 23:59:58

constexpr std::int64_t kSecondsPerDay = 86'400;
// Days from 1970-01-01 to 1980-01-01 and to 2108-01-01.
constexpr std::int64_t kDays1980 = 3'652;
constexpr std::int64_t kDays2108 = 50'403;
// No zone's local time is two days away from universal time, so a moment
// outside these bounds is outside the range in every zone. Holding moments
// to them before converting keeps localtime_r within what it can convert;
// the range itself is applied to the local result.
constexpr std::int64_t kFirstConverted = (kDays1980 - 2) * kSecondsPerDay;
constexpr std::int64_t kLastConverted = (kDays2108 + 2) * kSecondsPerDay;

CPackedTime Pack(const struct tm& local) {
    const int year = local.tm_year + 1900;
    if (year < 1980)
        return kEarliest;
    if (year > 2107)
        return kLatest;
    return {
        static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2),
        static_cast<std::uint16_t>((year - 1980) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday)};
}

bool LocalTime(std::int64_t moment, struct tm& local) {
    const time_t t = static_cast<time_t>(moment);
    return localtime_r(&t, &local) != nullptr;
}

// One local day, [start, start + one day), with its date and the offset from
// universal time at the moment it was found by. The zone it was found in is
// recognised by what tzset leaves behind; after a change of zone it holds
// no moment.
struct CLocalDay {
    std::int64_t start = 0;
    std::int64_t end = 0;  // empty while start == end
    struct tm date {};     // its year, month, day and offset
    const char* zoneName[2] = {nullptr, nullptr};
    long zoneOffset = 0;
    int zoneDaylight = 0;

    static CLocalDay Of(std::int64_t moment, const struct tm& local) {
        const std::int64_t start =
            moment - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
        return {start, start + kSecondsPerDay, local, {tzname[0], tzname[1]}, timezone, daylight};
    }

    bool Holds(std::int64_t moment) const {
        return moment >= start && moment < end && zoneName[0] == tzname[0] &&
               zoneName[1] == tzname[1] && zoneOffset == timezone && zoneDaylight == daylight;
    }

    // True when the offset is the same from 00:00:00 to 23:59:59, so that
    // every moment of the day converts by arithmetic. (No zone has two
    // changes of offset that cancel out within one day.)
    bool IsPlain() const {
        struct tm first;
        struct tm last;
        return LocalTime(start, first) && LocalTime(end - 1, last) && SameDate(first) &&
               SameDate(last) && first.tm_hour == 0 && first.tm_min == 0 && first.tm_sec == 0 &&
               last.tm_hour == 23 && last.tm_min == 59 && last.tm_sec == 59;
    }

    CPackedTime Pack(std::int64_t moment) const {
        const int second = static_cast<int>(moment - start);
        struct tm local = date;
        local.tm_hour = second / 3600;
        local.tm_min = second / 60 % 60;
        local.tm_sec = second % 60;
        return ::Pack(local);
    }

private:
    bool SameDate(const struct tm& local) const {
        return local.tm_year == date.tm_year && local.tm_mon == date.tm_mon &&
               local.tm_mday == date.tm_mday && local.tm_gmtoff == date.tm_gmtoff;
    }
};

// A scan meets long runs of files written on one day. t_plainDay is the day
// last found plain; t_lastDay the day of the last moment converted, checked
// only when a second moment falls in it, since checking costs two more
// conversions that moments scattered over many days would pay for nothing.
thread_local CLocalDay t_plainDay;
thread_local CLocalDay t_lastDay;

}  // namespace

CPackedTime PackLocalTime(std::int64_t secondsSinceEpoch) {
    const std::int64_t moment = secondsSinceEpoch;
    if (moment < kFirstConverted)
        return kEarliest;
    if (moment > kLastConverted)
        return kLatest;

    if (t_plainDay.Holds(moment))
        return t_plainDay.Pack(moment);
    if (t_lastDay.Holds(moment)) {
        const CLocalDay day = t_lastDay;
        t_lastDay = {};
        if (day.IsPlain()) {
            t_plainDay = day;
            return day.Pack(moment);
        }
    }

    struct tm local;
    if (!LocalTime(moment, local))
        return moment < 0 ? kEarliest : kLatest;
    t_lastDay = CLocalDay::Of(moment, local);
    return Pack(local);
}
