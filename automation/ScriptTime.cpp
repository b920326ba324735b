/*
 * Converts between calendar fields, 32-bit second counts and text. Make and Split go opposite ways
 * through the C library and depend on the computer's time zone. Parse only checks a text against
 * the calendar, so its fields still have to pass through Make to become seconds, and Make refuses
 * years below 1970 that Parse accepts. Each of the three writes its output only on success.
 */
#include "automation/ScriptTime.h"
#include <ctime>
#include <limits>

static_assert(sizeof(std::time_t) >= 8, "times are computed in 64 bits");

namespace ScriptTime {

Made Make(const Fields& p, int32_t& seconds)
{
    if (p.year < 1970)
        return Made::Before1970;
    // mktime would quietly carry month 13 into the next year, so ranges are tested first. The year
    // is tested even earlier: 1969 with month 13 reports Before1970.
    if (p.month < 1 || p.month > 12 || p.day < 1 || p.day > 31 || p.hour < 0 || p.hour > 23 || p.minute < 0
        || p.minute > 59 || p.second < 0 || p.second > 59)
        return Made::OutOfRange;
    std::tm tm{};
    tm.tm_year = p.year - 1900;
    tm.tm_mon = p.month - 1;
    tm.tm_mday = p.day;
    tm.tm_hour = p.hour;
    tm.tm_min = p.minute;
    tm.tm_sec = p.second;
    // Negative lets mktime work out whether summer time applies; 0 would shift summer dates by an
    // hour.
    tm.tm_isdst = -1;
    // mktime's -1 is also a real second (00:59:59 of 1 January 1970 east of Greenwich): the
    // week day it fills in tells success.
    tm.tm_wday = -1;
    const std::time_t t = std::mktime(&tm);
    if (tm.tm_wday < 0)
        return Made::TooLate;
    // Negative results are allowed: 00:30 on 1 January 1970, one hour east of Greenwich, is -1800,
    // which Split then refuses.
    const int64_t wide = int64_t(t);
    if (wide > std::numeric_limits<int32_t>::max() || wide < std::numeric_limits<int32_t>::min())
        return Made::TooLate;
    seconds = int32_t(wide);
    return Made::Ok;
}

bool Split(int32_t t, Fields& when)
{
    if (t < 0)
        return false;
    const std::time_t wide = t;
    std::tm tm{};
    // The reentrant form fills the local tm instead of a buffer shared by the whole process.
    if (!localtime_r(&wide, &tm))
        return false;
    when.year = tm.tm_year + 1900;
    when.month = tm.tm_mon + 1;
    when.day = tm.tm_mday;
    when.hour = tm.tm_hour;
    when.minute = tm.tm_min;
    when.second = tm.tm_sec;
    return true;
}

namespace {

// Reads the text left to right, one field at a time.
class Cursor {
public:
    explicit Cursor(const QString& text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }
    // Blanks (space, tab) skipped; how many.
    int Blanks()
    {
        int n = 0;
        while (!AtEnd() && (text_[pos_] == u' ' || text_[pos_] == u'\t')) {
            ++pos_;
            ++n;
        }
        return n;
    }
    // A run of 1 to maxDigits ASCII digits; false (nothing taken) for none or a longer run.
    bool Number(int maxDigits, int32_t& value, int& digits)
    {
        // The whole run is measured before anything is taken, so five digits are refused rather
        // than split into four and one.
        qsizetype end = pos_;
        while (end < text_.size() && text_[end] >= u'0' && text_[end] <= u'9')
            ++end;
        digits = int(end - pos_);
        if (digits < 1 || digits > maxDigits)
            return false;
        value = 0;
        for (; pos_ < end; ++pos_)
            value = value * 10 + (text_[pos_].unicode() - u'0');
        return true;
    }
    // Each separator is checked alone, so "1.2-2024" passes.
    bool DateSeparator()
    {
        if (AtEnd())
            return false;
        const QChar ch = text_[pos_];
        if (ch != u'.' && ch != u'-' && ch != u'/')
            return false;
        ++pos_;
        return true;
    }
    bool Take(char16_t ch)
    {
        if (AtEnd() || text_[pos_] != ch)
            return false;
        ++pos_;
        return true;
    }

private:
    // Only a reference: the text must outlive the cursor.
    const QString& text_;
    qsizetype pos_ = 0;
};

bool IsLeap(int32_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysIn(int32_t year, int32_t month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12, or the index leaves the table.
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}   // namespace

bool Parse(const QString& text, Fields& out)
{
    Cursor c(text);
    c.Blanks();
    Fields p;
    int32_t first = 0, second = 0, third = 0;
    int firstDigits = 0, secondDigits = 0, thirdDigits = 0;
    if (!c.Number(4, first, firstDigits) || !c.DateSeparator() || !c.Number(2, second, secondDigits)
        || !c.DateSeparator())
        return false;
    if (firstDigits == 4) {
        if (!c.Number(2, third, thirdDigits))
            return false;
        p.year = first;
        p.month = second;
        p.day = third;
    } else {
        // A year written last needs exactly two or four digits: "5.3.29" is 2029, "5.3.30" is
        // 1930, and "5.3.202" is refused.
        if (firstDigits > 2 || !c.Number(4, third, thirdDigits) || (thirdDigits != 2 && thirdDigits != 4))
            return false;
        p.day = first;
        p.month = second;
        p.year = thirdDigits == 2 ? (third < 30 ? 2000 + third : 1900 + third) : third;
    }
    const bool blanks = c.Blanks() > 0;
    if (!c.AtEnd()) {
        int digits = 0;
        // A time needs a blank before it; without one the fields stay 0, meaning midnight.
        if (!blanks || !c.Number(2, p.hour, digits) || !c.Take(u':') || !c.Number(2, p.minute, digits))
            return false;
        // A second colon commits to seconds, so "12:30:" is refused.
        if (c.Take(u':') && !c.Number(2, p.second, digits))
            return false;
        c.Blanks();
        if (!c.AtEnd())
            return false;
    }
    // Years below 100 arise only from four digits such as "0050". The month test comes before
    // DaysIn, which relies on it.
    if (p.year < 100 || p.month < 1 || p.month > 12 || p.day < 1 || p.day > DaysIn(p.year, p.month)
        || p.hour > 23 || p.minute > 59 || p.second > 59)
        return false;
    out = p;
    return true;
}

}   // namespace ScriptTime
