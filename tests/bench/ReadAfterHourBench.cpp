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
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int kPoints = 2048;
constexpr int kReports = 20;

struct HourPlant {
    QTemporaryDir dir;
    CVitrel2Doc doc;
    int64_t ms = 0;

    HourPlant()
    {
        ms = QDateTime(QDate(2026, 12, 16), QTime(10, 59, 58)).toMSecsSinceEpoch();
        doc.GetClock() = MTime([this] { return ms; });
        doc.AllocBaza();
        PktRec tpl;
        for (int i = 0; i < kPoints; ++i) {
            tpl.name = QStringLiteral("punkt_%1").arg(i);
            tpl.block = -1;
            tpl.format = FORMAT_2_MIEJSCA;
            doc.AddPoint(tpl, 1);
        }
        const QString project = dir.filePath(QStringLiteral("p.v2p"));
        TpArchiw& archives = doc.GetArchives();
        archives.Load(project);
        for (int i = 0; i < kPoints; ++i) {
            Tav_Rekord r;
            r.SetPoint(i);
            r.SetArch1(i % 2 == 0 ? 1 : 0);
            r.SetArch15(i % 2 == 0 ? 0 : 1);
            r.SetCsvOn(i % 4 == 0 ? 1 : 0);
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
                line.SetPoint((r * 100 + l * 2 + 1) % kPoints);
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
        for (int i = 0; i < kPoints; ++i)
            v[i] = 500 + int32_t((n + i) % 7);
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
            plant.ms = QDateTime(QDate(2026, 12, 16), QTime(hour - 1, 59, 58)).toMSecsSinceEpoch();
            // Two seconds before the hour, their writes done; then the hour's first tick.
            for (int s = 0; s < 2; ++s) {
                plant.SetValues(++n);
                for (int tick = 0; tick < 10; ++tick)
                    plant.doc.Cycle();
                plant.ms += 1000;
            }
            plant.doc.GetFileWorker().Drain();
            plant.SetValues(++n);
            do
                plant.doc.Cycle();
            while (plant.doc.GetTick() != 0);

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
