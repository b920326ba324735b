#include "RunTimeRig.h"
#include "UiDrive.h"
#include "app/DocumentElementHost.h"
#include "app/PrintCommands.h"
#include "automation/TagProg.h"
#include "automation/TpProg.h"
#include "comm/ComPorts.h"
#include "comm/ModbusPeer.h"
#include "screens/CVitrel2View.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Edit.h"
#include "screens/ui/KolorEdit.h"

#include <QApplication>
#include <QMouseEvent>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

// The operator at a live screen: a project polling holding registers 100 and 101 of a pymodbus
// slave over a pseudo-terminal pair shows an action area that sets register 100 and an edit field
// on register 101, in a real view shown offscreen. What the operator does there reaches the slave.
class OperatorLive : public ::testing::Test {
protected:
    std::unique_ptr<ModbusPeer> peer = std::make_unique<ModbusPeer>();
    RunTimeRig rig;
    DocumentElementHost host{rig.doc};
    ElementHost* previousHost = nullptr;
    std::unique_ptr<CVitrel2View> view;
    int block = -1;
    int setpoint = -1;
    int entry = -1;
    Tav_Akcja* area = nullptr;
    Tav_Edit* field = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(peer->IsReady()) << peer->Error().toStdString();
        previousHost = ElementHost::SetActive(&host);

        const int channel = rig.Channel(kComOperatorLive);
        peer->MapCom(kComOperatorLive);
        block = rig.Block(channel, BLOK_REJESTR, 100, 2);
        // Once a second (a write is read back at once): a slave of Python polled over and over on a
        // busy machine answers a write too late for its few tries.
        rig.doc.GetBlock(block)->pollPeriod = 1;
        setpoint = rig.Point(block, 100, "zadana");
        entry = rig.Point(block, 101, "pole");
        ASSERT_TRUE(peer->Set("hr", 100, 3));
        ASSERT_TRUE(peer->Set("hr", 101, 4));

        area = new Tav_Akcja;
        area->SetRect(CRect(10, 10, 110, 40));
        area->SetLevel(101);   // no log-in needed
        ElementList actions;
        actions.AddTail(new TagAkcja(setpoint, AKCJA_USTAW, 42, QStringLiteral("Zadana")));
        area->SetActions(&actions);
        field = new Tav_Edit;
        field->SetRect(CRect(10, 60, 110, 90));
        field->SetPoint(entry);
        rig.doc.AddElement(area);
        rig.doc.AddElement(field);

        view = std::make_unique<CVitrel2View>();
        view->resize(300, 200);
        PrintCommands::LinkView(*view, rig.doc);
        rig.doc.SetViewHooks({nullptr, [this](int hint) { view->OnUpdate(hint); }});
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        view->OnModeChanged(1);
        view->show();
        view->activateWindow();
        UiDrive::Pump();
        ASSERT_TRUE(UiDrive::WaitFor([&] { return rig.doc.GetValue(setpoint) == 3 && rig.doc.GetValue(entry) == 4; },
                                    [&] { Cycle(); }));
        Cycle();
    }
    void TearDown() override
    {
        rig.doc.SetViewHooks({});
        view.reset();
        ElementHost::SetActive(previousHost);
    }

    void Cycle()
    {
        rig.doc.Cycle();
        view->UpdateCanvas();
    }
    // The write read back from the slave by the polling, then the slave asked once: asking it
    // over and over would hold up its answers to the program.
    bool SlaveHolds(int reg, int value)
    {
        return rig.WaitForBuffer(block, value, reg - 100) && peer->Get("hr", reg) == value;
    }
};

TEST_F(OperatorLive, AnActionAreaAndAnEditFieldWriteToTheSlave)
{
    // "ustaw = 42": the value, one line in the journal, and the slave's register.
    UiDrive::Click(view.get(), QPoint(50, 25));
    EXPECT_EQ(rig.doc.GetValue(setpoint), 42);
    EXPECT_TRUE(SlaveHolds(100, 42)) << peer->Get("hr", 100);
    const QStringList journal = rig.Journal();
    EXPECT_EQ(journal.filter(QStringLiteral("Ustawiono wartość")),
              QStringList{QStringLiteral("Ustawiono wartość ( Zadana ) zadana = 42")});

    // The edit field: the operator types a value and leaves with Tab.
    ASSERT_NE(field->Control(), nullptr);
    QWidget* editor = field->Control()->Editor();
    ASSERT_NE(editor, nullptr);
    UiDrive::Click(editor, QPoint(5, 5));
    editor->setFocus();
    UiDrive::Pump();
    ASSERT_TRUE(field->HasFocus());
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(editor, &selectAll);
    UiDrive::TypeText(editor, QStringLiteral("321"));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &tab);
    UiDrive::Pump();
    EXPECT_EQ(rig.doc.GetValue(entry), 321);
    EXPECT_TRUE(SlaveHolds(101, 321)) << peer->Get("hr", 101);
    // The area's register keeps the operator's value.
    EXPECT_EQ(peer->Get("hr", 100), 42);
}

// An action area of kind "skrypt " runs the script, whose statement writes the point; the value
// goes on to the slave like any other write.
TEST_F(OperatorLive, AScriptRunFromAnActionAreaReachesTheSlave)
{
    TagProg script;
    script.SetName(QStringLiteral("plus pięć"));
    auto* sum = new TagProgFun;
    sum->SetCode(1);   // "Y = X1 + .. + Xn"
    sum->Inputs()->Clear();
    auto* x1 = new TagFunArg;
    x1->Set(0, setpoint, ARG_PUNKT, QString());
    auto* x2 = new TagFunArg;
    x2->Set(0, 5, ARG_STALA, QString());
    sum->AddInput(x1);
    sum->AddInput(x2);
    sum->Output(0)->Set(0, setpoint, ARG_PUNKT, QString());
    script.AddStatement(sum);
    rig.doc.GetScripts().AddScript(script);

    auto* runner = new Tav_Akcja;
    runner->SetRect(CRect(150, 10, 250, 40));
    runner->SetLevel(101);
    ElementList actions;
    actions.AddTail(new TagAkcja(0, AKCJA_SKRYPT, 0, QStringLiteral("Skrypt")));
    runner->SetActions(&actions);
    rig.doc.AddElement(runner);
    Cycle();
    UiDrive::Pump();

    UiDrive::Click(view.get(), QPoint(200, 25));
    EXPECT_EQ(rig.doc.GetValue(setpoint), 8);
    EXPECT_TRUE(SlaveHolds(100, 8)) << peer->Get("hr", 100);
}
