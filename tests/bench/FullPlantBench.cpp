// Window-thread cost of the run time's tick over a full plant, on a simulated clock: 2048 points
// (values set directly, as polling would), 2048 archive records (half of them minute files, the
// rest quarter-hour files, a quarter of all with CSV lines), 2048 alarm definitions with about four
// events a second, 100 cyclic scripts of 20 statements and 20 hourly reports of 20 lines. The
// document's real cycle runs ten ticks a simulated second from 10:59:00 to 12:00:30 (so two hour
// boundaries, 61 minute boundaries); each tick's thread CPU time is taken around the cycle.
// The status bar's count of active alarms is asked after every tick, as the frame does.
// Two runs: "inline" makes every write on the window thread with TZ unset (the program as it
// was), "worker" hands the writes to the file worker with the local zone pinned (as it is now).
// Reported as counters: the median tick, the worst ordinary tick of a second (tick 0 outside
// minute boundaries), the worst minute boundary and the worst first tick of an hour, in ms; the
// run's first second (a minute boundary too, which builds the paths and copies that later seconds
// reuse) apart.
// Views, command states, status panes and polling are not part of it (no frame): FullProgramBench
// runs the same plant in the program's own frame, view and timer.
#include "FullPlant.h"
#include "platform/FileWorker.h"
#include "platform/LocalZone.h"

#include <QApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <ctime>
#include <vector>

namespace {

double ThreadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

struct Plant {
    QTemporaryDir dir;
    CVitrel2Doc doc;
    int64_t ms = full_plant::StartMs();

    Plant() { full_plant::Build(doc, dir.path(), &ms); }
    void SetValues(int64_t n) { full_plant::SetValues(doc, n); }
};

double Percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(q * double(v.size() - 1))];
}

void BM_FullPlantHour(benchmark::State& state)
{
    const bool worker = state.range(0) != 0;
    if (worker) {
        LocalZone::Pin();
    } else {
        qunsetenv("TZ");
        tzset();
    }
    for (auto _ : state) {
        Plant plant;
        plant.doc.SetInlineWrites(!worker);
        plant.doc.StartRunTime();
        std::vector<double> all, secondTicks, minuteTicks, hourTicks, other;
        double start = 0;
        const int seconds = 61 * 60 + 30;
        for (int s = 0; s < seconds; ++s) {
            plant.SetValues(s);
            const QTime t = QDateTime::fromMSecsSinceEpoch(plant.ms).time();
            for (int tick = 0; tick < 10; ++tick) {
                const double before = ThreadCpuMs();
                plant.doc.Cycle();
                benchmark::DoNotOptimize(plant.doc.GetAlarms().CountActive());
                const double spent = ThreadCpuMs() - before;
                all.push_back(spent);
                // The once-a-second work runs on the tick whose counter comes back to 0: the first.
                // The run's first such tick makes what later ones keep (paths, copies): apart.
                if (plant.doc.GetTick() == 0 && s == 0 && start == 0) {
                    start = spent;
                } else if (plant.doc.GetTick() == 0) {
                    if (t.second() == 0 && t.minute() == 0)
                        hourTicks.push_back(spent);
                    else if (t.second() == 0)
                        minuteTicks.push_back(spent);
                    else
                        secondTicks.push_back(spent);
                } else {
                    other.push_back(spent);
                }
                plant.doc.TakeTickMessages();
            }
            plant.ms += 1000;
        }
        plant.doc.GetFileWorker().Drain();
        plant.doc.StopRunTime();
        state.counters["tick_median_ms"] = Percentile(all, 0.5);
        state.counters["tick_p99_ms"] = Percentile(all, 0.99);
        state.counters["other_tick_max_ms"] = Percentile(other, 1.0);
        state.counters["second_tick_median_ms"] = Percentile(secondTicks, 0.5);
        state.counters["second_tick_max_ms"] = Percentile(secondTicks, 1.0);
        state.counters["minute_max_ms"] = Percentile(minuteTicks, 1.0);
        state.counters["minute_median_ms"] = Percentile(minuteTicks, 0.5);
        state.counters["hour_max_ms"] = Percentile(hourTicks, 1.0);
        state.counters["run_first_second_ms"] = start;
    }
}
BENCHMARK(BM_FullPlantHour)->ArgName("worker")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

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
