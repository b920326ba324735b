/*
 * Moves a point's record into plain dialog values and back. FromRecord prepares the texts and
 * numbers, the dialog changes them, and WriteTo checks the numbers in use before it writes. Units
 * and formats travel as text and are turned back into a slot or a code on writing, where an
 * unknown unit name is added to the database's table. Whether the point lies in a block decides if
 * its register takes part.
 */
#include "core/ui/PointForm.h"
#include "core/JednostkiTab.h"
#include "core/PktRec.h"
#include "core/PointsDatabase.h"
#include "core/ui/RecordChoices.h"
#include <vector>

FieldRange PointForm::RangeOf(Field field)
{
    return field == Register ? kRegisterRange : kLimitRange;
}

QString PointForm::Caption(const PktRec& point, int index)
{
    return QStringLiteral("Punkt[%1]: ").arg(index) + point.name;
}

QStringList PointForm::FormatChoices()
{
    return RecordChoices::Formats() << QString();
}

bool PointForm::InBlock(const PktRec& point, const PointsDatabase& database)
{
    return point.block >= 0 && point.block < database.GetBlockCnt();
}

QString PointForm::RangeText(const PktRec& point, const PointsDatabase& database)
{
    if (!InBlock(point, database))
        return QStringLiteral("wewnętrzny");
    const BlokRec& block = *database.GetBlock(point.block);
    const int first = block.start;
    // Both ends are included, hence the - 1: a block starting at 100 with 10 registers gives
    // "(100...109)".
    return QStringLiteral("(%1...%2)").arg(first).arg(first + int(block.count) - 1);
}

int PointForm::FindUnit(const QString& text, const JednostkiTab& units)
{
    if (text.isEmpty())
        return -1;
    // A name read from a project file may be one character longer than an added one.
    const QString stored = text.left(JednostkiTab::kMaxAdded);
    // The whole table is searched for the full name before the cut one is tried, so an exact match
    // in a later slot wins over a shortened one in an earlier slot.
    for (const QString& wanted : {text, stored})
        for (int slot = 0; slot < units.Count(); ++slot)
            if (units.Get(slot) == wanted)
                return slot;
    return -1;
}

int PointForm::ResolveUnit(const QString& text, PointsDatabase& database)
{
    JednostkiTab* units = database.GetUnits();
    if (text.isEmpty() || !units)
        return -1;
    const int found = FindUnit(text, *units);
    if (found >= 0)
        return found;
    if (!database.AddUnit(text))
        return -1;
    // Relies on AddUnit appending: the new name is taken to be in the last slot.
    return units->Count() - 1;
}

PointForm PointForm::FromRecord(const PktRec& point, const PointsDatabase& database)
{
    PointForm f;
    f.inBlock = InBlock(point, database);
    // Through uint16_t, because registers above 32767 are negative in the signed word: a stored
    // -25536 shows as 40000.
    f.reg = uint16_t(point.reg);
    f.range = RangeText(point, database);
    if (const JednostkiTab* units = database.GetUnits()) {
        for (int slot = 0; slot < units->Count(); ++slot)
            f.units << units->Get(slot);
        if (point.unit >= 0 && point.unit < units->Count())
            f.unit = units->Get(point.unit);
    }
    // A format code outside the table shows as the fallback entry, and OK then stores that entry's
    // code unless another is chosen.
    f.format = RecordChoices::TextOfIndex(RecordChoices::Formats(), point.format, FORMAT_CALKOWITY);
    f.lower = point.min;
    f.upper = point.max;
    return f;
}

std::vector<PointForm::Field> PointForm::UsedFields() const
{
    if (inBlock)
        return {Register, Lower, Upper};
    return {Lower, Upper};
}

int PointForm::Number(Field field) const
{
    switch (field) {
    case Register: return reg;
    case Lower: return lower;
    case Upper: return upper;
    }
    return 0;
}

void PointForm::SetNumber(Field field, int value)
{
    switch (field) {
    case Register: reg = value; break;
    case Lower: lower = value; break;
    case Upper: upper = value; break;
    }
}

bool PointForm::WriteTo(PktRec& point, PointsDatabase& database) const
{
    // Every number is checked before the first write. ResolveUnit below may also add to the unit
    // table, so a refusal after it would leave a trace.
    for (Field field : UsedFields())
        if (!RangeOf(field).Contains(Number(field)))
            return false;
    point.min = int16_t(lower);
    point.max = int16_t(upper);
    point.unit = int16_t(ResolveUnit(unit, database));
    // The empty entry and a text that names no format give -1, which keeps the record's format.
    const int code = RecordChoices::IndexOfText(RecordChoices::Formats(), format);
    if (code >= 0)
        point.format = int16_t(code);
    // A point outside the blocks keeps its register word, which UsedFields did not check either.
    if (inBlock)
        point.reg = int16_t(uint16_t(reg));
    return true;
}
