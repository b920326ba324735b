#pragma once
#include "core/Adres.h"
#include "core/FormatPkt.h"
#include <QString>
#include <cstdint>

class Archive;

// A point: a named value fed by a block register, or an internal point (negative block field).
struct PktRec {
    QString name;            // empty: free slot
    int16_t block = 0;       // 0..127 block index; any negative value: internal point (-600 - g: group g)
    int16_t reg = 0;         // register or bit number inside the controller
    int16_t format = 0;      // FormatPkt
    int16_t unit = -1;       // unit slot, negative: none
    int16_t max = 0;         // upper limit; max == min: no range check
    int16_t min = 0;

    bool IsInternal() const { return block < 0; }
    bool IsUsed() const { return !name.isEmpty(); }
    // Group of an internal point, -1 when it has none.
    int Group() const;

    void Assign(const PktRec& other) { *this = other; }

    // A file may carry a field past its table. It is kept as read, so that a save writes it back,
    // and these tell whether it can be used: a block index past the block table names no block
    // (the point has no value), a unit past the unit table shows no unit, a format outside the
    // format table shows no text.
    bool HasUsableBlock() const { return block < MAX_BLOK; }
    bool HasUsableUnit() const { return unit < MAX_JEDN; }
    bool HasUsableFormat() const { return format >= 0 && format < LICZBA_FORMATOW; }
    bool HasUsableFields() const { return HasUsableBlock() && HasUsableUnit() && HasUsableFormat(); }
    // The unit slot to show, -1 for none (a unit past the table included).
    int UnitSlot() const { return unit >= 0 && HasUsableUnit() ? unit : -1; }
    // The unusable fields with their values ("blok 130, jednostka 40"); empty when all are usable.
    QString UnusableFields() const;

    // Project-file record: name line, then int16 block, register, unit, format, max, min. Only a
    // record cut short throws FileError; nothing of it is taken then.
    void Load(Archive& ar);
    void Save(Archive& ar) const;
};
