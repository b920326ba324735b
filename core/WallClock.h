#pragma once
#include <QDateTime>
#include <cstdint>

// Local date and time arithmetic as the clock on the wall counts: a day is the next calendar date at
// the same hour, though it lasts 23 or 25 hours on the days the clocks change.
namespace WallClock {

// The local time whose date and time read t's moved by days and seconds.
inline QDateTime Add(const QDateTime& t, int64_t days, int64_t seconds = 0)
{
    const QDateTime local = t.toLocalTime();
    QDateTime wall(local.date(), local.time(), Qt::UTC);
    wall = wall.addDays(days).addSecs(seconds);
    return QDateTime(wall.date(), wall.time(), Qt::LocalTime);
}

inline int64_t Add(int64_t t, int64_t days, int64_t seconds = 0)
{
    return Add(QDateTime::fromSecsSinceEpoch(t, Qt::LocalTime), days, seconds).toSecsSinceEpoch();
}

}   // namespace WallClock
