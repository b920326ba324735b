// A read on the window thread right after the hour step, with the file worker's queue full: 2048
// archive records (half of them minute files, a quarter with CSV lines) and 20 hourly reports of
// 10 archive lines each. The run time's real cycle runs from hh:59:58 to the first tick of the
// next hour; at once after that tick the window thread reads (wall time, ms):
//   day_read_ms     one day file (ReadDay of the record written last in the hour's job), target 5 ms
//   report_read_ms  the hourly report just generated (its job queued behind the day files)
//   old_report_ms   a report of the hour before (not in the queue)
//   queue_ms        how long the worker then still takes over the whole queue (what a read that
//                   waited for every job would take)
// Worst of five hours.
//
// BM_HourOnBusyCore: the same hour's writes on one CPU, of a plant of 1024 quarter-hour archive
// records (the hour writes 1024 day files) and the same 20 reports. The whole process is pinned to
// one CPU (VITREL2_BENCH_CPU, else the last it may use); with the argument 1 a busy loop of another
// process, pinned to the same CPU at the same nice level, shares it. Right after the hour's tick
// (wall time, ms, the worst of three hours each):
//   worker_ms  the file worker over the hour's queue while the window thread waits for nothing (it
//              sleeps, looking every millisecond whether every job has come back)
//   report_ms  a read of the hour's last report (a wait for that report's job)
//   drain_ms   a wait for the whole queue (what a save or a run-time stop waits)
// Run on a quiet machine: another process on that CPU is a busy loop of its own.
#include "app/CVitrel2Doc.h"
#include "core/FormatPkt.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include "history/Tav_Rekord.h"
#include "history/TpArchiw.h"
#include "history/TpRaporty.h"
#include "platform/FileWorker.h"
#include "platform/LocalZone.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <sched.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kPoints = 2048;
constexpr int kReports = 20;

struct HourPlant {
    QTemporaryDir dir;
    CVitrel2Doc doc;
    int64_t ms = 0;

    // `quarterOnly`: half the points, every record a quarter-hour one, no CSV.
    explicit HourPlant(bool quarterOnly = false)
    {
        const int points = quarterOnly ? kPoints / 2 : kPoints;
        ms = QDateTime(QDate(2026, 12, 16), QTime(10, 59, 58)).toMSecsSinceEpoch();
        doc.GetClock() = MTime([this] { return ms; });
        doc.AllocBaza();
        PktRec tpl;
        for (int i = 0; i < points; ++i) {
            tpl.name = QStringLiteral("punkt_%1").arg(i);
            tpl.block = -1;
            tpl.format = FORMAT_2_MIEJSCA;
            doc.AddPoint(tpl, 1);
        }
        const QString project = dir.filePath(QStringLiteral("p.v2p"));
        TpArchiw& archives = doc.GetArchives();
        archives.Load(project);
        for (int i = 0; i < points; ++i) {
            Tav_Rekord r;
            r.SetPoint(i);
            r.SetArch1(!quarterOnly && i % 2 == 0 ? 1 : 0);
            r.SetArch15(quarterOnly || i % 2 != 0 ? 1 : 0);
            r.SetCsvOn(!quarterOnly && i % 4 == 0 ? 1 : 0);
            archives.AddRecord(r);
        }
        archives.Save();
        TpRaporty& reports = doc.GetReports();
        reports.Load(project);
        reports.SetClock([this] { return ms / 1000; });
        for (int r = 0; r < kReports; ++r) {
            Tav_Raport report;
            report.SetName(QStringLiteral("Godzinowy%1").arg(r));
            report.SetTitle(QStringLiteral("Raport godzinowy %1").arg(r));
            report.SetMode(Tav_Raport::Automatic);
            report.SetPeriod(Tav_Raport::Hourly);
            for (int l = 0; l < 10; ++l) {
                Tav_RapLn line;
                line.SetLabel(QStringLiteral("Linia %1").arg(l));
                line.SetKind(Tav_RapLn::FromArchive);
                line.SetPoint((r * 100 + l * 2 + 1) % points);
                line.SetAvg(1);
                line.SetMax(1);
                line.SetMin(1);
                report.AddLine(line, -1);
            }
            reports.AddReport(report);
        }
        reports.Save();
    }

    void SetValues(int64_t n)
    {
        int32_t* v = doc.GetValues();
        for (int i = 0; i < doc.GetPointCnt(); ++i)
            v[i] = 500 + int32_t((n + i) % 7);
    }

    // The two seconds before the hour (their writes done), then the ticks up to the hour's.
    void RunUpToHour(int hour, int64_t& n)
    {
        ms = QDateTime(QDate(2026, 12, 16), QTime(hour - 1, 59, 58)).toMSecsSinceEpoch();
        for (int s = 0; s < 2; ++s) {
            SetValues(++n);
            for (int tick = 0; tick < 10; ++tick)
                doc.Cycle();
            ms += 1000;
        }
        doc.GetFileWorker().Drain();
        SetValues(++n);
        do
            doc.Cycle();
        while (doc.GetTick() != 0);
    }
};

double Ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

void BM_ReadAfterHour(benchmark::State& state)
{
    LocalZone::Pin();
    for (auto _ : state) {
        HourPlant plant;
        plant.doc.StartRunTime();
        double dayRead = 0, reportRead = 0, oldReport = 0, queue = 0;
        int64_t n = 0;
        for (int hour = 11; hour < 16; ++hour) {
            plant.RunUpToHour(hour, n);

            QElapsedTimer t;
            std::vector<int32_t> minutes(1440);
            t.start();
            const int got = plant.doc.GetArchives().ReadDay(kPoints - 2, minutes.data(), 2026, 12, 16);
            dayRead = std::max(dayRead, Ms(t));
            if (got != 1 || minutes[size_t(hour * 60)] == -100000)
                state.SkipWithError("the hour's value was not read");
            TpRaporty& reports = plant.doc.GetReports();
            const Tav_Raport* last = reports.FindByName(QStringLiteral("Godzinowy%1").arg(kReports - 1));
            t.restart();
            const auto text = reports.LoadReportText(*last, 2026, 12, 16, hour);
            reportRead = std::max(reportRead, Ms(t));
            if (!text)
                state.SkipWithError("the hour's report was not read");
            t.restart();
            reports.LoadReportText(*last, 2026, 12, 16, hour - 1);
            oldReport = std::max(oldReport, Ms(t));
            t.restart();
            plant.doc.GetFileWorker().Drain();
            queue = std::max(queue, Ms(t));
        }
        plant.doc.StopRunTime();
        state.counters["day_read_ms"] = dayRead;
        state.counters["report_read_ms"] = reportRead;
        state.counters["old_report_ms"] = oldReport;
        state.counters["queue_ms"] = queue;
    }
}
BENCHMARK(BM_ReadAfterHour)->Iterations(1)->Unit(benchmark::kMillisecond);

// The CPU the process is pinned to: VITREL2_BENCH_CPU, else the last it may use.
int BenchCpu()
{
    if (const QByteArray chosen = qgetenv("VITREL2_BENCH_CPU"); !chosen.isEmpty())
        return chosen.toInt();
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    int cpu = 0;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &allowed))
            cpu = i;
    return cpu;
}

// Every thread of the process, and those it starts later, on that CPU.
void PinProcess(int cpu)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (sched_setaffinity(pid_t(task.toInt()), sizeof one, &one) != 0)
            std::perror("sched_setaffinity");
}

// A process that spins on the CPU until it is ended.
class BusyLoop {
public:
    explicit BusyLoop(int cpu)
    {
        child_ = ::fork();
        if (child_ != 0)
            return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        sched_setaffinity(0, sizeof one, &one);
        for (volatile unsigned long spin = 0;; spin = spin + 1) {
        }
    }
    ~BusyLoop()
    {
        if (child_ <= 0)
            return;
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    BusyLoop(const BusyLoop&) = delete;
    BusyLoop& operator=(const BusyLoop&) = delete;

private:
    pid_t child_ = -1;
};

void BM_HourOnBusyCore(benchmark::State& state)
{
    LocalZone::Pin();
    for (auto _ : state) {
        HourPlant plant(true);
        const int cpu = BenchCpu();
        PinProcess(cpu);
        std::unique_ptr<BusyLoop> busy;
        if (state.range(0) != 0)
            busy = std::make_unique<BusyLoop>(cpu);
        plant.doc.StartRunTime();
        FileWorker& worker = plant.doc.GetFileWorker();
        TpRaporty& reports = plant.doc.GetReports();
        const Tav_Raport* last = reports.FindByName(QStringLiteral("Godzinowy%1").arg(kReports - 1));
        double workerAlone = 0, reportRead = 0, drain = 0;
        int64_t n = 0;
        for (int hour = 11; hour < 20; ++hour) {
            plant.RunUpToHour(hour, n);
            QElapsedTimer t;
            t.start();
            switch ((hour - 11) % 3) {
            case 0:
                // The window thread idle: the worker alone.
                while (worker.Undelivered() > 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    worker.Deliver();
                }
                workerAlone = std::max(workerAlone, Ms(t));
                break;
            case 1:
                if (!reports.LoadReportText(*last, 2026, 12, 16, hour))
                    state.SkipWithError("the hour's report was not read");
                reportRead = std::max(reportRead, Ms(t));
                break;
            default:
                worker.Drain();
                drain = std::max(drain, Ms(t));
                break;
            }
            worker.Drain();
        }
        plant.doc.StopRunTime();
        busy.reset();
        state.counters["worker_ms"] = workerAlone;
        state.counters["report_ms"] = reportRead;
        state.counters["drain_ms"] = drain;
        state.counters["cpu"] = cpu;
    }
}
BENCHMARK(BM_HourOnBusyCore)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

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
