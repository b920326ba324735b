#include "core/MTime.h"
#include <QDateTime>

MTime::MTime() : MTime(Source())
{
}

MTime::MTime(Source source) : source_(std::move(source))
{
    calendar_ = LocalCalendar(Now());
}

int64_t MTime::Now() const
{
    return source_ ? source_() : QDateTime::currentMSecsSinceEpoch();
}

MTime::Calendar MTime::LocalCalendar(int64_t msecs)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(msecs, Qt::LocalTime);
    const QDate date = local.date();
    const QTime time = local.time();
    Calendar c;
    c.year = static_cast<int16_t>(date.year());
    c.month = static_cast<int16_t>(date.month());
    c.weekday = static_cast<int16_t>(date.dayOfWeek() % 7);
    c.day = static_cast<int16_t>(date.day());
    c.hour = static_cast<int16_t>(time.hour());
    c.minute = static_cast<int16_t>(time.minute());
    c.second = static_cast<int16_t>(time.second());
    c.milliseconds = static_cast<int16_t>(time.msec());
    return c;
}

void MTime::Refresh()
{
    const int64_t msecs = Now();
    // Floor division, so an instant before 1970 keeps its calendar second.
    time_ = msecs >= 0 ? msecs / 1000 : -((-msecs + 999) / 1000);
    calendar_ = LocalCalendar(msecs);
}

int64_t MTime::GetTime()
{
    if (time_ == 0)
        Refresh();
    return time_;
}

void MTime::GetHMS(int& hour, int& minute, int& second) const
{
    hour = calendar_.hour;
    minute = calendar_.minute;
    second = calendar_.second;
}

void MTime::GetYMD(int& year, int& month, int& day) const
{
    year = calendar_.year;
    month = calendar_.month;
    day = calendar_.day;
}

int MTime::GetWeekday() const
{
    return calendar_.weekday;
}

MTime::TimeParts* MTime::SplitTime(int64_t t)
{
    // Any 64-bit value may come from a file: one outside the calendar gives zero fields.
    constexpr int64_t kLimit = int64_t(1) << 40;   // some 35000 years either way
    const Calendar c = t > -kLimit && t < kLimit ? LocalCalendar(t * 1000) : Calendar();
    parts_.second = c.second;
    parts_.minute = c.minute;
    parts_.hour = c.hour;
    parts_.day = c.day;
    parts_.month = c.month;
    parts_.year = c.year;
    parts_.weekday = c.weekday;
    return &parts_;
}
