// The alarm files: "alarmy.arc" whole (the first byte's bit 0 clear), one definition record of the
// version in the next int32 (bit 0 set, bit 1 clear), or "historia.alr" as the alarm window reads
// it (bits 0 and 1 set). A file either reads to definitions and at most 100 groups that save, read
// back and save to the same bytes, or stops with what was read before the damage; a record is
// either refused leaving the definition as it was, or saves and reads back the same.
#include "FuzzSupport.h"
#include "common/QuietRoles.h"
#include "core/Tav_String.h"
#include "history/AlrLines.h"
#include "history/Tav_Alarm.h"
#include "history/TpAlarmy.h"
#include "platform/Archive.h"
#include <QBuffer>
#include <QDir>
#include <QFile>

namespace {

template <typename F> bool ReadFrom(const QByteArray& bytes, F&& fn, bool* toEnd = nullptr)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    bool ok = true;
    try {
        fn(ar);
    } catch (const FileError&) {
        ok = false;
    }
    if (toEnd)
        *toEnd = buffer.atEnd();
    return ok;
}

template <typename F> QByteArray WriteWith(F&& fn)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    fn(ar);
    return out;
}

void Exercise(TpAlarmy& alarms)
{
    if (ElementList* list = alarms.GetDefinitions())
        for (Tav_Element* e : *list) {
            auto* a = static_cast<Tav_Alarm*>(e);
            QString text;
            const int active = a->GetMessage(text);
            Fuzz::Check(active == (a->IsActive() ? 1 : 0), "GetMessage disagrees with IsActive");
            alarms.Acknowledge(*a);
            Fuzz::Check(!a->IsUnacknowledged(), "an acknowledged alarm still waits");
        }
    alarms.CountActive();
}

void File(const QByteArray& body)
{
    QuietRoles roles;
    TpAlarmy alarms(roles, roles);
    ReadFrom(body, [&](Archive& ar) { alarms.Read(ar); });
    Fuzz::Check(alarms.GetGroupCount() <= TpAlarmy::kMaxGroups, "more than 100 groups were read");
    const QByteArray saved = alarms.Snapshot();
    TpAlarmy back(roles, roles);
    bool toEnd = false;
    Fuzz::Check(ReadFrom(saved, [&](Archive& ar) { back.Read(ar); }, &toEnd), "a saved alarm file does not read back");
    Fuzz::Check(toEnd, "a saved alarm file reads back shorter than it was written");
    Fuzz::Check(back.Snapshot() == saved, "a saved alarm file changes when read and saved again");
    // A new group never takes the id of one that was read.
    const int32_t id = back.AddGroup(QStringLiteral("nowa grupa \x01"));
    if (id >= 0)
        for (Tav_Element* g : back.GetGroups())
            Fuzz::Check(g->GetId() != id || static_cast<Tav_String*>(g)->GetText() == QStringLiteral("nowa grupa \x01"),
                        "a new group took an id in use");
    Exercise(back);
}

void Record(const QByteArray& body, int32_t version)
{
    Tav_Alarm a;
    a.SetFileVersion(version);
    const QByteArray before = WriteWith([&](Archive& ar) { a.Save(ar); });
    if (!ReadFrom(body, [&](Archive& ar) { a.Load(ar); })) {
        Fuzz::Check(WriteWith([&](Archive& ar) { a.Save(ar); }) == before, "a refused record changed the definition");
        return;
    }
    const QByteArray saved = WriteWith([&](Archive& ar) { a.Save(ar); });
    Tav_Alarm back;
    back.SetFileVersion(TpAlarmy::kVersion);
    bool toEnd = false;
    Fuzz::Check(ReadFrom(saved, [&](Archive& ar) { back.Load(ar); }, &toEnd), "a saved record does not read back");
    Fuzz::Check(toEnd, "a saved record reads back shorter than it was written");
    Fuzz::Check(WriteWith([&](Archive& ar) { back.Save(ar); }) == saved, "a saved record changes when read again");
}

void History(const QByteArray& body)
{
    QuietRoles roles;
    TpAlarmy alarms(roles, roles);
    const QString project = Fuzz::ScratchDir() + QStringLiteral("/p.v2p");
    alarms.SetPath(project);
    QDir().mkpath(Fuzz::ScratchDir() + QStringLiteral("/ALARMY"));
    QFile f(alarms.HistoryPath());
    Fuzz::Check(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch history cannot be written");
    f.write(body);
    f.close();
    AlrLines lines(alarms);
    lines.SetMode(AlrLines::History);
    Fuzz::Check(lines.Lines().size() <= body.count('\n') + 1, "more history lines than the file holds");
    for (int row = 0; row < lines.Lines().size(); ++row)
        Fuzz::Check(!lines.AcknowledgeLine(row), "a history line was acknowledged");
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    ByteReader in(data, size);
    const uint8_t flags = in.Byte();
    if (!(flags & 1)) {
        File(in.Rest());
    } else if (!(flags & 2)) {
        const int32_t version = in.Take<int32_t>();
        Record(in.Rest(), version);
    } else {
        History(in.Rest());
    }
    return 0;
}
