#include "core/MTime.h"
#include "TzScope.h"
#include <gtest/gtest.h>
#include <cstdint>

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
