// One archive record of "archiwum.arc" read alone (the section's file around it has its own
// target). A record that reads saves in the newest layout, reads back to its end and saves to the
// same bytes.
#include "FuzzSupport.h"
#include "history/Tav_Rekord.h"
#include "platform/Archive.h"
#include <QBuffer>

namespace {
bool Read(const QByteArray& bytes, Tav_Rekord& rec, bool* toEnd = nullptr)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    bool ok = false;
    try {
        ok = rec.Load(ar) == 1;
    } catch (const FileError&) {
        ok = false;
    }
    if (toEnd)
        *toEnd = buffer.atEnd();
    return ok;
}

QByteArray Save(Tav_Rekord& rec)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    Fuzz::Check(rec.Save(ar) == 1, "a record did not save");
    buffer.close();
    return out;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    Tav_Rekord rec;
    if (!Read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), rec))
        return 0;
    Fuzz::Check(rec.SecondsPos() == 0 && rec.LastMinuteStamp() == 0, "a read record has buffers");
    const QByteArray saved = Save(rec);
    Tav_Rekord again;
    bool toEnd = false;
    Fuzz::Check(Read(saved, again, &toEnd) && toEnd, "a saved record does not read back whole");
    Fuzz::Check(Save(again) == saved, "a record read back saves to other bytes");
    return 0;
}
