#include "app/CMainFrame.h"
#include "app/CVitrel2App.h"
#include "app/CVitrel2Doc.h"
#include "app/HelpFile.h"
#include "app/MenuIds.h"
#include "app/RecentProjects.h"
#include "app/ScreenCommands.h"
#include "app/Tav_Login.h"
#include "app/TpDefault.h"
#include "app/TpLogIn.h"
#include "app/ui/XLogIn.h"
#include "automation/TagMenu.h"
#include "automation/TpMenu.h"
#include "common/RunTimeWindowAnswers.h"
#include "common/ScriptedPrompt.h"
#include "core/ElementList.h"
#include "platform/Paths.h"
#include "screens/CVitrel2View.h"
#include "screens/InsertTool.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Anim.h"
#include "screens/Tav_Bar.h"
#include "screens/Tav_Disp.h"
#include "screens/Tav_Edit.h"
#include "screens/Tav_LibObj.h"
#include "screens/TpObrazy.h"
#include "screens/ui/XAkcja.h"
#include "screens/ui/XLibObj.h"
#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>
#include <QUrl>
#include <deque>
#include "screens/EditedScreen.h"
#include <gtest/gtest.h>

using namespace Cmd;

namespace {

// The program as start-up makes it (every command of every subsystem registered on the frame),
// with the run-time windows answered at once and the message boxes scripted.
struct FrameCommandsTest : ::testing::Test {
    RunTimeWindowAnswers windows;
    std::unique_ptr<CVitrel2App> app;
    CVitrel2Doc* doc = nullptr;
    CMainFrame* frame = nullptr;
    CVitrel2View* view = nullptr;
    TpObrazy* screens = nullptr;
    ScriptedPrompt prompt;

    void SetUp() override
    {
        QFile::remove(Paths::Resolve(CVitrel2Doc::LastProjectFile()));
        for (const QString& path : RecentProjects::List())
            RecentProjects::Remove(path);
        app = std::make_unique<CVitrel2App>();
        ASSERT_TRUE(app->InitInstance({}));
        doc = app->GetDocument();
        frame = app->GetMainFrame();
        frame->StopCycleTimer();   // the tests tick nothing themselves
        view = frame->GetView();
        view->resize(400, 300);
        screens = &doc->GetScreens();
        ASSERT_EQ(doc->IsRunTime(), 1);
    }
    void TearDown() override
    {
        HelpFile::SetViewerForTests({});
        if (doc) {
            doc->SetModifiedFlag(false);
            doc->GetDefaults().SetCloseAction(nullptr);
        }
        app.reset();
        QFile::remove(Paths::Resolve(CVitrel2Doc::LastProjectFile()));
    }

    void ToEditor() { ASSERT_TRUE(frame->OnCommand(ID_EDYTOR)); }
    void ToRunTime() { ASSERT_TRUE(frame->OnCommand(ID_RUNTIME)); }

    Tav_Bar* AddBar(int left)
    {
        auto* bar = new Tav_Bar;
        bar->SetRect(CRect(left, 10, left + 30, 40));
        screens->AddElement(bar);
        return bar;
    }
    Tav_ObrElem* ElementAt(int index) { return static_cast<Tav_ObrElem*>(screens->Elements().GetAt(index)); }

    // Access control on, with an administrator and an operator of level 5; nobody logged in.
    void Users()
    {
        TpLogIn& users = doc->GetLogIn();
        users.Reset();
        ASSERT_TRUE(users.SetAccessControl(0));
        for (const auto& [name, level] : { std::pair{ "admin", 0 }, std::pair{ "op5", 5 } }) {
            auto* user = new Tav_Login;
            user->Set(QStringLiteral("haslo"), QString::fromUtf8(name), level);
            ASSERT_TRUE(users.AddUser(user));
        }
        ASSERT_TRUE(users.SetAccessControl(1));
    }
    void NoUsers()
    {
        TpLogIn& users = doc->GetLogIn();
        users.Reset();
        ASSERT_TRUE(users.SetAccessControl(0));
    }

    // An internal point, for the actions to set.
    Adres Point()
    {
        PktRec point;
        point.name = QStringLiteral("Zadana");
        point.block = -1;
        const int index = doc->AddPoint(point, 1);
        EXPECT_GE(index, 0);
        doc->SetValue(index, 0);
        return index;
    }
    // An action area whose one action sets the point to the value.
    static constexpr int32_t kAnybody = Tav_Akcja::kNoAccessNeeded + 1;
    static Tav_Akcja Setting(Adres point, int32_t value, int32_t level = kAnybody)
    {
        ElementList list;
        list.AddTail(new TagAkcja(point, AKCJA_USTAW, value, QStringLiteral("ustaw")));
        Tav_Akcja area;
        area.SetActions(&list);
        area.SetLevel(level);
        return area;
    }
    // Sends the command as its accelerator does.
    void Press(const QKeySequence& key)
    {
        for (QAction* a : frame->actions())
            if (a->shortcut() == key) {
                a->trigger();
                QCoreApplication::sendPostedEvents();
                return;
            }
        ADD_FAILURE() << "no accelerator " << key.toString().toStdString();
    }

    // Checks the enable state of each id against the router and every menu entry, toolbar button
    // and accelerator that sends it.
    struct Rule {
        int id;
        bool enabled[3];
    };
    void Check(const std::vector<Rule>& rules, int state, const char* what)
    {
        frame->UpdateCommandUI();
        for (const Rule& r : rules) {
            EXPECT_EQ(frame->IsCommandEnabled(r.id), r.enabled[state]) << what << " " << r.id;
            for (QAction* a : frame->ActionsFor(r.id))
                EXPECT_EQ(a->isEnabled(), r.enabled[state]) << what << " action " << r.id;
        }
    }
};

}   // namespace

// ---- Enable rules ----

TEST_F(FrameCommandsTest, EditorCommandsFollowTheirRules)
{
    ToEditor();
    // The states: an empty screen; one element selected; two selected with both clipboards
    // filled, an element locked and an undo and a redo snapshot.
    constexpr bool T = true, F = false;
    const std::vector<Rule> rules = {
        // "&Projekt" (the recent projects are the platform's)
        { 57600, { T, T, T } }, { 57601, { T, T, T } }, { 57603, { T, T, T } }, { 57604, { T, T, T } },
        { 57607, { T, T, T } }, { 57609, { T, T, T } }, { 57606, { T, T, T } }, { 32779, { T, T, T } },
        { 57665, { T, T, T } },
        // "&Edycja"
        { 33460, { F, F, T } }, { 33461, { F, F, T } }, { 32865, { F, T, T } }, { 32866, { F, T, T } },
        { 32867, { F, F, T } }, { 32868, { F, T, T } }, { 33488, { F, T, F } }, { 33489, { F, F, T } },
        { 33471, { F, T, T } }, { 33472, { F, F, T } }, { 33486, { T, T, T } },
        // "&Narzędzia"
        { 32853, { T, T, T } }, { 32871, { T, T, T } }, { 32879, { T, T, T } }, { 32890, { T, T, T } },
        { 32901, { T, T, T } }, { 33415, { T, T, T } }, { 33421, { T, T, T } }, { 33466, { T, T, T } },
        // "&Obiekty"
        { 32811, { T, T, T } }, { 32821, { T, T, T } }, { 32822, { T, T, T } }, { 32823, { T, T, T } },
        { 32832, { T, T, T } }, { 32824, { T, T, T } }, { 32825, { T, T, T } }, { 33479, { T, T, T } },
        { 33444, { T, T, T } },
        // "&Format"
        { 32816, { T, T, T } }, { 32817, { T, T, T } }, { 32834, { T, T, T } }, { 32818, { T, T, T } },
        { 32857, { F, F, T } }, { 32858, { F, F, T } }, { 32859, { F, F, T } }, { 32860, { F, F, T } },
        { 33400, { F, F, T } }, { 33401, { F, F, T } }, { 33402, { F, F, T } }, { 33403, { F, F, T } },
        { 33419, { F, F, T } }, { 33420, { F, F, T } }, { 33464, { F, F, T } }, { 33465, { F, F, T } },
        // "Pl&ansze"
        { 32843, { T, T, T } }, { 32844, { T, T, T } }, { 32847, { T, T, T } }, { 32846, { T, T, T } },
        { 32896, { T, T, T } }, { 32898, { T, T, T } }, { 33475, { T, T, T } }, { 33476, { T, T, T } },
        // the reports list, the archive records, the alarms and the controller archives
        { 32854, { T, T, T } }, { 32852, { T, T, T } }, { 33477, { T, T, T } }, { 32855, { T, T, T } },
        // "&Widok", "&Pomoc"
        { 59392, { T, T, T } }, { 59393, { T, T, T } }, { 33409, { T, T, T } }, { 57667, { T, T, T } },
        { 57664, { T, T, T } },
        // keys and buttons only: help, context help; the platform's ids and the view's keys have
        // no handler (the keys reach the view itself)
        { 57670, { T, T, T } }, { 57669, { T, T, T } }, { 57671, { T, T, T } }, { 57634, { F, F, F } },
        { 57643, { F, F, F } }, { 57680, { F, F, F } }, { 57681, { F, F, F } }, { 32872, { F, F, F } },
        { 32873, { F, F, F } }, { 32874, { F, F, F } }, { 32875, { F, F, F } }, { 32876, { F, F, F } },
        { 33459, { F, F, F } }, { 33480, { F, F, F } }, { 33483, { F, F, F } },
    };
    Check(rules, 0, "empty");

    AddBar(10);
    AddBar(60);
    view->GetSelection().Add(ElementAt(0));
    Check(rules, 1, "one");

    // Snapshots first: an undo replaces the elements.
    screens->PushUndo();
    AddBar(110);
    screens->PushUndo();
    AddBar(160);
    ASSERT_EQ(screens->Undo(), 1);
    view->DeselectAll();
    ElementList animations;
    animations.AddTail(new Tav_Anim);
    ElementAt(0)->SetAnimations(&animations);
    view->GetSelection().Add(ElementAt(0));
    view->CopyAnimations();
    view->GetSelection().Add(ElementAt(1));
    view->EditCopy();
    ElementAt(2)->DisableSelect();
    ASSERT_EQ(screens->GetUndoCount(), 1);
    ASSERT_EQ(screens->GetRedoCount(), 1);
    Check(rules, 2, "more");
}

TEST_F(FrameCommandsTest, RunTimeCommandsFollowTheirRules)
{
    TagMenu item;
    item.SetName(QStringLiteral("Pompa"));
    doc->GetMenuItems().AddItem(item);
    // The states: access control off; on with users and nobody logged in; an operator logged in,
    // with a redo snapshot, both clipboards filled in the editor and a locked element.
    constexpr bool T = true, F = false;
    const std::vector<Rule> rules = {
        // "&Pliki"
        { 32771, { T, T, T } }, { 57607, { T, T, T } }, { 57609, { T, T, T } }, { 57606, { T, T, T } },
        { 32894, { T, T, T } }, { 32884, { F, T, F } }, { 32885, { F, F, T } }, { 32888, { F, F, F } },
        { 57665, { T, T, T } },
        // the report window needs a report, connections come with their sections; the alarm window
        // and the archive viewer are there; the reports list needs the defaults' configuration
        // level (100: any operator logged in)
        { 32773, { F, F, F } }, { 32851, { T, T, T } }, { 32856, { T, T, T } }, { 32886, { F, F, F } },
        { 32887, { F, F, F } }, { 32892, { F, F, F } }, { 32854, { T, F, T } },
        // the user menu item
        { 33500, { T, T, T } },
        // accelerators: the clipboard goes to the focused control; the selection commands have
        // no selection to work on; the editor's project commands stay enabled
        { 33460, { T, T, T } }, { 33461, { F, F, T } }, { 32865, { T, T, T } }, { 32866, { T, T, T } },
        { 32867, { T, T, T } }, { 32868, { T, T, T } }, { 33488, { F, F, F } }, { 33489, { F, F, F } },
        { 33471, { F, F, F } }, { 33472, { F, F, T } }, { 32779, { T, T, T } }, { 57600, { T, T, T } },
        { 57601, { T, T, T } }, { 57603, { T, T, T } }, { 57670, { T, T, T } }, { 57669, { T, T, T } },
        { 57634, { F, F, F } }, { 57643, { F, F, F } }, { 32872, { F, F, F } }, { 32876, { F, F, F } },
        { 33459, { F, F, F } }, { 33480, { F, F, F } }, { 33483, { F, F, F } },
        // the alignment bar's buttons
        { 32857, { F, F, F } }, { 33420, { F, F, F } }, { 33464, { F, F, F } },
    };
    ToEditor();
    ToRunTime();
    Check(rules, 0, "access control off");

    Users();
    Check(rules, 1, "nobody logged in");

    ASSERT_TRUE(doc->GetLogIn().Login(QStringLiteral("haslo"), QStringLiteral("admin")));
    ToEditor();
    AddBar(10);
    AddBar(60);
    screens->PushUndo();
    AddBar(110);
    ASSERT_EQ(screens->Undo(), 1);
    ElementList animations;
    animations.AddTail(new Tav_Anim);
    ElementAt(0)->SetAnimations(&animations);
    view->GetSelection().Add(ElementAt(0));
    view->CopyAnimations();
    view->EditCopy();
    ASSERT_TRUE(view->HasAnimationClipboard());
    ASSERT_TRUE(view->HasClipboard());
    ElementAt(1)->DisableSelect();
    ToRunTime();
    ASSERT_TRUE(doc->GetLogIn().Login(QStringLiteral("haslo"), QStringLiteral("op5")));
    ASSERT_EQ(screens->GetRedoCount(), 1);
    Check(rules, 2, "operator logged in");
    doc->GetMenuItems().Clear();
}

// ---- Leaving run time ----

TEST_F(FrameCommandsTest, OnlyTheAdministratorLevelLeavesRunTimeForTheEditor)
{
    struct Attempt {
        const char* name;   // null: "Anuluj"
        const char* password;
    };
    struct Case {
        const char* what;
        int users;                  // 0 none, 1 access control on with users
        const char* loggedIn;       // logged in before, or null
        std::vector<Attempt> tries;
        bool editor;
        QStringList messages;
    };
    const QString failed = XLogIn::kFailedText;
    const QString refused = TpLogIn::kRefusedText;
    const Case cases[] = {
        { "access control off", 0, nullptr, {}, true, {} },
        { "administrator logged in", 1, "admin", {}, true, {} },
        { "cancelled", 1, nullptr, { { nullptr, nullptr } }, false, {} },
        { "wrong password, then cancelled", 1, nullptr, { { "admin", "zle" }, { nullptr, nullptr } }, false,
          { failed } },
        { "operator's log-in", 1, nullptr, { { "op5", "haslo" } }, false, { refused } },
        { "administrator's log-in", 1, nullptr, { { "admin", "haslo" } }, true, {} },
        { "administrator over an operator", 1, "op5", { { "admin", "haslo" } }, true, {} },
    };
    for (const Case& c : cases) {
        if (!doc->IsRunTime())
            ToRunTime();
        ASSERT_EQ(doc->IsRunTime(), 1) << c.what;
        if (c.users)
            Users();
        else
            NoUsers();
        if (c.loggedIn)
            ASSERT_TRUE(doc->GetLogIn().Login(QStringLiteral("haslo"), QString::fromUtf8(c.loggedIn))) << c.what;
        prompt.Clear();

        // The log-in dialog is asked of the services by its type; each try is typed into the real
        // dialog, which stays open after a refused one.
        std::deque<Attempt> tries(c.tries.begin(), c.tries.end());
        int shown = 0;
        TestUi login;
        login.RunDialog<XLogIn>([&](XLogIn& dialog) {
            while (!tries.empty() && dialog.isVisible()) {
                ++shown;
                const Attempt a = tries.front();
                tries.pop_front();
                if (!a.name) {
                    dialog.CancelButton()->click();
                    break;
                }
                dialog.NameEdit()->setText(QString::fromUtf8(a.name));
                dialog.PasswordEdit()->setText(QString::fromUtf8(a.password));
                dialog.OkButton()->click();
            }
        });

        EXPECT_TRUE(frame->OnCommand(ID_EDYTOR)) << c.what;
        EXPECT_EQ(shown, int(c.tries.size())) << c.what;
        EXPECT_EQ(doc->IsRunTime(), c.editor ? 0 : 1) << c.what;
        EXPECT_EQ(frame->MenuMode(), c.editor ? 0 : 1) << c.what;
        EXPECT_EQ(frame->MainToolBar()->isHidden(), !c.editor) << c.what;
        EXPECT_EQ(frame->RunTimeToolBar()->isHidden(), c.editor) << c.what;
        EXPECT_EQ(prompt.Texts(), c.messages) << c.what;
    }
    NoUsers();
}

// ---- Actions of the defaults and of the user menu ----

TEST_F(FrameCommandsTest, HelpKeyRunsTheHelpActionInRunTimeAndShowsTheHelpFileInTheEditor)
{
    QList<QUrl> shown;
    HelpFile::SetViewerForTests([&](const QUrl& url) {
        shown << url;
        return true;
    });
    const Adres point = Point();

    // No help action: nothing visible happens.
    Press(QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(prompt.Texts().isEmpty());
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(doc->GetValue(point), 0);

    Tav_Akcja help = Setting(point, 7);
    help.SetTrigger(KLIK_PODWOJNY);   // any trigger runs it
    doc->GetDefaults().SetHelpAction(&help);
    Press(QKeySequence(Qt::Key_F1));
    EXPECT_EQ(doc->GetValue(point), 7);

    // Above the operator's level: refused with the message.
    Users();
    Tav_Akcja guarded = Setting(point, 8, 0);
    doc->GetDefaults().SetHelpAction(&guarded);
    Press(QKeySequence(Qt::Key_F1));
    EXPECT_EQ(doc->GetValue(point), 7);
    EXPECT_EQ(prompt.Texts(), QStringList{TpLogIn::kRefusedText});
    ASSERT_TRUE(doc->GetLogIn().Login(QStringLiteral("haslo"), QStringLiteral("admin")));
    Press(QKeySequence(Qt::Key_F1));
    EXPECT_EQ(doc->GetValue(point), 8);
    EXPECT_TRUE(shown.isEmpty());

    // The editor: the help file, and the action does not run; a missing file is told.
    ToEditor();
    doc->SetValue(point, 0);
    const QString path = HelpFile::Path();
    ASSERT_FALSE(QFile::exists(path)) << "a help file of the program's own is in the way";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    prompt.Clear();
    Press(QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(frame->OnCommand(ID_HELP_FINDER));
    EXPECT_EQ(shown, (QList<QUrl>{QUrl::fromLocalFile(path), QUrl::fromLocalFile(path)}));
    EXPECT_EQ(doc->GetValue(point), 0);
    file.remove();
    EXPECT_TRUE(frame->OnCommand(ID_HELP_FINDER));
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Nie można otworzyć pliku pomocy:\n") + path});
    NoUsers();
}

TEST_F(FrameCommandsTest, ClosingInRunTimeRunsTheCloseActionBeforeAnythingIsAsked)
{
    frame->show();
    const Adres point = Point();
    doc->SetModifiedFlag();

    // The list ran to its end: the value is set first, then the question about the changes
    // decides (here: stay).
    Tav_Akcja closing = Setting(point, 5);
    doc->GetDefaults().SetCloseAction(&closing);
    prompt.Queue(Prompt::AnswerCancel);
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(doc->GetValue(point), 5);
    ASSERT_EQ(prompt.Requests().size(), 1u);
    EXPECT_TRUE(prompt.Texts()[0].startsWith(QStringLiteral("Zapisać zmiany do Projektu: ")));
    EXPECT_TRUE(frame->isVisible());
    prompt.Clear();

    // Refused: the message, the window stays and the project is not asked about.
    Users();
    Tav_Akcja guarded = Setting(point, 6, 0);
    doc->GetDefaults().SetCloseAction(&guarded);
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(doc->GetValue(point), 5);
    EXPECT_EQ(prompt.Texts(), QStringList{TpLogIn::kRefusedText});
    NoUsers();

    // In the editor the close action does not run: the question about the changes decides.
    ToEditor();
    doc->SetModifiedFlag();
    prompt.Clear();
    prompt.Queue(Prompt::AnswerCancel);
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(doc->GetValue(point), 5);
    ASSERT_EQ(prompt.Requests().size(), 1u);
    EXPECT_TRUE(prompt.Texts()[0].startsWith(QStringLiteral("Zapisać zmiany do Projektu: ")));
    EXPECT_TRUE(frame->isVisible());
}

TEST_F(FrameCommandsTest, UserMenuItemsRunTheirActionsOnAButtonUp)
{
    const Adres point = Point();
    struct Item {
        const char* name;
        int32_t value;
        int32_t trigger;
        int32_t level;
    };
    const Item items[] = {
        { "Pompa 1", 1, KLIK_ZWOLNIENIE, kAnybody },
        { "Pompa 2", 2, KLIK_PODWOJNY, kAnybody },   // never a button-up
        { "Pompa 3", 3, KLIK_ZWOLNIENIE, 0 },
    };
    for (const Item& i : items) {
        TagMenu item;
        item.SetName(QString::fromUtf8(i.name));
        item.GetAction().Assign(Setting(point, i.value, i.level));
        item.GetAction().SetTrigger(i.trigger);
        doc->GetMenuItems().AddItem(item);
    }
    ToEditor();
    ToRunTime();   // every value without a value now
    doc->SetValue(point, 0);
    Users();
    auto choose = [&](int id) {
        for (QAction* a : frame->menuBar()->actions())
            if (a->data().toInt() == id) {
                a->trigger();
                QCoreApplication::sendPostedEvents();
                return;
            }
        ADD_FAILURE() << "no menu item " << id;
    };
    choose(33500);
    EXPECT_EQ(doc->GetValue(point), 1);
    choose(33501);
    EXPECT_EQ(doc->GetValue(point), 1);
    EXPECT_TRUE(prompt.Texts().isEmpty());
    choose(33502);
    EXPECT_EQ(doc->GetValue(point), 1);
    EXPECT_EQ(prompt.Texts(), QStringList{TpLogIn::kRefusedText});
    ASSERT_TRUE(doc->GetLogIn().Login(QStringLiteral("haslo"), QStringLiteral("admin")));
    choose(33502);
    EXPECT_EQ(doc->GetValue(point), 3);
    doc->GetMenuItems().Clear();
    NoUsers();
}

// ---- Insert commands ----

TEST_F(FrameCommandsTest, EditFieldTakesAnElementIdAndNoneLeftInsertsNothing)
{
    ToEditor();
    const int32_t next = doc->NewElementId();
    EXPECT_TRUE(frame->OnCommand(ID_INS_EDIT));
    auto* tool = dynamic_cast<InsertTool*>(view->GetTool());
    ASSERT_NE(tool, nullptr);
    auto* field = dynamic_cast<Tav_Edit*>(tool->Element());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetId(), next + 1);
    view->CancelInsertTool();

    while (doc->NewElementId() >= 0) {
    }
    EXPECT_TRUE(frame->OnCommand(ID_INS_EDIT));
    EXPECT_EQ(dynamic_cast<InsertTool*>(view->GetTool()), nullptr);
    EXPECT_EQ(prompt.Texts(), QStringList{QString::fromUtf8(kNoElementIdsText)});
    EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::Ok));
}

TEST_F(FrameCommandsTest, ActionAreaIsPlacedOnlyAfterItsDialogEndsWithOk)
{
    ToEditor();
    for (bool ok : { false, true }) {
        bool answered = false;
        TestUi ui;
        ui.RunDialog<XAkcja>([&](XAkcja& dialog) {
            answered = true;
            if (ok)
                dialog.accept();
            else
                dialog.reject();
        });
        EXPECT_TRUE(frame->OnCommand(ID_INS_ACTION));
        EXPECT_TRUE(answered);
        auto* tool = dynamic_cast<InsertTool*>(view->GetTool());
        EXPECT_EQ(tool && dynamic_cast<Tav_Akcja*>(tool->Element()), ok) << ok;
        view->CancelInsertTool();
    }
}

TEST_F(FrameCommandsTest, LibrarySymbolOfThePickedTypeIsPlaced)
{
    ASSERT_TRUE(frame->IsLibraryPresent());
    ToEditor();
    int asked = 0;
    TestUi ui;
    ui.OnDialog<XLibObj>([&](XLibObj& picker) {
        ++asked;
        picker.SelectObjectType(5);
        return int(asked == 2 ? QDialog::Accepted : QDialog::Rejected);   // cancelled first
    });
    EXPECT_TRUE(frame->OnCommand(ID_INS_LIBOBJ));
    EXPECT_EQ(dynamic_cast<InsertTool*>(view->GetTool()), nullptr);
    EXPECT_TRUE(frame->OnCommand(ID_INS_LIBOBJ));
    auto* tool = dynamic_cast<InsertTool*>(view->GetTool());
    ASSERT_NE(tool, nullptr);
    auto* symbol = dynamic_cast<Tav_LibObj*>(tool->Element());
    ASSERT_NE(symbol, nullptr);
    EXPECT_EQ(symbol->GetObjectType(), 5);
    EXPECT_EQ(asked, 2);
    view->CancelInsertTool();
}

// ---- Run-time editing of the focused control ----

TEST_F(FrameCommandsTest, RunTimeEditKeysGoToTheFocusedControl)
{
    // A control that has the focus, and notes what it is asked to do.
    class FrameCmdFocusProbe : public Tav_ObrElem {
    public:
        explicit FrameCmdFocusProbe(QStringList& log) : Tav_ObrElem(ELEM_PROSTOKAT), log_(log) {}
        FrameCmdFocusProbe* NewInstance() override { return new FrameCmdFocusProbe(log_); }
        void Draw(Dc*, int) override {}
        int CanTakeFocus() const override { return 1; }
        int HasFocus() const override { return 1; }
        int GetTabOrder() const override { return 1; }
        void Copy() override { log_ << QStringLiteral("Copy"); }
        void Cut() override { log_ << QStringLiteral("Cut"); }
        void Paste() override { log_ << QStringLiteral("Paste"); }
        void Clear() override { log_ << QStringLiteral("Clear"); }
        void Undo() override { log_ << QStringLiteral("Undo"); }
        void OnKey(int key) override { log_ << QStringLiteral("OnKey %1").arg(key); }

    private:
        QStringList& log_;
    };

    // A redo snapshot of the editor enables Ctrl+Y; neither key touches the screen's snapshots.
    ToEditor();
    screens->PushUndo();
    AddBar(10);
    ASSERT_EQ(screens->Undo(), 1);
    ToRunTime();
    QStringList log;
    auto* probe = new FrameCmdFocusProbe(log);
    probe->SetRect(CRect(100, 100, 150, 120));
    screens->AddElement(probe);

    const std::pair<const char*, QStringList> cases[] = {
        { "Ctrl+C", { "Copy" } },       { "Ctrl+X", { "Cut" } },   { "Shift+Del", { "Cut" } },
        { "Ctrl+V", { "Paste" } },      { "Shift+Ins", { "Paste" } },
        { "Del", { "OnKey 46", "Clear" } },
        { "Ctrl+Z", { "Undo" } },       { "Ctrl+Y", { "Undo" } },
    };
    for (const auto& [key, calls] : cases) {
        log.clear();
        Press(QKeySequence(QString::fromUtf8(key)));
        EXPECT_EQ(log, calls) << key;
    }
    EXPECT_EQ(screens->GetRedoCount(), 1);
    EXPECT_EQ(screens->GetUndoCount(), 0);
}
