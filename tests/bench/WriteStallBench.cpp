// The window thread's longest stall on a slow disk: every write to a regular file (write, pwrite,
// writev, from any thread) is held 50 ms by a shim in this program. A station with 40 alarm
// definitions that raise or go back every second (40 alarm events a second) and 64 minute archive
// records runs with TCP/IP on; a second station in the same program fetches 8 of its point's
// archives over the link, a day per record per pass, from 20 days back (the first station answers
// from its day files). Both stations' 100 ms cycles run from a real timer on the real event loop
// for 20 s; the stall is the longest gap of a 5 ms timer (StallMeter), target 100 ms.
// Counters: stall_max_ms, and the history lines and days fetched, to show the load was there.
#include "StallMeter.h"
#include "app/CVitrel2Doc.h"
#include "app/TpLogIn.h"
#include "comm/NetLink.h"
#include "comm/TpNet.h"
#include "core/BlokRec.h"
#include "core/FormatPkt.h"
#include "core/KanalRec.h"
#include "history/Tav_Alarm.h"
#include "history/Tav_Rekord.h"
#include "history/TpAlarmy.h"
#include "history/TpArchiw.h"
#include "history/TpRaporty.h"
#include "platform/FileWorker.h"
#include "platform/LocalZone.h"

#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::atomic<bool> slowDisk { false };

void HoldIfFile(int fd)
{
    struct stat st {};
    if (slowDisk && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

template <typename F>
F Real(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}   // namespace

// The shim: the program's own calls (and Qt's) come here before the C library's.
extern "C" ssize_t write(int fd, const void* buffer, size_t count)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t)>("write");
    HoldIfFile(fd);
    return real(fd, buffer, count);
}

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    HoldIfFile(fd);
    return real(fd, buffer, count, offset);
}

extern "C" ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset)
{
    static const auto real = Real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    HoldIfFile(fd);
    return real(fd, buffer, count, offset);
}

extern "C" ssize_t writev(int fd, const struct iovec* iov, int count)
{
    static const auto real = Real<ssize_t (*)(int, const struct iovec*, int)>("writev");
    HoldIfFile(fd);
    return real(fd, iov, count);
}

namespace {

constexpr int kAlarms = 40;
constexpr int kRecords = 64;
constexpr int kFetched = 8;
constexpr int kDaysBack = 20;
constexpr int kLinkPort = 27251;

int64_t Now() { return QDateTime::currentMSecsSinceEpoch(); }

struct Server {
    QTemporaryDir dir;
    CVitrel2Doc doc;

    Server()
    {
        doc.AllocBaza();
        doc.GetClock() = MTime([] { return Now(); });
        doc.GetNet().SetNetFlags(1, 0);
        doc.GetNet().Link().SetLinkPort(kLinkPort);
        PktRec tpl;
        for (int i = 0; i < kRecords; ++i) {
            tpl.name = QStringLiteral("punkt_%1").arg(i);
            tpl.block = -1;
            tpl.format = FORMAT_CALKOWITY;
            doc.AddPoint(tpl, 1);
        }
        const QString project = dir.filePath(QStringLiteral("p.v2p"));
        TpArchiw& archives = doc.GetArchives();
        archives.Load(project);
        for (int i = 0; i < kRecords; ++i) {
            Tav_Rekord r;
            r.SetPoint(i);
            r.SetArch1(1);
            r.SetArch15(0);
            archives.AddRecord(r);
        }
        archives.Save();
        // The days the other station fetches.
        std::vector<int32_t> values(1440);
        for (int d = 1; d <= kDaysBack; ++d) {
            const QDate date = QDate::currentDate().addDays(-d);
            for (int i = 0; i < kFetched; ++i) {
                for (int k = 0; k < 1440; ++k)
                    values[size_t(k)] = i * 1000 + k;
                archives.FindRecord(i)->WriteDay(doc.GetReports().Services(), archives.GetDir(), values.data(),
                                                 date.year(), date.month(), date.day());
            }
        }
        doc.GetFileWorker().Drain();
        TpAlarmy& alarms = doc.GetAlarms();
        alarms.Load(project);
        alarms.SetClock([] { return Now() / 1000; });
        alarms.SetBeep({});
        for (int i = 0; i < kAlarms; ++i) {
            Tav_Alarm a;
            Tav_Alarm::Settings s = a.GetSettings();
            s.point = i;
            s.highCheck = 1;
            s.highLimit = 1000;
            a.SetSettings(s);
            alarms.AddAlarm(a);
        }
        alarms.Save();
    }
};

struct Client {
    QTemporaryDir dir;
    CVitrel2Doc doc;

    Client()
    {
        doc.AllocBaza();
        doc.GetClock() = MTime([] { return Now(); });
        doc.GetNet().SetNetFlags(1, 0);
        doc.GetNet().Link().SetLinkPort(kLinkPort);
        KanalRec c;
        c.name = QStringLiteral("serwer");
        c.target = KAN_SERWER_SIECIOWY;
        c.serverIp = QStringLiteral("127.0.0.1");
        const int channel = doc.AddChannel(c, 0, -1);
        BlokRec b;
        b.name = QStringLiteral("zdalny");
        b.channel = uint8_t(channel);
        b.type = BLOK_REJESTR;
        b.start = 0;
        b.count = uint8_t(kFetched);
        const int block = doc.AddBlock(b, 0, -1);
        doc.GetBlock(block)->pollPeriod = 1;
        const QString project = dir.filePath(QStringLiteral("p.v2p"));
        TpArchiw& archives = doc.GetArchives();
        archives.Load(project);
        for (int r = 0; r < kFetched; ++r) {
            PktRec p;
            p.name = QStringLiteral("zdalny_%1").arg(r);
            p.block = int16_t(block);
            p.reg = int16_t(r);
            const int point = doc.AddPoint(p, 1);
            Tav_Rekord rec;
            rec.SetPoint(point);
            rec.SetArch1(1);
            rec.SetArch15(0);
            archives.AddRecord(rec);
        }
        archives.Save();
    }
};

int CountFiles(const QString& folder, const QString& pattern)
{
    int n = 0;
    QDirIterator it(folder, { pattern }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

void BM_WriteStall(benchmark::State& state)
{
    LocalZone::Pin();
    for (auto _ : state) {
        Server server;
        Client client;
        server.doc.StartRunTime();
        client.doc.StartRunTime();
        client.doc.GetNet().Link().SetArchiveFetchTime(Now() / 1000 - int64_t(kDaysBack) * 86400);
        // VITREL2_FAST_DISK=1: the same run without the shim's delay (the machine's own stalls).
        slowDisk = qEnvironmentVariableIntValue("VITREL2_FAST_DISK") == 0;

        QTimer cycle;
        bool measuring = false;
        double serverCycle = 0, clientCycle = 0;
        QObject::connect(&cycle, &QTimer::timeout, [&] {
            // Every alarm crosses its limit one way or the other each second.
            const bool high = (Now() / 1000) % 2 == 0;
            for (int i = 0; i < kAlarms; ++i)
                server.doc.GetValues()[i] = high ? 2000 : 0;
            QElapsedTimer t;
            t.start();
            server.doc.Cycle();
            const double s = double(t.nsecsElapsed()) / 1e6;
            t.restart();
            client.doc.Cycle();
            const double c = double(t.nsecsElapsed()) / 1e6;
            if (measuring) {
                serverCycle = std::max(serverCycle, s);
                clientCycle = std::max(clientCycle, c);
            }
        });
        cycle.start(100);
        // The first second (the run's first tick of each section) apart.
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        StallMeter meter;
        measuring = true;
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        const double stall = double(meter.Longest());
        cycle.stop();
        slowDisk = false;
        client.doc.StopRunTime();
        server.doc.StopRunTime();

        QFile history(server.doc.GetAlarms().HistoryPath());
        history.open(QIODevice::ReadOnly);
        state.counters["stall_max_ms"] = stall;
        // The longest cycle of each station (wall time): a stall beyond them is the scheduler's.
        state.counters["server_cycle_max_ms"] = serverCycle;
        state.counters["client_cycle_max_ms"] = clientCycle;
        state.counters["history_lines"] = double(history.readAll().count('\n'));
        state.counters["days_fetched"] = double(CountFiles(client.doc.GetArchives().GetDir(), QStringLiteral("*.m1")));
    }
}
BENCHMARK(BM_WriteStall)->Iterations(1)->Unit(benchmark::kSecond);

}   // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
