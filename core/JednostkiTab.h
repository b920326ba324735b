#pragma once
#include "core/Adres.h"
#include <QString>
#include <cstdint>

class Archive;

// Unit names: MAX_JEDN slots, at most MAX_JEDN - 1 names in use.
class JednostkiTab {
public:
    static constexpr int kMaxAdded = 7;   // characters kept by Add
    static constexpr int kMaxRead = 8;    // characters kept from a project file

    int16_t Count() const { return count_; }
    // The slot's name; empty for a slot past the table.
    QString Get(int slot) const;
    // 1, or 0 when the table already holds MAX_JEDN - 1 names; the text is cut to 7 characters.
    int Add(const QString& text);
    void Clear();

    // Project-file forms: a count is written and read by the project file; each name is a line.
    // LoadName stores the line into the next slot (at most 8 characters are kept); a name past the
    // last slot throws FileError.
    void LoadName(Archive& ar);
    void SaveName(Archive& ar, int slot) const;

private:
    QString slots_[MAX_JEDN];
    int16_t count_ = 0;
};
