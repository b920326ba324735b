#pragma once
#include "core/ui/FieldRange.h"
#include <QString>
#include <cstdint>

// The date from which the archives of other computers are fetched again, apart from its dialog.
class UpDateArchForm {
public:
    static constexpr FieldRange kYear { 2000, 3000 };
    static constexpr FieldRange kMonth { 1, 12 };
    static constexpr FieldRange kDay { 1, 31 };

    struct Date {
        int year = 0;
        int month = 0;
        int day = 0;
    };

    static QString BadDateMessage() { return QStringLiteral("Podana data jest niewłaściwa"); }

    // The date shown at opening: the fetch date's local day, or today's when there is none (0).
    static Date Opening(int64_t fetchTime, int64_t now);
    // The date at 00:00:00 local time in seconds since 1970, a day past the month's end rolling over
    // into the next month as the platform's local-time conversion does; false when the conversion
    // fails or the low 32 bits of the result, taken signed, are negative.
    static bool ToTime(const Date& date, int64_t& time);
};
