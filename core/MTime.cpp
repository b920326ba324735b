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
    // A zone whose offset is whole minutes changes it at a minute's start: within the minute of the
    // last conversion only the seconds move on.
    if (minuteStart_ != INT64_MIN && msecs >= minuteStart_ && msecs - minuteStart_ < 60000) {
        const int64_t into = msecs - minuteStart_;
        calendar_ = minuteCalendar_;
        calendar_.second = static_cast<int16_t>(into / 1000);
        calendar_.milliseconds = static_cast<int16_t>(into % 1000);
        return;
    }
    calendar_ = LocalCalendar(msecs);
    const int64_t into = ((msecs % 60000) + 60000) % 60000;
    // An offset with seconds in it (old local mean times) is converted every time.
    if (int64_t(calendar_.second) * 1000 + calendar_.milliseconds == into) {
        minuteStart_ = msecs - into;
        minuteCalendar_ = calendar_;
    } else {
        minuteStart_ = INT64_MIN;
    }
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
