// How long honest database scripts take, run from the event loop with the scripts' 100 ms tick going
// (a cyclic counter), offscreen; each reports whether it reached the end of its table:
//   update_20000_tmpfs   every record's quantity raised by one, 20 000 records on a tmpfs
//   update_20000_slow    the same on a disk whose syncs take 15 ms each
//   sum_150000           the quantities of 150 000 records summed into a point
//   walk_2000000         a table of 2 000 000 records walked record by record to its end
//   date_walk_20000      the dates of 20 000 records read into points (Europe/Warsaw)
// Beside the sum, the tmpfs update and the date walk, the same statements run by Python's sqlite3
// (/usr/bin/python3, sqlite_walks.py) on a copy of the file as the script found it: python_ms and
// ratio (run_ms over python_ms; the aim is 1.5 at most).
// Counters: run_ms (the run's time), records (how many it handled), completed (1 when it reached the
// end with the right result), journal_lines (lines the run wrote), turn_gap_ms (the longest the
// window went without turning); on the slow disk syncs and longest_sync_ms (the delay and the
// disk's own sync: one holds the window thread whole). --benchmark_filter picks a case (the slow disk takes 15 minutes).
#include "../automation/DatabaseTestProject.h"
#include "../automation/ScriptTestProject.h"
#include "WidgetBenchMain.h"
#include "SlowSyncVfs.h"
#include "StallMeter.h"
#include "TzScope.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cstdlib>
#include <memory>

namespace {

TagFunArg* Pt(int32_t v) { return Point(v); }
TagFunArg* K(int32_t v) { return Const(v); }
TagFunArg* Txt(const char* t) { return Literal(QString::fromUtf8(t)); }
TagProgFun* S(int code, std::initializer_list<TagFunArg*> in, std::initializer_list<TagFunArg*> out)
{
    return Statement(code, in, out);
}
// A "#while" that loops while p1 > 0 (the table's "more records").
TagProgFun* WhileMore() { return WithCondition(S(34, {}, {}), 1, 1 /* > */, 0); }

// The database "Magazyn" of n records in "Towary" (ilosc = i % 100) in a folder of its own (on a
// tmpfs when asked); points p0..p7, p7 counting the ticks.
struct Rig {
    std::unique_ptr<QTemporaryDir> shm;
    ScriptProject p{{0, 0, 0, 0, 0, 0, 0, 0}};
    DatabaseProject data;
    int records;
    Rig(int n, bool tmpfs) : records(n)
    {
        if (tmpfs) {
            shm = std::make_unique<QTemporaryDir>(QStringLiteral("/dev/shm/vitrel2-bench-XXXXXX"));
            if (!shm->isValid()) {
                fprintf(stderr, "no folder on /dev/shm\n");
                std::exit(1);
            }
            data.MoveTo(shm->path());
        }
        p.scripts.SetDatabases(&data.section);
        data.AddGoods();
        data.section.RefreshAll();
        if (!data.FillGoods(n, "'wpis ' || i", "i % 100")) {
            fprintf(stderr, "cannot fill the table\n");
            std::exit(1);
        }
        p.scripts.AddScript(NamedScript(QStringLiteral("licznik"), 1, {S(1, {Pt(7), K(1)}, {Pt(7)})}));
    }
    int64_t Sum() const
    {
        sqlite3* file = nullptr;
        int64_t sum = -1;
        if (sqlite3_open(QFile::encodeName(data.File()).constData(), &file) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(file, "SELECT sum(ilosc) FROM Towary", -1, &stmt, nullptr) == SQLITE_OK
                && sqlite3_step(stmt) == SQLITE_ROW)
                sum = sqlite3_column_int64(stmt, 0);
            sqlite3_finalize(stmt);
        }
        sqlite3_close(file);
        return sum;
    }
    // The sum of i % 100 over 1..n.
    int64_t Expected() const
    {
        const int64_t rounds = records / 100, rest = records % 100;
        return rounds * 4950 + rest * (rest + 1) / 2;
    }
};

// A copy of the database file beside it, for the walk by Python.
QString CopyForPython(const Rig& rig)
{
    const QString copy = rig.data.File() + QStringLiteral(".python");
    QFile::remove(copy);
    if (!QFile::copy(rig.data.File(), copy)) {
        fprintf(stderr, "cannot copy the database file\n");
        std::exit(1);
    }
    return copy;
}

// sqlite_walks.py in `mode` (with its further arguments) over the copy: its time in ms, or -1 when it
// failed; *completed when its sum is `expected`.
double PythonWalk(const QString& copy, const char* mode, int64_t expected, bool* completed, const QStringList& more = {})
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral(VITREL2_BENCH_DIR "/sqlite_walks.py"), copy, QString::fromLatin1(mode)} + more);
    const bool ran = python.waitForFinished(-1) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
    const QStringList out = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char(' '));
    *completed = false;
    if (!ran || out.size() != 2) {
        fprintf(stderr, "python: %s\n", python.readAllStandardError().constData());
        return -1;
    }
    *completed = out[1].trimmed().toLongLong() == expected;
    return out[0].toDouble();
}

// The walk of sqlite_walks.py ("sum" or "update") over the copy: python_ms and ratio beside run_ms;
// python_completed when its sum is the table's.
void WalkByPython(benchmark::State& state, const Rig& rig, const QString& copy, const char* mode)
{
    bool completed = false;
    const double ms = PythonWalk(copy, mode, rig.Expected(), &completed);
    QFile::remove(copy);
    state.counters["python_completed"] = completed ? 1 : 0;
    if (ms < 0)
        return;
    state.counters["python_ms"] = ms;
    state.counters["ratio"] = ms > 0 ? state.counters["run_ms"].value / ms : 0;
}

// Runs script `index` from the event loop, the tick going on every 100 ms; the run's time and the
// longest gap between the window's turns.
void RunFromLoop(benchmark::State& state, Rig& rig, int index)
{
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { rig.p.scripts.Tick(); });
    tick.start(100);
    for (auto _ : state) {
        const qsizetype lines = rig.p.journal.size();
        QEventLoop loop;
        qint64 took = 0, gap = 0;
        QTimer::singleShot(200, [&] {
            StallMeter meter;
            rig.p.scripts.RunScript(index);
            took = meter.Elapsed();
            gap = meter.Longest();
            loop.quit();
        });
        loop.exec();
        state.counters["run_ms"] = double(took);
        state.counters["turn_gap_ms"] = double(gap);
        state.counters["journal_lines"] = double(rig.p.journal.size() - lines);
        for (qsizetype i = lines; i < rig.p.journal.size(); ++i)
            fprintf(stderr, "journal: %s\n", rig.p.journal[i].toUtf8().constData());
    }
}

// Open, open the table (p1: records left), and for each record: p2 <- ilosc, p2 + 1, ilosc <- p2,
// update, next; close. p3 counts the records.
TagProg Update()
{
    const Adres qty = DatabaseProject::Addr(151);
    return NamedScript(QStringLiteral("aktualizacja"), 0,
                  {S(10, {Pt(DatabaseProject::kDb)}, {Pt(0)}), S(15, {Pt(DatabaseProject::kTable), Txt("Towary")}, {Pt(1)}),
                   WhileMore(), S(14, {Pt(qty)}, {Pt(2)}), S(1, {Pt(2), K(1)}, {Pt(2)}), S(12, {Pt(qty), Pt(2)}, {}),
                   S(16, {Pt(DatabaseProject::kTable)}, {Pt(4)}), S(1, {Pt(3), K(1)}, {Pt(3)}),
                   S(17, {Pt(DatabaseProject::kTable)}, {Pt(1)}), S(35, {}, {}), S(11, {Pt(DatabaseProject::kDb)}, {})});
}

void Updated(benchmark::State& state, Rig& rig)
{
    state.counters["records"] = rig.p.Get(3);
    state.counters["completed"] = rig.p.Get(3) == rig.records && rig.Sum() == rig.Expected() + rig.records ? 1 : 0;
}

void BM_Update20000OnTmpfs(benchmark::State& state)
{
    Rig rig(20000, true);
    rig.p.Set(3, 0);
    rig.p.scripts.AddScript(Update());
    const QString copy = CopyForPython(rig);
    RunFromLoop(state, rig, 1);
    Updated(state, rig);
    WalkByPython(state, rig, copy, "update");
}
BENCHMARK(BM_Update20000OnTmpfs)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_Update20000OnSlowDisk(benchmark::State& state)
{
    Rig rig(20000, false);
    rig.p.Set(3, 0);
    rig.p.scripts.AddScript(Update());
    const SlowSyncVfs disk(std::chrono::milliseconds(15));
    RunFromLoop(state, rig, 1);
    Updated(state, rig);
    state.counters["syncs"] = double(SlowSyncVfs::Count());
    state.counters["longest_sync_ms"] = SlowSyncVfs::LongestMs();
}
BENCHMARK(BM_Update20000OnSlowDisk)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// p2 <- ilosc, p4 <- p4 + p2 for every record.
void BM_Sum150000(benchmark::State& state)
{
    Rig rig(150000, true);
    rig.p.Set(3, 0);
    rig.p.Set(4, 0);
    const Adres qty = DatabaseProject::Addr(151);
    rig.p.scripts.AddScript(NamedScript(QStringLiteral("suma"), 0,
                                   {S(10, {Pt(DatabaseProject::kDb)}, {Pt(0)}),
                                    S(15, {Pt(DatabaseProject::kTable), Txt("Towary")}, {Pt(1)}), WhileMore(),
                                    S(14, {Pt(qty)}, {Pt(2)}), S(1, {Pt(4), Pt(2)}, {Pt(4)}), S(1, {Pt(3), K(1)}, {Pt(3)}),
                                    S(17, {Pt(DatabaseProject::kTable)}, {Pt(1)}), S(35, {}, {}),
                                    S(11, {Pt(DatabaseProject::kDb)}, {})}));
    const QString copy = CopyForPython(rig);
    RunFromLoop(state, rig, 1);
    state.counters["records"] = rig.p.Get(3);
    state.counters["completed"] = rig.p.Get(3) == rig.records && rig.p.Get(4) == rig.Expected() ? 1 : 0;
    WalkByPython(state, rig, copy, "sum");
}
BENCHMARK(BM_Sum150000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Dates of a zone that changes its clock, every third hour of seven years from 00:30 of 1 January
// 2024 (no hour that the clock skips or repeats): p2 <- kiedy, p4 <- p4 + (p2 - base) / 3600 for
// every record, base the first date's instant. Python converts the same dates as it reads them:
// python_ms and ratio for the same statements in one read transaction, python_scan_ms and
// scan_ratio for one SELECT over the table.
void BM_DateWalk20000(benchmark::State& state)
{
    const TzScope zone("Europe/Warsaw");
    Rig rig(20000, true);
    sqlite3* file = nullptr;
    const bool dated = sqlite3_open(QFile::encodeName(rig.data.File()).constData(), &file) == SQLITE_OK
        && sqlite3_exec(file, "UPDATE Towary SET kiedy = datetime('2024-01-01 00:30:00', '+' || "
                              "(3 * (XYZIDX8925INDEKSXYZ - 1)) || ' hours')", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(file);
    if (!dated) {
        fprintf(stderr, "cannot date the table\n");
        std::exit(1);
    }
    const int32_t base = int32_t(QDateTime(QDate(2024, 1, 1), QTime(0, 30)).toSecsSinceEpoch());
    rig.p.Set(3, 0);
    rig.p.Set(4, 0);
    const Adres when = DatabaseProject::Addr(154);
    rig.p.scripts.AddScript(NamedScript(QStringLiteral("daty"), 0,
                                   {S(10, {Pt(DatabaseProject::kDb)}, {Pt(0)}),
                                    S(15, {Pt(DatabaseProject::kTable), Txt("Towary")}, {Pt(1)}), WhileMore(),
                                    S(14, {Pt(when)}, {Pt(2)}), S(2, {Pt(2), K(base)}, {Pt(5)}), S(4, {Pt(5), K(3600)}, {Pt(5)}),
                                    S(1, {Pt(4), Pt(5)}, {Pt(4)}), S(1, {Pt(3), K(1)}, {Pt(3)}),
                                    S(17, {Pt(DatabaseProject::kTable)}, {Pt(1)}), S(35, {}, {}),
                                    S(11, {Pt(DatabaseProject::kDb)}, {})}));
    const QString copy = CopyForPython(rig);
    RunFromLoop(state, rig, 1);
    state.counters["records"] = rig.p.Get(3);
    state.counters["completed"] = rig.p.Get(3) == rig.records ? 1 : 0;
    // Python's sum is that of its own conversions: the same instants, or it is not complete.
    const QStringList baseArg{QString::number(base)};
    bool same = false, scanned = false;
    const double ms = PythonWalk(copy, "dates", rig.p.Get(4), &same, baseArg);
    const double scanMs = PythonWalk(copy, "dates-scan", rig.p.Get(4), &scanned, baseArg);
    QFile::remove(copy);
    state.counters["python_completed"] = same && scanned ? 1 : 0;
    const double run = state.counters["run_ms"].value;
    if (ms > 0) {
        state.counters["python_ms"] = ms;
        state.counters["ratio"] = run / ms;
    }
    if (scanMs > 0) {
        state.counters["python_scan_ms"] = scanMs;
        state.counters["scan_ratio"] = run / scanMs;
    }
}
BENCHMARK(BM_DateWalk20000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Record after record to the end of the table, counted.
void BM_Walk2000000(benchmark::State& state)
{
    Rig rig(2000000, true);
    rig.p.Set(3, 0);
    rig.p.scripts.AddScript(NamedScript(QStringLiteral("przejscie"), 0,
                                   {S(10, {Pt(DatabaseProject::kDb)}, {Pt(0)}),
                                    S(15, {Pt(DatabaseProject::kTable), Txt("Towary")}, {Pt(1)}), WhileMore(),
                                    S(1, {Pt(3), K(1)}, {Pt(3)}), S(17, {Pt(DatabaseProject::kTable)}, {Pt(1)}),
                                    S(35, {}, {}), S(11, {Pt(DatabaseProject::kDb)}, {})}));
    RunFromLoop(state, rig, 1);
    state.counters["records"] = rig.p.Get(3);
    state.counters["completed"] = rig.p.Get(3) == rig.records ? 1 : 0;
}
BENCHMARK(BM_Walk2000000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}   // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
