// The network and connection dialogs driven through their widgets (offscreen).
#include "common/PointPicks.h"
#include "ModemDialogsRig.h"
#include "ScriptedPrompt.h"
#include "UiDrive.h"
#include "comm/ui/XDial.h"
#include "comm/ui/XLink2Dev.h"
#include "comm/ui/XMLink.h"
#include "comm/ui/XMLinks.h"
#include "comm/ui/XModemNet.h"
#include "comm/ui/XSiec.h"
#include "comm/ui/SpinEdit.h"
#include "core/ui/XBaza.h"
#include "platform/DialogCheck.h"
#include "platform/WindowParents.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Runs the dialog modally with the step taken once it is up; the dialog's result.
int RunWith(QDialog& dialog, std::function<void()> step)
{
    // The zero timeout is queued before exec() and fires in the event loop that exec() starts, so
    // the step finds the dialog already shown. The dialog is also the timer's context, so the step
    // is dropped if the dialog dies first. The step has to close the dialog itself, or exec() does
    // not return.
    QTimer::singleShot(0, &dialog, std::move(step));
    return dialog.exec();
}

// Emptying the field first makes the result independent of what the dialog loaded, such as the
// "1500" in the delay field before "0" is tried.
void Retype(QLineEdit* edit, const QString& text)
{
    edit->clear();
    UiDrive::TypeText(edit, text);
}

// The expected refusal is built by the shared message helper, so the tests pin the limits and
// leave the wording to it.
QString RangeText(int min, int max) { return DialogCheck::RangeMessage(min, max); }

// ---- "Konfiguracja sieciowa" ----

TEST(XSiec, EnableRulesFollowTheChecks)
{
    TestNetDocument d;
    // Stored while the TCP/IP flag is still off: the dialog must hide this address, yet leave it
    // in the project.
    d.Net().SetServerAddress(QStringLiteral("10.1.1.1"));
    XSiec dialog;
    dialog.SetDocument(&d);
    RunWith(dialog, [&] {
        EXPECT_FALSE(dialog.TcpIpCheck()->isChecked());
        EXPECT_FALSE(dialog.AddressEdit()->isEnabled());
        EXPECT_TRUE(dialog.AddressEdit()->text().isEmpty());
        EXPECT_FALSE(dialog.LinksButton()->isEnabled());
        EXPECT_FALSE(dialog.ModemParamsButton()->isEnabled());
        // Nothing in the test sets the delay, so this is the value a new project starts with.
        EXPECT_EQ(dialog.DelayEdit()->text(), "1500");

        // The modem check alone opens both buttons; TCP/IP is still off here.
        dialog.ModemCheck()->click();
        EXPECT_TRUE(dialog.LinksButton()->isEnabled());
        EXPECT_TRUE(dialog.ModemParamsButton()->isEnabled());
        dialog.TcpIpCheck()->click();
        EXPECT_TRUE(dialog.AddressEdit()->isEnabled());
        // An address is typed before the check is taken off again, so that the empty field below
        // proves a clearing and not just the initial state.
        Retype(dialog.AddressEdit(), QStringLiteral("192.168.0.5"));
        dialog.TcpIpCheck()->click();
        EXPECT_TRUE(dialog.AddressEdit()->text().isEmpty());
        EXPECT_FALSE(dialog.AddressEdit()->isEnabled());
        dialog.CancelButton()->click();
    });
    // Cancel stores nothing.
    EXPECT_EQ(d.Net().GetServerAddress(), "10.1.1.1");
    // SetServerAddress above went straight to the net object and does not mark the project, so a
    // set flag here could come only from the dialog.
    EXPECT_FALSE(d.doc.IsModified());
}

TEST(XSiec, OkChecksTheDelayAndStoresWithTheModifiedMark)
{
    // Takes the place of the message boxes and keeps their texts. It must exist before the dialog
    // runs, since a refused OK would otherwise stop the step in a real modal box.
    ScriptedPrompt prompts;
    TestNetDocument d;
    XSiec dialog;
    dialog.SetDocument(&d);
    const int result = RunWith(dialog, [&] {
        dialog.TcpIpCheck()->click();
        Retype(dialog.AddressEdit(), QStringLiteral("192.168.0.5"));
        dialog.ArchivesCheck()->click();
        dialog.LossCheck()->click();
        // 0 and 60001 lie just outside the range 1 to 60000, and the third entry is no number at
        // all. Each must leave the dialog open.
        for (const char* bad : { "0", "60001", "dużo" }) {
            Retype(dialog.DelayEdit(), QString::fromUtf8(bad));
            dialog.OkButton()->click();
            EXPECT_TRUE(dialog.isVisible()) << bad;
            // The flags are read from the project, not from the widgets: TCP/IP is already ticked,
            // so a 1 here would mean that OK stored some fields before it had checked the delay.
            int32_t tcpIp = 0, modem = 0;
            d.Net().GetNetFlags(tcpIp, modem);
            EXPECT_EQ(tcpIp, 0) << "nothing stored yet";
        }
        // The upper limit itself is accepted.
        Retype(dialog.DelayEdit(), QStringLiteral("60000"));
        UiDrive::Key(dialog.DelayEdit(), Qt::Key_Return);   // Enter presses OK
    });
    EXPECT_EQ(result, int(QDialog::Accepted));
    // The count is asserted first because the lines below index into the list. It stands for the
    // three refused delays; the text for the one that is no number is not compared.
    ASSERT_EQ(prompts.Texts().size(), 3);
    EXPECT_EQ(prompts.Texts()[0], RangeText(1, 60000));
    EXPECT_EQ(prompts.Texts()[1], RangeText(1, 60000));
    int32_t tcpIp = 0, modem = 0, detection = 0, delay = 0;
    d.Net().GetNetFlags(tcpIp, modem);
    d.Net().GetLossParams(detection, delay);
    EXPECT_EQ(tcpIp, 1);
    EXPECT_EQ(modem, 0);
    EXPECT_EQ(d.Net().GetServerAddress(), "192.168.0.5");
    EXPECT_EQ(d.Net().GetArchiveFromControllers(), 1);
    EXPECT_EQ(detection, 1);
    EXPECT_EQ(delay, 60000);
    EXPECT_TRUE(d.doc.IsModified());

    // OK without a change leaves the project unmodified.
    d.doc.SetModifiedFlag(false);
    // The new dialog loads what the first one stored, so its OK compares equal values.
    XSiec again;
    again.SetDocument(&d);
    EXPECT_EQ(RunWith(again, [&] { again.OkButton()->click(); }), int(QDialog::Accepted));
    EXPECT_FALSE(d.doc.IsModified());
}

TEST(XSiec, LeadsToServerLinksAndModemParameters)
{
    TestNetDocument d;
    // TCP/IP off and modem on: with the modem flag off both buttons would be disabled and the
    // clicks below would open nothing.
    d.Net().SetNetFlags(0, 1);
    // One link of each kind, so that a list showing "Centrala" alone proves the selection by kind.
    d.AddLink(QStringLiteral("Sterownik"), POL_URZADZENIE);
    d.AddLink(QStringLiteral("Centrala"), POL_SERWER);
    XSiec dialog;
    dialog.SetDocument(&d);
    QString caption;
    QStringList lines;
    QString modemCaption;
    // The handlers for the inner dialogs must be in place before the outer dialog runs, because
    // the button clicks open those dialogs modally.
    TestUi ui;
    ui.RunDialog<XMLinks>([&](XMLinks& links) {
        caption = links.windowTitle();
        lines = UiDrive::Lines(links.List());
        links.OkButton()->click();
    });
    ui.RunDialog<XModemNet>([&](XModemNet& params) {
        modemCaption = params.windowTitle();
        params.CancelButton()->click();
    });
    // Each of the first two clicks comes back after the inner dialog was answered, so the captured
    // captions and lines are filled in before Cancel ends the outer one.
    RunWith(dialog, [&] {
        dialog.LinksButton()->click();
        dialog.ModemParamsButton()->click();
        dialog.CancelButton()->click();
    });
    EXPECT_EQ(caption, "Połączenia do serwerów");
    EXPECT_EQ(lines, QStringList { "Centrala" });
    EXPECT_EQ(modemCaption, "Parametry modemu");
}

TEST(XSiec, WithoutADocumentItEndsAtOnce)
{
    XSiec dialog;
    // No step is queued here: exec() has to come back by itself, or the test would hang.
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));
}

// ---- "Parametry modemu" ----

TEST(XModemNet, ComPortMustBeGivenAndTheUnitIsNamed)
{
    ScriptedPrompt prompts;
    XModemNet dialog;
    int32_t tone = 0, com = 0, answer = 0, extra = 0;
    QString init;
    // SetParams takes the COM value -1 as it is; it is OK that refuses it, which the first click
    // below relies on.
    dialog.SetParams(0, -1, QStringLiteral("ATZ"), 1, 2);
    // The unit is a plain label without an accessor, so it is looked for among the dialog's child
    // labels.
    bool unitShown = false;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        unitShown = unitShown || label->text() == "x 100 ms";
    EXPECT_TRUE(unitShown);
    const int result = RunWith(dialog, [&] {
        EXPECT_FALSE(dialog.ToneCheck()->isChecked());
        EXPECT_EQ(dialog.InitEdit()->text(), "ATZ");
        EXPECT_TRUE(dialog.AnswerCheck()->isChecked());
        EXPECT_EQ(dialog.ExtraEdit()->text(), "2");
        dialog.OkButton()->click();   // COM -1
        EXPECT_TRUE(dialog.isVisible());
        // One above the upper limit. With 15 typed next, the COM field passes and the check gets
        // as far as the extra field, where -1 is refused. Three refused clicks thus give three
        // messages, one per click: 1 to 15 twice, then 0 to 600.
        Retype(dialog.ComEdit(), QStringLiteral("16"));
        dialog.OkButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        Retype(dialog.ComEdit(), QStringLiteral("15"));
        Retype(dialog.ExtraEdit(), QStringLiteral("-1"));
        dialog.OkButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        Retype(dialog.ExtraEdit(), QStringLiteral("5"));
        dialog.ToneCheck()->click();
        dialog.OkButton()->click();
    });
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(prompts.Texts(), (QStringList { RangeText(1, 15), RangeText(1, 15), RangeText(0, 600) }));
    // Read after the dialog has closed: the values stay in the dialog object, and it is the caller
    // who moves them into a project.
    dialog.GetParams(tone, com, init, answer, extra);
    EXPECT_EQ(tone, 1);
    EXPECT_EQ(com, 15);
    EXPECT_EQ(init, "ATZ");
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(extra, 5);
}

TEST(XModemNet, CommandStoresAChangeAndKeepsIt)
{
    TestNetDocument d;
    d.Net().SetModemParams(1, 2, QStringLiteral("ATZ"), 0, 0);
    // No change: nothing stored, nothing marked.
    std::optional<int> com;   // typed into the COM field, when given
    TestUi ui;
    // The handler holds com by reference, so one registration serves the whole test: while the
    // optional is empty it just presses OK, and later assignments change what it types.
    ui.RunDialog<XModemNet>([&com](XModemNet& dialog) {
        if (com)
            Retype(dialog.ComEdit(), QString::number(*com));
        dialog.OkButton()->click();
    });
    EXPECT_EQ(XModemNet::EditModemParams(d), 0);
    EXPECT_FALSE(d.doc.IsModified());

    struct Case {
        int runTime;
        bool modified;
        int saves;
    };
    // With runTime 0 a change marks the project and saves nothing. With runTime 1 it is saved at
    // once and the modified mark is clear afterwards.
    for (const Case& c : { Case { 0, true, 0 }, Case { 1, false, 1 } }) {
        SCOPED_TRACE(c.runTime);
        d.runTime = c.runTime;
        // Both traces of the previous pass are reset, so that the expectations count this pass
        // alone.
        d.saves = 0;
        d.doc.SetModifiedFlag(false);
        // The port goes from 2 to 4 and then to 5, so the second pass is a real change as well and
        // not a repeat of the stored value.
        com = 4 + c.runTime;
        EXPECT_EQ(XModemNet::EditModemParams(d), 1);
        // This com hides the optional of the same name until the end of the loop body; it receives
        // the stored port.
        int32_t tone = 0, com = 0, answer = 0, extra = 0;
        QString init;
        d.Net().GetModemParams(tone, com, init, answer, extra);
        EXPECT_EQ(com, 4 + c.runTime);
        EXPECT_EQ(d.doc.IsModified(), c.modified);
        EXPECT_EQ(d.saves, c.saves);
    }
}

// ---- "Połączenia" ----

struct LinkListTest : ::testing::Test {
    TestNetDocument d;
    ScriptedPrompt prompts;
    TestUi links;   // the link dialogs, once EditorAnswers gave them an answer
    // Without a value the handlers are not registered yet; an empty string makes them cancel.
    std::optional<QString> editorName;

    // AddLink hands out ids from the project's counter, so these three get 0, 1 and 2 and the
    // first link made in a test gets 3. The tests rely on this order when they look links up by
    // id.
    void SetUp() override
    {
        d.AddLink(QStringLiteral("Żary"), POL_URZADZENIE);
        d.AddLink(QStringLiteral("Centrala"), POL_SERWER);
        d.AddLink(QStringLiteral("Lublin"), POL_URZADZENIE);
    }
    // The link dialogs answered: OK with the given name (empty: Cancel).
    void EditorAnswers(QString name)
    {
        // The handlers are registered once. Later calls just replace the name, which the handlers
        // read through this when a dialog opens.
        if (!editorName) {
            // One generic lambda serves both dialog classes, as each offers Link(). The name is
            // written into that link directly, past the widgets, and the result is returned as int
            // in both branches so that a single return type is deduced.
            auto answer = [this](auto& dialog) {
                if (editorName->isEmpty())
                    return int(QDialog::Rejected);
                dialog.Link()->SetName(*editorName);
                return int(QDialog::Accepted);
            };
            links.OnDialog<XMLink>(answer);
            links.OnDialog<XLink2Dev>(answer);
        }
        editorName = std::move(name);
    }
};

TEST_F(LinkListTest, EditorListChangesTheProjectAtOnce)
{
    XMLinks dialog;
    dialog.SetDocument(&d);
    EditorAnswers(QStringLiteral("Łódź"));
    const int result = RunWith(dialog, [&] {
        // Without SetServerMode the list holds the device links, so "Centrala" is missing from the
        // lines below.
        EXPECT_EQ(dialog.windowTitle(), "Połączenia do urządzeń");
        EXPECT_FALSE(dialog.ConnectButton()->isEnabled());
        // With true as second argument the helper adds the link id after "#", which lets the test
        // tell a moved line from a new one.
        EXPECT_EQ(UiDrive::Lines(dialog.List(), true), (QStringList { "Lublin#2", "Żary#0" }));
        dialog.NewButton()->click();
        EXPECT_EQ(UiDrive::Lines(dialog.List(), true), (QStringList { "Lublin#2", "Łódź#3", "Żary#0" }));
        // The project counts the hidden server link too: three from SetUp and the new one, while
        // the list shows three lines.
        EXPECT_EQ(d.Net().GetLinks()->Count(), 4);

        // A renamed line moves to its sorted place and keeps its id.
        EditorAnswers(QStringLiteral("Augustów"));
        // Row 2 is "Żary" with id 0. Renamed, it sorts to the top and must still carry id 0.
        UiDrive::DoubleClickRow(dialog.List(), 2);
        EXPECT_EQ(UiDrive::Lines(dialog.List(), true), (QStringList { "Augustów#0", "Lublin#2", "Łódź#3" }));

        // A cancelled new link is not added.
        EditorAnswers(QString());
        dialog.NewButton()->click();
        EXPECT_EQ(dialog.List()->count(), 3);

        // "Usuń" asks; No keeps the link, Yes removes it.
        dialog.List()->setCurrentRow(1);
        // No answer is queued for this question, which here counts as No.
        dialog.DeleteButton()->click();
        EXPECT_EQ(dialog.List()->count(), 3);
        // The answer must be queued before the click, because the question is asked and settled
        // inside it.
        prompts.Queue(Prompt::AnswerYes);
        dialog.DeleteButton()->click();
        EXPECT_EQ(UiDrive::Lines(dialog.List()), (QStringList { "Augustów", "Łódź" }));
        dialog.OkButton()->click();
    });
    // The list ends as cancelled, so that only "Połącz" dials.
    EXPECT_EQ(result, int(QDialog::Rejected));
    EXPECT_EQ(prompts.Texts(), (QStringList { "Usunąć wskazane połączenie ?", "Usunąć wskazane połączenie ?" }));
    EXPECT_EQ(d.Net().FindLink(2), nullptr);
    // Three from SetUp, plus "Łódź", minus "Lublin".
    EXPECT_EQ(d.Net().GetLinks()->Count(), 3);
    // The cancelled new link used up no id: the counter moved from 3 to 4 for "Łódź" alone, and
    // deleting does not move it back.
    EXPECT_EQ(d.Net().GetNextLinkId(), 4);
    EXPECT_TRUE(d.doc.IsModified());
    // In this mode the change is left to the modified mark; the Save command is not called.
    EXPECT_EQ(d.saves, 0);
}

TEST_F(LinkListTest, RunTimeListSavesAndConnects)
{
    d.runTime = 1;
    EditorAnswers(QStringLiteral("Nowe"));
    // The same dialog object runs three times below, so its record of changes and its chosen link
    // must start afresh with each run. The save count shows it: 0, 1, then 2.
    XMLinks list;
    list.SetDocument(&d);
    // "Połącz" without a selected line: cancelled, nothing chosen.
    EXPECT_EQ(RunWith(list, [&] {
                  EXPECT_TRUE(list.ConnectButton()->isEnabled());
                  list.List()->clearSelection();
                  list.ConnectButton()->click();
              }),
              int(QDialog::Rejected));
    EXPECT_EQ(list.GetChosenLink(), nullptr);
    EXPECT_EQ(d.saves, 0);

    // A link added, then "Połącz" on "Żary": the change is saved and the link chosen.
    EXPECT_EQ(RunWith(list, [&] {
                  list.NewButton()->click();
                  // The row is found by its text because the added "Nowe" sorts before "Żary" and
                  // pushes it from row 1 to row 2.
                  list.List()->setCurrentRow(UiDrive::Lines(list.List()).indexOf("Żary"));
                  list.ConnectButton()->click();
              }),
              int(QDialog::Accepted));
    ASSERT_NE(list.GetChosenLink(), nullptr);
    EXPECT_EQ(list.GetChosenLink()->GetName(), "Żary");
    EXPECT_EQ(d.saves, 1);

    // Escape after a change keeps it too.
    EXPECT_EQ(RunWith(list, [&] {
                  list.NewButton()->click();
                  UiDrive::Key(list.List(), Qt::Key_Escape);
              }),
              int(QDialog::Rejected));
    // The result is Rejected, yet the added link is saved: in run time the result tells whether to
    // dial, not whether to keep the changes.
    EXPECT_EQ(d.saves, 2);
}

TEST_F(LinkListTest, NewLinkThroughTheRealDialogs)
{
    XMLinks devices;
    devices.SetDocument(&d);
    // The link dialogs opened from the lists are the real ones, run as the program runs them.
    TestUi editors;
    // Counts the editors that were opened. Without it, the expectations inside the handlers would
    // go unnoticed if no editor came up.
    int edited = 0;
    editors.RunDialog<XLink2Dev>([&edited](XLink2Dev& edit) {
        ++edited;
        EXPECT_EQ(edit.windowTitle(), "Właściwości połączenia");
        EXPECT_EQ(edit.NameEdit()->text(), "Nowe połączenie");
        EXPECT_FALSE(edit.VariableAddressCheck()->isChecked());
        Retype(edit.NameEdit(), QStringLiteral("Hydrofornia"));
        Retype(edit.PhoneEdit(), QStringLiteral("0123"));
        edit.VariableAddressCheck()->click();
        edit.OkButton()->click();
    });
    // Both handlers are registered in advance; the kind of list decides which editor opens. The
    // device list must leave this one alone, as the count of 1 below shows.
    editors.RunDialog<XMLink>([&edited](XMLink& edit) {
        ++edited;
        EXPECT_EQ(edit.windowTitle(), "Własności Połączenia");
        // The date comes from the test document's fixed clock, so the test does not depend on the
        // day it runs.
        EXPECT_EQ(edit.YearEdit()->text(), "2024");
        EXPECT_EQ(edit.MonthEdit()->text(), "5");
        EXPECT_EQ(edit.DayEdit()->text(), "17");
        edit.OkButton()->click();
    });
    RunWith(devices, [&] {
        devices.NewButton()->click();
        devices.OkButton()->click();
    });
    EXPECT_EQ(edited, 1);
    // Ids 0 to 2 were given out in SetUp, so the link just made is 3 and the server link made
    // later is 4.
    Tav_Link* made = d.Net().FindLink(3);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetName(), "Hydrofornia");
    EXPECT_EQ(made->GetPhone(), "0123");
    EXPECT_EQ(made->GetKind(), POL_URZADZENIE);
    // GetOptions fills three numbers whose meaning depends on the kind of link: for a device these
    // flags, for a server the year, month and day, as further down.
    int32_t variable = 0, noInit = 0, leased = 0;
    made->GetOptions(variable, noInit, leased);
    EXPECT_EQ(variable, 1);
    EXPECT_EQ(noInit, 0);
    EXPECT_EQ(leased, 0);

    // A server link created in the list shows today's date and stores it.
    XMLinks servers;
    servers.SetDocument(&d);
    // Must come before the dialog runs; it turns the list, and the kind of a new link, from
    // devices to servers.
    servers.SetServerMode();
    RunWith(servers, [&] {
        servers.NewButton()->click();
        servers.OkButton()->click();
    });
    EXPECT_EQ(edited, 2);
    Tav_Link* server = d.Net().FindLink(4);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->GetKind(), POL_SERWER);
    int32_t year = 0, month = 0, day = 0;
    server->GetOptions(year, month, day);
    // The date is packed into one number so that a single comparison covers it: 2024 * 10000 + 5 *
    // 100 + 17.
    EXPECT_EQ(year * 10000 + month * 100 + day, 20240517);
}

TEST(XLink2Dev, CancelLeavesTheLinkAndNothingOpensWithoutOne)
{
    TestNetDocument d;
    Tav_Link* link = d.AddLink(QStringLiteral("Stacja"), POL_URZADZENIE);
    // With the three flags set, the click that clears "leased" below would show in the link if
    // Escape let it through.
    link->SetOptions(1, 1, 1);
    XLink2Dev dialog;
    dialog.SetDocument(&d);
    EXPECT_EQ(dialog.exec(), int(QDialog::Rejected));   // no link
    dialog.SetLink(link);
    RunWith(dialog, [&] {
        EXPECT_TRUE(dialog.VariableAddressCheck()->isChecked());
        EXPECT_TRUE(dialog.NoInitCheck()->isChecked());
        EXPECT_TRUE(dialog.LeasedCheck()->isChecked());
        // Two kinds of change, a typed name and a check, are made before Escape; neither may reach
        // the link.
        Retype(dialog.NameEdit(), QStringLiteral("Inna"));
        dialog.LeasedCheck()->click();
        UiDrive::Key(dialog.NameEdit(), Qt::Key_Escape);
    });
    EXPECT_EQ(link->GetName(), "Stacja");
    EXPECT_EQ(link->IsLeasedLine(), 1);
}

TEST(XMLink, ChecksTheDateAndPicksTheStatusPoint)
{
    ScriptedPrompt prompts;
    TestNetDocument d;
    PktRec p;
    p.name = QStringLiteral("stan_serwera");
    p.block = -1;
    const int point = d.doc.AddPoint(p, 1);
    Tav_Link* link = d.AddLink(QStringLiteral("Centrala"), POL_SERWER);
    link->SetOptions(2023, 2, 28);
    std::vector<Adres> offered;
    // One answer per click on the status button, used up from the front: the point first, then -1
    // for a cancelled choice. A further click would read from an empty vector.
    std::vector<Adres> answers { point, -1 };
    // Kept in an optional so that the replacement for the point picker can be taken away by
    // reset() as soon as the dialog is done. It is declared after the vectors its lambda refers to
    // and so goes before them.
    std::optional<PointPicks> picker;
    picker.emplace([&](Adres preselected) {
        offered.push_back(preselected);
        const Adres a = answers.front();
        answers.erase(answers.begin());
        return a;
    });
    XMLink dialog;
    dialog.SetDocument(&d);
    dialog.SetLink(link);
    const int result = RunWith(dialog, [&] {
        EXPECT_EQ(dialog.YearEdit()->text(), "2023");
        EXPECT_TRUE(dialog.StatusEdit()->text().isEmpty());
        EXPECT_FALSE(dialog.StatusEdit()->isEnabled());
        dialog.StatusButton()->click();
        EXPECT_EQ(dialog.StatusEdit()->text(), "stan_serwera");
        dialog.StatusButton()->click();   // cancelled: stays
        EXPECT_EQ(dialog.StatusEdit()->text(), "stan_serwera");

        // The arrows step within the range; typed values are checked on OK.
        dialog.MonthSpin()->Step(-1);
        EXPECT_EQ(dialog.MonthEdit()->text(), "1");
        dialog.MonthSpin()->Step(-1);
        EXPECT_EQ(dialog.MonthEdit()->text(), "1");
        // The first OK fails on day 32. The second has a good day but the year 1999, below the
        // range 2000 to 3000, which gives the second message.
        Retype(dialog.DayEdit(), QStringLiteral("32"));
        dialog.OkButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        Retype(dialog.DayEdit(), QStringLiteral("31"));
        Retype(dialog.YearEdit(), QStringLiteral("1999"));
        dialog.OkButton()->click();
        EXPECT_TRUE(dialog.isVisible());
        // The day field holds a valid 31 by now, but the link must still have 28: fields are
        // stored together, once none of them is refused.
        int32_t year = 0, month = 0, day = 0;
        link->GetOptions(year, month, day);
        EXPECT_EQ(day, 28) << "nothing stored while a field is refused";
        Retype(dialog.YearEdit(), QStringLiteral("2025"));
        dialog.ReportsCheck()->click();
        dialog.OkButton()->click();
    });
    picker.reset();
    EXPECT_EQ(result, int(QDialog::Accepted));
    EXPECT_EQ(prompts.Texts(), (QStringList { RangeText(1, 31), RangeText(2000, 3000) }));
    // The first choice starts from no point, the second from the point just picked, although the
    // link itself is not changed until OK.
    EXPECT_EQ(offered, (std::vector<Adres> { -1, point }));
    int32_t year = 0, month = 0, day = 0;
    link->GetOptions(year, month, day);
    // The month was not typed; it is the 1 that the arrows left, giving 2025-01-31.
    EXPECT_EQ(year * 10000 + month * 100 + day, 20250131);
    EXPECT_EQ(link->GetStatusPoint(), point);
    int32_t alarms = 0, archives = 0, reports = 0, control = 0;
    link->GetServerOptions(alarms, archives, reports, control);
    // One click turned the reports off, so a new link has them on; the alarms were not touched and
    // stay at 1.
    EXPECT_EQ(reports, 0);
    EXPECT_EQ(alarms, 1);
}

// ---- The dial window ----

TEST(XDial, ProgressAddressAndItsEnd)
{
    // Made with new and not deleted here, because the window deletes itself after its end.
    auto* window = new XDial;
    window->show();
    EXPECT_EQ(window->windowTitle(), "Połączenie z urządzeniem");
    EXPECT_FALSE(window->Progress()->isVisible());
    window->SetProgress(100, 40);
    EXPECT_TRUE(window->Progress()->isVisible());
    EXPECT_EQ(window->Progress()->value(), 40);
    // A maximum of 0 hides the bar. A full one, 100 of 100 below, stays visible.
    window->SetProgress(0, 0);
    EXPECT_FALSE(window->Progress()->isVisible());
    window->SetProgress(100, 100);
    EXPECT_TRUE(window->Progress()->isVisible());

    // The address is shown either way; the first argument decides whether the button may change
    // it. The field itself stays disabled.
    window->SetAddress(0, 12);
    EXPECT_EQ(window->AddressEdit()->text(), "12");
    EXPECT_FALSE(window->AddressButton()->isEnabled());
    EXPECT_FALSE(window->AddressEdit()->isEnabled());
    window->SetAddress(1, 12);
    EXPECT_TRUE(window->AddressButton()->isEnabled());

    std::vector<int> changed;
    int closed = 0;
    QObject::connect(window, &XDial::AddressChanged, [&](int address) { changed.push_back(address); });
    QObject::connect(window, &XDial::Closed, [&] { ++closed; });
    int offered = 0;
    // In an optional so that the handler for the address dialog is removed right after the one
    // click that needs it.
    std::optional<TestUi> prompt;
    prompt.emplace().OnDialog<XDialAddress>([&](XDialAddress& dialog) {
        offered = dialog.AddressEdit()->text().toInt();
        dialog.AddressEdit()->setText(QStringLiteral("17"));
        // accept() is called on the dialog itself, so its own check of the address applies, and
        // result() passes on what it decided.
        dialog.accept();
        return dialog.result();
    });
    window->AddressButton()->click();
    prompt.reset();
    EXPECT_EQ(offered, 12);
    EXPECT_EQ(window->AddressEdit()->text(), "17");
    EXPECT_EQ(changed, std::vector<int> { 17 });

    // Turns null when the window is deleted. Close() may still be called after the abort because
    // the deletion waits for the event loop, which Pump() runs.
    QPointer<XDial> alive(window);
    window->AbortButton()->click();
    window->Close();   // told once only
    EXPECT_EQ(closed, 1);
    UiDrive::Pump();
    EXPECT_TRUE(alive.isNull());
}

// The call ends (the window deletes itself) while a box or the address dialog stands over the dial
// window: the box stays up for the operator and nothing it stood on is touched after it.
TEST(XDial, ItsEndTakesNoBoxAlong)
{
    for (const bool addressDialog : {true, false}) {
        SCOPED_TRACE(addressDialog ? "address dialog" : "message box");
        // A new main window for each pass; it is registered as the parent for boxes and taken back
        // at the end of the pass, before it is destroyed.
        QWidget main;
        WindowParents::SetMain(&main);
        main.show();
        auto* window = new XDial(&main);
        window->show();
        window->activateWindow();
        window->SetAddress(1, 12);
        QPointer<XDial> alive(window);
        int changed = 0;
        QObject::connect(window, &XDial::AddressChanged, [&] { ++changed; });
        // Over the dial window: the call ends, then the operator answers.
        bool endedUnder = false;
        // The click or ShowBox below blocks in a nested event loop, so the rest is driven by a
        // timer. The first tick that finds a modal window ends the call; a later one, once the
        // dial window is gone, gives the answer.
        QTimer steps;
        QObject::connect(&steps, &QTimer::timeout, [&] {
            QWidget* up = QApplication::activeModalWidget();
            if (!up)
                return;
            if (alive) {
                alive->Close();
                return;
            }
            // Reached only when the dial window is deleted and a modal window is still up, which
            // is the point of the test.
            endedUnder = true;
            if (auto* dialog = qobject_cast<XDialAddress*>(up)) {
                dialog->AddressEdit()->setText(QStringLiteral("17"));
                dialog->accept();
            } else if (auto* box = qobject_cast<QMessageBox*>(up)) {
                box->button(QMessageBox::Ok)->click();
            }
        });
        steps.start(20);
        if (addressDialog)
            window->AddressButton()->click();
        else
            Prompt::ShowBox({QStringLiteral("Pompa stoi"), QStringLiteral("Vitrel2"), Prompt::Ok, nullptr});
        // The dial window is gone by now, so from here on its raw pointer must not be used; alive
        // tells its state.
        steps.stop();
        UiDrive::Pump();
        EXPECT_TRUE(endedUnder);
        EXPECT_TRUE(alive.isNull());
        // The address 17 was accepted after the window had gone, so no change may be reported.
        EXPECT_EQ(changed, 0);
        WindowParents::SetMain(nullptr);
    }
}

TEST(XDial, DefaultAddressPromptKeepsToOneTo240)
{
    ScriptedPrompt prompts;
    int address = 5;
    TestUi ui;
    ui.RunDialog<XDialAddress>([](XDialAddress& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Adres sterownika");
        QLineEdit* edit = dialog.AddressEdit();
        EXPECT_EQ(edit->text(), "5");
        EXPECT_EQ(edit->maxLength(), 10);
        // 0, 241 and "x" are refused with a message and leave the dialog open for the next try.
        // 240 is the upper limit and closes it, so it has to come last.
        for (const char* typed : { "0", "241", "x", "240" }) {
            Retype(edit, QString::fromLatin1(typed));
            UiDrive::Key(edit, Qt::Key_Return);
        }
    });
    // The address goes in as the proposal, 5, and comes back as the accepted value.
    EXPECT_TRUE(XDial::AskAddress(nullptr, address));
    EXPECT_EQ(address, 240);
    EXPECT_EQ(prompts.Texts(), QStringList(3, QStringLiteral("Adres sterownika w zakresie 1 - 240")));
}

}   // namespace
