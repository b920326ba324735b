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

// Texts stored up to the bound that "punkty.war" keeps, whatever their line breaks, are all there
// after a stop and start: a bare line feed is read back as CR LF and counts so when it is stored.
// One character more is refused where it is stored, not lost at the next start.
TEST(ScriptsRunTime, TextsStoredToTheRetainedBoundReadBackWholeWhateverTheirLineBreaks)
{
    const struct {
        const char* name;
        QString lineEnd;
        int counts;        // what the line end takes of the bound
        QString readBack;  // what it is after the start
    } cases[] = {
        {"LF", QStringLiteral("\n"), 2, QStringLiteral("\r\n")},
        {"CR LF", QStringLiteral("\r\n"), 2, QStringLiteral("\r\n")},
        {"LF CR", QStringLiteral("\n\r"), 3, QStringLiteral("\r\n\r")},
        {"LF CR LF", QStringLiteral("\n\r\n"), 4, QStringLiteral("\r\n\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunTimeRig rig;
        int at[3];
        for (int& slot : at)
            slot = rig.doc.GetTextPoints().Add();
        rig.doc.GetScripts().Load(rig.dir.filePath(QStringLiteral("p.v2p")));
        ASSERT_EQ(rig.doc.StartRunTime(), 1);

        // Lines of 60 characters to the last character of the bound, with "przed" and "po".
        const QString first = QStringLiteral("przed");
        const QString last = QStringLiteral("po");
        const QString line(60, QLatin1Char('w'));
        qsizetype room = TpProg::kMaxTextBytes - first.size() - last.size();
        QString stored, readBack;
        for (; room > line.size() + c.counts; room -= line.size() + c.counts) {
            stored += line + c.lineEnd;
            readBack += line + c.readBack;
        }
        stored += QString(room, QLatin1Char('k'));
        readBack += QString(room, QLatin1Char('k'));
        const QString texts[] = {first, stored, last};
        for (int i = 0; i < 3; ++i)
            rig.doc.SetValueText(ADR_TEKST + at[i], texts[i]);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(rig.doc.GetTextPoints().GetValue(ADR_TEKST + at[i]), texts[i]) << i;
        rig.doc.SetValueText(ADR_TEKST + at[2], last + QLatin1Char('!'));
        EXPECT_EQ(rig.doc.GetTextPoints().GetValue(ADR_TEKST + at[2]), last);

        rig.doc.StopRunTime();
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        EXPECT_EQ(rig.doc.GetTextPoints().GetValue(ADR_TEKST + at[0]), first);
        EXPECT_EQ(rig.doc.GetTextPoints().GetValue(ADR_TEKST + at[1]), readBack);
        EXPECT_EQ(rig.doc.GetTextPoints().GetValue(ADR_TEKST + at[2]), last);
        EXPECT_FALSE(QFile::exists(rig.dir.filePath(QStringLiteral("PROGRAMY/punkty.war.uszk"))));
        EXPECT_EQ(rig.Journal().filter(QStringLiteral("Plik wartości")), QStringList());
    }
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
