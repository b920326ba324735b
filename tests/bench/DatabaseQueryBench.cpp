// The window thread under hostile query tails (offscreen, the program's own time limit): for each
// tail, how long the query ran before it ended with its error (ended_ms) and the longest time the
// window thread went without turning its event loop meanwhile (stall_ms, by a 5 ms timer). The
// table "Towary" holds 2000 records.
#include "../automation/DatabaseTestProject.h"
#include "WidgetBenchMain.h"
#include "StallMeter.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdlib>
#include <memory>

namespace {

DatabaseProject& Filled()
{
    static std::unique_ptr<DatabaseProject> p = [] {
        auto project = std::make_unique<DatabaseProject>();
        project->AddGoods();
        project->section.RefreshAll();
        sqlite3* file = nullptr;
        if (sqlite3_open(QFile::encodeName(project->File()).constData(), &file) != SQLITE_OK
            || sqlite3_exec(file,
                            "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 2000) "
                            "INSERT INTO Towary (nazwa, ilosc) SELECT 'Towar ' || i, i FROM c",
                            nullptr, nullptr, nullptr)
                != SQLITE_OK) {
            fprintf(stderr, "cannot fill the table\n");
            std::exit(1);
        }
        sqlite3_close(file);
        if (project->section.OpenDatabase(DatabaseProject::kDb) != 1)
            std::exit(1);
        return project;
    }();
    return *p;
}

const char* const kTails[] = {
    ", Towary AS b, Towary AS c",                                                  // self-join, 8 * 10^9 records
    "WHERE (SELECT count(*) FROM Towary a, Towary b, Towary c, Towary d) > 0",     // cross join of four
    "WHERE length(printf('%.*c', 900000000, 'x')) > 0",                            // a text of 900 MB
    ", Towary AS b ORDER BY b.nazwa DESC, Towary.nazwa",                           // a sort of a self-join
    "WHERE length(zeroblob(9000000) || nazwa) > 0",                                // values of 9 MB each
};

void Report(benchmark::State& state, const StallMeter& meter, qint64 ended)
{
    state.counters["stall_ms"] = double(meter.Longest());
    state.counters["ended_ms"] = double(ended);
}

// The script's "Wybierz SQL rekord": the record set of the tail.
void BM_OpenTableTail(benchmark::State& state)
{
    DatabaseProject& p = Filled();
    const QString tail = QString::fromUtf8(kTails[state.range(0)]);
    for (auto _ : state) {
        StallMeter meter;
        const int n = p.section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary"), 0, tail);
        const qint64 ended = meter.Elapsed();
        if (n != 0)
            state.SkipWithError("the query was not stopped");
        Report(state, meter, ended);
        p.section.CloseTable(DatabaseProject::kTable);
    }
}
BENCHMARK(BM_OpenTableTail)->DenseRange(0, 4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The record picker's rows under the tail; a self-join of one copy (4 * 10^6 records) fills the
// picker's most rows.
void BM_PickerTail(benchmark::State& state)
{
    DatabaseProject& p = Filled();
    const QString tail = state.range(0) == 3 ? QStringLiteral(", Towary AS b") : QString::fromUtf8(kTails[state.range(0)]);
    for (auto _ : state) {
        StallMeter meter;
        RecordRows rows;
        p.Goods()->FillListView(rows, 50, QStringLiteral("Towary"), 0, tail);
        const qint64 ended = meter.Elapsed();
        Report(state, meter, ended);
        state.counters["rows"] = double(rows.RowCount());
    }
}
BENCHMARK(BM_PickerTail)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}   // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
