#include "QuietRoles.h"
#include "RunTimeRig.h"
#include "UiDrive.h"
#include "comm/ComPorts.h"
#include "comm/ModbusPeer.h"
#include "core/FormatPkt.h"
#include "history/Tav_Alarm.h"
#include "history/TpAlarmy.h"
#include "history/ui/AlrListBox.h"
#include "history/ui/XAlrWindow.h"

#include <QCoreApplication>
#include <QImage>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {
// The history as its readers get it: with the lines still on their way to the file.
QStringList HistoryLines(TpAlarmy& alarms)
{
    QByteArray bytes;
    if (!alarms.ReadHistory(bytes))
        return {};
    QStringList lines = Cp1250::Decode(bytes).split('\n');
    lines.removeAll(QString());
    return lines;
}

QColor RowBackground(AlrListBox* list, int row)
{
    const QRect r = list->visualRect(list->model()->index(row, 0));
    return list->viewport()->grab().toImage().pixelColor(r.left() + 3, r.center().y());
}
}

// A project polling holding register 100 (format "123.45") of a pymodbus slave, with a high alarm
// at 10.00 on it. The alarm section's once-a-second check runs on a clock the test moves.
class AlarmLive : public ::testing::Test {
protected:
    std::unique_ptr<ModbusPeer> peer = std::make_unique<ModbusPeer>();
    RunTimeRig rig;
    int block = -1;
    int level = -1;
    int64_t second = 5000;
    int beeps = 0;

    void SetUp() override
    {
        ASSERT_TRUE(peer->IsReady()) << peer->Error().toStdString();
        const int channel = rig.Channel(kComAlarmLive);
        peer->MapCom(kComAlarmLive);
        block = rig.Block(channel, BLOK_REJESTR, 100, 1);
        rig.doc.GetBlock(block)->pollPeriod = 0;
        PktRec p;
        p.name = QStringLiteral("poziom");
        p.block = int16_t(block);
        p.reg = 100;
        p.format = FORMAT_2_MIEJSCA;
        level = rig.doc.AddPoint(p, 1);
        ASSERT_TRUE(peer->Set("hr", 100, 500));

        TpAlarmy& alarms = Alarms();
        alarms.SetPath(rig.dir.filePath(QStringLiteral("p.v2p")));
        alarms.SetClock([this] { return second; });
        alarms.SetBeep([this] { ++beeps; });
        Tav_Alarm alarm;
        Tav_Alarm::Settings s = alarm.GetSettings();
        s.point = level;
        s.highCheck = 1;
        s.highLimit = 1000;
        alarm.SetSettings(s);
        alarms.AddAlarm(alarm);

        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        ASSERT_TRUE(UiDrive::WaitFor([&] {
            rig.doc.Cycle();
            return rig.doc.GetValue(level) == 500;
        }));
    }

    TpAlarmy& Alarms() { return rig.doc.GetAlarms(); }
    Tav_Alarm& Alarm() { return *static_cast<Tav_Alarm*>(Alarms().GetDefinitions()->Head()); }
    QString HistoryPath() const { return rig.dir.filePath(QStringLiteral("ALARMY/historia.alr")); }

    // The slave's register takes the value and the project's point follows.
    void Slave(int value)
    {
        ASSERT_TRUE(peer->Set("hr", 100, value));
        ASSERT_TRUE(UiDrive::WaitFor([&] {
            rig.doc.Cycle();
            return rig.doc.GetValue(level) == value;
        }));
    }
    // A full second of ticks (ten cycles), the clock moved on first when asked.
    void Second(bool advance = true)
    {
        if (advance)
            ++second;
        for (int i = 0; i < 10; ++i)
            rig.doc.Cycle();
    }
    QString Stamped(const QString& kind, const QString& rest)
    {
        QString line = kind;
        Tav_Alarm::AppendTimeStamp(line, Alarm().GetChangeTime());
        return line + rest;
    }
};

TEST_F(AlarmLive, FromTheSlaveToTheHistoryTheWindowAndBack)
{
    Second();
    EXPECT_TRUE(HistoryLines(Alarms()).isEmpty());
    Slave(1001);
    Second();
    const QString raised = Stamped(QStringLiteral("A    "), QStringLiteral("poziom = 10.01  Za dużo"));
    EXPECT_EQ(HistoryLines(Alarms()), QStringList{raised});
    EXPECT_EQ(Alarms().CountActive(), 1);
    EXPECT_EQ(beeps, 1);
    // Two ticks in one second evaluate once.
    Second(false);
    EXPECT_EQ(beeps, 1);
    Second();
    EXPECT_EQ(beeps, 2);

    {
        XAlrWindow window(Alarms());
        window.show();
        ASSERT_EQ(window.List()->model()->rowCount(), 1);
        EXPECT_EQ(window.List()->model()->index(0, 0).data().toString(), "*" + raised);
        EXPECT_EQ(RowBackground(window.List(), 0), QColor(255, 0, 0));
        window.OnDoubleClick(0);
        EXPECT_EQ(window.List()->model()->index(0, 0).data().toString(), raised);
    }
    Second();
    EXPECT_EQ(beeps, 2);   // acknowledged: no more beeping

    // Inside the hysteresis nothing changes; past it, back to normal.
    Slave(951);
    Second();
    EXPECT_EQ(Alarms().CountActive(), 1);
    Slave(950);
    Second();
    EXPECT_EQ(Alarms().CountActive(), 0);
    EXPECT_EQ(HistoryLines(Alarms()).last(),
              Stamped(QStringLiteral("OK  "), QStringLiteral("poziom = 9.50  Stan Normalny")));
}

TEST_F(AlarmLive, AnAlarmRaisedBeforeTheProgramWasKilledIsActiveAfterTheRestart)
{
    Slave(1200);
    Second();
    ASSERT_EQ(Alarms().CountActive(), 1);
    // Killed once the file worker has written what the tick handed it: that is all there is. The
    // next program reads it.
    rig.doc.GetFileWorker().Drain();
    QuietRoles roles;
    TpAlarmy restarted(roles, roles);
    restarted.Load(rig.dir.filePath(QStringLiteral("p.v2p")));
    XAlrWindow window(restarted);
    ASSERT_EQ(window.List()->model()->rowCount(), 1);
    EXPECT_EQ(window.List()->model()->index(0, 0).data().toString(),
              "*" + Stamped(QStringLiteral("A    "), QStringLiteral("poziom = 12.00  Za dużo")));
}
