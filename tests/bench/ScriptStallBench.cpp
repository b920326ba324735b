// The longest the window thread is held by one tick of a hostile cyclic script: a loop that runs a
// looping script through "Uruchom skrypt", and a loop that compares two texts of 1 MiB. Each run
// ends at its budget (ScriptBudget: steps and working time); the counter longest_ms is the longest
// tick seen, which the budget bounds.
#include "../automation/ScriptTestProject.h"
#include "automation/ScriptBudget.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <memory>

namespace {

TagProg Script(const QString& name, int cyclic, std::initializer_list<TagProgFun*> statements)
{
    TagProg script;
    script.SetName(name);
    script.SetParams(cyclic, 0);
    for (TagProgFun* s : statements)
        script.AddStatement(s);
    return script;
}

TagProgFun* Increment(Adres p) { return Statement(1, {Point(p), Const(1)}, {Point(p)}); }

void Stall(benchmark::State& state, ScriptProject& p)
{
    p.scripts.Tick();   // starts the time keeping
    double longest = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        p.scripts.Tick();
        longest = std::max(longest, clock.nsecsElapsed() / 1e6);
    }
    state.counters["longest_ms"] = longest;
    state.counters["budget_ms"] =
        double(std::chrono::duration_cast<std::chrono::milliseconds>(ScriptBudget::kMaxWork).count());
    state.counters["journal_lines"] = double(p.journal.size());
}

void BM_NestedRunScriptLoop(benchmark::State& state)
{
    auto p = std::make_unique<ScriptProject>();
    p->Set(0, 0);
    p->scripts.AddScript(Script(QStringLiteral("zewnetrzna"), 1,
                                {Statement(34, {}, {}), Statement(25, {Const(1)}, {}), Statement(35, {}, {})}));
    p->scripts.AddScript(Script(QStringLiteral("wewnetrzna"), 0,
                                {Statement(34, {}, {}), Increment(0), Statement(35, {}, {})}));
    Stall(state, *p);
}
BENCHMARK(BM_NestedRunScriptLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MiBTextCompareLoop(benchmark::State& state)
{
    auto p = std::make_unique<ScriptProject>();
    p->UseText(0);
    p->UseText(1);
    p->texts[0] = QString(1 << 20, QLatin1Char('x'));
    p->texts[1] = p->texts[0];
    p->scripts.AddScript(Script(QStringLiteral("teksty"), 1,
                                {Statement(34, {}, {}),
                                 Statement(58, {Point(ADR_TEKST), Point(ADR_TEKST + 1)}, {Point(0)}),
                                 Statement(35, {}, {})}));
    Stall(state, *p);
}
BENCHMARK(BM_MiBTextCompareLoop)->Unit(benchmark::kMillisecond)->Iterations(5);

}   // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
