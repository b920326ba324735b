#include "TzScope.h"
#include "platform/LocalZone.h"
#include <gtest/gtest.h>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int64_t kDay = 86400;
constexpr qint64 kEpochJulianDay = 2440588;

// The earliest instant at which the C library's clock shows the local time given as seconds
// counted as if it were UTC: every offset a quarter-hour apart tried; none where the clock skips it.
std::optional<int64_t> EarliestShowing(int64_t wall)
{
    for (int offset = 14 * 3600; offset >= -12 * 3600; offset -= 900) {
        const std::time_t t = std::time_t(wall - offset);
        std::tm tm{};
        if (localtime_r(&t, &tm) && tm.tm_gmtoff == offset)
            return t;
    }
    return std::nullopt;
}

}   // namespace

// Around changes of every kind (daylight saving both ways, a standard offset moved back, changes
// at midnight, half an hour, west of Greenwich) each local time is the earliest instant that shows
// it, or none where the clock skips it: forward and back over three days, the seconds at the
// quarter-hours' edges among them, so that each time comes after others that left their stretch of
// dates remembered (in either order). Last a zone that Qt cannot name (a file's path), which the
// C library reads.
TEST(LocalZone, ALocalTimeIsTheEarliestInstantThatShowsIt)
{
    const struct {
        const char* zone;
        QDate day;
    } changes[] = {
        {"Europe/Warsaw", {2026, 3, 29}},
        {"Europe/Warsaw", {2026, 10, 25}},
        {"Asia/Almaty", {2024, 3, 1}},
        {"Europe/Moscow", {2014, 10, 26}},
        {"America/Sao_Paulo", {2018, 11, 4}},
        {"America/Sao_Paulo", {2019, 2, 17}},
        {"Australia/Lord_Howe", {2026, 4, 5}},
        {"America/New_York", {2026, 11, 1}},
        {":/usr/share/zoneinfo/Europe/Warsaw", {2026, 10, 25}},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.day.toString(Qt::ISODate).toStdString());
        const int64_t first = (c.day.toJulianDay() - 1 - kEpochJulianDay) * kDay;
        std::vector<int64_t> walls;
        for (int64_t wall = first; wall < first + 3 * kDay; wall += 900)
            for (const int64_t near : {wall - 1, wall, wall + 1})
                walls.push_back(near);
        std::vector<std::optional<int64_t>> expected;
        {
            const TzScope zone(c.zone);
            for (const int64_t wall : walls)
                expected.push_back(EarliestShowing(wall));
        }
        for (const bool back : {false, true}) {
            // Nothing remembered of the zone: a time read in another one between.
            {
                const TzScope other("UTC");
                LocalZone::FromLocal(c.day, QTime(12, 0));
            }
            const TzScope zone(c.zone);
            for (size_t k = 0; k < walls.size(); ++k) {
                const size_t i = back ? walls.size() - 1 - k : k;
                const int64_t wall = walls[i];
                const QDate day = QDate::fromJulianDay(wall / kDay + kEpochJulianDay);
                const QTime time = QTime::fromMSecsSinceStartOfDay(int(wall % kDay) * 1000);
                const std::optional<LocalZone::Instant> at = LocalZone::FromLocal(day, time);
                ASSERT_EQ(at.has_value(), expected[i].has_value())
                    << (back ? "back " : "forward ") << day.toString(Qt::ISODate).toStdString() << " "
                    << time.toString(Qt::ISODate).toStdString();
                if (at) {
                    ASSERT_EQ(at->secs, *expected[i]) << day.toString(Qt::ISODate).toStdString() << " "
                                                      << time.toString(Qt::ISODate).toStdString();
                    ASSERT_EQ(at->offset, wall - at->secs);
                }
            }
        }
    }
}
