/*
 * Turns a measurement set into the bytes of a file and back, and trims a loaded set to what the
 * project can hold. Reading fills a copy and hands it over only when everything was parsed, so a
 * failed read changes nothing. Writing puts out the same fields in the same order, in the newest
 * layout. FitTo belongs after a read: it relies on the version that came with the set to know
 * whether ranges were in the file, and its result feeds FitMessage.
 */
#include "history/ZestawPomiarow.h"
#include "core/AddressSpace.h"
#include "platform/Archive.h"
#include "platform/Cp1250.h"
#include "platform/FileError.h"
#include <QBuffer>
#include <QStringList>
#include <limits>

namespace {

bool FitsInt16(int32_t v) { return v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max(); }

// Longest title line taken: the dialog allows 60 characters.
constexpr qsizetype kMaxTitleBytes = 1024;

}   // namespace

QString ZestawPomiarow::ReadErrorMessage() { return QStringLiteral("Błąd przy odczycie zestawu pomiarów"); }

ZestawPomiarow::ReadResult ZestawPomiarow::Read(const QByteArray& bytes, ZestawPomiarow& set)
{
    // Checked before the bytes are copied, so an oversized file costs nothing more.
    if (bytes.size() > kMaxFileBytes)
        return ReadResult::Damaged;
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    ar.SetMaxLineBytes(kMaxTitleBytes);
    // What the file's version lacks keeps what the set had.
    ZestawPomiarow read = set;
    try {
        if (ar.ReadUInt32() != kMarker)
            return ReadResult::BadMarker;
        for (int32_t& point : read.points)
            point = ar.ReadInt32();
        read.year = ar.ReadInt32();
        read.month = ar.ReadInt32();
        read.day = ar.ReadInt32();
        read.version = ar.ReadInt32();
        // The version decides which fields follow, so it is checked before them: 100 ends here,
        // 101 goes on with ranges and title, 102 has the remarks too.
        if (read.version < 0 || read.version > kVersion)
            return ReadResult::Damaged;
        if (read.HasRanges()) {
            for (int i = 0; i < kSeries; ++i) {
                read.lower[size_t(i)] = ar.ReadInt32();
                read.upper[size_t(i)] = ar.ReadInt32();
            }
            read.title = ar.ReadLine();
        }
        if (read.HasRemarks()) {
            const int32_t n = ar.ReadInt32();
            // The length comes from the file and is compared with the bytes left before it is
            // used: 41 announced with 40 left is damage.
            if (n < 0 || n > data.size() - buffer.pos())
                return ReadResult::Damaged;
            read.remarks = Cp1250::Decode(ar.ReadBytes(n));
        }
    } catch (const FileError&) {
        return ReadResult::Damaged;
    }
    // The file's version goes over with the rest, so HasRanges then tells what the file held.
    set = read;
    return ReadResult::Ok;
}

QByteArray ZestawPomiarow::Write() const
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    ar.WriteUInt32(kMarker);
    for (int32_t point : points)
        ar.WriteInt32(point);
    ar.WriteInt32(year);
    ar.WriteInt32(month);
    ar.WriteInt32(day);
    ar.WriteInt32(kVersion);
    for (int i = 0; i < kSeries; ++i) {
        ar.WriteInt32(lower[size_t(i)]);
        ar.WriteInt32(upper[size_t(i)]);
    }
    // The title is one line, and reads back as written.
    ar.WriteLine(title.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r')));
    // Encoded first because the stored length counts bytes, which is what Read takes back.
    const QByteArray text = Cp1250::Encode(remarks);
    ar.WriteInt32(int32_t(text.size()));
    ar.WriteBytes(text);
    return out;
}

ZestawPomiarow::Fit ZestawPomiarow::FitTo(const AddressSpace& values)
{
    Fit fit;
    for (int i = 0; i < kSeries; ++i) {
        int32_t& point = points[size_t(i)];
        // -1 is an empty series and no loss. The bounds are tested first, so the table is asked
        // only about 0 to MAX_PKT - 1.
        if (point != -1 && (point < 0 || point >= MAX_PKT || !values.IsValidAddr(point))) {
            point = -1;
            fit.droppedPoints = true;
        }
        // Both ends must fit: 0 to 40000 fails on its upper end, and the pair is zeroed together.
        fit.rangeOk[size_t(i)] = HasRanges() && FitsInt16(lower[size_t(i)]) && FitsInt16(upper[size_t(i)]);
        if (HasRanges() && !fit.rangeOk[size_t(i)]) {
            lower[size_t(i)] = 0;
            upper[size_t(i)] = 0;
            // Reported only where a point is left; a series emptied above is already covered by
            // the other message.
            if (point >= 0)
                fit.droppedRanges = true;
        }
    }
    return fit;
}

QString ZestawPomiarow::FitMessage(const Fit& fit)
{
    QStringList lines;
    if (fit.droppedPoints)
        lines << QStringLiteral("Zestaw pomiarów wskazuje punkty, których nie ma w bazie punktów.\n"
                                "Te serie pozostały puste.");
    if (fit.droppedRanges)
        lines << QStringLiteral("Zestaw pomiarów zawiera zakresy spoza dopuszczalnych wartości.\n"
                                "Zakresy tych punktów nie zostały zmienione.");
    return lines.join(QLatin1Char('\n'));
}
