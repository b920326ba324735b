#include "RunTimeRig.h"
#include "TzScope.h"
#include "comm/ComPorts.h"
#include "comm/ModbusPeer.h"
#include "core/FormatPkt.h"
#include "history/TpArchiw.h"
#include "ScriptedPrompt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

// From the slave to the day file: a point polled from a pymodbus slave is archived by the
// document's once-a-second work on a project clock the test moves, into its minute day file and its
// CSV file, each value in the slot of the time it was written at.
TEST(ArchiveLive, PolledPointGoesToItsMinuteDayFileAndCsv)
{
    TzScope tz("Europe/Warsaw");
    ModbusPeer peer;
    ASSERT_TRUE(peer.IsReady()) << peer.Error().toStdString();
    RunTimeRig rig;
    int64_t ms = QDateTime(QDate(2024, 3, 5), QTime(8, 14, 50)).toMSecsSinceEpoch();
    rig.doc.GetClock() = MTime([&ms] { return ms; });

    const int channel = rig.Channel(kComArchiveLive);
    peer.MapCom(kComArchiveLive);
    const int block = rig.Block(channel, BLOK_REJESTR, 100, 1);
    rig.doc.GetBlock(block)->pollPeriod = 0;
    const int point = rig.Point(block, 100, "temperatura");
    rig.doc.GetPoint(point)->format = FORMAT_2_MIEJSCA;
    ASSERT_TRUE(peer.Set("hr", 100, 437));

    TpArchiw& archives = rig.doc.GetArchives();
    archives.Load(rig.dir.filePath(QStringLiteral("p.v2p")));
    Tav_Rekord record;
    record.SetPoint(point);
    record.SetArch1(1);
    record.SetArch15(0);
    record.SetCsvOn(1);
    record.SetCsvFolders(0);
    ASSERT_EQ(archives.AddRecord(record), 1);
    ASSERT_EQ(archives.Save(), 1);   // as a saved project has it: the archive folder is there

    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    // The slave's value in the block before the first tick takes it over.
    ASSERT_TRUE(rig.WaitForBuffer(block, 437)) << "the slave never answered";
    // Ten ticks make a second; the clock moves one second per ten ticks, from 08:14:50 to 08:15:00.
    for (int second = 0; second <= 10; ++second) {
        for (int tick = 0; tick < 10; ++tick)
            rig.doc.Cycle();
        ms += 1000;
    }
    EXPECT_EQ(rig.doc.GetValue(point), 437);
    rig.doc.StopRunTime();

    const QString dayFile = rig.dir.filePath(QStringLiteral("ARCHIWUM/ROK_2024/MSC_3/DZN_5/temperatura.m1"));
    QFile file(dayFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << dayFile.toStdString();
    const QByteArray bytes = file.readAll();
    ASSERT_EQ(bytes.size(), 16 + 4 * 1440);
    auto word = [&](int i) { return qFromLittleEndian<int32_t>(bytes.constData() + 4 * i); };
    const int64_t written = QDateTime(QDate(2024, 3, 5), QTime(8, 15, 0)).toSecsSinceEpoch();
    EXPECT_EQ(word(0), 2);
    EXPECT_EQ(uint32_t(word(1)), uint32_t(written));
    EXPECT_EQ(word(2), point);
    EXPECT_EQ(word(3), FORMAT_2_MIEJSCA);
    // The first tick's minute value at 08:14, the minute's average at 08:15; nothing else.
    for (int slot = 0; slot < 1440; ++slot) {
        const int32_t expected = slot == 8 * 60 + 14 || slot == 8 * 60 + 15 ? 437 : BRAK_WARTOSCI;
        ASSERT_EQ(word(4 + slot), expected) << "slot " << slot;
    }
    QFile csv(rig.dir.filePath(QStringLiteral("CSV/ROK_2024/MSC_3/DZN_5/temperatura.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(csv.readAll(), QByteArray("2024-03-05;08:14:50;4,37;\r\n2024-03-05;08:15:00;4,37;\r\n"));
    // The quarter that begins at 08:15 holds the quarter value in the day table.
    EXPECT_EQ(archives.FindRecord(point)->DayTable()[8 * 4 + 1], 437);
}

// A day-file folder that cannot be made in run time: the frame gets one message after the tick that
// found it (never a box inside the tick), the journal a line each time.
TEST(ArchiveLive, FolderFaultIsToldToTheFrameOncePerRun)
{
    TzScope tz("Europe/Warsaw");
    RunTimeRig rig;
    int64_t ms = QDateTime(QDate(2024, 3, 5), QTime(8, 14, 50)).toMSecsSinceEpoch();
    rig.doc.GetClock() = MTime([&ms] { return ms; });
    const int point = rig.Point(-1, 0, "wewnętrzny");
    TpArchiw& archives = rig.doc.GetArchives();
    archives.Load(rig.dir.filePath(QStringLiteral("p.v2p")));
    ASSERT_EQ(archives.Save(), 1);
    {
        // A file where the year's folder should be.
        QFile blocker(rig.dir.filePath(QStringLiteral("ARCHIWUM/ROK_2024")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    Tav_Rekord record;
    record.SetPoint(point);
    record.SetArch1(1);
    record.SetArch15(0);
    ASSERT_EQ(archives.AddRecord(record), 1);
    ScriptedPrompt prompts;
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    // Three minutes of ticks, a minute value written (and failing) at each new minute.
    const QStringList told = rig.RunSeconds(190, ms);
    EXPECT_TRUE(prompts.Texts().isEmpty());
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].startsWith(QStringLiteral("Nie mogę utworzyć katalogu: "))) << told[0].toStdString();
    // Written and failing at 08:14, 08:15, 08:16 and 08:17: one journal line while the file fails.
    EXPECT_EQ(rig.Journal().count(told[0]), 1);
}

// Run time stopped one day and started again the next: the day table is rebuilt for the day of
// the start, not for the last moment the previous run's ticks saw.
TEST(ArchiveLive, ASecondStartOnAnotherDayRebuildsThatDay)
{
    TzScope tz("Europe/Warsaw");
    RunTimeRig rig;
    int64_t ms = QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0)).toMSecsSinceEpoch();
    rig.doc.GetClock() = MTime([&ms] { return ms; });
    const int point = rig.Point(-1, 0, "wewnętrzny");
    TpArchiw& archives = rig.doc.GetArchives();
    archives.Load(rig.dir.filePath(QStringLiteral("p.v2p")));
    Tav_Rekord record;
    record.SetPoint(point);
    ASSERT_EQ(archives.AddRecord(record), 1);
    ASSERT_EQ(archives.Save(), 1);
    QString folder;
    archives.GetDir(folder);
    for (int day : { 5, 6 }) {
        std::vector<int32_t> cells(96);
        for (int k = 0; k < 96; ++k)
            cells[size_t(k)] = day * 100 + k;
        const QString path = Tav_Rekord::DayFilePath(folder, QStringLiteral("wewnętrzny"), false, 2024, 3, day);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Tav_Rekord::PackDayFile(ArchDayHeader {}, cells.data(), 96));
    }

    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    rig.RunSeconds(2, ms);
    rig.doc.StopRunTime();
    ms = QDateTime(QDate(2024, 3, 6), QTime(9, 0, 0)).toMSecsSinceEpoch();
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    const Tav_Rekord* running = archives.FindRecord(point);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->DayTable()[36], 636);   // today's 09:00
    EXPECT_EQ(running->DayTable()[37], 537);   // yesterday's 09:15
    rig.doc.StopRunTime();
}
