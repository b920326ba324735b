// The window thread during the work on a whole database file of 10 000 000 records (about 320 MB,
// offscreen): the record count of "Otwórz tabelkę", the backup, the restore and "Kasuj tabelkę".
// For each, how long it took (took_ms) and the longest time the window thread went without turning
// its event loop meanwhile (stall_ms, by a 5 ms timer; the target is at most 100 ms).
// The file is made once with SQLite in the temporary folder ("vitrel2-file-work-bench/master.db"
// there, kept for the next runs); each run works on a copy of it.
#include "../automation/DatabaseTestProject.h"
#include "WidgetBenchMain.h"
#include "StallMeter.h"

#include <QDir>
#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kRecords = 10000000;

QString Master()
{
    const QString folder = QDir::temp().filePath(QStringLiteral("vitrel2-file-work-bench"));
    const QString path = folder + QStringLiteral("/master.db");
    if (QFile::exists(path))
        return path;
    QDir().mkpath(folder);
    // The program's own file of the table, then the records in one statement.
    DatabaseProject made;
    made.AddGoods();
    made.section.RefreshAll();
    fprintf(stderr, "making %d records in %s ...\n", kRecords, qPrintable(path));
    sqlite3* file = nullptr;
    const QByteArray sql = "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < "
        + QByteArray::number(kRecords) + ") INSERT INTO Towary (nazwa, ilosc) SELECT 'Towar ' || i, i FROM c";
    const bool filled = sqlite3_open(QFile::encodeName(made.File()).constData(), &file) == SQLITE_OK
        && sqlite3_exec(file, "PRAGMA cache_size=-65536", nullptr, nullptr, nullptr) == SQLITE_OK
        && sqlite3_exec(file, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(file);
    if (!filled || !QFile::copy(made.File(), path + QStringLiteral(".part"))
        || !QFile::rename(path + QStringLiteral(".part"), path)) {
        fprintf(stderr, "cannot make the file\n");
        std::exit(1);
    }
    return path;
}

// A project whose database file is a fresh copy of the master.
std::unique_ptr<DatabaseProject> Project()
{
    auto p = std::make_unique<DatabaseProject>();
    p->AddGoods();
    QDir().mkpath(QFileInfo(p->File()).path());
    if (!QFile::copy(Master(), p->File())) {
        fprintf(stderr, "cannot copy the file\n");
        std::exit(1);
    }
    return p;
}

void Report(benchmark::State& state, const StallMeter& meter, qint64 took)
{
    state.counters["stall_ms"] = double(meter.Longest());
    state.counters["took_ms"] = double(took);
}

void BM_CountAtOpening(benchmark::State& state)
{
    auto p = Project();
    if (p->section.OpenDatabase(DatabaseProject::kDb) != 1)
        state.SkipWithError("not opened");
    for (auto _ : state) {
        StallMeter meter;
        const int n = p->section.OpenTable(DatabaseProject::kTable, QStringLiteral("Towary"), 0, QString());
        Report(state, meter, meter.Elapsed());
        if (n != kRecords)
            state.SkipWithError("wrong count");
        p->section.CloseTable(DatabaseProject::kTable);
    }
}
BENCHMARK(BM_CountAtOpening)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Backup(benchmark::State& state)
{
    auto p = Project();
    for (auto _ : state) {
        StallMeter meter;
        p->section.BackupDatabase(DatabaseProject::kDb);
        Report(state, meter, meter.Elapsed());
    }
    if (QFileInfo(p->File(QStringLiteral("Magazyn"), ".bck")).size() != QFileInfo(p->File()).size())
        state.SkipWithError("no copy");
}
BENCHMARK(BM_Backup)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Restore(benchmark::State& state)
{
    auto p = Project();
    if (!QFile::copy(p->File(), p->File(QStringLiteral("Magazyn"), ".bck")))
        state.SkipWithError("no copy");
    for (auto _ : state) {
        StallMeter meter;
        p->section.RestoreDatabase(DatabaseProject::kDb);
        Report(state, meter, meter.Elapsed());
    }
}
BENCHMARK(BM_Restore)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteTable(benchmark::State& state)
{
    auto p = Project();
    if (p->section.OpenDatabase(DatabaseProject::kDb) != 1)
        state.SkipWithError("not opened");
    for (auto _ : state) {
        StallMeter meter;
        const int done = p->section.DeleteTable(DatabaseProject::kDb, QStringLiteral("Towary"));
        Report(state, meter, meter.Elapsed());
        if (done != 1)
            state.SkipWithError("not deleted");
    }
}
BENCHMARK(BM_DeleteTable)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}   // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
