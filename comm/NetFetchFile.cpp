/*
 * Turns the fetch time and the owed days into the bytes of one small file and back, with Pack and
 * Parse sharing the offsets below, so a layout change must be made in both.
 */
#include "comm/NetFetchFile.h"

#include <QtEndian>
#include <algorithm>

namespace NetFetchFile {

namespace {

constexpr char kMark[4] = { 'P', 'O', 'M', '1' };
constexpr qsizetype kTimeBytes = 8;
// The 8 bytes after the time are the 4-byte mark and the 4-byte count, so the first day starts at
// byte 16.
constexpr qsizetype kListHead = kTimeBytes + 8;
constexpr qsizetype kDayBytes = 16;

void Append32(QByteArray& out, int32_t word)
{
    char b[4];
    qToLittleEndian<int32_t>(word, b);
    out.append(b, 4);
}

int32_t Word(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<int32_t>(bytes.constData() + at); }

}

QByteArray Pack(int64_t fetchTime, const std::vector<OwedDay>& owed)
{
    QByteArray out(kTimeBytes, Qt::Uninitialized);
    qToLittleEndian<int64_t>(fetchTime, out.data());
    if (owed.empty())
        return out;
    out.reserve(kListHead + kDayBytes * qsizetype(owed.size()));
    out.append(kMark, 4);
    Append32(out, int32_t(owed.size()));
    for (const OwedDay& d : owed) {
        Append32(out, d.point);
        Append32(out, d.day.year());
        Append32(out, d.day.month());
        Append32(out, d.day.day());
    }
    return out;
}

bool Parse(const QByteArray& bytes, int64_t& fetchTime, std::vector<OwedDay>& owed)
{
    if (bytes.size() < kTimeBytes)
        return false;
    fetchTime = qFromLittleEndian<int64_t>(bytes.constData());
    // Emptied before the mark is looked for, so bytes with the time alone leave no days from the
    // caller's earlier list.
    owed.clear();
    if (bytes.size() < kListHead || bytes.mid(kTimeBytes, 4) != QByteArray(kMark, 4))
        return true;
    const uint32_t count = qFromLittleEndian<uint32_t>(bytes.constData() + kTimeBytes + 4);
    // Division drops a day cut short: 56 bytes hold 40 after the head, so 2 whole days, and a
    // larger count cannot lead the loop past the end.
    const qsizetype whole = (bytes.size() - kListHead) / kDayBytes;
    const qsizetype n = std::min<qsizetype>(whole, qsizetype(count));
    for (qsizetype i = 0; i < n; ++i) {
        const qsizetype at = kListHead + i * kDayBytes;
        const OwedDay d { Word(bytes, at), QDate(Word(bytes, at + 4), Word(bytes, at + 8), Word(bytes, at + 12)) };
        if (d.point < 0 || !d.day.isValid() || std::find(owed.begin(), owed.end(), d) != owed.end())
            continue;
        owed.push_back(d);
    }
    return true;
}

}   // namespace NetFetchFile
