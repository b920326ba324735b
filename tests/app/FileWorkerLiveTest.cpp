#include "ProjectFilePicks.h"
#include "RunTimeRig.h"
#include "automation/TpProg.h"
#include "core/FormatPkt.h"
#include "history/Tav_Alarm.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include "history/Tav_Rekord.h"
#include "history/TpAlarmy.h"
#include "history/TpArchiw.h"
#include "history/TpRaporty.h"
#include "platform/FileWorker.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

// The run time's files written by the file worker: a stop or a project save that follows at once
// finds them whole and in the order the ticks decided them; a file that cannot be written is told
// once in the journal until it is written again.
namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<brak>");
}

struct WorkerRig : RunTimeRig {
    int64_t ms = QDateTime(QDate(2026, 12, 16), QTime(10, 30, 0)).toMSecsSinceEpoch();
    QString project = dir.filePath(QStringLiteral("p.v2p"));
    int point = -1;

    WorkerRig()
    {
        doc.GetClock() = MTime([this] { return ms; });
        PktRec p;
        p.name = QStringLiteral("temperatura");
        p.block = -1;
        p.format = FORMAT_CALKOWITY;
        point = doc.AddPoint(p, 1);
    }
    // The alarm folder (made beforehand: it may be a link to another file system) and one
    // high alarm on the point.
    void Alarms()
    {
        TpAlarmy& alarms = doc.GetAlarms();
        alarms.Load(project);
        alarms.SetClock([this] { return ms / 1000; });
        alarms.SetBeep({});
        Tav_Alarm a;
        Tav_Alarm::Settings s = a.GetSettings();
        s.point = point;
        s.highCheck = 1;
        s.highLimit = 10;
        a.SetSettings(s);
        alarms.AddAlarm(a);
    }
    // Holds the worker on a job of its own until released, so that what the ticks post waits.
    void HoldWorker(std::atomic<bool>& release)
    {
        doc.GetFileWorker().Post([&release] {
            while (!release)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return true;
        });
    }
    // Lets the held worker go a little later, from another thread, while this one waits in a stop
    // or a save.
    static std::thread ReleaseSoon(std::atomic<bool>& release)
    {
        return std::thread([&release] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            release = true;
        });
    }
    void Second()
    {
        for (int i = 0; i < 10; ++i)
            doc.Cycle();
        ms += 1000;
    }
    int JournalLines(const QString& part)
    {
        return int(Cp1250::Decode(Bytes(dir.filePath(QStringLiteral("dziennik.txt")))).split(QStringLiteral("\r\n")).filter(part).size());
    }
};

}

// A stop straight after the tick that raised an alarm: the alarm file and the retained values
// are on disk, whole, when the stop returns, though the worker was busy when they were posted.
TEST(FileWorkerLive, AStopAtOnceFindsTheFilesWritten)
{
    WorkerRig rig;
    rig.Alarms();
    rig.doc.GetScripts().Load(rig.project);
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    rig.Second();
    std::atomic<bool> release { false };
    rig.HoldWorker(release);
    rig.doc.GetValues()[rig.point] = 50;
    rig.Second();
    const QString alarmFile = rig.doc.GetAlarms().FilePath();
    EXPECT_FALSE(QFile::exists(alarmFile)) << "written on the window thread";
    std::thread releaser = WorkerRig::ReleaseSoon(release);
    rig.doc.StopRunTime();
    releaser.join();
    EXPECT_EQ(rig.doc.GetFileWorker().Undelivered(), 0);
    EXPECT_EQ(Bytes(alarmFile), rig.doc.GetAlarms().Snapshot());
    EXPECT_EQ(rig.doc.GetAlarms().CountActive(), 1);
    const QByteArray values = Bytes(rig.doc.GetScripts().ValuesPath());
    EXPECT_NE(values, QByteArray("<brak>"));
    EXPECT_FALSE(values.isEmpty());
    EXPECT_EQ(rig.JournalLines(QStringLiteral("Nie mogę zapisać")), 0);
}

// A project save straight after a tick: the tick's older alarm file, still waiting for the worker,
// lands before the save's own, never over it.
TEST(FileWorkerLive, ASaveAtOnceIsNotOverwrittenByAnOlderWrite)
{
    WorkerRig rig;
    rig.Alarms();
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    rig.Second();
    std::atomic<bool> release { false };
    rig.HoldWorker(release);
    rig.doc.GetValues()[rig.point] = 50;
    rig.Second();   // raised: the file with the alarm unacknowledged is posted
    TpAlarmy& alarms = rig.doc.GetAlarms();
    ASSERT_TRUE(alarms.AnyUnacknowledged());
    alarms.AcknowledgeAll();
    const QByteArray acknowledged = alarms.Snapshot();
    std::thread releaser = WorkerRig::ReleaseSoon(release);
    // "Zapisz jako" into the rig's folder: every section gets its file there.
    ProjectFilePicks picks { [&rig](const QString&, const QString&) { return rig.project; } };
    EXPECT_EQ(rig.doc.DoSave(QString()), 1);
    releaser.join();
    // Whatever the worker still had would be done by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Bytes(alarms.FilePath()), acknowledged);
}

// "alarmy.arc" that cannot be written (a folder stands in its place): one journal line while it
// keeps failing, second after second; written again once it can be, and a new failure after that
// is told anew.
TEST(FileWorkerLive, AFailingAlarmFileIsToldOnceUntilItIsWrittenAgain)
{
    WorkerRig rig;
    rig.Alarms();
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    rig.Second();
    const QString alarmFile = rig.doc.GetAlarms().FilePath();
    ASSERT_TRUE(QDir().mkpath(alarmFile));
    // An event every second, each one saving the file.
    for (int second = 0; second < 6; ++second) {
        rig.doc.GetValues()[rig.point] = second % 2 ? 0 : 50;
        rig.Second();
    }
    rig.doc.GetFileWorker().Drain();
    const QString told = QStringLiteral("Nie mogę zapisać pliku: ") + alarmFile;
    EXPECT_EQ(rig.JournalLines(told), 1);
    ASSERT_TRUE(QDir(alarmFile).removeRecursively());
    rig.doc.GetValues()[rig.point] = 50;
    rig.Second();
    rig.doc.GetFileWorker().Drain();
    EXPECT_EQ(Bytes(alarmFile), rig.doc.GetAlarms().Snapshot());
    EXPECT_EQ(rig.JournalLines(told), 1);
    ASSERT_TRUE(QFile::remove(alarmFile));
    ASSERT_TRUE(QDir().mkpath(alarmFile));
    rig.doc.GetValues()[rig.point] = 0;
    rig.Second();
    rig.doc.StopRunTime();
    EXPECT_EQ(rig.JournalLines(told), 2);
}

// The hour's first tick with the worker held since the run's first second: the minute values, their
// CSV lines and the hourly report all wait on the worker when the stop comes. The stop finds the
// day file whole with both minutes in it, the CSV lines in time order, and the report made after the
// day file took its last minute (its statistics hold that minute's value).
TEST(FileWorkerLive, AStopAtTheHourFindsTheDayFileCsvAndReportInOrder)
{
    WorkerRig rig;
    rig.ms = QDateTime(QDate(2026, 12, 16), QTime(10, 58, 50)).toMSecsSinceEpoch();
    TpArchiw& archives = rig.doc.GetArchives();
    archives.Load(rig.project);
    Tav_Rekord record;
    record.SetPoint(rig.point);
    record.SetArch1(1);
    record.SetArch15(0);
    record.SetCsvOn(1);
    record.SetCsvFolders(0);
    archives.AddRecord(record);
    TpRaporty& reports = rig.doc.GetReports();
    reports.Load(rig.project);
    reports.SetClock([&rig] { return rig.ms / 1000; });
    Tav_Raport report;
    report.SetName(QStringLiteral("Godzinowy"));
    report.SetTitle(QStringLiteral("Raport godzinowy"));
    report.SetMode(Tav_Raport::Automatic);
    report.SetPeriod(Tav_Raport::Hourly);
    Tav_RapLn line;
    line.SetLabel(QStringLiteral("Temperatura"));
    line.SetKind(Tav_RapLn::FromArchive);
    line.SetPoint(rig.point);
    line.SetAvg(1);
    line.SetMax(1);
    line.SetMin(1);
    report.AddLine(line, -1);
    reports.AddReport(report);

    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    rig.doc.GetValues()[rig.point] = 42;
    std::atomic<bool> release { false };
    rig.HoldWorker(release);
    for (int s = 0; s < 71; ++s)   // 10:58:50 to 11:00:00
        rig.Second();
    const QString folder = archives.GetDir();
    const QString day = Tav_Rekord::DayFilePath(folder, QStringLiteral("temperatura"), true, 2026, 12, 16);
    const QString csv = Tav_Rekord::CsvFilePath(folder, QStringLiteral("temperatura"), 0, 2026, 12, 16);
    EXPECT_FALSE(QFile::exists(day)) << "written on the window thread";
    std::thread releaser = WorkerRig::ReleaseSoon(release);
    rig.doc.StopRunTime();
    releaser.join();
    EXPECT_EQ(rig.doc.GetFileWorker().Undelivered(), 0);

    const QByteArray bytes = Bytes(day);
    ASSERT_EQ(bytes.size(), 4 * (4 + 1440));
    ArchDayHeader header;
    std::vector<int32_t> cells;
    Tav_Rekord::ParseDayFile(bytes, 1440, header, cells);
    EXPECT_EQ(cells[10 * 60 + 58], 42);
    EXPECT_EQ(cells[10 * 60 + 59], 42);
    EXPECT_EQ(cells[11 * 60], 42);
    EXPECT_EQ(header.time, uint32_t(QDateTime(QDate(2026, 12, 16), QTime(11, 0)).toSecsSinceEpoch()));
    // The run's first second writes its minute too.
    EXPECT_EQ(Bytes(csv), QByteArray("2026-12-16;10:58:50;42;\r\n2026-12-16;10:59:00;42;\r\n"
                                     "2026-12-16;11:00:00;42;\r\n"));

    const QString rap = Tav_Raport::FileName(QStringLiteral("Godzinowy"));
    QFile file(reports.GetFolder() + QStringLiteral("/ROK_2026/MSC_12/DZN_16/") + rap + QStringLiteral("11.rap"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("Temperatura  sr=42  max=42  min=42")) << text.toStdString();
    EXPECT_EQ(rig.JournalLines(QStringLiteral("Nie mogę")), 0);
}

// A read of a day file, a report or the alarm history while the worker is held on a slow write of
// another file returns at once: a day file with its minutes still queued laid over (the file is
// not even there yet), a report not in the queue as it stands, the history with its queued lines.
TEST(FileWorkerLive, AReadDoesNotWaitForTheWritesOfOtherFiles)
{
    WorkerRig rig;
    rig.ms = QDateTime(QDate(2026, 12, 16), QTime(10, 58, 50)).toMSecsSinceEpoch();
    rig.Alarms();
    TpArchiw& archives = rig.doc.GetArchives();
    archives.Load(rig.project);
    Tav_Rekord record;
    record.SetPoint(rig.point);
    record.SetArch1(1);
    record.SetArch15(0);
    archives.AddRecord(record);
    TpRaporty& reports = rig.doc.GetReports();
    reports.Load(rig.project);
    reports.SetClock([&rig] { return rig.ms / 1000; });
    Tav_Raport report;
    report.SetName(QStringLiteral("Godzinowy"));
    report.SetMode(Tav_Raport::Automatic);
    report.SetPeriod(Tav_Raport::Hourly);
    reports.AddReport(report);

    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    // Another file's write that takes its time; a stuck read is let go after a while, to fail.
    std::atomic<bool> release { false };
    rig.doc.GetFileWorker().Post(rig.dir.filePath(QStringLiteral("wolny.dat")), [&release] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    std::atomic<bool> read { false };
    std::thread releaser([&release, &read] {
        for (int i = 0; i < 3000 && !read; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        release = true;
    });
    for (int s = 0; s < 71; ++s) {   // 10:58:50 to 11:00:00, the alarm raised and gone back
        rig.doc.GetValues()[rig.point] = s >= 20 && s < 22 ? 50 : 5;
        rig.Second();
    }
    const QString day = Tav_Rekord::DayFilePath(archives.GetDir(), QStringLiteral("temperatura"), true, 2026, 12, 16);

    std::vector<int32_t> minutes(1440, 7);
    EXPECT_EQ(archives.ReadDay(rig.point, minutes.data(), 2026, 12, 16), 1);
    int32_t value = 0;
    Tav_Rekord* live = archives.FindRecord(rig.point);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->ReadValue(reports.Services(), archives.GetDir(), value, 2026, 12, 16, 11, 0), 1);
    const Tav_Raport* held = reports.FindByName(QStringLiteral("Godzinowy"));
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(reports.LoadReportText(*held, 2026, 12, 15, 10).has_value());
    QByteArray history;
    EXPECT_TRUE(rig.doc.GetAlarms().ReadHistory(history));
    const bool waited = release || QFile::exists(day);
    read = true;
    releaser.join();

    EXPECT_FALSE(waited) << "the reads waited for another file's write";
    EXPECT_EQ(minutes[10 * 60 + 58], 5);
    EXPECT_NE(minutes[11 * 60], -100000);
    EXPECT_EQ(minutes[11 * 60 + 1], -100000);
    EXPECT_EQ(value, minutes[11 * 60]);
    // Raised and back: two lines.
    EXPECT_EQ(history.count('\n'), 2) << history.toStdString();

    rig.doc.StopRunTime();
    // What the reads saw is what reached the disk.
    EXPECT_EQ(Bytes(rig.doc.GetAlarms().HistoryPath()), history);
    std::vector<int32_t> stored(1440, 7);
    ASSERT_TRUE(Tav_Rekord::ReadDayFile(day, true, stored.data()));
    EXPECT_EQ(stored, minutes);
}
