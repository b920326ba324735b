#pragma once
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

    // Project-file record: name line, then int16 block, register, unit, format, max, min.
    // A damaged record (block or unit index past its table, negative format) throws FileError.
    void Load(Archive& ar);
    void Save(Archive& ar) const;
};
