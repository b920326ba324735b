// The retained values "punkty.war" at their bound: 2048 point values and 300 text points whose
// texts together fill TpProg::kMaxTextBytes, some of them one long text. The save runs on the
// window thread (run-time stop and every ten minutes): target at most 50 ms. The load at run-time
// start is measured beside it.
#include "../automation/ScriptTestProject.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// `longest`: the share of the bound that text 0 takes alone (0: all texts the same length).
std::unique_ptr<ScriptProject> FullProject(const QString& projectPath, double longest)
{
    auto p = std::make_unique<ScriptProject>();
    p->db.SetPointCnt(MAX_PKT);
    for (int i = 0; i < MAX_PKT; ++i)
        p->Set(i, i * 17);
    const qsizetype first = qsizetype(double(TpProg::kMaxTextBytes) * longest);
    const qsizetype each = (TpProg::kMaxTextBytes - first) / (longest > 0 ? MAX_TEKST - 1 : MAX_TEKST);
    for (int s = 0; s < MAX_TEKST; ++s) {
        p->UseText(s);
        const qsizetype length = longest > 0 && s == 0 ? first : each;
        QString text(length, QLatin1Char('a' + s % 26));
        // A line end every 80 characters, as a log kept in a text point would have.
        for (qsizetype at = 80; at + 2 < text.size(); at += 82)
            text.replace(at, 2, QStringLiteral("\r\n"));
        p->texts[s] = text;
    }
    p->scripts.Load(projectPath);
    return p;
}

void BM_SaveRetainedValuesAtTheBound(benchmark::State& state)
{
    QTemporaryDir dir;
    auto p = FullProject(dir.filePath(QStringLiteral("projekt.v2p")), double(state.range(0)) / 100.0);
    for (auto _ : state)
        if (p->scripts.SaveValues() != 1)
            state.SkipWithError("not written");
    state.counters["bytes"] = double(QFileInfo(p->scripts.ValuesPath()).size());
}
BENCHMARK(BM_SaveRetainedValuesAtTheBound)->Arg(0)->Arg(90)->Unit(benchmark::kMillisecond);

void BM_LoadRetainedValuesAtTheBound(benchmark::State& state)
{
    QTemporaryDir dir;
    auto p = FullProject(dir.filePath(QStringLiteral("projekt.v2p")), double(state.range(0)) / 100.0);
    p->scripts.SaveValues();
    for (auto _ : state)
        p->scripts.LoadValues();
    if (!p->journal.isEmpty())
        state.SkipWithError("not read");
}
BENCHMARK(BM_LoadRetainedValuesAtTheBound)->Arg(0)->Arg(90)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
