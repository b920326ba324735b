#pragma once
#include <QString>
#include <cstdint>

// A number typed into a field, read in a point's display format. Unlike the program's lenient
// reading (ParseValue, where anything unreadable becomes 0), a text is taken only when the whole
// of it is a value of the format: a refused entry is never stored as 0. Every field that takes a
// value (the operator's edit fields, and the dialogs' limits, ranges and constants) reads so.
namespace ValueText {

// Formats 0 to 3: a number with at most one decimal point (',' or '.'); decimals past the format's
// are cut, as ParseValue cuts them. Format 4: hours:minutes:seconds of a day. Formats 5 and 6: a
// date day-month-year (any one non-digit between the parts) from 1970 on, given as the local
// midnight of that day. Another format: a whole number. Blanks around the text are allowed; an
// empty text, the no-value texts ("???", "xx.xx.xx") and a result outside 32 bits are refused.
bool Read(int format, const QString& text, int32_t& value);

// The message for a refused text, naming the form the format expects.
QString UnreadableMessage(int format);

}   // namespace ValueText
