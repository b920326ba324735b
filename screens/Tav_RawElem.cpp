#include "screens/Tav_RawElem.h"
#include "platform/Archive.h"
#include "platform/FileError.h"
#include "screens/ScreenRecord.h"
#include <new>

namespace {

// Copies the fields of a record as they pass.
class RecordCopy {
public:
    RecordCopy(Archive& ar, QByteArray& out) : ar_(ar), out_(out) {}

    void Bytes(qsizetype n) { out_.append(ar_.ReadBytes(n)); }
    int32_t Int32()
    {
        const QByteArray b = ar_.ReadBytes(4);
        out_.append(b);
        return int32_t(uint32_t(uchar(b[0])) | uint32_t(uchar(b[1])) << 8 | uint32_t(uchar(b[2])) << 16 |
                       uint32_t(uchar(b[3])) << 24);
    }
    void Int32s(int n) { Bytes(qsizetype(n) * 4); }
    // A text line up to its LF, the LF included, as the bytes stand (no code page round trip,
    // which would change bytes that have no character); as long as the archive takes a line.
    void Line()
    {
        const qsizetype limit = ar_.MaxLineBytes();
        qsizetype length = 0;
        char last = 0;
        for (;;) {
            const char c = char(ar_.ReadUInt8());
            out_.append(c);
            if (c == '\n')
                break;
            // One byte over the limit may still be the CR of a CR LF.
            if (length > limit)
                throw TooLong(limit);
            ++length;
            last = c;
        }
        if (length - (last == '\r' ? 1 : 0) > limit)
            throw TooLong(limit);
    }

private:
    static FileError TooLong(qsizetype limit)
    {
        return FileError(FileError::BadFormat, QString(), QStringLiteral("linia dłuższa niż %1 bajtów").arg(limit));
    }

    Archive& ar_;
    QByteArray& out_;
};

constexpr qsizetype kRectBytes = 16;
constexpr qsizetype kLogFontBytes = 60;
// A pen's record: its version and seven fields, two more from version 1 on.
constexpr int kPenFields = 7;
constexpr int kPenFieldsAdded = 2;
// More pen records than this are no trend's.
constexpr int32_t kMaxPens = 4096;

}   // namespace

void Tav_RawElem::CopyFrom(const Tav_Element& other)
{
    if (const auto* raw = dynamic_cast<const Tav_RawElem*>(&other); raw && raw != this) {
        Tav_ObrElem::CopyFrom(other);
        copier_ = raw->copier_;
        record_ = raw->record_;
        read_ = raw->read_;
    }
}

bool Tav_RawElem::HitTest(const CPoint& p) const
{
    (void)p;
    return false;
}

bool Tav_RawElem::IsInside(const CRect& band) const
{
    (void)band;
    return false;
}

bool Tav_RawElem::IntersectsRect(const CRect& rect)
{
    (void)rect;
    return false;
}

int Tav_RawElem::Load(Archive& ar)
{
    QByteArray record;
    try {
        if (!copier_)
            throw FileError(FileError::BadFormat, QString(), QStringLiteral("rodzaj elementu"));
        copier_(ar, record);
    } catch (const FileError&) {
        if (ScreenRecord::InScreenFile())
            throw;
        return 0;
    } catch (const std::bad_alloc&) {
        if (ScreenRecord::InScreenFile())
            throw;
        return 0;
    }
    record_ = std::move(record);
    read_ = true;
    return 1;
}

int Tav_RawElem::Save(Archive& ar)
{
    if (!read_)
        return 0;
    try {
        ar.WriteInt16(int16_t(GetType()));
        ar.WriteBytes(record_);
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}

void Tav_RawElem::CopyTrendRecord(Archive& ar, QByteArray& out)
{
    RecordCopy r(ar, out);
    r.Int32s(6);              // five colours, a spare value
    r.Line();                 // title
    r.Bytes(kRectBytes);      // the element's rectangle
    r.Bytes(kLogFontBytes);   // font
    r.Line();                 // scale texts, top and bottom
    r.Line();
    r.Int32s(8);              // scale values, period, fixed start, start hour, frame, grid, bold line
    r.Bytes(kRectBytes);      // plot area
    r.Int32s(1);              // ranges bound
    const int32_t version = r.Int32();
    if (version != 0) {
        r.Bytes(2 * kLogFontBytes);   // two spare fonts
        const int32_t pens = r.Int32();
        if (pens > kMaxPens)
            throw FileError(FileError::BadFormat, QString(), QStringLiteral("liczba pisaków"));
        ScreenRecord::CheckCount(ar, pens, 4 * (1 + kPenFields));
        for (int32_t i = 0; i < pens; ++i) {
            const int32_t penVersion = r.Int32();
            r.Int32s(kPenFields + (penVersion > 0 ? kPenFieldsAdded : 0));
        }
    }
    // Fields that later record versions added, one or more each.
    if (version > 1)
        r.Int32s(1);   // period in the title
    if (version > 2)
        r.Int32s(4);   // legend, archive cursor, a reserved word, archive preview
    if (version > 3)
        r.Int32s(2);   // divisions, cursor colour
    if (version > 4)
        r.Int32s(2);   // two spare words
    if (version > 5)
        r.Int32s(1);   // title shown
}
