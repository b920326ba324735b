#pragma once
#include "core/Adres.h"
#include <QString>
#include <cstdint>

class AddressSpace;

// A value typed by the operator or the engineer, read in a point's display format. Unlike the
// program's lenient reading (ParseValue, where anything unreadable becomes 0), an entry is taken
// only when the whole text is a value of the format: a refused entry is never stored as 0.
namespace ValueEntry {

// Formats 0 to 3: a number with at most one decimal point (',' or '.'); decimals past the format's
// are cut, as ParseValue cuts them. Format 4: hours:minutes:seconds of a day. Formats 5 and 6: a
// date day-month-year (any one non-digit between the parts) from 1970 on, given as the local
// midnight of that day. Another format: a whole number. Blanks around the text are allowed; an
// empty text, the no-value texts ("???", "xx.xx.xx") and a result outside 32 bits are refused.
bool Read(int format, const QString& text, int32_t& value);

// The message for a refused entry, naming the form the format expects.
QString UnreadableMessage(int format);

// Whether the address names a value that an operator may set: a point of the table whose block
// field names a block (or none), a channel's status or a block's error count. System variables,
// text points, groups, database items and addresses past the tables take none.
bool TakesValue(AddressSpace& values, Adres address);

// What the operator typed into a field for the address, stored: a text address takes the text as
// it is (AddressSpace::SetValueText); a point, channel or block only a value that Read takes in
// its format (else the UnreadableMessage is shown) and that lies within the point's limits (else
// the range message). 1 when stored; 0 when refused, or for an address that takes no entry.
int Store(AddressSpace& values, Adres address, const QString& text);

}   // namespace ValueEntry
