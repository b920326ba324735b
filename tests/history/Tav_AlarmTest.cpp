/*
 * Drives alarms on points through a rig and checks the lines they write to the history, the values
 * at which they fire and return, their acknowledgement and their stored record. A test gives the
 * rig a point and an alarm, sets a raw value and calls Tick, which runs the check; the history and
 * the alarm's state are read afterwards. Values and limits are integers scaled by the point's
 * format, so 1001 with two decimals shows as 10.01. The record test works on bytes and needs no
 * rig.
 */
#include "AlarmRig.h"
#include "ByteFixture.h"
#include <gtest/gtest.h>

namespace {
// Time of the first Tick with the two spaces that follow it in a line. The second Tick writes
// 10:30:02, so later lines spell out their own stamp.
const QString kStamp = QStringLiteral("16-12-2026 10:30:01  ");
}

TEST(AlarmMessage, HighRaiseAndReturnWriteThePartsOfTheLine)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("poziom"), FORMAT_2_MIEJSCA, 900);
    rig.alarms.AddAlarm(MakeAlarm(p, 1000, 0, true, false));
    rig.Set(p, 1001);
    rig.Tick();
    EXPECT_EQ(rig.History(), QStringList{"A    " + kStamp + "poziom = 10.01  Za dużo"});
    QString shown;
    EXPECT_EQ(rig.First().GetMessage(shown), 1);
    EXPECT_EQ(shown, "*A    " + kStamp + "poziom = 10.01  Za dużo");
    // 950 is where limit 1000 returns to normal. The return also ends the wait for
    // acknowledgement, though Acknowledge was not called. GetMessage must clear its argument then,
    // because shown still holds the raised line.
    rig.Set(p, 950);
    rig.Tick();
    EXPECT_EQ(rig.History().last(), "OK  16-12-2026 10:30:02  poziom = 9.50  Stan Normalny");
    EXPECT_FALSE(rig.First().IsUnacknowledged());
    EXPECT_EQ(rig.First().GetMessage(shown), 0);
    EXPECT_EQ(shown, QString());
}

TEST(AlarmMessage, WithoutValueSecondPointAndInformation)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("poziom"), FORMAT_CALKOWITY, 0);
    const int q = rig.Point(QStringLiteral("pokazany"), FORMAT_1_MIEJSCE, 1234);
    Tav_Alarm noValue = MakeAlarm(p, 0, 5, false, true, 0);
    noValue.SetAppendValue(0);
    rig.alarms.AddAlarm(noValue);
    Tav_Alarm second = MakeAlarm(p, 10, 0, true, false);
    second.SetSecondPoint(q);
    rig.alarms.AddAlarm(second);
    rig.Set(p, 4);
    rig.Tick();
    // 11 ends the low alarm on 5 and raises the high one on 10 in the same Tick, so both lines
    // bear 10:30:02, in the order the alarms were added.
    rig.Set(p, 11);   // the second point is shown, the point is compared
    rig.Tick();
    EXPECT_EQ(rig.History(), (QStringList{"I    " + kStamp + "  Za mało",
                                          "OK  16-12-2026 10:30:02    Stan Normalny",
                                          "A    16-12-2026 10:30:02  pokazany = 123.4  Za dużo"}));
    // An information never waits for acknowledgement.
    EXPECT_FALSE(rig.First().IsUnacknowledged());
}

// The value sequences and the side that is active after each.
TEST(AlarmCheck, HysteresisTruncatesBeforeTheAbsoluteValue)
{
    struct Case {
        const char* what;
        int high, low;
        bool highCheck, lowCheck;
        std::vector<std::pair<int32_t, bool>> steps;   // value, active after it
    };
    // The rows fit a return band of a twentieth of the high limit and a tenth of the low one, cut
    // to a whole number: high 1000 gives 50 and ends at 950, high -200 gives 10 and ends at -210,
    // low 100 gives 10 and ends at 110. For 19 and -9 the band is 0, so the alarm ends on the
    // limit itself.
    const Case cases[] = {
        {"high 1000", 1000, 0, true, false, {{1000, false}, {1001, true}, {960, true}, {951, true}, {950, false}}},
        {"low 100", 0, 100, false, true, {{100, false}, {99, true}, {109, true}, {110, false}}},
        {"high -200", -200, 0, true, false, {{-199, true}, {-209, true}, {-210, false}}},
        {"low -50", 0, -50, false, true, {{-51, true}, {-46, true}, {-45, false}}},
        {"small high has none", 19, 0, true, false, {{20, true}, {19, false}}},
        {"small low has none", 0, -9, false, true, {{-10, true}, {-9, false}}},
        {"missing value freezes", 1000, 0, true, false, {{1001, true}, {-100000, true}, {-200000, true}, {0, false}}},
        {"missing value raises nothing", 1000, 0, true, false, {{-100000, false}}},
        // Ruling: with both checks on, only the fired side's own return test ends it.
        {"both: high holds its hysteresis", 1000, 100, true, true, {{1001, true}, {980, true}, {951, true}, {950, false}}},
        {"both: low holds its hysteresis", 1000, 100, true, true, {{99, true}, {105, true}, {109, true}, {110, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs a fresh rig because the active side carries over between steps: 960 is
        // active only because 1001 came before it.
        AlarmRig rig;
        const int p = rig.Point(QStringLiteral("p"), FORMAT_CALKOWITY, 500);
        rig.alarms.AddAlarm(MakeAlarm(p, c.high, c.low, c.highCheck, c.lowCheck));
        for (const auto& [value, active] : c.steps) {
            SCOPED_TRACE(value);
            rig.Set(p, value);
            rig.Tick();
            EXPECT_EQ(rig.First().IsActive(), active);
        }
    }
}

TEST(AlarmCheck, ARaisedSideWritesOnceAndNoPointNeverFires)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("p"), FORMAT_CALKOWITY, 2000);
    rig.alarms.AddAlarm(MakeAlarm(p, 1000, 0, true, false));
    rig.alarms.AddAlarm(MakeAlarm(-1, 1000, 0, true, false));
    rig.Tick();
    rig.Tick();
    rig.Tick();
    EXPECT_EQ(rig.History().size(), 1);
    EXPECT_EQ(rig.alarms.CountActive(), 1);
}

TEST(AlarmState, AcknowledgeResetAndListText)
{
    AlarmRig rig;
    const int p = rig.Point(QStringLiteral("temp"), FORMAT_1_MIEJSCE, 2000);
    const int q = rig.Point(QStringLiteral("inny"), FORMAT_CALKOWITY, 0);
    // The format scales the limits as well: with one decimal 1000 reads 100.0 and -55 reads -5.5.
    // The second point adds its name in brackets.
    Tav_Alarm a = MakeAlarm(p, 1000, -55, true, true);
    a.SetSecondPoint(q);
    QString text;
    a.GetListText(text, rig.roles.doc);
    EXPECT_EQ(text, "ALR:   temp > 100.0 (Za dużo) ::lub:: temp < -5.5 (Za mało)[inny]");
    // A check that is off leaves its limit out of the text, so the 7 does not appear.
    MakeAlarm(p, 7, 3, false, true, 0).GetListText(text, rig.roles.doc);
    EXPECT_EQ(text, "INFO:   temp < 0.3 (Za mało)");
    MakeAlarm(-1, 7, 3, false, true, 0).GetListText(text, rig.roles.doc);
    EXPECT_EQ(text, "zła definicja alarmu - brak punktu");

    rig.alarms.AddAlarm(MakeAlarm(p, 1000, 0, true, false));
    rig.Tick();
    Tav_Alarm& alarm = rig.First();
    EXPECT_TRUE(rig.alarms.Acknowledge(alarm));
    EXPECT_FALSE(rig.alarms.Acknowledge(alarm));
    alarm.GetMessage(text);
    EXPECT_TRUE(text.startsWith("A    "));
    const int64_t changed = alarm.GetChangeTime();
    // Resetting drops the active side but keeps the time of the last change.
    alarm.ResetState();
    EXPECT_FALSE(alarm.IsActive());
    EXPECT_EQ(alarm.GetChangeTime(), changed);
    rig.Tick();   // still beyond: raised again, with a new line
    EXPECT_EQ(rig.History().size(), 2);
}

TEST(AlarmRecord, EveryVersionReadsAndTheWriterWritesTheNewest)
{
    // Appends the fields shared by the versions to the caller's fixture and returns that same
    // fixture, so a version's tail can be chained on. Pass an empty one. The eight raw bytes are
    // the change time, low byte first: 10 32 22 6b reads as 0x6b223210.
    auto body = [](ByteFixture& f) -> ByteFixture& {
        return f.i32(0).i32(1).i32(1).i32(1500).i32(7).i32(-20).line("Wysoko").line("Nisko").i32(0).i32(1).i32(1)
            .raw(QByteArray("\x10\x32\x22\x6b\x00\x00\x00\x00", 8)).line("A    stara linia").i32(9);
    };
    struct Case {
        int version;
        QByteArray tail;
        int group, append;
    };
    // The group is read from version 100 on and the append flag from 101 on; older records get -1
    // and 1. The version is not part of these bytes, so it has to be set before Load.
    const Case cases[] = {
        {0, {}, -1, 1}, {99, {}, -1, 1}, {100, ByteFixture().i32(4).bytes, 4, 1}, {101, ByteFixture().i32(4).i32(0).bytes, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ByteFixture f;
        const QByteArray bytes = body(f).raw(c.tail).bytes;
        bool atEnd = false;
        Tav_Alarm a = ReadFrom(bytes, [&](Archive& ar) {
            Tav_Alarm r;
            r.SetFileVersion(c.version);
            r.Load(ar);
            return r;
        }, &atEnd);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(a.GetGroup(), c.group);
        EXPECT_EQ(a.GetAppendValue(), c.append);
        EXPECT_EQ(a.GetPriority(), 0);
        EXPECT_EQ(a.GetPoint(), 7);
        EXPECT_EQ(a.GetSecondPoint(), 9);
        EXPECT_TRUE(a.IsHighActive());
        EXPECT_EQ(a.GetChangeTime(), 0x6b223210);
        EXPECT_EQ(a.GetSettings().lowLimit, -20);
        // Save writes both tail fields even when the record was read as version 0.
        ByteFixture expected;
        body(expected).i32(c.group).i32(c.append);
        EXPECT_EQ(WriteWith([&](Archive& ar) { a.Save(ar); }), expected.bytes);
    }
    // A record cut short leaves the definition as it was.
    ByteFixture f;
    // Thirty bytes include the six leading integers, point 7 among them. The point must still be
    // -1 afterwards, so Load may not change the alarm until the whole record has been read.
    const QByteArray cut = body(f).bytes.left(30);
    Tav_Alarm kept;
    EXPECT_THROW(ReadFrom(cut, [&](Archive& ar) { kept.Load(ar); return 0; }), FileError);
    EXPECT_EQ(kept.GetPoint(), -1);
    EXPECT_EQ(kept.GetSettings(), Tav_Alarm::Settings());
}
