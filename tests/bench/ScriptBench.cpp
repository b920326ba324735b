// Speed of the scripts: one tick of 100 cyclic scripts of 20 arithmetic statements each, all due
// on that tick (target 1 ms, a hundredth of the tick).
#include "../automation/ScriptTestProject.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kScripts = 100;
constexpr int kStatements = 20;

// Points p0..p7 with 0 to 3 decimals; statements cycle through sum, difference, product, quotient,
// modulo and comparison over them and constants, so every rescaling path is taken.
std::unique_ptr<ScriptProject> MakeProject()
{
    auto p = std::make_unique<ScriptProject>(std::initializer_list<int>{0, 1, 2, 3, 0, 1, 2, 3});
    for (int i = 0; i < 8; ++i)
        p->Set(i, 100 + i * 7);
    const int codes[] = {1, 2, 3, 4, 64, 59};
    for (int s = 0; s < kScripts; ++s) {
        TagProg script;
        script.SetName(QStringLiteral("s%1").arg(s));
        script.SetParams(1, 0);
        for (int i = 0; i < kStatements; ++i) {
            const int code = codes[(s + i) % 6];
            const Adres a = (s + i) % 8;
            const Adres y = (s + i + 3) % 8;
            script.AddStatement(Statement(code, {Point(a), Const(3 + i % 5, i % 3)}, {Point(y)}));
        }
        p->scripts.AddScript(script);
    }
    return p;
}

void BM_TickOf100Scripts(benchmark::State& state)
{
    auto p = MakeProject();
    p->now = 1000;
    p->scripts.Tick();   // starts the time keeping
    for (auto _ : state) {
        p->scripts.Tick();
        // Keep the values from running off to the wrapping ends.
        for (int i = 0; i < 8; ++i)
            p->Set(i, 100 + i * 7);
    }
    state.counters["statements"] = kScripts * kStatements;
}
BENCHMARK(BM_TickOf100Scripts)->Unit(benchmark::kMicrosecond);

}   // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
