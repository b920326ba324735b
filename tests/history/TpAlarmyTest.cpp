#include "AlarmRig.h"
#include "ByteFixture.h"
#include "ScriptedPrompt.h"
#include "core/Tav_String.h"
#include <QDir>
#include <functional>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {
QByteArray ReadBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
void WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
// One definition record of a file of the version (point 3, high check 100, state inactive).
ByteFixture& Record(ByteFixture& f, int version, int group = 2)
{
    f.i32(1).i32(1).i32(0).i32(100).i32(3).i32(0).line("Za dużo").line("Za mało").i32(0).i32(0).i32(0).i32(0).i32(0)
        .line("").i32(-1);
    if (version >= 100)
        f.i32(group);
    if (version >= 101)
        f.i32(0);
    return f;
}
ByteFixture Groups(int next, int count, int written)
{
    ByteFixture f;
    f.i32(next).i32(count);
    for (int i = 0; i < written; ++i)
        f.line(QStringLiteral("grupa %1").arg(i)).i32(i).i32(i * 10);
    return f;
}
}

TEST(AlarmFile, EveryVersionReads)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        int32_t version, group, append, groups, nextId;
    };
    ByteFixture v0, v99, v100, v101;
    v0.i32(1);
    Record(v0, 0);
    v99.i32(-100000).i32(99).i32(1);
    Record(v99, 99);
    v100.i32(-100000).i32(100).i32(1);
    Record(v100, 100).raw(Groups(5, 3, 3).bytes);
    v101.i32(-100000).i32(101).i32(1);
    Record(v101, 101).raw(Groups(7, 2, 2).bytes);
    const Case cases[] = {
        {"version 0: the count comes first", v0.bytes, 0, -1, 1, 0, 0},
        {"version 99", v99.bytes, 99, -1, 1, 0, 0},
        {"version 100", v100.bytes, 100, 2, 1, 3, 5},
        {"version 101", v101.bytes, 101, 2, 0, 2, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AlarmRig rig;
        // Groups of another project are not inherited (ruling), whatever the file holds.
        rig.alarms.AddGroup(QStringLiteral("obca"));
        rig.alarms.AddGroup(QStringLiteral("obca 2"));
        WriteBytes(rig.Folder() + "/alarmy.arc", c.bytes);
        rig.alarms.Load(rig.ProjectPath());
        EXPECT_EQ(rig.alarms.GetFileVersion(), c.version);
        ASSERT_EQ(rig.alarms.GetDefinitions()->Count(), 1);
        EXPECT_EQ(rig.First().GetGroup(), c.group);
        EXPECT_EQ(rig.First().GetAppendValue(), c.append);
        EXPECT_EQ(rig.First().GetSettings().highLimit, 100);
        EXPECT_EQ(rig.alarms.GetGroupCount(), c.groups);
        EXPECT_EQ(rig.alarms.GetNextGroupId(), c.nextId);
        EXPECT_EQ(rig.alarms.FindGroup(QStringLiteral("obca")), -1);
        // A save writes the newest version.
        ASSERT_EQ(rig.alarms.Save(), 1);
        ByteFixture expected;
        expected.i32(-100000).i32(101).i32(1);
        Tav_Alarm& a = rig.First();
        Record(expected, 101, c.group);
        expected.bytes.chop(4);
        expected.i32(a.GetAppendValue());
        ByteFixture groups;
        groups.i32(c.nextId).i32(c.groups);
        for (int i = 0; i < c.groups; ++i)
            groups.line(QStringLiteral("grupa %1").arg(i)).i32(i).i32(i * 10);
        EXPECT_EQ(ReadBytes(rig.Folder() + "/alarmy.arc"), expected.bytes + groups.bytes);
        EXPECT_EQ(rig.alarms.GetFileVersion(), 101);
    }
}

TEST(AlarmFile, AHundredAndTwentyGroupsReadTheFirstHundred)
{
    AlarmRig rig;
    ByteFixture f;
    f.i32(-100000).i32(101).i32(0).raw(Groups(120, 120, 120).bytes);
    WriteBytes(rig.Folder() + "/alarmy.arc", f.bytes);
    rig.alarms.Load(rig.ProjectPath());
    EXPECT_EQ(rig.alarms.GetGroupCount(), 100);
    EXPECT_EQ(rig.alarms.GetGroupName(99), QStringLiteral("grupa 99"));
    EXPECT_EQ(rig.alarms.GetGroupName(100), QString());
    EXPECT_EQ(rig.alarms.AddGroup(QStringLiteral("nowa")), -1);
}

TEST(AlarmFile, ADamagedFileKeepsWhatWasReadAndAMissingOneLeavesNothing)
{
    AlarmRig rig;
    ByteFixture f;
    f.i32(-100000).i32(101).i32(3);
    Record(f, 101);
    Record(f, 101);
    f.bytes.chop(6);
    WriteBytes(rig.Folder() + "/alarmy.arc", f.bytes);
    rig.alarms.Load(rig.ProjectPath());
    EXPECT_EQ(rig.alarms.GetDefinitions()->Count(), 1);

    AlarmRig empty;
    empty.alarms.AddAlarm(Tav_Alarm());
    empty.alarms.Load(empty.ProjectPath());
    EXPECT_FALSE(empty.alarms.HasAlarms());
}

TEST(AlarmFile, ASaveThatCannotBeFinishedLeavesNoTrace)
{
    AlarmRig rig;
    // A folder stands where the file goes: the rename of the written copy fails.
    QDir().mkpath(rig.Folder() + "/alarmy.arc");
    rig.alarms.AddAlarm(Tav_Alarm());
    EXPECT_EQ(rig.alarms.Save(), 0);
    EXPECT_TRUE(QFileInfo(rig.Folder() + "/alarmy.arc").isDir());
    EXPECT_TRUE(QDir(rig.Folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(AlarmGroups, AddFindRenameDeleteAndIdsAreNeverReused)
{
    AlarmRig rig;
    EXPECT_EQ(rig.alarms.AddGroup(QStringLiteral("Kotłownia")), 0);
    EXPECT_EQ(rig.alarms.AddGroup(QStringLiteral("kotłownia")), 1);   // names are exact
    EXPECT_EQ(rig.alarms.AddGroup(QStringLiteral("Kotłownia")), 0);
    EXPECT_EQ(rig.alarms.AddGroup(QString()), 2);
    EXPECT_EQ(rig.alarms.AddGroup(QString()), 2);
    EXPECT_EQ(rig.alarms.GetGroupCount(), 3);
    EXPECT_TRUE(rig.alarms.RenameGroup(1, QStringLiteral("Pompy")));
    EXPECT_EQ(rig.alarms.FindGroup(QStringLiteral("Pompy")), 1);
    for (int id : {0, 1, 2})
        EXPECT_TRUE(rig.alarms.DeleteGroup(id));
    EXPECT_FALSE(rig.alarms.DeleteGroup(1));
    // A definition of a deleted group never joins a new one by accident.
    EXPECT_EQ(rig.alarms.AddGroup(QStringLiteral("Nowa")), 3);
    for (int i = rig.alarms.GetGroupCount(); i < 100; ++i)
        rig.alarms.AddGroup(QStringLiteral("g%1").arg(i));
    EXPECT_EQ(rig.alarms.GetGroupCount(), 100);
    EXPECT_EQ(rig.alarms.AddGroup(QStringLiteral("Nowa")), -1);   // even a name that exists
    rig.alarms.Reset();
    EXPECT_EQ(rig.alarms.AddGroup(QStringLiteral("a")), 0);
}

TEST(AlarmTick, OncePerSecondSavesAfterAnEventAndBeepsUntilAcknowledged)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("p"), FORMAT_CALKOWITY, 0);
    rig.alarms.AddAlarm(MakeAlarm(p, 10, 0, true, false));
    rig.alarms.AddAlarm(MakeAlarm(p, 10, 0, true, false, 0));
    rig.Tick();
    EXPECT_FALSE(QFile::exists(rig.Folder() + "/alarmy.arc"));
    rig.Set(p, 11);
    rig.Tick();
    EXPECT_EQ(rig.History().size(), 2);
    EXPECT_TRUE(QFile::exists(rig.Folder() + "/alarmy.arc"));
    EXPECT_FALSE(rig.alarms.IsSaveNeeded());
    EXPECT_EQ(rig.beeps, 1);
    EXPECT_TRUE(rig.alarms.HasNews());
    rig.alarms.ClearNews();
    EXPECT_FALSE(rig.alarms.HasNews());
    // A second tick in the same second evaluates nothing.
    rig.Set(p, 0);
    rig.alarms.Tick();
    EXPECT_EQ(rig.beeps, 1);
    EXPECT_EQ(rig.alarms.CountActive(), 2);
    rig.Set(p, 11);
    rig.Tick();
    EXPECT_EQ(rig.beeps, 2);
    rig.alarms.AcknowledgeAll();
    EXPECT_TRUE(rig.alarms.IsSaveNeeded());
    rig.Tick();
    EXPECT_EQ(rig.beeps, 2);
    EXPECT_FALSE(rig.alarms.IsSaveNeeded());
}

TEST(AlarmTick, TheStateAndTheAcknowledgementSurviveARestart)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("p"), FORMAT_CALKOWITY, 50);
    rig.alarms.AddAlarm(MakeAlarm(p, 10, 0, true, false));
    rig.alarms.AddAlarm(MakeAlarm(p, 20, 0, true, false));
    rig.Tick();
    // Only the tick saved: the program is killed here.
    TpAlarmy again(rig.roles, rig.roles);
    again.Load(rig.ProjectPath());
    EXPECT_EQ(again.CountActive(), 2);
    QString line;
    static_cast<Tav_Alarm*>(again.GetDefinitions()->Head())->GetMessage(line);
    EXPECT_EQ(line, "*A    16-12-2026 10:30:01  p = 50  Za dużo");
    // An acknowledgement reaches the file at the next tick (ruling).
    rig.alarms.Acknowledge(rig.First());
    rig.Tick();
    TpAlarmy third(rig.roles, rig.roles);
    third.Load(rig.ProjectPath());
    static_cast<Tav_Alarm*>(third.GetDefinitions()->Head())->GetMessage(line);
    EXPECT_EQ(line, "A    16-12-2026 10:30:01  p = 50  Za dużo");
}

TEST(AlarmTick, AHistoryThatCannotBeWrittenIsToldOncePerRunTime)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("p"), FORMAT_CALKOWITY, 0);
    rig.alarms.AddAlarm(MakeAlarm(p, 10, 0, true, false));
    QDir().mkpath(rig.Folder() + "/historia.alr");   // a folder where the file should be
    for (int i = 0; i < 4; ++i) {
        rig.Set(p, i % 2 ? 0 : 11);
        rig.Tick();
    }
    // One journal line while the file keeps failing, not one per lost line.
    EXPECT_EQ(rig.roles.journal.size(), 1);
    ASSERT_EQ(rig.reports.size(), 1);
    EXPECT_TRUE(rig.reports[0].startsWith(QStringLiteral("Nie mogę zapisać historii alarmów: ")));
    rig.alarms.OnRunStart();
    rig.Set(p, 11);
    rig.Tick();
    EXPECT_EQ(rig.reports.size(), 2);
    // The message of the definition does not depend on the file.
    EXPECT_TRUE(rig.First().IsActive());
}

TEST(AlarmTick, ATickInsideABoxOfATickDoesNothing)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("p"), FORMAT_CALKOWITY, 11);
    rig.alarms.AddAlarm(MakeAlarm(p, 10, 0, true, false));
    int inner = 0;
    rig.alarms.SetBeep([&] {
        ++inner;
        rig.system += 1;
        rig.alarms.Tick();   // what a modal loop would do
    });
    rig.Tick();
    EXPECT_EQ(inner, 1);
}

TEST(AlarmHistory, CompressionAppendsThenStartsANewHistory)
{
    AlarmRig rig;
    WriteBytes(rig.Folder() + "/historia.alr", "A    linia 1\nOK  linia 2");
    WriteBytes(rig.Folder() + "/H0.alr", "stare\n");
    QString error;
    ASSERT_TRUE(rig.alarms.CompressHistory(error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(rig.Folder() + "/H0.alr"), QByteArray("stare\nA    linia 1\nOK  linia 2\n"));
    EXPECT_EQ(ReadBytes(rig.Folder() + "/historia.alr"),
              Cp1250::Encode(QStringLiteral("I    16-12-2026 10:30:00   Kompresja historii alarmów\r\n")));
    // Compressed again: the line of the compression comes with a line feed alone.
    ASSERT_TRUE(rig.alarms.CompressHistory(error)) << error.toStdString();
    EXPECT_EQ(ReadBytes(rig.Folder() + "/H0.alr"),
              QByteArray("stare\nA    linia 1\nOK  linia 2\n") +
                  Cp1250::Encode(QStringLiteral("I    16-12-2026 10:30:00   Kompresja historii alarmów\n")));

    // "H0.alr" that cannot be written: nothing changes, and it says so.
    AlarmRig failing;
    WriteBytes(failing.Folder() + "/historia.alr", "A    linia\n");
    QDir().mkpath(failing.Folder() + "/H0.alr");
    EXPECT_FALSE(failing.alarms.CompressHistory(error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Nie mogę zapisać pliku: ")));
    EXPECT_EQ(ReadBytes(failing.Folder() + "/historia.alr"), QByteArray("A    linia\n"));
    // No history: nothing to do.
    AlarmRig none;
    EXPECT_FALSE(none.alarms.CompressHistory(error));
    EXPECT_FALSE(QFile::exists(none.Folder() + "/H0.alr"));
}

TEST(AlarmClipboard, HoldsOneCopy)
{
    AlarmRig rig;
    EXPECT_EQ(rig.alarms.GetClipboardCopy(), nullptr);
    auto a = std::make_unique<Tav_Alarm>(MakeAlarm(4, 1, 0, true, false));
    rig.alarms.SetClipboard(std::move(a));
    auto copy = rig.alarms.GetClipboardCopy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPoint(), 4);
    EXPECT_NE(rig.alarms.GetClipboardCopy().get(), copy.get());
}

// The status bar's count is kept by the tick and taken anew after any other change of the
// definitions or their states: each step's count is what a walk over the definitions gives.
TEST(AlarmTick, TheActiveCountFollowsEveryChange)
{
    AlarmRig rig;
    const int a = rig.Point(QStringLiteral("a"), FORMAT_CALKOWITY, 0);
    const int b = rig.Point(QStringLiteral("b"), FORMAT_CALKOWITY, 0);
    rig.alarms.AddAlarm(MakeAlarm(a, 10, 0, true, false));
    rig.alarms.AddAlarm(MakeAlarm(b, 10, 0, true, false));
    const auto walked = [&] {
        int n = 0;
        for (Tav_Element* e : *rig.alarms.GetDefinitions())
            n += static_cast<Tav_Alarm*>(e)->IsActive() ? 1 : 0;
        return n;
    };
    struct Step {
        const char* what;
        std::function<void()> act;
        int32_t active;
    };
    const Step steps[] = {
        { "nothing yet", [] {}, 0 },
        { "a rises", [&] { rig.Set(a, 11); rig.Tick(); }, 1 },
        { "b rises", [&] { rig.Set(b, 11); rig.Tick(); }, 2 },
        { "a returns", [&] { rig.Set(a, 0); rig.Tick(); }, 1 },
        { "a third, active, added", [&] {
             Tav_Alarm c = MakeAlarm(b, 10, 0, true, false);
             rig.alarms.AddAlarm(c);
             rig.Tick();
         }, 2 },
        { "the dialog deletes the first active one", [&] {
             ElementList* list = rig.alarms.GetDefinitions();
             list->Delete(list->Head()->GetNext());
         }, 1 },
        { "Odśwież", [&] { rig.alarms.ResetStates(); }, 0 },
        { "the next tick raises it again", [&] { rig.Tick(); }, 1 },
        { "a project read from its file", [&] {
             rig.Tick();
             rig.alarms.Save();
             rig.alarms.Load(rig.ProjectPath());
         }, 1 },
        { "a new project", [&] { rig.alarms.Reset(); }, 0 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        EXPECT_EQ(rig.alarms.CountActive(), s.active);
        EXPECT_EQ(walked(), s.active);
        // Asked again without a change: the same.
        EXPECT_EQ(rig.alarms.CountActive(), s.active);
    }
}

// "alarmy.arc" read damaged, its copy's place taken: the ticks of run time, which save the file
// at each alarm event, leave it as it is and say so once; the first tick after the copy can be
// made makes it and writes the file.
TEST(AlarmFile, ATickDoesNotSaveOverADamagedFileWithoutItsCopy)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("T"), 0, 0);
    for (int i = 0; i < 3; ++i)
        rig.alarms.AddAlarm(MakeAlarm(p, 100, 0, true, false));
    ASSERT_EQ(rig.alarms.Save(), 1);
    const QString path = rig.Folder() + "/alarmy.arc";
    const QByteArray cut = ReadBytes(path).chopped(10);
    WriteBytes(path, cut);
    const QString copy = path + ".uszk";
    ASSERT_TRUE(QDir().mkpath(copy + "/zajete"));
    rig.alarms.Load(rig.ProjectPath());
    ASSERT_EQ(rig.alarms.GetDefinitions()->Count(), 2);
    EXPECT_TRUE(rig.alarms.TakeLoadNotice().endsWith("Nie mogę zapisać kopii pliku: " + copy));

    rig.Set(p, 200);
    rig.Tick();
    rig.Set(p, 0);
    rig.Tick();
    EXPECT_EQ(ReadBytes(path), cut);
    EXPECT_EQ(rig.roles.journal,
              QStringList{"Nie zapisano pliku alarmów " + path + ": nie mogę zapisać kopii pliku: " + copy});
    EXPECT_EQ(rig.History().size(), 4);

    ASSERT_TRUE(QDir(copy).removeRecursively());
    rig.Tick();
    EXPECT_EQ(ReadBytes(copy), cut);
    rig.alarms.Load(rig.ProjectPath());
    ASSERT_EQ(rig.alarms.GetDefinitions()->Count(), 2);
    EXPECT_TRUE(rig.alarms.TakeLoadNotice().isEmpty());
    EXPECT_EQ(rig.First().GetLastMessage().left(4), QStringLiteral("OK  "));
}

// "alarmy.arc" damaged again after a save made it whole: the first damage's copy stays as it was
// and the second gets a name of its own, which the notice gives; the same damage read again is
// that copy, with no third one made.
TEST(AlarmFile, ASecondDamageKeepsTheFirstCopy)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("T"), 0, 0);
    for (int i = 0; i < 3; ++i)
        rig.alarms.AddAlarm(MakeAlarm(p, 100, 0, true, false));
    ASSERT_EQ(rig.alarms.Save(), 1);
    const QString path = rig.Folder() + "/alarmy.arc";
    const QByteArray first = ReadBytes(path).chopped(10);
    WriteBytes(path, first);
    rig.alarms.Load(rig.ProjectPath());
    EXPECT_TRUE(rig.alarms.TakeLoadNotice().endsWith("Kopia pliku: " + path + ".uszk"));

    rig.alarms.AddAlarm(MakeAlarm(p, 50, 0, true, false));
    ASSERT_EQ(rig.alarms.Save(), 1);
    const QByteArray second = ReadBytes(path).chopped(10);
    ASSERT_NE(second, first);
    WriteBytes(path, second);
    for (int reading = 0; reading < 2; ++reading) {
        SCOPED_TRACE(reading);
        rig.alarms.Load(rig.ProjectPath());
        EXPECT_TRUE(rig.alarms.TakeLoadNotice().endsWith("Kopia pliku: " + path + ".2.uszk"));
        EXPECT_EQ(ReadBytes(path + ".uszk"), first);
        EXPECT_EQ(ReadBytes(path + ".2.uszk"), second);
        EXPECT_FALSE(QFileInfo::exists(path + ".3.uszk"));
    }
}

// A run-time save copies only the blocks of definitions that changed since the save before, yet
// the file it writes is the whole section byte for byte, whatever changed in between: checks in
// one block or in several, an edit through the definitions list, an acknowledgement, a definition
// added, the states reset.
TEST(AlarmTick, EveryRunTimeSaveWritesTheWholeSection)
{
    AlarmRig rig;
    std::vector<int> points;
    for (int i = 0; i < 200; ++i) {
        points.push_back(rig.Point(QStringLiteral("p%1").arg(i), FORMAT_CALKOWITY, 0));
        rig.alarms.AddAlarm(MakeAlarm(points.back(), 10, 0, true, false));
    }
    const QString file = rig.Folder() + "/alarmy.arc";
    // Looked at as the alarm window looks: the section is not told the list may have changed.
    const auto definition = [&](int i) { return static_cast<Tav_Alarm*>(rig.alarms.ShownDefinitions()->GetAt(i)); };
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        { "a check in the first block", [&] { rig.Set(points[0], 50); } },
        { "checks in two other blocks",
          [&] {
              rig.Set(points[70], 50);
              rig.Set(points[199], 50);
          } },
        { "one back to normal", [&] { rig.Set(points[0], 0); } },
        { "an edit through the list, then an event in another block",
          [&] {
              auto* edited = static_cast<Tav_Alarm*>(rig.alarms.GetDefinitions()->GetAt(130));
              Tav_Alarm::Settings s = edited->GetSettings();
              s.highText = QStringLiteral("Za gorąco");
              edited->SetSettings(s);
              rig.Set(points[5], 50);
          } },
        { "an acknowledgement", [&] { EXPECT_TRUE(rig.alarms.Acknowledge(*definition(70))); } },
        { "a definition added",
          [&] {
              rig.alarms.AddAlarm(MakeAlarm(points[3], 10, 0, true, false));
              rig.Set(points[3], 50);
          } },
        { "the states reset, then an event",
          [&] {
              rig.alarms.ResetStates();
              rig.Set(points[150], 50);
          } },
    };
    rig.Tick();
    for (const Step& step : steps) {
        step.change();
        rig.Tick();
        ASSERT_FALSE(rig.alarms.IsSaveNeeded()) << step.what;
        EXPECT_EQ(ReadBytes(file), rig.alarms.Snapshot()) << step.what;
    }
}
