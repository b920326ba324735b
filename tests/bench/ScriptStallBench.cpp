// How a hostile cyclic script holds the window thread, run by the scripts' tick from the event loop
// (offscreen): a loop that runs a looping script through "Uruchom skrypt", and a loop that compares
// two texts of 1 MiB. Nothing bounds such a run but the operator: "Przerwij" in its box is clicked
// 2 s into the run. Counters:
//   longest_gap_ms  the longest the window went without turning meanwhile (target at most 100 ms)
//   stop_ms         from the click to the run's end (target at most 500 ms)
//   ticks           the ticks of the cycle that ran meanwhile (a 100 ms timer)
//   journal_lines   the lines the stop wrote
#include "../automation/ScriptTestProject.h"
#include "OperatorStop.h"
#include "WidgetBenchMain.h"
#include "StallMeter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

TagProgFun* Increment(Adres p) { return Statement(1, {Point(p), Const(1)}, {Point(p)}); }

// Point 3 counts the ticks (a cyclic counter after the hostile script).
void Stall(benchmark::State& state, ScriptProject& p)
{
    p.scripts.AddScript(NamedScript(QStringLiteral("licznik"), 1, {Increment(3)}));
    p.Set(3, 0);
    for (auto _ : state) {
        p.scripts.ResumeScripts();
        const qsizetype lines = p.journal.size();
        QElapsedTimer clock;
        qint64 clicked = -1, ended = -1, longest = 0;
        int32_t ticksAtStart = 0;
        OperatorStop stop([&] { return clock.isValid() && clock.elapsed() >= 2000; }, [&] { clicked = clock.elapsed(); });
        QEventLoop loop;
        // The ticks that come while the hostile script holds the window run the others (a timer of
        // its own: a timer's event never comes inside itself).
        QTimer cycle;
        QObject::connect(&cycle, &QTimer::timeout, [&] { p.scripts.Tick(); });
        QTimer::singleShot(100, [&] {
            ticksAtStart = p.Get(3);
            StallMeter meter;
            clock.start();
            cycle.start(100);
            p.scripts.Tick();   // the hostile script holds this tick until it is stopped
            ended = clock.elapsed();
            longest = meter.Longest();
            cycle.stop();
            loop.quit();
        });
        loop.exec();
        state.counters["longest_gap_ms"] = double(longest);
        state.counters["stop_ms"] = clicked < 0 ? -1.0 : double(ended - clicked);
        state.counters["ticks"] = double(p.Get(3) - ticksAtStart);
        state.counters["journal_lines"] = double(p.journal.size() - lines);
    }
}

void BM_NestedRunScriptLoop(benchmark::State& state)
{
    auto p = std::make_unique<ScriptProject>();
    p->Set(0, 0);
    p->scripts.AddScript(NamedScript(QStringLiteral("zewnetrzna"), 1,
                                {Statement(34, {}, {}), Statement(25, {Const(1)}, {}), Statement(35, {}, {})}));
    p->scripts.AddScript(NamedScript(QStringLiteral("wewnetrzna"), 0,
                                {Statement(34, {}, {}), Increment(0), Statement(35, {}, {})}));
    Stall(state, *p);
}
BENCHMARK(BM_NestedRunScriptLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_MiBTextCompareLoop(benchmark::State& state)
{
    auto p = std::make_unique<ScriptProject>();
    p->UseText(0);
    p->UseText(1);
    p->texts[0] = QString(1 << 20, QLatin1Char('x'));
    p->texts[1] = p->texts[0];
    p->scripts.AddScript(NamedScript(QStringLiteral("teksty"), 1,
                                {Statement(34, {}, {}),
                                 Statement(58, {Point(ADR_TEKST), Point(ADR_TEKST + 1)}, {Point(0)}),
                                 Statement(35, {}, {})}));
    Stall(state, *p);
}
BENCHMARK(BM_MiBTextCompareLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}   // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
