// Animation condition records, read alone or as an element's counted list. The first byte picks
// the layout: bit 0 the newer one (record version 1 to 4 by bits 2 and 3) or the oldest; bit 1 a
// list, whose int32 count comes next. The rest is the record data. A read either refuses the
// bytes (FileError) leaving the condition or list as it was, or gives conditions that save, read
// back in the newer layout to the end and save to the same bytes. Every condition read is also
// evaluated, applied and described against a small project.
#include "FuzzSupport.h"
#include "common/ScriptedPrompt.h"
#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/MTime.h"
#include "core/PointsDatabase.h"
#include "platform/Archive.h"
#include "screens/AnimList.h"
#include "screens/Tav_Anim.h"
#include <QBuffer>
#include <atomic>
#include <memory>

namespace {

// Points 0 to 3 named, with formats 0 to 3; every value through the address space.
class AnimProject final : private AddressSpaceHooks {
public:
    AnimProject()
    {
        db_.AllocBaza();
        for (int i = 0; i < 4; ++i) {
            PktRec* p = db_.GetPoint(i);
            p->name = QStringLiteral("punkt_%1").arg(i);
            p->block = -1;
            p->format = int16_t(i);
        }
        db_.SetPointCnt(4);
    }
    AddressSpace& Values() { return space_; }
    void Set(int point, int32_t value) { db_.GetValues()[point] = value; }

private:
    QString TextPointValue(Adres) const override { return {}; }
    void SetTextPointValue(Adres, const QString&) override {}
    QString TextPointName(int) const override { return QStringLiteral("tekst"); }
    QString OperatorName() const override { return QStringLiteral("operator"); }
    int32_t CurrentScreenNumber() const override { return 1; }
    int32_t NetworkSysVar(int) const override { return 0; }
    QString DatabaseItemName(int) const override { return QStringLiteral("baza"); }
    void SendToDevice(Adres) override {}

    PointsDatabase db_;
    MTime clock_;
    std::atomic<int32_t> failedWrites_{0};
    AddressSpace space_{db_, clock_, static_cast<AddressSpaceHooks&>(*this), failedWrites_};
};

AnimProject& Project()
{
    static AnimProject* project = new AnimProject;   // kept to the end, like the application
    return *project;
}

// Runs fn over a loading archive of the bytes: false when it threw FileError.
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
    try {
        fn(ar);
    } catch (const FileError&) {
        Fuzz::Fail("a condition that was read cannot be saved");
    }
    return out;
}

bool SameCondition(const Tav_Anim& a, const Tav_Anim& b)
{
    return a.GetPoint() == b.GetPoint() && a.GetOperator1() == b.GetOperator1() && a.GetOperator2() == b.GetOperator2()
           && a.GetValue1() == b.GetValue1() && a.GetValue2() == b.GetValue2() && a.GetColour() == b.GetColour()
           && a.GetAnd() == b.GetAnd() && a.GetDrawFlag() == b.GetDrawFlag() && a.GetBlink() == b.GetBlink()
           && a.GetText() == b.GetText();
}

// Evaluation over a few values of the point (when it is one of the project's), and the lines.
void Exercise(ElementList& list)
{
    AnimProject& project = Project();
    for (Tav_Element* item : list) {
        auto* c = static_cast<Tav_Anim*>(item);
        c->Describe(&project.Values());
        c->Describe(nullptr);
    }
    for (int32_t value : {BRAK_WARTOSCI, -1, 0, 1, 1000}) {
        for (int point = 0; point < 4; ++point)
            project.Set(point, value);
        AnimEffect effect;
        const int result = EvalAnimations(&list, project.Values(), effect, value == 0, value == 1);
        Fuzz::Check(result == 0 || result == 1, "EvalAnimations gives neither 0 nor 1");
        Fuzz::Check(effect.visible == 1 || list.Count() > 0, "an empty list hides the element");
    }
}

void One(const QByteArray& body, int32_t version)
{
    Tav_Anim c(version);
    c.SetPoint(12345);
    c.SetText(QStringLiteral("przed"));
    const Tav_Anim before(c);
    if (!ReadFrom(body, [&](Archive& ar) { c.Load(ar); })) {
        Fuzz::Check(SameCondition(c, before), "a refused record changed the condition");
        return;
    }
    const QByteArray saved = WriteWith([&](Archive& ar) { c.Save(ar); });
    Tav_Anim back(Tav_Anim::kNewerVersion);
    bool toEnd = false;
    Fuzz::Check(ReadFrom(saved, [&](Archive& ar) { back.Load(ar); }, &toEnd), "a saved condition does not read back");
    Fuzz::Check(toEnd, "a saved condition reads back shorter than it was written");
    Fuzz::Check(WriteWith([&](Archive& ar) { back.Save(ar); }) == saved, "a saved condition changes when read and saved again");
    ElementList list;
    list.AddTail(new Tav_Anim(back));
    Exercise(list);
}

void List(const QByteArray& body, int32_t count, int32_t version)
{
    AnimList list;
    list.GetOrCreate().AddTail(new Tav_Anim);
    if (!ReadFrom(body, [&](Archive& ar) { list.Read(ar, count, version); })) {
        Fuzz::Check(list.Count() == 1, "a refused list changed the list");
        return;
    }
    Fuzz::Check(list.Count() == 1 + (count > 0 ? count : 0), "a list read does not hold its count");
    const QByteArray saved = WriteWith([&](Archive& ar) { list.Write(ar); });
    AnimList back;
    bool toEnd = false;
    Fuzz::Check(ReadFrom(saved, [&](Archive& ar) { back.Read(ar, list.Count(), Tav_Anim::kNewerVersion); }, &toEnd),
                "a saved list does not read back");
    Fuzz::Check(toEnd && back.Count() == list.Count(), "a saved list reads back otherwise");
    Fuzz::Check(WriteWith([&](Archive& ar) { back.Write(ar); }) == saved, "a saved list changes when read and saved again");
    AnimList copy(back);
    Exercise(copy.GetOrCreate());
}

}   // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    Fuzz::Prompt().Clear();
    ByteReader in(data, size);
    const uint8_t flags = in.Byte();
    const int32_t version = (flags & 1) ? 1 + ((flags >> 2) & 3) : Tav_Anim::kOldestVersion;
    if (flags & 2) {
        const int32_t count = in.Take<int32_t>();
        List(in.Rest(), count, version);
    } else {
        One(in.Rest(), version);
    }
    return 0;
}
