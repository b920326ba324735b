#include "core/MTime.h"
#include "TzScope.h"
#include <gtest/gtest.h>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A clock source that counts its readings and moves on by a step each time.
struct CountingSource {
    int64_t next;
    int64_t step;
    int calls = 0;
    MTime::Source Fn()
    {
        return [this] {
            ++calls;
            int64_t v = next;
            next += step;
            return v;
        };
    }
};

}   // namespace

TEST(MTime, FirstReadingIsKeptUntilRefresh)
{
    TzScope tz("UTC");
    CountingSource src{1'700'000'000'000, 5'000};
    MTime clock(src.Fn());
    const int afterConstruction = src.calls;
    EXPECT_EQ(clock.GetTime(), 1'700'000'005);
    EXPECT_EQ(clock.GetTime(), 1'700'000'005);
    EXPECT_EQ(src.calls, afterConstruction + 1);
    clock.Refresh();
    EXPECT_EQ(clock.GetTime(), 1'700'000'010);
    EXPECT_EQ(src.calls, afterConstruction + 2);
}

TEST(MTime, RefreshTakesValueAndCalendarFromOneReading)
{
    TzScope tz("UTC");
    // 23:59:59.999 on 2023-12-31; a second reading would fall into the next year.
    CountingSource src{0, 1};
    MTime clock(src.Fn());
    src.next = 1'704'067'199'999;
    src.calls = 0;
    clock.Refresh();
    EXPECT_EQ(src.calls, 1);
    EXPECT_EQ(clock.GetTime(), 1'704'067'199);
    int y, mo, d, h, mi, s;
    clock.GetYMD(y, mo, d);
    clock.GetHMS(h, mi, s);
    EXPECT_EQ((std::vector<int>{y, mo, d, h, mi, s}), (std::vector<int>{2023, 12, 31, 23, 59, 59}));
    EXPECT_EQ(clock.GetWeekday(), 0);   // a Sunday
    EXPECT_EQ(clock.GetCalendar().milliseconds, 999);
}

TEST(MTime, CalendarFollowsTheZone)
{
    // 2024-07-01 10:00:00 UTC, summer time in Warsaw and New York.
    const int64_t t = 1'719'828'000;
    struct Case {
        const char* zone;
        int hour;
    };
    for (const Case& c : {Case{"UTC", 10}, Case{"Europe/Warsaw", 12}, Case{"America/New_York", 6}}) {
        TzScope tz(c.zone);
        MTime clock([&] { return t * 1000; });
        clock.Refresh();
        int h, m, s;
        clock.GetHMS(h, m, s);
        EXPECT_EQ(h, c.hour) << c.zone;
    }
}

TEST(MTime, SplitTimeGivesLocalCalendarOfAnInstant)
{
    struct Case {
        const char* zone;
        int64_t t;
        MTime::TimeParts parts;   // second, minute, hour, day, month, year, weekday
    };
    const Case cases[] = {
        {"UTC", 0, {0, 0, 0, 1, 1, 1970, 4}},
        {"Europe/Warsaw", 0, {0, 0, 1, 1, 1, 1970, 4}},
        {"America/New_York", 0, {0, 0, 19, 31, 12, 1969, 3}},
        {"Europe/Warsaw", 1'711'846'800, {0, 0, 3, 31, 3, 2024, 0}},   // first hour of summer time
        {"UTC", 2'147'483'647, {7, 14, 3, 19, 1, 2038, 2}},
    };
    for (const Case& c : cases) {
        TzScope tz(c.zone);
        MTime clock;
        const MTime::TimeParts* p = clock.SplitTime(c.t);
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.t));
        EXPECT_EQ(p->second, c.parts.second);
        EXPECT_EQ(p->minute, c.parts.minute);
        EXPECT_EQ(p->hour, c.parts.hour);
        EXPECT_EQ(p->day, c.parts.day);
        EXPECT_EQ(p->month, c.parts.month);
        EXPECT_EQ(p->year, c.parts.year);
        EXPECT_EQ(p->weekday, c.parts.weekday);
    }
}

TEST(MTime, SplitTimeOfAnyValueIsSafe)
{
    TzScope tz("UTC");
    MTime clock;
    for (int64_t t : {INT64_MIN, INT64_MAX, int64_t(1) << 50, -(int64_t(1) << 50)}) {
        const MTime::TimeParts* p = clock.SplitTime(t);
        EXPECT_EQ(p->year, 0) << t;
        EXPECT_EQ(p->month, 0) << t;
    }
}

// The refresh turns the clock into local time once a minute and moves the seconds on itself in
// between: every refresh still gives the calendar a full conversion gives, across the changes to
// and from summer time, a clock set back, and a zone whose offset had seconds in it.
TEST(MTime, EveryRefreshGivesTheCalendarOfAFullConversion)
{
    struct Case {
        const char* zone;
        int64_t fromMs;   // the first reading
        int64_t stepMs;   // each next reading's step
        int readings;
    };
    const Case cases[] = {
        // Around 01:00 UTC on 29 March 2026 (02:00 CET becomes 03:00 CEST) and on 25 October 2026.
        { "Europe/Warsaw", 1'774'745'940'000, 100, 1300 },
        { "Europe/Warsaw", 1'792'889'940'000, 100, 1300 },
        // Readings a second apart over an hour, and ones that jump further than a minute.
        { "Europe/Warsaw", 1'774'742'400'000, 1'000, 7'300 },
        { "America/New_York", 1'772'953'199'000, 61'001, 200 },
        // A clock set back a little within the minute, again and again.
        { "UTC", 1'700'000'030'000, -700, 200 },
        // Liberia's mean time, 44 minutes 30 seconds behind, until it ended on 7 January 1972.
        { "Africa/Monrovia", 63'593'040'000, 250, 1000 },
        // Before 1970.
        { "Europe/Warsaw", -86'400'500, 100, 1300 },
    };
    for (const Case& c : cases) {
        TzScope tz(c.zone);
        int64_t ms = c.fromMs;
        MTime clock([&ms] { return ms; });
        for (int i = 0; i < c.readings; ++i, ms += c.stepMs) {
            clock.Refresh();
            const MTime::Calendar full = MTime::LocalCalendar(ms);
            const MTime::Calendar& got = clock.GetCalendar();
            ASSERT_EQ((std::vector<int>{ got.year, got.month, got.day, got.weekday, got.hour, got.minute, got.second,
                                         got.milliseconds }),
                      (std::vector<int>{ full.year, full.month, full.day, full.weekday, full.hour, full.minute,
                                         full.second, full.milliseconds }))
                << c.zone << " at " << ms;
        }
    }
}
