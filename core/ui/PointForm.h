#pragma once
#include "core/ui/FieldRange.h"
#include <QString>
#include <QStringList>
#include <vector>

struct PktRec;
class JednostkiTab;
class PointsDatabase;

// What the point dialog shows and writes, without its widgets.
class PointForm {
public:
    enum Field { Register, Lower, Upper };

    static constexpr FieldRange kLimitRange{-32000, 32000};
    // Register numbers are 16-bit addresses; the record keeps them in a signed word.
    static constexpr FieldRange kRegisterRange{0, 65535};
    static FieldRange RangeOf(Field field);

    static QString Caption(const PktRec& point, int index);
    // The six formats and the empty entry after them, which leaves the format as it is.
    static QStringList FormatChoices();
    // Whether the point reads a register of a block of the table (so it has an address field).
    static bool InBlock(const PktRec& point, const PointsDatabase& database);
    // "(first...last)" of the point's block, or "wewnętrzny".
    static QString RangeText(const PktRec& point, const PointsDatabase& database);

    // The slot of a unit name: the name itself, else the name cut to the stored width (so a long
    // name typed twice meets the unit the first typing added); -1 when none has it.
    static int FindUnit(const QString& text, const JednostkiTab& units);
    // FindUnit, and a name not found yet is added: its new slot, or -1 (no unit) when the text is
    // empty or the table is full.
    static int ResolveUnit(const QString& text, PointsDatabase& database);

    static PointForm FromRecord(const PktRec& point, const PointsDatabase& database);

    std::vector<Field> UsedFields() const;
    int Number(Field field) const;
    void SetNumber(Field field, int value);

    // OK: limits, unit (a new name is added to the unit table), format, and the register of a
    // point of a block. False, and nothing written, when a used number lies outside its range.
    bool WriteTo(PktRec& point, PointsDatabase& database) const;

    bool inBlock = false;
    int reg = 0;          // as an unsigned 16-bit register number
    QString range;
    QStringList units;    // every unit name, in slot order
    QString unit;         // text of the unit field
    QString format;       // text of the format list
    int lower = 0;
    int upper = 0;
};
