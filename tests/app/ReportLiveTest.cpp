/*
 * Runs automatic reports in a live document whose time is a plain variable that the tests move on,
 * so hours pass without waiting. The document's clock and the reports' clock both read that
 * variable, one in milliseconds and one in seconds. The first test follows a value from a Modbus
 * peer through polling and archiving into a report file. The second blocks the report's folder and
 * checks what reaches the frame and the journal.
 */
#include "RunTimeRig.h"
#include "TzScope.h"
#include "comm/ComPorts.h"
#include "comm/ModbusPeer.h"
#include "core/FormatPkt.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include "history/TpArchiw.h"
#include "history/TpRaporty.h"
#include "ScriptedPrompt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

// One flag switches average, maximum and minimum together. A line without a point is given -1.
Tav_RapLn ReportLine(const char* label, int kind, int point, bool stats)
{
    Tav_RapLn line;
    line.SetLabel(QString::fromUtf8(label));
    line.SetKind(kind);
    line.SetPoint(point);
    line.SetAvg(stats);
    line.SetMax(stats);
    line.SetMin(stats);
    return line;
}

// A file that cannot be opened gives a marker text, so a missing report is not mistaken for an
// empty one when compared.
QByteArray ReportFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<brak>");
}

}

// From the slave to the report: a point polled from a pymodbus slave is archived by the once-a-
// second work, and at 06:00 of the project clock the daily report (start hour 6, Monday to Friday)
// writes its file with the point's current value and its archive statistics.
TEST(ReportLive, DailyReportOfAPolledPointAtSix)
{
    // Set before any local time is converted: the start time below is read in this zone, and the
    // report hour is a local one.
    TzScope tz("Europe/Warsaw");
    ModbusPeer peer;
    ASSERT_TRUE(peer.IsReady()) << peer.Error().toStdString();
    RunTimeRig rig;
    int64_t ms = QDateTime(QDate(2024, 3, 5), QTime(5, 57, 50)).toMSecsSinceEpoch();   // a Tuesday
    // Captures the variable by reference, so raising it moves the document's time at once.
    rig.doc.GetClock() = MTime([&ms] { return ms; });

    const int channel = rig.Channel(kComArchiveLive);
    // Comes after rig.Channel(), which maps the COM number to a device that does not exist; the
    // peer's mapping has to be the later one.
    peer.MapCom(kComArchiveLive);
    const int block = rig.Block(channel, BLOK_REJESTR, 100, 1);
    // Replaces the rig's period of 3600 s, with which the block would be polled only once an hour.
    rig.doc.GetBlock(block)->pollPeriod = 0;
    const int point = rig.Point(block, 100, "temperatura");
    rig.doc.GetPoint(point)->format = FORMAT_2_MIEJSCA;
    ASSERT_TRUE(peer.Set("hr", 100, 437));

    const QString project = rig.dir.filePath(QStringLiteral("p.v2p"));
    TpArchiw& archives = rig.doc.GetArchives();
    // Save() below takes no path, so the project's path is handed over here; the reports work the
    // same way.
    archives.Load(project);
    Tav_Rekord record;
    record.SetPoint(point);
    record.SetArch1(1);
    record.SetArch15(0);
    ASSERT_EQ(archives.AddRecord(record), 1);
    ASSERT_EQ(archives.Save(), 1);

    TpRaporty& reports = rig.doc.GetReports();
    reports.Load(project);
    // Divided by 1000 because the reports count in seconds; both clocks stay in step through the
    // shared variable.
    reports.SetClock([&ms] { return ms / 1000; });
    Tav_Raport report;
    report.SetName(QStringLiteral("Dobowy"));
    report.SetTitle(QStringLiteral("Raport dobowy"));
    report.SetMode(Tav_Raport::Automatic);
    report.SetPeriod(Tav_Raport::Daily);
    report.SetStartHour(6);
    report.SetDayCount(5);
    // With -1 as the position the lines are appended: the file checked below has them in the order
    // of these calls.
    report.AddLine(ReportLine("Temperatura teraz", Tav_RapLn::Current, point, false), -1);
    report.AddLine(ReportLine("Temperatura", Tav_RapLn::FromArchive, point, true), -1);
    report.AddLine(ReportLine("Odczyt licznika", Tav_RapLn::Operator, -1, false), -1);
    ASSERT_EQ(reports.AddReport(report), 1);
    ASSERT_EQ(reports.Save(), 1);

    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    // Polling runs in real time on its own thread, while the ticks below follow each other without
    // pause. Waiting here makes sure the value is in the buffer before the clock starts to move.
    ASSERT_TRUE(rig.WaitForBuffer(block, 437)) << "the slave never answered";
    const QString file = rig.dir.filePath(QStringLiteral("RAPORTY/ROK_2024/MSC_3/DZN_5/Dobowy.rap"));
    // Ten ticks a second, from 05:57:50 to 06:00:00.
    for (int second = 0; second <= 130; ++second) {
        if (second == 130)
            EXPECT_FALSE(QFileInfo::exists(file)) << "before six";
        for (int tick = 0; tick < 10; ++tick)
            rig.doc.Cycle();
        if (second < 130)
            ms += 1000;
    }
    // This loop does not drain the file worker as RunSeconds() does, so the file is read only
    // after run time has stopped.
    rig.doc.StopRunTime();
    // The raw 437 with two decimal places is 4.37. The value never changes, so average, maximum
    // and minimum agree with it, and the operator's line has its label only.
    EXPECT_EQ(ReportFileBytes(file), QByteArray("          Raport dobowy\n\n          Z dnia: 5-3-2024, godzina 06:00\n\n\n"
                                                "Temperatura teraz = 4.37\n"
                                                "Temperatura  sr=4.37  max=4.37  min=4.37\n"
                                                "Odczyt licznika\n"));
    EXPECT_EQ(QFileInfo(rig.dir.filePath(QStringLiteral("RAPORTY/Dobowy.rpx"))).size(), Tav_Raport::kStateBytes);
}

// A report folder that cannot be made in run time: the frame gets one message after the tick (never
// a box inside it), the journal a line for each try, one a minute.
TEST(ReportLive, FolderFaultIsToldToTheFrameAfterTheTick)
{
    TzScope tz("Europe/Warsaw");
    RunTimeRig rig;
    // Ten seconds before the full hour, so the hourly report first falls due early in the run.
    int64_t ms = QDateTime(QDate(2024, 3, 5), QTime(7, 59, 50)).toMSecsSinceEpoch();
    rig.doc.GetClock() = MTime([&ms] { return ms; });
    TpRaporty& reports = rig.doc.GetReports();
    reports.Load(rig.dir.filePath(QStringLiteral("p.v2p")));
    reports.SetClock([&ms] { return ms / 1000; });
    Tav_Raport report;
    report.SetName(QStringLiteral("Godzinowy"));
    report.SetMode(Tav_Raport::Automatic);
    report.SetPeriod(Tav_Raport::Hourly);
    ASSERT_EQ(reports.AddReport(report), 1);
    ASSERT_EQ(reports.Save(), 1);
    {
        // An ordinary file with the name of the year's folder makes creating that folder fail. It
        // comes after Save() because RAPORTY itself must already exist for the file to be opened.
        QFile blocker(rig.dir.filePath(QStringLiteral("RAPORTY/ROK_2024")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // In place before run time starts, so that a message box raised inside a tick would be
    // recorded; none is expected.
    ScriptedPrompt prompts;
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    // The last ticks run at 08:02:59, and the clock stands at 08:03:00 when run time is stopped.
    const QStringList told = rig.RunSeconds(190, ms);
    rig.doc.StopRunTime();
    EXPECT_TRUE(prompts.Texts().isEmpty());
    // Repeated failures must leave a single message for the frame. This is an ASSERT because the
    // next line reads the first entry.
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told[0], QStringLiteral("Nie mogę utworzyć katalogu: ") + rig.dir.filePath(QStringLiteral("RAPORTY/ROK_2024")));
    // 08:00, 08:01, 08:02 and 08:03: one try a minute.
    int lines = 0;
    for (const QString& line : rig.Journal())
        lines += line.contains(QStringLiteral("Raport Godzinowy nie został zapisany")) ? 1 : 0;
    EXPECT_EQ(lines, 4);
}
