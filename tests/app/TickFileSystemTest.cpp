// The run time's tick leaves the file system to the file worker: the window thread looks at the
// alarm folder, the reports' folders and their state files once a day, not at every tick that has
// alarm history or at every report, and turns the clock into local time once a minute, not at
// every tick. Counted by wrappers of the C library's calls that this test program puts before the
// library's own, for the window thread inside its ticks only.
#include "RunTimeRig.h"
#include "TzScope.h"
#include "core/FormatPkt.h"
#include "history/Tav_Alarm.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include "history/TpAlarmy.h"
#include "history/TpRaporty.h"

#include <QDateTime>
#include <QDir>
#include <atomic>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <time.h>

namespace {

// What the window thread asked of the file system under one folder while counting.
struct FileSystemCalls {
    std::atomic<bool> on { false };
    std::thread::id thread;
    std::string under;
    std::mutex mutex;
    std::map<std::string, int> listed;   // opendir
    std::map<std::string, int> made;     // mkdir
    std::map<std::string, int> looked;   // stat, lstat, statx
    int localTimes = 0;                  // localtime_r

    bool Counts() const { return on && std::this_thread::get_id() == thread; }
    void Note(std::map<std::string, int>& calls, const char* path)
    {
        if (!Counts() || !path || std::strncmp(path, under.c_str(), under.size()) != 0)
            return;
        std::lock_guard lock(mutex);
        ++calls[path];
    }
    void Start(const QString& folder)
    {
        std::lock_guard lock(mutex);
        under = QFile::encodeName(folder).toStdString();
        thread = std::this_thread::get_id();
        listed.clear();
        made.clear();
        looked.clear();
        localTimes = 0;
    }
};

FileSystemCalls g_fileSystemCalls;

template <typename F>
F NextCall(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}   // namespace

// The wrappers: the program's calls and Qt's come here before the C library's (or a sanitizer's).
extern "C" DIR* opendir(const char* name)
{
    static const auto next = NextCall<DIR* (*)(const char*)>("opendir");
    g_fileSystemCalls.Note(g_fileSystemCalls.listed, name);
    return next(name);
}

extern "C" int mkdir(const char* path, mode_t mode)
{
    static const auto next = NextCall<int (*)(const char*, mode_t)>("mkdir");
    g_fileSystemCalls.Note(g_fileSystemCalls.made, path);
    return next(path, mode);
}

extern "C" int stat(const char* path, struct stat* buffer)
{
    static const auto next = NextCall<int (*)(const char*, struct stat*)>("stat");
    g_fileSystemCalls.Note(g_fileSystemCalls.looked, path);
    return next(path, buffer);
}

extern "C" int stat64(const char* path, struct stat64* buffer)
{
    static const auto next = NextCall<int (*)(const char*, struct stat64*)>("stat64");
    g_fileSystemCalls.Note(g_fileSystemCalls.looked, path);
    return next(path, buffer);
}

extern "C" int lstat(const char* path, struct stat* buffer)
{
    static const auto next = NextCall<int (*)(const char*, struct stat*)>("lstat");
    g_fileSystemCalls.Note(g_fileSystemCalls.looked, path);
    return next(path, buffer);
}

extern "C" int lstat64(const char* path, struct stat64* buffer)
{
    static const auto next = NextCall<int (*)(const char*, struct stat64*)>("lstat64");
    g_fileSystemCalls.Note(g_fileSystemCalls.looked, path);
    return next(path, buffer);
}

extern "C" int statx(int dirfd, const char* path, int flags, unsigned int mask, struct statx* buffer)
{
    static const auto next = NextCall<int (*)(int, const char*, int, unsigned int, struct statx*)>("statx");
    g_fileSystemCalls.Note(g_fileSystemCalls.looked, path);
    return next(dirfd, path, flags, mask, buffer);
}

extern "C" struct tm* localtime_r(const time_t* time, struct tm* out)
{
    static const auto next = NextCall<struct tm* (*)(const time_t*, struct tm*)>("localtime_r");
    if (g_fileSystemCalls.Counts()) {
        std::lock_guard lock(g_fileSystemCalls.mutex);
        ++g_fileSystemCalls.localTimes;
    }
    return next(time, out);
}

namespace {

// Every path of a call kind that was asked more than `most` times, with its count.
std::string MoreThan(const std::map<std::string, int>& calls, int most)
{
    std::string out;
    for (const auto& [path, n] : calls)
        if (n > most)
            out += path + " x" + std::to_string(n) + "\n";
    return out;
}

// A project of 20 hourly reports and an alarm that rises or goes back every second, its day's
// report folder holding 360 files of the hours before; the ticks run from ten seconds before an
// hour to ten seconds after it, the file worker drained after each second (as the time between
// the program's ticks lets it work).
struct HourRig {
    TzScope zone { "Europe/Warsaw" };
    RunTimeRig rig;
    int64_t ms = 0;
    int point = -1;
    int localTimesMidMinute = 0;

    HourRig()
    {
        PktRec p;
        p.name = QStringLiteral("poziom");
        p.block = -1;
        p.format = FORMAT_CALKOWITY;
        point = rig.doc.AddPoint(p, 1);
        rig.doc.GetClock() = MTime([this] { return ms; });
        const QString project = rig.dir.filePath(QStringLiteral("p.v2p"));

        TpAlarmy& alarms = rig.doc.GetAlarms();
        alarms.Load(project);
        alarms.SetClock([this] { return ms / 1000; });
        alarms.SetBeep({});
        Tav_Alarm alarm;
        Tav_Alarm::Settings s = alarm.GetSettings();
        s.point = point;
        s.highCheck = 1;
        s.highLimit = 10;
        alarm.SetSettings(s);
        alarms.AddAlarm(alarm);

        TpRaporty& reports = rig.doc.GetReports();
        reports.Load(project);
        reports.SetClock([this] { return ms / 1000; });
        for (int r = 0; r < 20; ++r) {
            Tav_Raport report;
            report.SetName(QStringLiteral("Godzinowy%1").arg(r));
            report.SetMode(Tav_Raport::Automatic);
            report.SetPeriod(Tav_Raport::Hourly);
            Tav_RapLn line;
            line.SetLabel(QStringLiteral("Poziom"));
            line.SetKind(Tav_RapLn::Current);
            line.SetPoint(point);
            report.AddLine(line, -1);
            reports.AddReport(report);
        }
        const QString day = rig.dir.filePath(QStringLiteral("RAPORTY/ROK_2026/MSC_12/DZN_16"));
        QDir().mkpath(day);
        for (int i = 0; i < 360; ++i) {
            QFile earlier(day + QStringLiteral("/Wczesniejszy%1.rap").arg(i));
            earlier.open(QIODevice::WriteOnly);
            earlier.write("          Raport\n");
        }
    }

    // The seconds around the hour, counted. The ticks other than the once-a-second one in seconds
    // that begin no minute (the run's first second apart) add their local-time conversions to
    // localTimesMidMinute.
    void AroundHour(int hour)
    {
        ms = QDateTime(QDate(2026, 12, 16), QTime(hour - 1, 59, 50)).toMSecsSinceEpoch();
        g_fileSystemCalls.Start(rig.dir.path());
        localTimesMidMinute = 0;
        for (int second = 0; second < 20; ++second) {
            rig.doc.GetValues()[point] = second % 2 == 0 ? 50 : 5;
            const bool midMinute = second > 0 && (ms / 1000) % 60 != 0;
            for (int tick = 0; tick < 10; ++tick) {
                const int before = g_fileSystemCalls.localTimes;
                g_fileSystemCalls.on = true;
                rig.doc.Cycle();
                g_fileSystemCalls.on = false;
                if (midMinute && rig.doc.GetTick() != 0)
                    localTimesMidMinute += g_fileSystemCalls.localTimes - before;
            }
            rig.doc.GetFileWorker().Drain();
            ms += 1000;
        }
    }
};

// The first hour of a day looks at each folder once; the next hour looks at nothing, its twenty
// reports and twenty alarm events included. Within a minute no tick but the once-a-second one
// converts a time.
TEST(TickFileSystem, TheTicksLookAtTheFoldersOnceADay)
{
    HourRig h;
    ASSERT_EQ(h.rig.doc.StartRunTime(), 1);

    h.AroundHour(11);
    EXPECT_EQ(MoreThan(g_fileSystemCalls.listed, 1), "") << "folders listed more than once";
    EXPECT_EQ(MoreThan(g_fileSystemCalls.made, 1), "") << "folders made more than once";
    EXPECT_EQ(MoreThan(g_fileSystemCalls.looked, 4), "") << "files and folders looked at again and again";
    EXPECT_EQ(h.localTimesMidMinute, 0);
    ASSERT_TRUE(QFile::exists(h.rig.dir.filePath(QStringLiteral("RAPORTY/ROK_2026/MSC_12/DZN_16/Godzinowy1911.rap"))));

    h.AroundHour(12);
    EXPECT_EQ(MoreThan(g_fileSystemCalls.listed, 0), "") << "folders listed again";
    EXPECT_EQ(MoreThan(g_fileSystemCalls.made, 0), "") << "folders made again";
    EXPECT_EQ(MoreThan(g_fileSystemCalls.looked, 0), "") << "files and folders looked at again";
    EXPECT_EQ(h.localTimesMidMinute, 0);

    h.rig.doc.StopRunTime();
    // Every report of both hours and every line of the history are on disk.
    for (int hour : { 11, 12 })
        for (int r = 0; r < 20; ++r)
            EXPECT_TRUE(QFile::exists(h.rig.dir.filePath(
                QStringLiteral("RAPORTY/ROK_2026/MSC_12/DZN_16/Godzinowy%1%2.rap").arg(r).arg(hour))))
                << r << " " << hour;
    QFile history(h.rig.doc.GetAlarms().HistoryPath());
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_EQ(history.readAll().count('\n'), 40);
}

}   // namespace

namespace {

// Folders looked at once a day may be taken away meanwhile (by hand, by a cleaning script): the
// writes make them again, the history and the reports of the next hour are all there.
TEST(TickFileSystem, FoldersTakenAwayMeanwhileAreMadeAgain)
{
    HourRig h;
    ASSERT_EQ(h.rig.doc.StartRunTime(), 1);
    h.AroundHour(11);
    ASSERT_TRUE(QDir(h.rig.dir.filePath(QStringLiteral("ALARMY"))).removeRecursively());
    ASSERT_TRUE(QDir(h.rig.dir.filePath(QStringLiteral("RAPORTY/ROK_2026"))).removeRecursively());

    h.AroundHour(12);
    h.rig.doc.StopRunTime();
    for (int r = 0; r < 20; ++r)
        EXPECT_TRUE(QFile::exists(
            h.rig.dir.filePath(QStringLiteral("RAPORTY/ROK_2026/MSC_12/DZN_16/Godzinowy%1%2.rap").arg(r).arg(12))))
            << r;
    QFile history(h.rig.doc.GetAlarms().HistoryPath());
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_EQ(history.readAll().count('\n'), 20);
    EXPECT_TRUE(QFile::exists(h.rig.doc.GetAlarms().FilePath()));
}

}   // namespace
