/*
 * Sends menu commands through a real frame and checks when they are enabled, which dialog they
 * open and what they leave in the document. The fixture's document and frame are shared by the
 * helpers and the test body, and are built anew for each test. Dialogs run inside OnCommand, so
 * the handler, queued answer or timer that will close one has to be in place before the command is
 * sent. Values noted by those handlers are compared after OnCommand returns.
 */
#include "app/CMainFrame.h"
#include "app/CVitrel2Doc.h"
#include "app/DialogCommands.h"
#include "app/MenuIds.h"
#include "app/Tav_Login.h"
#include "app/TpDefault.h"
#include "app/TpLogIn.h"
#include "app/XDefaultChoosers.h"
#include "app/ui/XLogIn.h"
#include "history/TpArchiw.h"
#include "history/ui/XRtArch.h"
#include "ColourPicks.h"
#include "screens/ui/XPen.h"
#include "common/RunTimeWindowAnswers.h"
#include "common/ScriptedPrompt.h"
#include "core/ui/XLista.h"
#include "TestUi.h"
#include "automation/TagProg.h"
#include "automation/TpProg.h"
#include "automation/ui/XProgList.h"
#include "history/Tav_Raport.h"
#include "history/TpRaporty.h"
#include "history/ui/XRapLstEd.h"
#include "history/ui/XRapRT.h"
#include <QListWidget>
#include <QPushButton>
#include "platform/Cp1250.h"
#include "platform/DcTypes.h"
#include <QApplication>
#include <QDirIterator>
#include <QTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Cmd;

namespace {

// A project saved in a scratch folder (so the operator journal has a place), a frame with the
// editor's menus and the dialog commands as start-up registers them.
struct DialogCommandsTest : ::testing::Test {
    RunTimeWindowAnswers windows;
    QTemporaryDir dir;
    CVitrel2Doc doc;
    std::unique_ptr<CMainFrame> frame;
    int titleUpdates = 0;

    void SetUp() override
    {
        ASSERT_EQ(doc.OnNewDocument(), 1);
        ASSERT_EQ(doc.DoSave(dir.filePath("Zaklad.v2p")), 1);
        // The frame is built only after the project has been saved and opened again, so the
        // commands work on a document that has a path.
        ASSERT_EQ(doc.OnOpenDocument(dir.filePath("Zaklad.v2p")), 1);
        frame = std::make_unique<CMainFrame>(&doc);
        DialogCommands::Register(*frame, doc, [this] { ++titleUpdates; });
    }
    void TearDown() override
    {
        // The frame was given a pointer to doc, so it is destroyed here while doc is still alive.
        frame.reset();
    }

    // A failed ASSERT_TRUE in this helper leaves the helper only; the calling test records the
    // failure and runs on.
    void AddOperator(const QString& name, const QString& password, int level)
    {
        auto* user = new Tav_Login;
        // Set takes the password before the name, the same order as Login; both are strings, so
        // swapping them would still compile.
        user->Set(password, name, level);
        ASSERT_TRUE(doc.GetLogIn().AddUser(user));
    }

    // Every line the journal holds, without the time stamps.
    QStringList JournalLines() const
    {
        QStringList lines;
        // The search goes through the subfolders, so the test need not know where below the
        // project the journal is kept.
        QDirIterator it(dir.path(), { QStringLiteral("dziennik.txt") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // A line counts only if it holds the five-character separator; the text after it is
            // kept, hence at + 5. With the separator at index 8 the text starts at 13. Trimming
            // also drops a carriage return left by the split on the newline.
            for (const QByteArray& raw : file.readAll().split('\n'))
                if (const int at = raw.indexOf("   - "); at >= 0)
                    lines << Cp1250::Decode(raw.mid(at + 5)).trimmed();
        }
        return lines;
    }
};

TEST_F(DialogCommandsTest, AccessCommandsFollowAccessControlAndWhoIsLoggedIn)
{
    TpLogIn& users = doc.GetLogIn();
    AddOperator("jan", "tajne", 3);
    // Start with nobody logged in, so that the next two checks depend on access control being off.
    users.Logout(1);
    EXPECT_FALSE(frame->IsCommandEnabled(ID_ACCESS_OPEN)) << "access control off";
    EXPECT_FALSE(frame->IsCommandEnabled(ID_ACCESS_CLOSE)) << "access control off";

    ASSERT_TRUE(users.SetAccessControl(1));
    EXPECT_TRUE(frame->IsCommandEnabled(ID_ACCESS_OPEN));
    EXPECT_FALSE(frame->IsCommandEnabled(ID_ACCESS_CLOSE));
    ASSERT_TRUE(users.Login("tajne", "jan"));
    EXPECT_FALSE(frame->IsCommandEnabled(ID_ACCESS_OPEN));
    EXPECT_TRUE(frame->IsCommandEnabled(ID_ACCESS_CLOSE));
}

TEST_F(DialogCommandsTest, OpeningAndClosingAccessIsJournalled)
{
    TpLogIn& users = doc.GetLogIn();
    AddOperator("jan", "tajne", 3);
    users.SetJournalOn(1);
    // The journal is already on at this point, and the exact comparison at the end has room for
    // two lines only, so this logout must not add one.
    users.Logout(1);
    ASSERT_TRUE(users.SetAccessControl(1));

    int logins = 0;
    TestUi login;
    // The handler stands in for the operator: it logs in on the section directly and returns 1 for
    // success or 2 for failure as the dialog's result.
    login.OnDialog<XLogIn>([&](XLogIn&) {
        ++logins;
        return users.Login("tajne", "jan") ? 1 : 2;
    });
    EXPECT_TRUE(frame->OnCommand(ID_ACCESS_OPEN));
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(users.GetCurrentUser(), "jan");

    ScriptedPrompt prompt;
    // The answer is queued before the command, because the question is asked while OnCommand is
    // still running.
    prompt.Queue(Prompt::AnswerNo);
    EXPECT_TRUE(frame->OnCommand(ID_ACCESS_CLOSE));
    EXPECT_TRUE(users.IsLoggedIn()) << "answered No";
    prompt.Queue(Prompt::AnswerYes);
    EXPECT_TRUE(frame->OnCommand(ID_ACCESS_CLOSE));
    EXPECT_FALSE(users.IsLoggedIn());

    // One line each: the refused close wrote nothing.
    EXPECT_EQ(JournalLines(), (QStringList{ QStringLiteral("\"Otwarcie dostępu: operator jan, poziom = 3\""),
                                            QStringLiteral("Zamknięto dostęp") }));
}

TEST_F(DialogCommandsTest, FormatCommandsChangeTheDefaults)
{
    // Each colour choice gets 9, 8, 7 and the font dialog gets 1, 2, 3, so a default filled from
    // the wrong dialog would show.
    ColourPicks choosers([](COLORREF& colour) {
        colour = RGB(9, 8, 7);
        return true;
    });
    choosers.OnDialog<XFontChooser>([](XFontChooser& font) {
        font.SetColour(RGB(1, 2, 3));
        return int(QDialog::Accepted);
    });
    choosers.OnDialog<XPen>([](XPen& pen) {
        pen.SetWidth(7);
        return int(QDialog::Accepted);
    });
    TpDefault& defaults = doc.GetDefaults();
    EXPECT_TRUE(frame->OnCommand(ID_FONT));
    EXPECT_EQ(defaults.GetTextColor(), RGB(1, 2, 3));
    EXPECT_TRUE(frame->OnCommand(ID_LINE_COLOR));
    EXPECT_EQ(defaults.GetLineColor(), RGB(9, 8, 7));
    // Set to another colour first, so the check below passes only if the command itself stores the
    // picked one.
    defaults.SetFillColor(0);
    EXPECT_TRUE(frame->OnCommand(ID_FILL_COLOR));
    EXPECT_EQ(defaults.GetFillColor(), RGB(9, 8, 7));
    EXPECT_TRUE(frame->OnCommand(ID_PEN));
    EXPECT_EQ(defaults.GetPenWidth(), 7);
}

TEST_F(DialogCommandsTest, ListCommandsOpenTheListEditorOnTheirSection)
{
    struct Case {
        int id;
        QString caption;
    };
    const Case cases[] = {
        { ID_TEXT_LISTS, QStringLiteral("Zestawienie list tekstów") },
        { ID_MENU_EXT, QStringLiteral("Zdefiniowane pozycje menu") },
        { ID_ARCHIVE_CTRL, QStringLiteral("Archiwizacja w sterownikach") },
        { ID_ARCHIVE_STRUCT, QStringLiteral("Struktura Archiwizacji") },
    };
    for (const Case& c : cases) {
        QString caption;
        // Starts as true, and the caption empty, so a list that never appears fails both checks.
        bool cancelShown = true;
        // The zero timer fires once the dialog's own event loop runs, as OnCommand does not return
        // until the list is closed. It captures this iteration's locals by reference, so it has to
        // fire before the iteration ends.
        QTimer::singleShot(0, [&] {
            if (auto* list = qobject_cast<XLista*>(QApplication::activeModalWidget())) {
                caption = list->windowTitle();
                // Visibility is read before accept(), since a closed dialog's buttons all count as
                // not visible.
                cancelShown = list->CancelButton()->isVisible();
                list->accept();
            }
        });
        EXPECT_TRUE(frame->OnCommand(c.id)) << c.id;
        EXPECT_EQ(caption, c.caption);
        EXPECT_FALSE(cancelShown) << c.id;
    }
}

// "S&krypty" opens the script list on the project's scripts: closed unchanged it leaves the project
// as it was; a script copied in it marks the project modified however the list closed.
TEST_F(DialogCommandsTest, ScriptsCommandOpensTheScriptList)
{
    TagProg script;
    script.SetName(QStringLiteral("Start"));
    doc.GetScripts().AddScript(script);
    // Adding the script may have marked the project, so the flag is cleared to leave the command
    // as the only possible cause.
    doc.SetModifiedFlag(false);
    TestUi ui;
    bool copy = false;
    QString caption;
    ui.OnDialog<XProgList>(std::function<int(XProgList&)>([&](XProgList& d) {
        EXPECT_TRUE(d.Initialise());
        caption = d.windowTitle();
        // The handler holds copy by reference, so one registration serves both runs: the first
        // touches nothing, the second copies row 0.
        if (copy) {
            d.List()->setCurrentRow(0);
            d.CopyButton()->click();
        }
        // Rejected in both runs, so the modified flag after the second one cannot come from
        // accepting the list.
        return int(QDialog::Rejected);
    }));
    EXPECT_TRUE(frame->OnCommand(ID_SCRIPTS));
    EXPECT_EQ(caption, QStringLiteral("Lista skryptów"));
    EXPECT_FALSE(doc.IsModified());
    copy = true;
    EXPECT_TRUE(frame->OnCommand(ID_SCRIPTS));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetScripts().GetScriptCount(), 2);
}

// "&Raporty" of the editor opens the reports list on the project's reports and marks the project
// modified only when the list changed them; the one under "Kon&figuracje" in run time needs the
// defaults' configuration level. The run-time "&Raporty" opens the report window once the project
// has a report.
TEST_F(DialogCommandsTest, ReportCommandsOpenTheReportsListAndTheReportWindow)
{
    TestUi ui;
    bool copy = false;
    int lists = 0;
    ui.OnDialog<XRapLstEd>(std::function<int(XRapLstEd&)>([&](XRapLstEd& d) {
        ++lists;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Lista Raportów"));
        if (copy) {
            d.List()->setCurrentRow(0);
            d.CopyButton()->click();
        }
        return int(QDialog::Rejected);
    }));
    int windows = 0;
    ui.OnDialog<XRapRT>(std::function<int(XRapRT&)>([&](XRapRT& d) {
        ++windows;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Raporty"));
        return int(QDialog::Rejected);
    }));

    // Checked before the first report is added; the same command is expected to be enabled right
    // after it.
    EXPECT_FALSE(frame->IsCommandEnabled(ID_RT_REPORTS));
    Tav_Raport report;
    report.SetName(QStringLiteral("Dobowy"));
    ASSERT_EQ(doc.GetReports().AddReport(report), 1);
    EXPECT_TRUE(frame->IsCommandEnabled(ID_RT_REPORTS));
    EXPECT_TRUE(frame->OnCommand(ID_RT_REPORTS));
    EXPECT_EQ(windows, 1);

    doc.SetModifiedFlag(false);
    EXPECT_TRUE(frame->IsCommandEnabled(ID_REPORTS_EDIT));
    EXPECT_TRUE(frame->OnCommand(ID_REPORTS_EDIT));
    EXPECT_EQ(lists, 1);
    EXPECT_FALSE(doc.IsModified());
    // The edit lock must be free again once the list has closed, even though it was rejected.
    EXPECT_FALSE(doc.GetReports().IsEditLocked());
    copy = true;
    EXPECT_TRUE(frame->OnCommand(ID_REPORTS_EDIT));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_NE(doc.GetReports().FindByName(QStringLiteral("kopia Dobowy")), nullptr);

    // In run time only an operator of the configuration level may change the reports.
    TpLogIn& users = doc.GetLogIn();
    AddOperator("jan", "tajne", 3);
    users.Logout(1);
    ASSERT_TRUE(users.SetAccessControl(1));
    // The required level is 4 and jan, who has 3, is expected to pass: reading a larger number as
    // more rights would turn the last check round.
    doc.GetDefaults().configLevel = 4;
    doc.SetRunTimeFlag(1);
    // Access control is on and nobody is logged in, so the command that was enabled in the editor
    // is now refused.
    EXPECT_FALSE(frame->IsCommandEnabled(ID_REPORTS_EDIT));
    ASSERT_TRUE(users.Login("tajne", "jan"));
    EXPECT_TRUE(frame->IsCommandEnabled(ID_REPORTS_EDIT));
    doc.SetRunTimeFlag(0);
}

}   // namespace

// "Arc&hiwum" opens the archive viewer on the project's archive section, on the project clock's day.
TEST_F(DialogCommandsTest, ArchiveCommandOpensTheViewerOnTheProjectsArchives)
{
    TestUi ui;
    int opened = 0;
    ui.OnDialog<XRtArch>([&](XRtArch& viewer) {
        ++opened;
        // Addresses are compared: the viewer has to work on the document's own section, not on a
        // copy.
        EXPECT_EQ(viewer.GetArchives(), &doc.GetArchives());
        // Called by hand so that the form is filled before its date is read.
        viewer.OnInitDialog();
        int year = 0, month = 0, day = 0;
        doc.GetYMD(year, month, day);
        EXPECT_EQ(viewer.Form().year, year);
        EXPECT_EQ(viewer.Form().day, day);
        return int(QDialog::Rejected);
    });
    doc.GetClock().Refresh();
    EXPECT_TRUE(frame->OnCommand(ID_RT_ARCHIVE));
    // Without this count the checks inside the handler would pass unnoticed if the viewer never
    // opened.
    EXPECT_EQ(opened, 1);
}
