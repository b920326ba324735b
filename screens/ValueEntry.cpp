/*
 * Turns typed text into a stored value. Store sends text addresses straight to the address space;
 * the rest must pass TakesValue, be readable in the point's display format and lie within its
 * limits before anything is set. Reading and its error message come from ValueText.
 */
#include "screens/ValueEntry.h"
#include "core/AddressSpace.h"
#include "core/FormatPkt.h"
#include "core/PointsDatabase.h"
#include "core/ValueText.h"
#include "platform/Prompt.h"

namespace ValueEntry {

bool Read(int format, const QString& text, int32_t& value) { return ValueText::Read(format, text, value); }

QString UnreadableMessage(int format) { return ValueText::UnreadableMessage(format); }

bool TakesValue(AddressSpace& values, Adres address)
{
    // These tests come first because the next line uses the address as an index into the point
    // table.
    if (address < 0 || address >= ADR_SYS || !values.IsValidAddr(address) || !values.Database().HasTables())
        return false;
    // Addresses from MAX_PKT up are accepted without a table lookup, since they are not points.
    return address >= MAX_PKT || values.Database().GetPoints()[address].HasUsableBlock();
}

int Store(AddressSpace& values, Adres address, const QString& text)
{
    if (AddressSpace::IsTextAddr(address))
        return values.SetValueText(address, text);
    if (!TakesValue(values, address))
        return 0;
    const int format = values.GetFormat(address);
    int32_t value = 0;
    if (!Read(format, text, value)) {
        Prompt::Show(UnreadableMessage(format), Prompt::Ok | Prompt::IconWarning);
        return 0;
    }
    // Both show their own message when they refuse (the range, a block's error-count width).
    return values.CheckRange(address, value) && values.SetValue(address, value) ? 1 : 0;
}

}   // namespace ValueEntry
