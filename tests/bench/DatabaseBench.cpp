// Speed of the project databases on a table of 100 000 records (offscreen): loading a record by id,
// updating it and adding one each take at most 1 ms; the record picker opens within 300 ms and its
// prefix search answers within 20 ms. The table is filled once with the sqlite3 tool.
// Beside the load by id, the sqlite3 tool's own read of a record by its id (the same statement, in
// one run of the tool): shell_us and ratio (the aim is 1.1 at most).
#include "../automation/DatabaseTestProject.h"
#include "WidgetBenchMain.h"
#include "SqliteCli.h"
#include "automation/ui/XSelBD.h"

#include <QApplication>
#include <QProcess>
#include <QElapsedTimer>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kRecords = 100000;

DatabaseProject& Filled()
{
    static std::unique_ptr<DatabaseProject> p = [] {
        auto project = std::make_unique<DatabaseProject>();
        project->AddGoods();
        project->section.RefreshAll();
        const QString filled = SqliteCli(project->File(),
            QStringLiteral("WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                           "INSERT INTO Towary (nazwa, ilosc, data, cena, kiedy) SELECT 'Towar ' || (i * 7919 % %1), i, "
                           "1700000000 + i, i / 100.0, '2024-03-05 14:30:15' FROM c; SELECT count(*) FROM Towary")
                .arg(kRecords));
        if (filled != QString::number(kRecords)) {
            fprintf(stderr, "cannot fill the table (is sqlite3 installed?)\n");
            std::exit(1);
        }
        if (project->section.OpenDatabase(DatabaseProject::kDb) != 1)
            std::exit(1);
        return project;
    }();
    return *p;
}

// The sqlite3 tool's time per read of a record by its id, in µs: one run of the tool over `count`
// such statements (their rows written nowhere) less one over none (its start and end), the best of
// three of each; 0 when the tool cannot run.
double ShellLoadByIdUs(const QString& file, int count)
{
    const auto run = [&](int reads) {
        QString script = QStringLiteral(".output /dev/null\n");
        int id = 1;
        for (int i = 0; i < reads; ++i) {
            id = id * 48271 % kRecords + 1;
            script += QStringLiteral("SELECT * FROM \"Towary\" WHERE \"XYZIDX8925INDEKSXYZ\" = %1;\n").arg(id);
        }
        const QByteArray input = script.toUtf8();
        qint64 best = -1;
        for (int round = 0; round < 3; ++round) {
            QProcess shell;
            QElapsedTimer clock;
            clock.start();
            shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
            shell.write(input);
            shell.closeWriteChannel();
            if (!shell.waitForFinished(60000) || shell.exitCode() != 0)
                return qint64(-1);
            const qint64 took = clock.nsecsElapsed();
            best = best < 0 ? took : std::min(best, took);
        }
        return best;
    };
    const qint64 none = run(0), all = run(count);
    return none < 0 || all < 0 ? 0 : double(all - none) / 1000.0 / count;
}

void BM_LoadById(benchmark::State& state)
{
    DatabaseProject& p = Filled();
    int id = 1;
    QElapsedTimer clock;
    clock.start();
    for (auto _ : state) {
        id = id * 48271 % kRecords + 1;
        if (p.Goods()->LoadRecord(50, QStringLiteral("Towary"), id) != id)
            state.SkipWithError("not loaded");
    }
    const double ours = double(clock.nsecsElapsed()) / 1000.0 / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    const double shell = ShellLoadByIdUs(p.File(), 20000);
    if (shell <= 0) {
        state.SkipWithError("the sqlite3 tool did not run");
        return;
    }
    state.counters["us"] = ours;
    state.counters["shell_us"] = shell;
    state.counters["ratio"] = ours / shell;
}
BENCHMARK(BM_LoadById)->Unit(benchmark::kMicrosecond);

void BM_Update(benchmark::State& state)
{
    DatabaseProject& p = Filled();
    if (p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary"), 0, QStringLiteral("WHERE ilosc > 50000")) <= 0)
        state.SkipWithError("not opened");
    int32_t n = 0;
    for (auto _ : state) {
        p.section.SetFieldValue(DatabaseProject::Addr(151), ++n);
        if (p.section.UpdateRecord(DatabaseProject::kTable) != 1)
            state.SkipWithError("not updated");
    }
    p.section.CloseTable(DatabaseProject::kTable);
}
BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond);

void BM_Add(benchmark::State& state)
{
    DatabaseProject& p = Filled();
    p.section.SetFieldText(DatabaseProject::Addr(150), QStringLiteral("Nowy towar"));
    for (auto _ : state)
        if (p.section.AddRecord(DatabaseProject::kTable, QStringLiteral("Towary")) <= 0)
            state.SkipWithError("not added");
}
BENCHMARK(BM_Add)->Unit(benchmark::kMicrosecond);

// Shown, drawn and closed, all records in its list.
void BM_OpenPicker(benchmark::State& state)
{
    DatabaseProject& p = Filled();
    for (auto _ : state) {
        auto picker = std::make_unique<XSelBD>();
        picker->SetDatabase(p.Goods());
        picker->SetTable(50, QStringLiteral("Towary"));
        picker->show();
        QApplication::processEvents();
        picker->List()->grab();
        if (picker->Picker().RowCount() < kRecords)
            state.SkipWithError("rows missing");
        picker->close();
        picker.reset();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenPicker)->Unit(benchmark::kMillisecond);

// A prefix that only the last rows have.
void BM_PrefixSearch(benchmark::State& state)
{
    DatabaseProject& p = Filled();
    XSelBD picker;
    picker.SetDatabase(p.Goods());
    picker.SetTable(50, QStringLiteral("Towary"));
    picker.show();
    QApplication::processEvents();
    for (auto _ : state) {
        const int row = picker.Picker().Find(QStringLiteral("towar 9999"));
        picker.SelectRow(row);
        benchmark::DoNotOptimize(row);
    }
    picker.close();
}
BENCHMARK(BM_PrefixSearch)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
