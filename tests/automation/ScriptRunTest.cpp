#include "DatabaseTestProject.h"
#include "ScriptTestProject.h"
#include "ScriptedPrompt.h"
#include "OperatorStop.h"
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// p0 = p0 - 1; p1 = p1 + 1 (the body of the loops below).
TagProgFun* Decrement(Adres p) { return Statement(2, {Point(p), Const(1)}, {Point(p)}); }
TagProgFun* Increment(Adres p) { return Statement(1, {Point(p), Const(1)}, {Point(p)}); }
TagProgFun* While(Adres p) { return WithCondition(Statement(34, {}, {}), p, 1, 0); }
TagProgFun* End() { return Statement(35, {}, {}); }
TagProgFun* Move(int32_t v, Adres p) { return Statement(63, {Const(v)}, {Point(p)}); }

TagProg& Add(ScriptProject& p, const QString& name, std::initializer_list<TagProgFun*> statements, int cyclic = 0,
             int period = 0)
{
    TagProg script;
    script.SetName(name);
    script.SetParams(cyclic, period);
    for (TagProgFun* s : statements)
        script.AddStatement(s);
    p.scripts.AddScript(script);
    return *p.scripts.GetScript(p.scripts.GetScriptCount() - 1);
}

}   // namespace

// "#while (P>0)", "Y = A - B" storing P - 1 into P, "#end": with P = 3 the body runs 3 times.
TEST(TagProgRun, LoopRunsWhileItsConditionHolds)
{
    for (int start : {3, 0}) {
        ScriptProject p;
        TagProg& script = Add(p, QStringLiteral("pętla"), {While(0), Decrement(0), Increment(1), End()});
        p.Set(0, start);
        p.Set(1, 0);
        EXPECT_EQ(script.Run(p.Host(), false), 1);
        EXPECT_EQ(p.Get(0), 0);
        EXPECT_EQ(p.Get(1), start);
        EXPECT_FALSE(script.IsRunning());
    }
}

// Two loops one after the other: the second loop's "#end" goes back to the first "#while", whose
// false condition skips the first loop again before the second "#while" decides.
TEST(TagProgRun, SecondLoopReturnsThroughTheFirstWhile)
{
    ScriptProject p;
    TagProg& script = Add(p, QStringLiteral("dwie"),
                          {While(0), Decrement(0), Increment(3), End(), While(2), Decrement(2), Increment(3), End(),
                           Move(5, 1)});
    p.Set(0, 2);
    p.Set(2, 3);
    p.Set(3, 0);
    EXPECT_EQ(script.Run(p.Host(), false), 1);
    EXPECT_EQ(p.Get(0), 0);
    EXPECT_EQ(p.Get(2), 0);
    EXPECT_EQ(p.Get(3), 5);
    EXPECT_EQ(p.Get(1), 5);
}

TEST(TagProgRun, MachineEdges)
{
    // A "#while" inside a loop body is an ordinary statement: false there stops the script.
    {
        ScriptProject p;
        TagProg& script = Add(p, QStringLiteral("w"), {While(0), While(1), Move(7, 2), End(), Move(8, 3)});
        p.Set(0, 1);
        p.Set(1, 0);
        EXPECT_EQ(script.Run(p.Host(), false), 0);
        EXPECT_NE(p.Get(2), 7);
        EXPECT_NE(p.Get(3), 8);
        EXPECT_FALSE(script.IsRunning());
    }
    // A "#end" without "#while" does nothing; a "#while" without condition point is true.
    {
        ScriptProject p;
        TagProg& script = Add(p, QStringLiteral("e"), {End(), Move(5, 0), Statement(34, {}, {}), Move(6, 1),
                                                      Statement(8, {}, {}), End()});
        EXPECT_EQ(script.Run(p.Host(), false), 0);
        EXPECT_EQ(p.Get(0), 5);
        EXPECT_EQ(p.Get(1), 6);
    }
    // "Koniec skryptu" under a false condition does not stop the script.
    {
        ScriptProject p;
        p.Set(0, 1);
        TagProg& script = Add(p, QStringLiteral("k"), {WithCondition(Statement(8, {}, {}), 0, 1, 10), Move(4, 1)});
        EXPECT_EQ(script.Run(p.Host(), false), 1);
        EXPECT_EQ(p.Get(1), 4);
        p.Set(0, 11);
        p.Set(1, 0);
        EXPECT_EQ(script.Run(p.Host(), false), 0);
        EXPECT_EQ(p.Get(1), 0);
    }
    // A script without statements is not run.
    ScriptProject p;
    TagProg empty;
    EXPECT_EQ(empty.Run(p.Host(), false), 1);
}

// A cyclic script with period 5 runs when the clock's second has changed five times; its first
// call only records the time. A script that is not cyclic never runs on the tick.
TEST(TagProgRun, PeriodGate)
{
    ScriptProject p;
    TagProg& every5 = Add(p, QStringLiteral("co5"), {Increment(0)}, 1, 5);
    TagProg& always = Add(p, QStringLiteral("zawsze"), {Increment(1)}, 1, 0);
    TagProg& manual = Add(p, QStringLiteral("ręczny"), {Increment(2)}, 0, 0);
    p.Set(0, 0);
    p.Set(1, 0);
    p.Set(2, 0);
    p.now = 1000;
    for (TagProg* s : {&every5, &always, &manual})
        s->Run(p.Host(), true);
    EXPECT_EQ(every5.GetLastTime(), 1000);
    EXPECT_EQ(p.Get(0), 0);
    // Changes of the second are counted, not seconds: 1006 to 1010 is one change.
    const struct {
        int64_t t;
        int runs;
    } ticks[] = {{1000, 0}, {1001, 0}, {1001, 0}, {1002, 0}, {1003, 0}, {1004, 0}, {1005, 1}, {1005, 1},
                 {1006, 1}, {1010, 1}, {1011, 1}, {1012, 1}, {1013, 2}};
    for (const auto& tick : ticks) {
        p.now = tick.t;
        every5.Run(p.Host(), true);
        always.Run(p.Host(), true);
        manual.Run(p.Host(), true);
        EXPECT_EQ(p.Get(0), tick.runs) << tick.t;
    }
    EXPECT_EQ(p.Get(1), 14);
    EXPECT_EQ(p.Get(2), 0);
    manual.Run(p.Host(), false);   // an action runs it whatever its flag
    EXPECT_EQ(p.Get(2), 1);
}

// An endless loop runs on, past any count of steps, until the operator's "Przerwij": the click ends
// it at once (no round after it) with a journal line, and the script may run again.
TEST(TagProgRun, EndlessLoopRunsUntilTheOperatorStopsIt)
{
    ScriptProject p;
    TagProg& script = Add(p, QStringLiteral("wieczna"), {Statement(34, {}, {}), Increment(0), End()});
    p.Set(0, 0);
    int32_t atClick = -1;
    // A round is four steps: the operator waits for far more than a million of them.
    OperatorStop stop([&] { return p.Get(0) > 400000; }, [&] { atClick = p.Get(0); });
    EXPECT_EQ(script.Run(p.Host(), false), 0);
    EXPECT_EQ(stop.Clicks(), 1);
    EXPECT_EQ(p.Get(0), atClick);
    EXPECT_FALSE(script.IsRunning());
    EXPECT_FALSE(script.IsSuspended());
    EXPECT_EQ(p.journal, QStringList{QStringLiteral("Skrypt \"wieczna\" przerwany przez operatora")});
    stop.Stop();
    // Its next run is its own.
    TagProg& once = Add(p, QStringLiteral("raz"), {Increment(1)});
    p.Set(1, 0);
    EXPECT_EQ(once.Run(p.Host(), false), 1);
    EXPECT_EQ(p.Get(1), 1);
}

// A failing statement ends the script's run with a journal line naming script and statement; the
// statements after it do not run, and the next run starts afresh.
TEST(TagProgRun, FailingStatementEndsTheRun)
{
    ScriptProject p;
    // A query that the database refuses fails its statement.
    DatabaseProject data;
    data.AddGoods();
    data.section.RefreshAll();
    ASSERT_EQ(data.section.OpenDatabase(DatabaseProject::kDb), 1);
    ASSERT_EQ(data.section.AddRecord(DatabaseProject::kTable, QStringLiteral("Towary")), 1);
    p.scripts.SetDatabases(&data.section);
    TagProgFun* query = Statement(30, {Const(DatabaseProject::kTable), Literal(QStringLiteral("Towary")),
                                       Literal(QStringLiteral("; DELETE FROM Towary"))}, {Point(2)});
    TagProg& script = Add(p, QStringLiteral("Baza"), {Move(1, 0), query, Move(2, 1)}, 1, 0);
    p.Set(1, 0);
    p.scripts.Tick();
    EXPECT_EQ(p.Get(0), 1);
    EXPECT_EQ(p.Get(1), 0);
    EXPECT_FALSE(script.IsRunning());
    ASSERT_EQ(p.journal.size(), 1);
    EXPECT_TRUE(p.journal[0].startsWith(QString::fromUtf8("Skrypt \"Baza\", instrukcja 2 (Wybierz SQL rekord): Błąd obsługi bazy: ")))
        << p.journal[0].toStdString();
    p.scripts.Tick();
    EXPECT_EQ(p.journal.size(), 2);
}

// "Uruchom skrypt": the called script runs to its end ("Koniec skryptu" ends only it) and the
// caller goes on; a script naming itself, or a position past the list, does nothing.
TEST(TagProgRun, RunScriptCallsAnotherOnceAndNeverItself)
{
    ScriptProject p;
    Add(p, QStringLiteral("główny"),
        {Statement(25, {Const(1)}, {}), Move(6, 1), Statement(25, {Const(0)}, {}), Statement(25, {Const(2)}, {}),
         Increment(2)});
    Add(p, QStringLiteral("pomocniczy"), {Move(5, 0), Statement(8, {}, {}), Move(9, 0)});
    p.Set(2, 0);
    p.scripts.RunScript(0);
    EXPECT_EQ(p.Get(0), 5);
    EXPECT_EQ(p.Get(1), 6);
    EXPECT_EQ(p.Get(2), 1);
    p.scripts.RunScript(2);   // nothing there
    p.scripts.RunScript(-1);
    EXPECT_EQ(p.Get(2), 1);
}

// A script waiting in its message box is refused by its running flag while the ticks go on and
// run the other scripts.
TEST(TagProgRun, ModalBoxRefusesReentryWhileOthersRun)
{
    ScriptProject p;
    TagProg& waiting = Add(p, QStringLiteral("okno"),
                           {Statement(22, {Literal(QStringLiteral("Uwaga"))}, {}), Increment(0)}, 1, 0);
    Add(p, QStringLiteral("licznik"), {Increment(1)}, 1, 0);
    p.Set(0, 0);
    p.Set(1, 0);
    ScriptedPrompt prompt;
    int nested = 0;
    prompt.OnPrompt([&](const Prompt::Request&) {
        EXPECT_TRUE(waiting.IsRunning());
        if (nested++ == 0) {
            p.scripts.Tick();
            p.scripts.Tick();
        }
        return int(Prompt::AnswerOk);
    });
    p.scripts.Tick();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(p.Get(0), 1);
    EXPECT_EQ(p.Get(1), 3);
    EXPECT_FALSE(waiting.IsRunning());
}

// A run and the runs it starts through "Uruchom skrypt" end together at one "Przerwij", told once:
// by the run that was stopped, the non-cyclic ones that started it without a line of their own. A
// cyclic script stopped so says that it waits for run time to start again, and the ticks leave it
// out until then; the other scripts run on.
TEST(TagProgRun, OneStopEndsTheRunsItHeld)
{
    for (const int cyclic : {0, 1}) {
        SCOPED_TRACE(cyclic);
        ScriptProject p;
        p.now = 1000;
        TagProg& outer = Add(p, QStringLiteral("zewnętrzna"),
                             {Statement(34, {}, {}), Increment(0), Statement(25, {Const(1)}, {}), End()}, cyclic);
        TagProg& inner = Add(p, QStringLiteral("wewnętrzna"), {Statement(34, {}, {}), Increment(1), End()});
        Add(p, QStringLiteral("licznik"), {Increment(2)}, 1);
        for (Adres a : {0, 1, 2})
            p.Set(a, 0);
        OperatorStop stop;
        if (cyclic)
            p.scripts.Tick();
        else
            EXPECT_EQ(outer.Run(p.Host(), false), 0);
        stop.Stop();
        EXPECT_EQ(stop.Clicks(), 1);
        EXPECT_FALSE(outer.IsRunning());
        EXPECT_FALSE(inner.IsRunning());
        EXPECT_EQ(p.Get(0), 1);
        EXPECT_GT(p.Get(1), 0);
        QStringList told = {QStringLiteral("Skrypt \"wewnętrzna\" przerwany przez operatora")};
        if (cyclic)
            told << QStringLiteral("Skrypt \"zewnętrzna\" przerwany przez operatora i wstrzymany do ponownego startu Run Time");
        EXPECT_EQ(p.journal, told);
        EXPECT_EQ(outer.IsSuspended(), cyclic == 1);
        EXPECT_FALSE(inner.IsSuspended());
        if (!cyclic)
            continue;
        // The ticks leave the stopped script out until run time starts again.
        const int32_t counted = p.Get(2);
        p.scripts.Tick();
        p.scripts.Tick();
        EXPECT_EQ(p.Get(0), 1);
        EXPECT_EQ(p.Get(2), counted + 2);
        EXPECT_EQ(p.journal, told);
        p.scripts.ResumeScripts();
        OperatorStop again;
        p.scripts.Tick();
        EXPECT_EQ(p.Get(0), 2);
        EXPECT_EQ(again.Clicks(), 1);
    }
}

// A script waits in its box while a cyclic script that a tick runs meanwhile holds the window: the
// "Przerwij" of that run's box stops that run only, and the waiting script goes on after its box,
// however long it then runs.
TEST(TagProgRun, StopInAWaitingScriptsBoxLeavesItRunning)
{
    ScriptProject p;
    p.now = 1000;
    const int rounds = 100000;
    TagProg& waiting = Add(p, QStringLiteral("okno"),
                           {Statement(22, {Literal(QStringLiteral("Uwaga"))}, {}), Move(rounds, 0),
                            WithCondition(Statement(34, {}, {}), 0, 1, 0), Decrement(0), Increment(1), End()});
    TagProg& endless = Add(p, QStringLiteral("wieczna"), {Statement(34, {}, {}), Increment(2), End()}, 1);
    p.Set(1, 0);
    p.Set(2, 0);
    ScriptedPrompt prompt;
    bool inBox = false;
    prompt.OnPrompt([&](const Prompt::Request&) {
        inBox = true;
        // The operator's box, a window of its own with its own loop, in which a tick comes.
        QDialog box;
        box.setModal(true);
        QTimer::singleShot(100, &box, [&] {
            OperatorStop stop;
            p.scripts.Tick();
            EXPECT_EQ(stop.Clicks(), 1);
            box.accept();
        });
        box.exec();
        return int(Prompt::AnswerOk);
    });
    EXPECT_EQ(waiting.Run(p.Host(), false), 1);
    ASSERT_TRUE(inBox);
    EXPECT_EQ(p.Get(1), rounds);
    EXPECT_GT(p.Get(2), 0);
    EXPECT_TRUE(endless.IsSuspended());
    EXPECT_EQ(p.journal, QStringList{QStringLiteral("Skrypt \"wieczna\" przerwany przez operatora i wstrzymany do ponownego startu Run Time")});
}
