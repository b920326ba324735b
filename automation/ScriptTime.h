#pragma once
#include <QString>
#include <cstdint>

// Calendar work of the script functions "Utwórz czas", "Rozbij czas" and "Czas z tekstu". Times
// are seconds since 1970 kept in 32-bit values, read and written in the computer's local time;
// they are computed in 64 bits and a time the 32 bits cannot hold is refused, never wrapped.
namespace ScriptTime {

struct Fields {
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t second = 0;
};

enum class Made {
    Ok,
    Before1970,   // a year below 1970
    OutOfRange,   // a month, day, hour, minute or second outside its range
    TooLate,      // beyond what a 32-bit count of seconds holds (or the calendar at all)
};

// The local date and time as seconds since 1970, the platform's daylight-saving rules deciding; a
// day beyond its month's length carries into the next month (30 February is 2 March).
Made Make(const Fields& when, int32_t& seconds);

// The local date and time of t; false for a negative t (no output then).
bool Split(int32_t t, Fields& when);

// A date, and optionally a time of day, read from a text the same way under every locale: day,
// month and year with ".", "-" or "/" between them, or year, month and day when the text begins
// with a four-digit year; a two-digit year is 2000 + yy below 30, else 1900 + yy; then, after
// blanks, hours:minutes or hours:minutes:seconds. Blanks around the whole are allowed, nothing
// else. False when the text is no such date or the date does not exist (31 April).
bool Parse(const QString& text, Fields& when);

}   // namespace ScriptTime
