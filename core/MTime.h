#pragma once
#include <cstdint>
#include <functional>

// The project clock: the time of its last refresh as seconds since 1970 and as local calendar
// fields. Only the run-time cycle refreshes it; in the editor readings keep the first moment.
class MTime {
public:
    // Result buffer of SplitTime.
    struct TimeParts {
        int32_t second = 0;
        int32_t minute = 0;
        int32_t hour = 0;
        int32_t day = 0;
        int32_t month = 0;     // 1..12
        int32_t year = 0;      // four digits
        int32_t weekday = 0;   // 0 = Sunday
    };
    // Local calendar of the last refresh.
    struct Calendar {
        int16_t year = 0;
        int16_t month = 0;     // 1..12
        int16_t weekday = 0;   // 0 = Sunday
        int16_t day = 0;
        int16_t hour = 0;
        int16_t minute = 0;
        int16_t second = 0;
        int16_t milliseconds = 0;
    };
    // Milliseconds since 1970; tests give the clock a source of their own.
    using Source = std::function<int64_t()>;

    MTime();
    explicit MTime(Source source);
    virtual ~MTime() = default;

    // One reading of the system clock gives both the time value and the calendar. The clock is
    // turned into local time once a minute: within a minute the calendar moves on with it.
    void Refresh();
    // Refreshes first when the clock was never refreshed.
    int64_t GetTime();
    void GetHMS(int& hour, int& minute, int& second) const;
    void GetYMD(int& year, int& month, int& day) const;
    int GetWeekday() const;
    const Calendar& GetCalendar() const { return calendar_; }
    // Local calendar of the instant t; the buffer is overwritten by every call.
    TimeParts* SplitTime(int64_t t);

    // Local calendar of an instant given in milliseconds since 1970.
    static Calendar LocalCalendar(int64_t msecs);

private:
    Source source_;
    TimeParts parts_;
    Calendar calendar_;
    int64_t time_ = 0;
    // The minute of the last conversion to local time (its first millisecond since 1970) and its
    // calendar at that millisecond; INT64_MIN when the next refresh converts again.
    int64_t minuteStart_ = INT64_MIN;
    Calendar minuteCalendar_;

    int64_t Now() const;
};
