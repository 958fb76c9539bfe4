#include <gtest/gtest.h>
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/os/LocalTimeTable.h"

namespace {

constexpr std::uint16_t kEarliestTime = 0;
constexpr std::uint16_t kEarliestDate = 0 << 9 | 1 << 5 | 1;  // 1980-01-01
constexpr std::uint16_t kLatestTime = 23 << 11 | 59 << 5 | 58 / 2;
constexpr std::uint16_t kLatestDate = 127 << 9 | 12 << 5 | 31;  // 2107-12-31

// Sets the time zone for one test, makes its table as a search does, and
// puts the old zone back.
class PackLocalTimeTest : public testing::Test {
protected:
    void TearDown() override {
        if (m_saved) {
            ::setenv("TZ", m_saved->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }

    // zone null: TZ unset, /etc/localtime rules.
    void UseZone(const char* zone) {
        if (!m_savedOnce) {
            const char* old = std::getenv("TZ");
            if (old)
                m_saved = old;
            m_savedOnce = true;
        }
        if (zone) {
            ::setenv("TZ", zone, 1);
        } else {
            ::unsetenv("TZ");
        }
        m_table.emplace(CLocalTimeTable::ForCurrentZone());
    }

    CPackedTime PackLocalTime(std::int64_t moment) const { return m_table->Pack(moment); }

private:
    bool m_savedOnce = false;
    std::optional<std::string> m_saved;
    std::optional<CLocalTimeTable> m_table;
};

std::int64_t UniversalTime(int year, int month, int day, int hour, int minute, int second) {
    struct tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    return ::timegm(&tm);
}

// The words by a conversion of its own, for comparison.
CPackedTime Reference(std::int64_t moment) {
    const time_t t = static_cast<time_t>(moment);
    struct tm local;
    if (localtime_r(&t, &local) == nullptr || local.tm_year + 1900 > 2107) {
        return {kLatestTime, kLatestDate};
    }
    if (local.tm_year + 1900 < 1980)
        return {kEarliestTime, kEarliestDate};
    return {static_cast<std::uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2),
            static_cast<std::uint16_t>((local.tm_year + 1900 - 1980) << 9 |
                                       (local.tm_mon + 1) << 5 | local.tm_mday)};
}

void ExpectWords(CPackedTime packed, std::uint16_t time, std::uint16_t date, std::int64_t moment) {
    EXPECT_EQ(packed.time, time) << "at " << moment;
    EXPECT_EQ(packed.date, date) << "at " << moment;
}

TEST_F(PackLocalTimeTest, PacksTheWordsOfALocalMoment) {
    UseZone("UTC");
    const std::int64_t moment = UniversalTime(1994, 12, 31, 23, 59, 31);
    ExpectWords(PackLocalTime(moment), 23 << 11 | 59 << 5 | 15, 14 << 9 | 12 << 5 | 31, moment);
}

TEST_F(PackLocalTimeTest, ConvertsToLocalTime) {
    UseZone("XXX-5:30");  // five and a half hours east
    const std::int64_t moment = UniversalTime(2000, 6, 30, 20, 0, 0);
    ExpectWords(PackLocalTime(moment), 1 << 11 | 30 << 5, 20 << 9 | 7 << 5 | 1, moment);
}

TEST_F(PackLocalTimeTest, HoldsMomentsToTheRange) {
    UseZone("UTC");
    for (const std::int64_t early : {std::numeric_limits<std::int64_t>::min(), std::int64_t{-1},
                                     std::int64_t{0}, UniversalTime(1979, 12, 31, 23, 59, 59)}) {
        ExpectWords(PackLocalTime(early), kEarliestTime, kEarliestDate, early);
    }
    for (const std::int64_t late :
         {UniversalTime(2107, 12, 31, 23, 59, 58), UniversalTime(2107, 12, 31, 23, 59, 59),
          UniversalTime(2108, 1, 1, 0, 0, 0), UniversalTime(2200, 1, 1, 0, 0, 0),
          std::numeric_limits<std::int64_t>::max()}) {
        ExpectWords(PackLocalTime(late), kLatestTime, kLatestDate, late);
    }
    const std::int64_t first = UniversalTime(1980, 1, 1, 0, 0, 2);
    ExpectWords(PackLocalTime(first), 1, kEarliestDate, first);
}

// The bounds are local times: east of Greenwich the last moment comes
// before 2107-12-31 23:59:58 universal time, west of it the first comes after
// 1980-01-01 00:00:00 universal time.
TEST_F(PackLocalTimeTest, HoldsToTheBoundsInLocalTime) {
    UseZone("XXX-14");
    const std::int64_t lastEast = UniversalTime(2107, 12, 31, 23, 59, 58) - 14 * 3600;
    ExpectWords(PackLocalTime(lastEast - 2), kLatestTime - 1, kLatestDate, lastEast - 2);
    ExpectWords(PackLocalTime(lastEast), kLatestTime, kLatestDate, lastEast);
    ExpectWords(PackLocalTime(lastEast + 2), kLatestTime, kLatestDate, lastEast + 2);
    ExpectWords(PackLocalTime(lastEast + 14 * 3600), kLatestTime, kLatestDate, lastEast);

    UseZone("XXX+12");
    const std::int64_t firstWest = UniversalTime(1980, 1, 1, 0, 0, 0) + 12 * 3600;
    ExpectWords(PackLocalTime(firstWest - 1), kEarliestTime, kEarliestDate, firstWest - 1);
    ExpectWords(PackLocalTime(firstWest - 12 * 3600), kEarliestTime, kEarliestDate, firstWest);
    ExpectWords(PackLocalTime(firstWest), kEarliestTime, kEarliestDate, firstWest);
    ExpectWords(PackLocalTime(firstWest + 2), 1, kEarliestDate, firstWest + 2);
}

// Each zone is swept minute by minute and second by second across its
// changes of offset, in order and back and forth, so a remembered day is
// used on both sides of every change.
TEST_F(PackLocalTimeTest, StaysRightAcrossChangesOfOffset) {
    struct Row {
        const char* zone;
        std::int64_t around;  // a moment near a change of offset
    };
    const Row rows[] = {
        {"Europe/Berlin", UniversalTime(2021, 3, 28, 1, 0, 0)},
        {"Europe/Berlin", UniversalTime(2021, 10, 31, 1, 0, 0)},
        {"CET-1CEST,M3.5.0,M10.5.0/3", UniversalTime(2021, 3, 28, 1, 0, 0)},
        {"America/New_York", UniversalTime(2022, 11, 6, 6, 0, 0)},
        {"Australia/Lord_Howe", UniversalTime(2022, 4, 2, 15, 0, 0)},  // half an hour
        {"America/Sao_Paulo", UniversalTime(2018, 11, 4, 3, 0, 0)},    // at midnight
        {"Asia/Kolkata", UniversalTime(1990, 1, 1, 0, 0, 0)},
    };
    for (const Row& row : rows) {
        UseZone(row.zone);
        for (std::int64_t t = row.around - 2 * 86400; t <= row.around + 2 * 86400; t += 61) {
            const CPackedTime expected = Reference(t);
            const CPackedTime packed = PackLocalTime(t);
            ASSERT_EQ(packed.time, expected.time) << row.zone << " at " << t;
            ASSERT_EQ(packed.date, expected.date) << row.zone << " at " << t;
        }
        for (std::int64_t t = row.around - 7200; t <= row.around + 7200; ++t) {
            const std::int64_t mirrored = 2 * row.around - t;
            for (const std::int64_t moment : {t, mirrored}) {
                const CPackedTime expected = Reference(moment);
                const CPackedTime packed = PackLocalTime(moment);
                ASSERT_EQ(packed.time, expected.time) << row.zone << " at " << moment;
                ASSERT_EQ(packed.date, expected.date) << row.zone << " at " << moment;
            }
        }
    }
}

TEST_F(PackLocalTimeTest, AgreesWithLocalTimeOverTheWholeRange) {
    std::mt19937_64 random(1980);
    std::uniform_int_distribution<std::int64_t> moments(UniversalTime(1979, 12, 25, 0, 0, 0),
                                                        UniversalTime(2108, 1, 5, 0, 0, 0));
    for (const char* zone : {"UTC", "Europe/London", "America/Los_Angeles", "Pacific/Kiritimati"}) {
        UseZone(zone);
        for (int i = 0; i < 50000; ++i) {
            // Runs of near moments, as files written together give.
            const std::int64_t base = moments(random);
            for (const std::int64_t moment : {base, base + 3600, base - 50000}) {
                const CPackedTime expected = Reference(moment);
                const CPackedTime packed = PackLocalTime(moment);
                ASSERT_EQ(packed.time, expected.time) << zone << " at " << moment;
                ASSERT_EQ(packed.date, expected.date) << zone << " at " << moment;
            }
        }
    }
}

TEST_F(PackLocalTimeTest, FollowsAChangeOfZone) {
    const std::int64_t moment = UniversalTime(2010, 5, 5, 12, 0, 0);
    // Twice in each zone, so that the second conversion could use the first's day.
    for (int pass = 0; pass < 2; ++pass) {
        UseZone("UTC");
        EXPECT_EQ(PackLocalTime(moment).time, 12 << 11);
        EXPECT_EQ(PackLocalTime(moment + 60).time, 12 << 11 | 1 << 5);
        UseZone("Asia/Tokyo");
        EXPECT_EQ(PackLocalTime(moment).time, 21 << 11);
        EXPECT_EQ(PackLocalTime(moment + 60).time, 21 << 11 | 1 << 5);
        UseZone("America/Chicago");
        EXPECT_EQ(PackLocalTime(moment).time, 7 << 11);
        EXPECT_EQ(PackLocalTime(moment + 60).time, 7 << 11 | 1 << 5);
    }
}

// The moments zdump lists for zone in the range: for each change, the last
// second before it and its first.
std::vector<std::int64_t> MomentsListedByZdump(const std::string& zone) {
    const std::string command = "zdump -v -c 1980,2108 '" + zone + "'";
    std::vector<std::int64_t> moments;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr)
        return moments;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        // "ZONE  Sun Mar  9 06:59:59 1980 UT = Sun Mar  9 01:59:59 1980 EST isdst=0 gmtoff=-18000"
        const char* ut = std::strstr(line, " UT = ");
        constexpr std::ptrdiff_t kDateLength = 24;  // "Sun Mar  9 06:59:59 1980"
        if (ut == nullptr || ut - line < kDateLength)
            continue;
        struct tm tm {};
        if (::strptime(ut - kDateLength, "%a %b %d %H:%M:%S %Y", &tm) == nullptr)
            continue;
        moments.push_back(::timegm(&tm));
    }
    ::pclose(pipe);
    return moments;
}

// Each zone is checked against localtime_r one second either side of every
// moment zdump lists (zdump, not the probe under test, finds the changes),
// and at a large sample of moments over the range and a little beyond it.
TEST_F(PackLocalTimeTest, AgreesWithLocalTimeAtEveryChangeZdumpLists) {
    struct Row {
        const char* zone;  // null: TZ unset
        const char* zdumpName;
        std::size_t nMinListed;  // zdump lists at least this many moments
    };
    const Row rows[] = {
        {nullptr, "/etc/localtime", 0},
        {"", "", 0},
        {"UTC", "UTC", 0},
        {":Europe/Berlin", ":Europe/Berlin", 400},
        {"America/New_York", "America/New_York", 400},
        {"Australia/Lord_Howe", "Australia/Lord_Howe", 400},  // half an hour
        {"Asia/Kathmandu", "Asia/Kathmandu", 2},              // +5:45 from 1986
        {"Europe/Dublin", "Europe/Dublin", 400},              // daylight saving negative
        {"Pacific/Apia", "Pacific/Apia", 2 * 2 * 10},         // 2011-12-30 skipped
        {"America/St_Johns", "America/St_Johns", 400},
        {"Antarctica/Troll", "Antarctica/Troll", 2 * 2 * 100},  // +2 in summer from 2005
        {"EST5EDT,M3.2.0,M11.1.0", "EST5EDT,M3.2.0,M11.1.0", 400},
        {"America/Noronha", "America/Noronha", 8},  // 2000-10-08, undone a week later
        {"Nowhere/Unknown", "Nowhere/Unknown", 0},
    };
    std::mt19937_64 random(2108);
    std::uniform_int_distribution<std::int64_t> anywhere(UniversalTime(1979, 12, 25, 0, 0, 0),
                                                         UniversalTime(2108, 1, 5, 0, 0, 0));
    for (const Row& row : rows) {
        const std::string name = row.zone ? row.zone : "(TZ unset)";
        const std::vector<std::int64_t> listed = MomentsListedByZdump(row.zdumpName);
        ASSERT_GE(listed.size(), row.nMinListed) << name << ": is tzdata installed?";
        UseZone(row.zone);
        const auto expectAgreement = [&](std::int64_t moment) {
            const CPackedTime expected = Reference(moment);
            const CPackedTime packed = PackLocalTime(moment);
            ASSERT_EQ(packed.time, expected.time) << name << " at " << moment;
            ASSERT_EQ(packed.date, expected.date) << name << " at " << moment;
        };
        for (const std::int64_t change : listed) {
            for (const std::int64_t moment : {change - 1, change, change + 1})
                ASSERT_NO_FATAL_FAILURE(expectAgreement(moment));
        }
        for (int i = 0; i < 100'000; ++i)
            ASSERT_NO_FATAL_FAILURE(expectAgreement(anywhere(random)));
    }
}

// A zone with leap seconds shows 23:59:60 at each; its time_t counts them.
TEST_F(PackLocalTimeTest, ShowsTheLeapSecondsOfAZoneThatHasThem) {
    // The 27th leap second, 2016-12-31 23:59:60: 26 before it since 1972.
    const std::int64_t leap = UniversalTime(2017, 1, 1, 0, 0, 0) + 26;
    UseZone("right/UTC");  // after timegm, which counts the zone's leap seconds too
    const time_t t = static_cast<time_t>(leap);
    struct tm local;
    ASSERT_NE(localtime_r(&t, &local), nullptr);
    ASSERT_EQ(local.tm_sec, 60) << "right/UTC's leap seconds, from tzdata";
    for (const std::int64_t moment : {leap - 2, leap - 1, leap, leap + 1, leap + 2}) {
        const CPackedTime expected = Reference(moment);
        const CPackedTime packed = PackLocalTime(moment);
        EXPECT_EQ(packed.time, expected.time) << "at " << moment;
        EXPECT_EQ(packed.date, expected.date) << "at " << moment;
    }
    EXPECT_EQ(PackLocalTime(leap).time, 23 << 11 | 59 << 5 | 30);
}

}  // namespace
