#include "RunTimeRig.h"
#include "app/DocumentElementHost.h"
#include "app/TpTekstPkt.h"
#include "automation/TagProg.h"
#include "automation/TpProg.h"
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
