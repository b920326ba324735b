#pragma once
#include "core/Adres.h"
#include <QString>
#include <cstdint>

class AddressSpace;

// A value typed by the operator or the engineer, read in a point's display format (ValueText):
// a refused entry is never stored as 0.
namespace ValueEntry {

// ValueText::Read and ValueText::UnreadableMessage.
bool Read(int format, const QString& text, int32_t& value);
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
