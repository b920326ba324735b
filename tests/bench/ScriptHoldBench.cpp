// How long the operator's input waits, and how long the window thread goes without turning, while
// scripts and queries hold it: each case runs a script from the event loop, the scripts' 100 ms
// tick going on (a cyclic counter), offscreen.
//   input_wait_ms   the longest the operator's input waited: from the last time the thread's event
//                   loop went to wait (which serves the input) to the next such time, or to the
//                   moment the stop box was up (which takes the input from then on), or the end;
//                   target at most 1000 ms
//   turn_gap_ms     the longest gap between two turns of the window (a 5 ms timer)
//   run_ms          how long the run took; journal_lines, the lines it wrote
//   stop_ms         for a hostile run, from the operator's "Przerwij" (clicked 2 s into the run) to
//                   the run's end
// Cases: the nested "Uruchom skrypt" loop and the 1 MiB text-compare loop (hostile), a loop over a
// query of about 75 ms (hostile), one query without end (stopped at 10 s), the honest update of
// every record of a 1000-record table on a disk whose syncs take 15 ms, and the record picker's
// rows of a 2 000 000-record table sorted the Polish way (turn_gap_ms: target at most 100 ms).
// One call that could hold the window (turn_gap_ms: target at most 100 ms): "Znajdź tekst" over a
// 1 MiB text with the needle 'b' followed by k 'a's (k = 1000, 4000, 16000, half the text bound,
// where text length times needle length peaks, and the needle at the bound itself); instr over
// two 1 MiB texts in a query tail; the Polish order of 1 MiB keys in a tail's sort; the picker's
// rows of 2 000 000 records sorted by a number column.
#include "../automation/DatabaseTestProject.h"
#include "../automation/ScriptTestProject.h"
#include "WidgetBenchMain.h"
#include "SlowSyncVfs.h"
#include "OperatorStop.h"
#include "platform/RunStopBox.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

Adres Db() { return DatabaseProject::kDb; }
Adres Table() { return DatabaseProject::kTable; }

TagFunArg* A(int kind, int32_t v, const QString& text = QString())
{
    auto* a = new TagFunArg;
    a->Set(0, v, kind, text);
    return a;
}
TagFunArg* Pt(int32_t v) { return A(ARG_PUNKT, v); }
TagFunArg* K(int32_t v) { return A(ARG_STALA, v); }
TagFunArg* Txt(const char* t) { return A(ARG_TEKST, 0, QString::fromUtf8(t)); }
TagProgFun* S(int code, std::initializer_list<TagFunArg*> in, std::initializer_list<TagFunArg*> out)
{
    return Statement(code, in, out);
}
TagProgFun* When(TagProgFun* s, Adres point, int32_t above)
{
    s->SetCondition(point, 1 /* > */, 0, 0, above, 0);
    return s;
}

// The scripts over the database "Magazyn" of n records in "Towary" (nazwa, ilosc = 1..n); p0..p7.
struct Rig {
    ScriptProject p{{0, 0, 0, 0, 0, 0, 0, 0}};
    DatabaseProject data;
    explicit Rig(int records)
    {
        p.UseText(0);
        p.UseText(1);
        p.scripts.SetDatabases(&data.section);
        data.AddGoods();
        data.section.RefreshAll();
        if (!data.FillGoods(records, "printf('%c%c wpis %d', 97 + (i * 7) % 26, 261 + i % 3, i)", "i")) {
            fprintf(stderr, "cannot fill the table\n");
            std::exit(1);
        }
        // p7 counts the ticks.
        p.scripts.AddScript(NamedScript(QStringLiteral("licznik"), 1, {S(1, {Pt(7), K(1)}, {Pt(7)})}));
    }
};

// The input's waits and the window's turns while it lives.
class Meter {
public:
    Meter()
    {
        clock_.start();
        served_ = turned_ = 0;
        connect_ = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock,
                                    [this] { Served(); });
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            const qint64 now = clock_.elapsed();
            turnGap_ = std::max(turnGap_, now - turned_);
            turned_ = now;
            // The stop box takes the input while it is up.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<RunStopBox*>(w) && w->isVisible()) {
                    Served();
                    break;
                }
        });
        timer_.start(5);
    }
    ~Meter() { QObject::disconnect(connect_); }
    void Served()
    {
        const qint64 now = clock_.elapsed();
        inputWait_ = std::max(inputWait_, now - served_);
        served_ = now;
    }
    void End()
    {
        Served();
        const qint64 now = clock_.elapsed();
        turnGap_ = std::max(turnGap_, now - turned_);
        timer_.stop();
    }
    qint64 inputWait_ = 0, turnGap_ = 0;
    qint64 Elapsed() const { return clock_.elapsed(); }

private:
    QElapsedTimer clock_;
    QTimer timer_;
    QMetaObject::Connection connect_;
    qint64 served_, turned_;
};

// Runs script `index` from the event loop, the tick going on every 100 ms, and reports; a hostile
// run is stopped by the operator 2 s into it.
void RunFromLoop(benchmark::State& state, Rig& rig, int index, bool hostile = false)
{
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { rig.p.scripts.Tick(); });
    tick.start(100);
    for (auto _ : state) {
        const qsizetype lines = rig.p.journal.size();
        QEventLoop loop;
        std::unique_ptr<Meter> meter;
        qint64 took = 0, clicked = -1;
        std::unique_ptr<OperatorStop> stop;
        if (hostile)
            stop = std::make_unique<OperatorStop>([&] { return meter && meter->Elapsed() >= 2000; },
                                                  [&] { clicked = meter->Elapsed(); });
        QTimer::singleShot(300, [&] {
            meter = std::make_unique<Meter>();
            rig.p.scripts.RunScript(index);
            took = meter->Elapsed();
            meter->End();
            loop.quit();
        });
        loop.exec();
        state.counters["input_wait_ms"] = double(meter->inputWait_);
        state.counters["turn_gap_ms"] = double(meter->turnGap_);
        state.counters["run_ms"] = double(took);
        state.counters["journal_lines"] = double(rig.p.journal.size() - lines);
        if (hostile)
            state.counters["stop_ms"] = clicked < 0 ? -1.0 : double(took - clicked);
    }
}

void BM_NestedRunScriptLoop(benchmark::State& state)
{
    Rig rig(10);
    rig.p.scripts.AddScript(NamedScript(QStringLiteral("zewnetrzna"), 0, {S(34, {}, {}), S(25, {K(2)}, {}), S(35, {}, {})}));
    rig.p.scripts.AddScript(NamedScript(QStringLiteral("wewnetrzna"), 0, {S(34, {}, {}), S(1, {Pt(0), K(1)}, {Pt(0)}), S(35, {}, {})}));
    RunFromLoop(state, rig, 1, true);
}
BENCHMARK(BM_NestedRunScriptLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_MiBTextCompareLoop(benchmark::State& state)
{
    Rig rig(10);
    rig.p.texts[0] = QString(1 << 20, QLatin1Char('x'));
    rig.p.texts[1] = rig.p.texts[0];
    rig.p.scripts.AddScript(NamedScript(QStringLiteral("teksty"), 0,
                                   {S(34, {}, {}), S(58, {Pt(ADR_TEKST), Pt(ADR_TEKST + 1)}, {Pt(0)}), S(35, {}, {})}));
    RunFromLoop(state, rig, 1, true);
}
BENCHMARK(BM_MiBTextCompareLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A query of about 75 ms (a count over 243^2 pairs), run again and again.
void BM_LoopOverShortQuery(benchmark::State& state)
{
    Rig rig(243);
    rig.p.scripts.AddScript(NamedScript(QStringLiteral("petla"), 0,
                                   {S(10, {Pt(Db())}, {Pt(0)}), S(34, {}, {}),
                                    S(30, {Pt(Table()), Txt("Towary"), Txt("WHERE (SELECT count(*) FROM Towary a, Towary b "
                                                                          "WHERE a.nazwa < b.nazwa) > 0")},
                                      {Pt(1)}),
                                    S(35, {}, {})}));
    RunFromLoop(state, rig, 1, true);
}
BENCHMARK(BM_LoopOverShortQuery)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// One query without end, stopped by the time limit (10 s).
void BM_EndlessQuery(benchmark::State& state)
{
    Rig rig(1000);
    rig.p.scripts.AddScript(NamedScript(QStringLiteral("zapytanie"), 0,
                                   {S(10, {Pt(Db())}, {Pt(0)}),
                                    S(30, {Pt(Table()), Txt("Towary"),
                                           Txt("WHERE (SELECT count(*) FROM Towary a, Towary b, Towary c, Towary d) > 0")},
                                      {Pt(1)})}));
    RunFromLoop(state, rig, 1);
}
BENCHMARK(BM_EndlessQuery)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Every record's quantity raised by one, on a disk whose syncs take 15 ms.
void BM_HonestUpdateOnSlowDisk(benchmark::State& state)
{
    Rig rig(1000);
    const Adres qty = DatabaseProject::Addr(151);
    rig.p.scripts.AddScript(NamedScript(QStringLiteral("uczciwy"), 0,
                                   {S(10, {Pt(Db())}, {Pt(0)}), S(15, {Pt(Table()), Txt("Towary")}, {Pt(1)}),
                                    When(S(34, {}, {}), 1, 0), S(14, {Pt(qty)}, {Pt(2)}), S(1, {Pt(2), K(1)}, {Pt(2)}),
                                    S(12, {Pt(qty), Pt(2)}, {}), S(16, {Pt(Table())}, {Pt(3)}), S(17, {Pt(Table())}, {Pt(1)}),
                                    S(35, {}, {}), S(11, {Pt(Db())}, {})}));
    const SlowSyncVfs disk(std::chrono::milliseconds(15));
    RunFromLoop(state, rig, 1);
    state.counters["syncs"] = double(SlowSyncVfs::Count());
    state.counters["completed"] = rig.p.Get(1) == 0 ? 1 : 0;
}
BENCHMARK(BM_HonestUpdateOnSlowDisk)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The picker's rows of 2 000 000 records sorted by one column: the name (the Polish way) or the
// quantity (a number).
void BM_PickerSort(benchmark::State& state, int column)
{
    Rig rig(2000000);
    if (rig.data.section.OpenDatabase(DatabaseProject::kDb) != 1)
        std::exit(1);
    for (auto _ : state) {
        Meter meter;
        RecordRows rows;
        rig.data.Goods()->FillListView(rows, 50, QStringLiteral("Towary"), column, QString());
        const qint64 took = meter.Elapsed();
        meter.End();
        state.counters["turn_gap_ms"] = double(meter.turnGap_);
        state.counters["input_wait_ms"] = double(meter.inputWait_);
        state.counters["run_ms"] = double(took);
        state.counters["rows"] = double(rows.RowCount());
    }
}
BENCHMARK_CAPTURE(BM_PickerSort, polish, 150)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_CAPTURE(BM_PickerSort, number, 151)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Rows of long texts in "Towary" in place of the rig's: `count` names of `bytes` bytes, 'a's then
// the row's number, so that keys differ only at their ends.
void LongNames(Rig& rig, int count, int bytes)
{
    sqlite3* file = nullptr;
    sqlite3_stmt* add = nullptr;
    if (sqlite3_open(QFile::encodeName(rig.data.File()).constData(), &file) != SQLITE_OK
        || sqlite3_exec(file, "DELETE FROM Towary", nullptr, nullptr, nullptr) != SQLITE_OK
        || sqlite3_prepare_v2(file, "INSERT INTO Towary (nazwa, ilosc) VALUES (?1, ?2)", -1, &add, nullptr) != SQLITE_OK) {
        fprintf(stderr, "cannot fill the table\n");
        std::exit(1);
    }
    for (int i = 0; i < count; ++i) {
        QByteArray name(bytes, 'a');
        const QByteArray number = QByteArray::number(count - i);
        name.replace(bytes - number.size(), number.size(), number);
        sqlite3_bind_text(add, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(add, 2, i);
        if (sqlite3_step(add) != SQLITE_DONE || sqlite3_reset(add) != SQLITE_OK) {
            fprintf(stderr, "cannot fill the table\n");
            std::exit(1);
        }
    }
    sqlite3_finalize(add);
    sqlite3_close(file);
}

// "Znajdź tekst" of 'b' and k 'a's in 1 MiB of 'a's: nowhere.
void BM_FindTextNeedle(benchmark::State& state)
{
    Rig rig(10);
    rig.p.texts[0] = QString(1 << 20, QLatin1Char('a'));
    rig.p.texts[1] = QLatin1Char('b') + QString(qsizetype(state.range(0)), QLatin1Char('a'));
    rig.p.scripts.AddScript(NamedScript(QStringLiteral("szukaj"), 0,
                                   {S(70, {Pt(ADR_TEKST), Pt(ADR_TEKST + 1), K(0)}, {Pt(0)})}));
    RunFromLoop(state, rig, 1);
    state.counters["position"] = rig.p.Get(0);
}
BENCHMARK(BM_FindTextNeedle)
    ->Arg(1000)
    ->Arg(4000)
    ->Arg(16000)
    ->Arg((1 << 19) - 1)
    ->Arg((1 << 20) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

// A script's query whose tail looks for 256 KiB of 'a's and a 'b' in each of two 1 MiB names.
void BM_InstrOverMiBTexts(benchmark::State& state)
{
    Rig rig(10);
    LongNames(rig, 2, 1 << 20);
    rig.p.scripts.AddScript(NamedScript(QStringLiteral("instr"), 0,
                                   {S(10, {Pt(Db())}, {Pt(0)}),
                                    S(30, {Pt(Table()), Txt("Towary"),
                                           Txt("WHERE instr(nazwa, substr(nazwa, 1, 262144) || 'b') > 0")},
                                      {Pt(1)}),
                                    S(11, {Pt(Db())}, {})}));
    rig.p.Set(1, -1);
    RunFromLoop(state, rig, 1);
    state.counters["found"] = rig.p.Get(1);
}
BENCHMARK(BM_InstrOverMiBTexts)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A script's query sorting 48 names of about 1 MiB the Polish way: each comparison runs the length.
void BM_PolishOrderOfMiBKeys(benchmark::State& state)
{
    Rig rig(10);
    LongNames(rig, 48, (1 << 20) - 16);
    rig.p.scripts.AddScript(NamedScript(QStringLiteral("porzadek"), 0,
                                   {S(10, {Pt(Db())}, {Pt(0)}),
                                    S(30, {Pt(Table()), Txt("Towary"), Txt("ORDER BY nazwa")}, {Pt(1)}),
                                    S(11, {Pt(Db())}, {})}));
    RunFromLoop(state, rig, 1);
    state.counters["records"] = rig.p.Get(1);
}
BENCHMARK(BM_PolishOrderOfMiBKeys)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}   // namespace

int main(int argc, char** argv) { return RunWidgetBenchmarks(argc, argv); }
