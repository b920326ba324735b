// Speed of the project databases on a table of 100 000 records (offscreen): loading a record by id,
// updating it and adding one each take at most 1 ms; the record picker opens within 300 ms and its
// prefix search answers within 20 ms. The table is filled once with the sqlite3 tool.
#include "../automation/DatabaseTestProject.h"
#include "WidgetBenchMain.h"
#include "SqliteCli.h"
#include "automation/ui/XSelBD.h"

#include <QApplication>
#include <QTableView>
#include <benchmark/benchmark.h>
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

void BM_LoadById(benchmark::State& state)
{
    DatabaseProject& p = Filled();
    int id = 1;
    for (auto _ : state) {
        id = id * 48271 % kRecords + 1;
        if (p.Goods()->LoadRecord(50, QStringLiteral("Towary"), id) != id)
            state.SkipWithError("not loaded");
    }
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
