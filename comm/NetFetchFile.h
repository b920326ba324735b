#pragma once
#include <QByteArray>
#include <QDate>
#include <cstdint>
#include <vector>

// "archnet.get" in the archive folder: the time from which the network archives are fetched
// (seconds since 1970, little-endian int64), and after it the days passed over that are still
// owed. An older version reads the first 8 bytes alone, so the list goes after them; with nothing
// owed the file is those 8 bytes, as it always was.
//
// The list: the mark "POM1", a uint32 count, then per day four little-endian int32 words: the
// archived point (the client's own), year, month, day.
namespace NetFetchFile {

struct OwedDay {
    int32_t point = -1;
    QDate day;
    bool operator==(const OwedDay&) const = default;
};

// Bytes read of the file at most: far more than any list of owed days.
constexpr qsizetype kMaxFileBytes = 16 * 1024 * 1024;

QByteArray Pack(int64_t fetchTime, const std::vector<OwedDay>& owed);

// The time, and the owed days that the bytes hold whole (a point below 0, a date that is none or
// one given twice is left out; bytes after the time without the mark are no list): false, and
// nothing set, when the bytes do not hold even the time.
bool Parse(const QByteArray& bytes, int64_t& fetchTime, std::vector<OwedDay>& owed);

}   // namespace NetFetchFile
