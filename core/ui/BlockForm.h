#pragma once
#include "core/ui/FieldRange.h"
#include <QString>
#include <QStringList>
#include <limits>

struct BlokRec;
class PointsDatabase;

// What the block dialog shows and writes, without its widgets.
class BlockForm {
public:
    enum Field { Start, Count, Period };

    static constexpr FieldRange kStartRange{0, 65535};
    static constexpr FieldRange kPeriodRange{0, std::numeric_limits<int>::max()};
    // The registers or bits one request of a block of this type may read: the rule the block
    // reader and the serial master apply, and at least one.
    static FieldRange CountRange(int type);

    static QString Caption(const BlokRec& block);
    // The entries of the type list: every block type but "Lokalny".
    static QStringList TypeChoices();
    // The channel's name, or "Błędny kanał" for an index past the channel table or a free slot.
    static QString ChannelText(const BlokRec& block, const PointsDatabase* database);

    static BlockForm FromRecord(const BlokRec& block, const PointsDatabase* database);

    // The type "Koniec" writes: the code of the type text, else the record's own.
    int ResultType(int recordType) const;
    FieldRange RangeOf(Field field, int recordType) const;
    int Number(Field field) const;
    void SetNumber(Field field, int value);

    // "Koniec": type, start register, register count, period and the unsigned flag go into the
    // record. False, and nothing written, when a number lies outside its range.
    bool WriteTo(BlokRec& block) const;

    QString type;      // text of the type list; empty for a block of type "Lokalny"
    QString channel;   // shown only
    int start = 0;
    int count = 0;
    int period = 2;
    bool unsignedValues = false;
};
