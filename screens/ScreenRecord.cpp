/*
 * Holds what is read from element records within bounds: counts are checked against the bytes
 * left, coordinates and font sizes are clamped as they arrive. A per-thread depth, raised by each
 * ReadScope, tells element readers whether a screen file is being read; the count and clamp
 * helpers work without a scope.
 */
#include "screens/ScreenRecord.h"
#include "platform/Archive.h"
#include <QIODevice>
#include <algorithm>

namespace {
// Per thread: a reader deep in an element record has no other way to know it is inside a screen file.
thread_local int g_depth = 0;
}

bool ScreenRecord::InScreenFile() { return g_depth > 0; }

ScreenRecord::ReadScope::ReadScope(Archive& ar) : ar_(ar), previousLimit_(ar.MaxLineBytes())
{
    ++g_depth;
    ar_.SetMaxLineBytes(kMaxLineBytes);
}

// Nested scopes must end in reverse order: each puts back the limit it found.
ScreenRecord::ReadScope::~ReadScope()
{
    ar_.SetMaxLineBytes(previousLimit_);
    --g_depth;
}

qint64 ScreenRecord::BytesLeft(const Archive& ar)
{
    QIODevice* device = ar.Device();
    if (!device || device->isSequential())
        return -1;
    const qint64 left = device->size() - device->pos();
    // A position past the end gives 0, since -1 would mean unknown and switch off the test in
    // CheckCount.
    return left < 0 ? 0 : left;
}

void ScreenRecord::CheckCount(const Archive& ar, int64_t count, int64_t minBytesEach)
{
    if (count < 0)
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("ujemna liczba elementów"));
    const qint64 left = BytesLeft(ar);
    // Dividing avoids the overflow that count * minBytesEach could have: with 100 bytes left and
    // 16 each, 6 passes and 7 throws.
    if (left >= 0 && minBytesEach > 0 && count > left / minBytesEach)
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("liczba elementów ponad koniec pliku"));
}

int ScreenRecord::Bounded(int64_t v) { return int(std::clamp<int64_t>(v, -kMaxCoord, kMaxCoord)); }

CRect ScreenRecord::ReadRect(Archive& ar)
{
    CRect rect;
    rect.left = Bounded(ar.ReadInt32());
    rect.top = Bounded(ar.ReadInt32());
    rect.right = Bounded(ar.ReadInt32());
    rect.bottom = Bounded(ar.ReadInt32());
    return rect;
}

LogFont ScreenRecord::ReadFont(Archive& ar)
{
    LogFont font;
    font.Read(ar);
    font.SetHeight(Bounded(font.Height()));
    font.SetWidth(Bounded(font.Width()));
    return font;
}

void ScreenRecord::WriteHead(Archive& ar, int32_t typeCode, const CRect& rect)
{
    ar.WriteInt16(int16_t(typeCode));
    ar.WriteInt32(rect.left);
    ar.WriteInt32(rect.top);
    ar.WriteInt32(rect.right);
    ar.WriteInt32(rect.bottom);
}
