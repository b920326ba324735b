#include "RunTimeRig.h"
#include "app/DocumentElementHost.h"
#include "app/TpTekstPkt.h"
#include "automation/TagProg.h"
#include "automation/TpProg.h"
#include "screens/Tav_Anim.h"
#include <gtest/gtest.h>

namespace {

TagFunArg* Arg(int kind, int32_t value)
{
    auto* a = new TagFunArg;
    a->Set(0, value, kind, QString());
    return a;
}

// "#while (P>0)", "Y = A - B" with P - 1 into P, "#end".
TagProg CountDown(Adres p)
{
    TagProg script;
    script.SetName(QStringLiteral("odliczanie"));
    auto* loop = new TagProgFun;
    loop->SetCode(34);
    loop->SetCondition(p, 1, 0, 0, 0, 0);
    auto* minus = new TagProgFun;
    minus->SetCode(2);
    minus->Inputs()->Clear();
    minus->Outputs()->Clear();
    minus->AddInput(Arg(ARG_PUNKT, p));
    minus->AddInput(Arg(ARG_STALA, 1));
    minus->AddOutput(Arg(ARG_PUNKT, p));
    auto* end = new TagProgFun;
    end->SetCode(35);
    script.AddStatement(loop);
    script.AddStatement(minus);
    script.AddStatement(end);
    return script;
}

}   // namespace

// An action runs the script through the document: with P = 3 the loop ends with P = 0.
TEST(ScriptsRunTime, ActionRunsTheLoopExample)
{
    RunTimeRig rig;
    const int p = rig.Point(-1, 0, "P");
    rig.doc.GetScripts().AddScript(CountDown(p));
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    ASSERT_EQ(rig.doc.SetValue(p, 3), 1);
    DocumentElementHost host(rig.doc);
    host.RunScript(0);
    EXPECT_EQ(rig.doc.GetValue(p), 0);
    EXPECT_EQ(host.ScriptName(0), QStringLiteral("odliczanie"));
}

// An internal point and a text point of two lines survive a run-time stop and start, and a
// restart of the program (a new document on the same project folder).
TEST(ScriptsRunTime, RetainedValuesSurviveStopStartAndRestart)
{
    QTemporaryDir project;
    const QString path = project.filePath(QStringLiteral("Projekt.v2p"));
    const QString twoLines = QStringLiteral("pompa 1\r\nstoi");
    {
        RunTimeRig rig;
        const int p = rig.Point(-1, 0, "licznik");
        const int slot = rig.doc.GetTextPoints().Add();
        rig.doc.GetScripts().Load(path);
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        ASSERT_EQ(rig.doc.SetValue(p, 42), 1);
        ASSERT_EQ(rig.doc.SetValueText(ADR_TEKST + slot, twoLines), 1);
        rig.doc.StopRunTime();
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        EXPECT_EQ(rig.doc.GetValue(p), 42);
        EXPECT_EQ(rig.doc.GetTextPoints().GetValue(ADR_TEKST + slot), twoLines);
        rig.doc.StopRunTime();
    }
    RunTimeRig restarted;
    const int p = restarted.Point(-1, 0, "licznik");
    const int slot = restarted.doc.GetTextPoints().Add();
    restarted.doc.GetScripts().Load(path);
    ASSERT_EQ(restarted.doc.StartRunTime(), 1);
    EXPECT_EQ(restarted.doc.GetValue(p), 42);
    EXPECT_EQ(restarted.doc.GetTextPoints().GetValue(ADR_TEKST + slot), twoLines);
}

// "Plansza" run by a cyclic script: the screen is refreshed completely at once and again on the
// fifth periodic refresh after it; the ticks between refresh with hint 2.
TEST(ScriptsRunTime, ScreenChangeMakesTheFifthRefreshAComplete)
{
    RunTimeRig rig;
    const int once = rig.Point(-1, 0, "raz");
    TagProg script;
    script.SetName(QStringLiteral("plansza"));
    script.SetParams(1, 0);
    auto* screen = new TagProgFun;
    screen->SetCode(7);
    screen->Inputs()->Clear();
    screen->AddInput(Arg(ARG_STALA, 0));
    // Only while "raz" is 1, which the next statement clears.
    screen->SetCondition(once, POR_ROWNY, 0, 0, 1, 0);
    auto* clear = new TagProgFun;
    clear->SetCode(63);
    clear->Inputs()->Clear();
    clear->Outputs()->Clear();
    clear->AddInput(Arg(ARG_STALA, 0));
    clear->AddOutput(Arg(ARG_PUNKT, once));
    script.AddStatement(screen);
    script.AddStatement(clear);
    rig.doc.GetScripts().AddScript(script);
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    rig.doc.Cycle();
    ASSERT_EQ(rig.doc.SetValue(once, 1), 1);
    // The periodic refresh is the last thing a tick shows.
    QList<int> periodic;
    for (int i = 0; i < 7; ++i) {
        rig.log.clear();
        rig.doc.Cycle();
        QString last;
        for (const QString& line : rig.log)
            if (line.startsWith(QStringLiteral("views ")))
                last = line;
        periodic << last.mid(6).toInt();
    }
    EXPECT_EQ(periodic, (QList<int>{2, 2, 2, 2, 5, 2, 2}));
    EXPECT_EQ(rig.doc.GetValue(once), 0);
}
