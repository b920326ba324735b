#include "history/ui/UpDateArchForm.h"
#include <ctime>

UpDateArchForm::Date UpDateArchForm::Opening(int64_t fetchTime, int64_t now)
{
    const std::time_t t = std::time_t(fetchTime != 0 ? fetchTime : now);
    std::tm parts {};
    if (!localtime_r(&t, &parts))
        return {};
    return { parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday };
}

bool UpDateArchForm::ToTime(const Date& date, int64_t& time)
{
    std::tm parts {};
    parts.tm_year = date.year - 1900;
    parts.tm_mon = date.month - 1;
    parts.tm_mday = date.day;
    parts.tm_isdst = -1;
    // mktime gives -1 both for a failure and for one second before 1970, which is refused either way.
    const std::time_t t = std::mktime(&parts);
    if (t == std::time_t(-1))
        return false;
    if (int32_t(uint32_t(uint64_t(t))) < 0)
        return false;
    time = int64_t(t);
    return true;
}
