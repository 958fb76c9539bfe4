#include "platform/os/LocalTimeTable.h"

#include <time.h>

#include <algorithm>
#include <chrono>

namespace {

constexpr CPackedTime kEarliest{0, 0 << 9 | 1 << 5 | 1};  // 1980-01-01 00:00:00
constexpr CPackedTime kLatest{23 << 11 | 59 << 5 | 58 / 2,
                              127 << 9 | 12 << 5 | 31};  // 2107-12-31 23:59:58

constexpr std::int64_t kSecondsPerDay = 86'400;
// Days from 1970-01-01 to 1980-01-01 and to 2108-01-01.
constexpr std::int64_t kDays1980 = 3'652;
constexpr std::int64_t kDays2108 = 50'403;
// No zone's local time is two days away from universal time, so a moment
// outside these bounds is outside the range in every zone; the range itself
// is applied to the local result.
constexpr std::int64_t kFirstConverted = (kDays1980 - 2) * kSecondsPerDay;
constexpr std::int64_t kLastConverted = (kDays2108 + 2) * kSecondsPerDay;

// The moments probed are three days apart. A probe misses a change only when
// a second change undoes it before the next probe; the shortest time between
// two changes of offset of any zone from 1980 to 2107, as zdump -v lists them
// for every zone of tzdata 2026f, is 6 days 23 hours (Brazil's change of
// October 2000 undone a week later, Gaza's and Hebron's around Ramadan), more
// than twice the step. About 15,600 probes and 18 more to bisect each change:
// 1 ms in a zone without changes, 9 ms with two a year, most of it in
// localtime_r past 2037, where glibc parses the zone's rule string anew for
// every call.
constexpr std::int64_t kProbeStep = 3 * kSecondsPerDay;
// Changes in the range: two a year for a zone with daylight saving time.
constexpr std::size_t kUsualChanges = 2 * 130;

std::int64_t DaysSinceEpoch(int year, unsigned month, unsigned day) {
    using namespace std::chrono;
    return sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day))
        .time_since_epoch()
        .count();
}

// The packed date word of every day of the range, from 1980-01-01 on: the
// calendar's arithmetic done once for the process rather than for every file.
const std::vector<std::uint16_t>& PackedDates() {
    static const std::vector<std::uint16_t> dates = [] {
        std::vector<std::uint16_t> words;
        words.reserve(kDays2108 - kDays1980);
        for (int year = 1980; year <= 2107; ++year) {
            const std::chrono::year y{year};
            for (unsigned month = 1; month <= 12; ++month) {
                const unsigned nDays = static_cast<unsigned>(
                    (y / std::chrono::month{month} / std::chrono::last).day());
                for (unsigned day = 1; day <= nDays; ++day)
                    words.push_back(
                        static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day));
            }
        }
        return words;
    }();
    return dates;
}

}  // namespace

CLocalTimeTable::CClock CLocalTimeTable::ClockAt(std::int64_t moment) {
    const time_t t = static_cast<time_t>(moment);
    struct tm local;
    if (localtime_r(&t, &local) == nullptr)
        return {0, false};  // not within the converted range of a 64-bit time_t
    const bool bLeapSecond = local.tm_sec >= 60;
    const std::int64_t localSeconds =
        DaysSinceEpoch(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
                       static_cast<unsigned>(local.tm_mday)) *
            kSecondsPerDay +
        local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59);
    return {static_cast<std::int32_t>(localSeconds - moment), bLeapSecond};
}

CLocalTimeTable CLocalTimeTable::ForCurrentZone() {
    ::tzset();
    CLocalTimeTable table;
    table.m_starts.reserve(kUsualChanges);
    table.m_clocks.reserve(kUsualChanges);
    std::int64_t probed = kFirstConverted;
    table.m_starts.push_back(probed);
    table.m_clocks.push_back(ClockAt(probed));
    while (probed < kLastConverted) {
        const std::int64_t next = std::min(probed + kProbeStep, kLastConverted);
        table.AddChangesUpTo(next, ClockAt(next), probed);
        probed = next;
    }
    table.IndexDays();
    return table;
}

// Adds the changes after probed up to next, at which the clock is atNext,
// each bisected to its second; probed ends at the last one added.
void CLocalTimeTable::AddChangesUpTo(std::int64_t next, const CClock& atNext,
                                     std::int64_t& probed) {
    while (!(atNext == m_clocks.back())) {
        // The clock is m_clocks.back() at lo and differs at hi.
        std::int64_t lo = probed;
        std::int64_t hi = next;
        CClock atHi = atNext;
        while (hi - lo > 1) {
            const std::int64_t mid = lo + (hi - lo) / 2;
            const CClock atMid = ClockAt(mid);
            if (atMid == m_clocks.back()) {
                lo = mid;
            } else {
                hi = mid;
                atHi = atMid;
            }
        }
        m_starts.push_back(hi);
        m_clocks.push_back(atHi);
        probed = hi;
    }
}

void CLocalTimeTable::IndexDays() {
    const std::size_t nDays = (kLastConverted - kFirstConverted) / kSecondsPerDay + 1;
    m_changeAtDay.resize(nDays);
    std::size_t nChange = 0;
    for (std::size_t nDay = 0; nDay < nDays; ++nDay) {
        const std::int64_t dayStart =
            kFirstConverted + static_cast<std::int64_t>(nDay) * kSecondsPerDay;
        while (nChange + 1 < m_starts.size() && m_starts[nChange + 1] <= dayStart)
            ++nChange;
        m_changeAtDay[nDay] = static_cast<std::uint32_t>(nChange);
    }
}

CPackedTime CLocalTimeTable::Pack(std::int64_t secondsSinceEpoch) const {
    const std::int64_t moment = secondsSinceEpoch;
    if (moment < kFirstConverted)
        return kEarliest;
    if (moment > kLastConverted)
        return kLatest;
    // The last change at or before the moment: the one in force as its day
    // (in universal time) began, or one of the few after it that day.
    const std::size_t nDay = static_cast<std::size_t>((moment - kFirstConverted) / kSecondsPerDay);
    std::size_t nChange = m_changeAtDay[nDay];
    while (nChange + 1 < m_starts.size() && m_starts[nChange + 1] <= moment)
        ++nChange;
    const CClock& clock = m_clocks[nChange];
    const std::int64_t local = moment + clock.offset;  // positive within the range
    const std::int64_t days = local / kSecondsPerDay;
    if (days < kDays1980)
        return kEarliest;
    if (days >= kDays2108)
        return kLatest;
    const int second = static_cast<int>(local - days * kSecondsPerDay);
    const int secondOfMinute = second % 60 + (clock.bLeapSecond ? 1 : 0);
    return {static_cast<std::uint16_t>(second / 3600 << 11 | second / 60 % 60 << 5 |
                                       secondOfMinute / 2),
            PackedDates()[static_cast<std::size_t>(days - kDays1980)]};
}
