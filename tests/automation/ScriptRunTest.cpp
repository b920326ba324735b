#include "DatabaseTestProject.h"
#include "ScriptTestProject.h"
#include "ScriptedPrompt.h"
#include "automation/ScriptBudget.h"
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

// An endless loop stops after the step limit with a journal line, and the script may run again.
TEST(TagProgRun, StepLimitEndsAnEndlessLoop)
{
    // Steps alone: a sanitizer's build may take longer than the working time for a million.
    ScriptBudget::LimitsScope limits({TagProg::kMaxSteps, std::chrono::hours(1)});
    ScriptProject p;
    TagProg& script = Add(p, QStringLiteral("wieczna"), {Statement(34, {}, {}), Increment(0), End()});
    p.Set(0, 0);
    EXPECT_EQ(script.Run(p.Host(), false), 0);
    EXPECT_FALSE(script.IsRunning());
    EXPECT_EQ(p.journal, QStringList{QStringLiteral("Skrypt \"wieczna\" przerwany po 1000000 krokach")});
    // A round is four steps: the "#while", the body, the "#end" and the "#while" found again.
    EXPECT_EQ(p.Get(0), TagProg::kMaxSteps / 4);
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

// A run and the runs it starts through "Uruchom skrypt" share one budget: a loop that runs a
// looping script ends with the budget, told once, by the run that found it spent; the next run has
// a budget of its own.
TEST(TagProgRun, RunsStartedByAStatementShareItsBudget)
{
    ScriptBudget::LimitsScope limits({1000, std::chrono::hours(1)});
    ScriptProject p;
    TagProg& outer = Add(p, QStringLiteral("zewnętrzna"),
                         {Statement(34, {}, {}), Increment(0), Statement(25, {Const(1)}, {}), End()});
    TagProg& inner = Add(p, QStringLiteral("wewnętrzna"), {Statement(34, {}, {}), Increment(1), End()});
    p.Set(0, 0);
    p.Set(1, 0);
    EXPECT_EQ(outer.Run(p.Host(), false), 0);
    EXPECT_FALSE(outer.IsRunning());
    EXPECT_FALSE(inner.IsRunning());
    EXPECT_EQ(p.Get(0), 1);
    // The first "#while" of each script is a step; a round of the inner loop is four.
    EXPECT_LE(p.Get(1), 1000 / 4);
    EXPECT_GE(p.Get(1), 1000 / 4 - 2);
    const QStringList told = {QStringLiteral("Skrypt \"wewnętrzna\" przerwany po 1000 krokach")};
    EXPECT_EQ(p.journal, told);
    outer.Run(p.Host(), false);
    EXPECT_EQ(p.journal, told + told);
    EXPECT_EQ(p.Get(0), 2);
}

// A loop of cheap steps that works past the working time ends there, told once.
TEST(TagProgRun, WorkingTimeEndsARun)
{
    ScriptBudget::LimitsScope limits({1L << 40, std::chrono::milliseconds(30)});
    ScriptProject p;
    TagProg& script = Add(p, QStringLiteral("wieczna"), {Statement(34, {}, {}), Increment(0), End()});
    p.Set(0, 0);
    EXPECT_EQ(script.Run(p.Host(), false), 0);
    EXPECT_GT(p.Get(0), 0);
    EXPECT_EQ(p.journal, QStringList{QStringLiteral("Skrypt \"wieczna\" przerwany po 30 ms pracy")});
}

// The time a script waits in its box is not its work, nor are the runs of the ticks that come in
// the box's loop: those have budgets of their own, and one that works too long ends alone.
TEST(TagProgRun, WaitingInABoxIsNotWork)
{
    ScriptBudget::LimitsScope limits({1L << 40, std::chrono::milliseconds(100)});
    ScriptProject p;
    TagProg& waiting = Add(p, QStringLiteral("okno"),
                           {Statement(22, {Literal(QStringLiteral("Uwaga"))}, {}), Increment(0)}, 1, 0);
    TagProg& endless = Add(p, QStringLiteral("wieczna"), {Statement(34, {}, {}), Increment(1), End()}, 1, 0);
    p.Set(0, 0);
    p.Set(1, 0);
    ScriptedPrompt prompt;
    bool inBox = false;
    prompt.OnPrompt([&](const Prompt::Request&) {
        inBox = true;
        // The operator reads for a while; a tick comes meanwhile.
        QEventLoop wait;
        QTimer::singleShot(150, &wait, &QEventLoop::quit);
        wait.exec();
        p.scripts.Tick();
        QTimer::singleShot(150, &wait, &QEventLoop::quit);
        wait.exec();
        return int(Prompt::AnswerOk);
    });
    waiting.Run(p.Host(), true);
    ASSERT_TRUE(inBox);
    EXPECT_EQ(p.Get(0), 1);
    EXPECT_FALSE(endless.IsRunning());
    EXPECT_EQ(p.journal, QStringList{QStringLiteral("Skrypt \"wieczna\" przerwany po 100 ms pracy")});
}
