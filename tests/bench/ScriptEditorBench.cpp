// Speed of the script editor with 500 scripts of 20 statements each (offscreen): the script list
// and the statement dialog each open, are drawn and close within 50 ms.
#include "../automation/ScriptTestProject.h"
#include "automation/ui/XPFun.h"
#include "automation/ui/XProgList.h"

#include <QApplication>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kScripts = 500;
constexpr int kStatements = 20;

std::unique_ptr<ScriptProject> MakeProject()
{
    auto p = std::make_unique<ScriptProject>(std::initializer_list<int>{0, 1, 2, 3});
    for (int s = 0; s < kScripts; ++s) {
        TagProg script;
        script.SetName(QStringLiteral("Skrypt pompy %1").arg(s));
        for (int i = 0; i < kStatements; ++i)
            script.AddStatement(Statement(1, {Point(i % 4), Const(i, i % 3)}, {Point((i + 1) % 4)}));
        script.AddStatement(Statement(25, {Const((s + 1) % kScripts)}, {}));
        p->scripts.AddScript(script);
    }
    return p;
}

// The list in editor mode, the last script preselected (the list scrolls to it).
void BM_OpenScriptList(benchmark::State& state)
{
    auto p = MakeProject();
    for (auto _ : state) {
        auto dialog = std::make_unique<XProgList>();
        dialog->SetSection(&p->scripts);
        dialog->SetSelected(kScripts - 1);
        dialog->show();
        QApplication::processEvents();
        dialog->List()->grab();
        dialog->close();
        dialog.reset();
        QApplication::processEvents();
    }
    state.counters["scripts"] = kScripts;
}
BENCHMARK(BM_OpenScriptList)->Unit(benchmark::kMillisecond);

// The statement dialog on a "Uruchom skrypt" of the last script: its input names the script.
void BM_OpenStatementDialog(benchmark::State& state)
{
    auto p = MakeProject();
    std::unique_ptr<TagProgFun> statement(Statement(25, {Const(kScripts - 1)}, {}));
    for (auto _ : state) {
        auto dialog = std::make_unique<XPFun>();
        dialog->SetStatement(statement.get());
        dialog->SetHost(&p->Host());
        dialog->show();
        QApplication::processEvents();
        dialog->grab();
        dialog->close();
        dialog.reset();
        QApplication::processEvents();
    }
    state.counters["scripts"] = kScripts;
}
BENCHMARK(BM_OpenStatementDialog)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
