#include "RunTimeRig.h"
#include "UiDrive.h"
#include "ScriptedPrompt.h"
#include "app/DocumentElementHost.h"
#include "TestUi.h"
#include "automation/TagProg.h"
#include "automation/TpProg.h"
#include "automation/ui/XProgList.h"
#include <QListWidget>
#include <QPushButton>
#include "app/Tav_Login.h"
#include "automation/TagLista.h"
#include "core/Tav_String.h"
#include "automation/TpListy.h"
#include "core/Tav_Idx.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"
#include <gtest/gtest.h>
#include <memory>

namespace {

// The document's host active while it lives.
struct DehScope {
    DocumentElementHost host;
    ElementHost* previous;
    explicit DehScope(CVitrel2Doc& doc) : host(doc), previous(ElementHost::SetActive(&host)) {}
    ~DehScope() { ElementHost::SetActive(previous); }
};

}   // namespace

// An action's value on a device point in run time: stored, queued once for its device and
// written to the operator journal, all through the document.
TEST(DocumentElementHost, ActionValueReachesTheWriteQueueAndTheJournal)
{
    RunTimeRig rig;
    const int point = rig.Point(rig.Block(rig.Channel(3)), 100, "pompa");
    const int internal = rig.Point(-1, 0, "licznik");
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    DehScope scope(rig.doc);

    // An internal point is stored and logged, never queued (nor failed). First, while the queue
    // is empty: the polling thread takes what is queued whenever it likes.
    CCommBlock& queue = rig.doc.GetWriteQueue();
    TagAkcja plus(internal, AKCJA_USTAW_1, 0, QStringLiteral("Licznik"));
    EXPECT_EQ(plus.Execute(0, 0, CRect(0, 0, 10, 10)), 1);
    EXPECT_EQ(queue.Count(), 0);
    EXPECT_EQ(rig.doc.GetSysVar(17), 0);

    // Queued once for its device: the polling thread takes it whenever it likes and, the device
    // being missing, counts it as a failed write (system variable 17, cleared as it is read).
    TagAkcja action(point, AKCJA_USTAW, 5, QStringLiteral("Pompa"));
    EXPECT_EQ(action.Execute(0, 0, CRect(0, 0, 10, 10)), 1);
    EXPECT_EQ(rig.doc.GetValue(point), 5);
    int32_t failed = 0;
    EXPECT_TRUE(UiDrive::WaitFor([&] {
        failed += rig.doc.GetSysVar(17);
        return failed >= 1 && queue.Count() == 0;
    }));
    failed += rig.doc.GetSysVar(17);
    EXPECT_EQ(failed, 1);
    const QStringList journal = rig.Journal();
    ASSERT_GE(journal.size(), 2);
    EXPECT_EQ(journal.mid(journal.size() - 2),
              (QStringList{QStringLiteral("Ustawiono wartość ( Licznik ) licznik = 1"),
                           QStringLiteral("Ustawiono wartość ( Pompa ) pompa = 5")}));

    // The journal option off: the value still goes, the line does not.
    rig.doc.GetLogIn().SetJournalOn(0);
    EXPECT_FALSE(scope.host.IsJournalOn());
    TagAkcja zero(internal, AKCJA_ZERUJ, 0, QString());
    zero.Execute(0, 0, CRect(0, 0, 10, 10));
    EXPECT_EQ(rig.doc.GetValue(internal), 0);
    EXPECT_EQ(rig.Journal(), journal);
}

TEST(DocumentElementHost, AccessFollowsTheUsersSection)
{
    RunTimeRig rig;
    DehScope scope(rig.doc);
    TpLogIn& logIn = rig.doc.GetLogIn();
    EXPECT_TRUE(scope.host.HasAccess(0));   // no users: granted
    auto* user = new Tav_Login;
    user->Set(QStringLiteral("p5"), QStringLiteral("op5"), 5);
    ASSERT_TRUE(logIn.AddUser(user));
    ASSERT_TRUE(logIn.SetAccessControl(1));
    logIn.Logout(1);
    EXPECT_FALSE(scope.host.HasAccess(100));
    EXPECT_EQ(scope.host.AccessLevel(), -1);

    // An area of level 10 refused, then run after the log-in of a user with the rights.
    const int point = rig.Point(-1, 0, "licznik");
    rig.doc.SetValue(point, 0);
    Tav_Akcja area;
    area.SetRect(CRect(0, 0, 20, 20));
    area.SetLevel(10);
    ElementList actions;
    actions.AddTail(new TagAkcja(point, AKCJA_USTAW_1, 0, QString()));
    area.SetActions(&actions);
    ScriptedPrompt prompt;
    area.OnClick(5, 5, KLIK_ZWOLNIENIE);
    EXPECT_EQ(rig.doc.GetValue(point), 0);
    EXPECT_EQ(prompt.Texts(), QStringList{Tav_Akcja::kRefusedText});
    ASSERT_TRUE(logIn.Login(QStringLiteral("p5"), QStringLiteral("op5")));
    EXPECT_EQ(scope.host.AccessLevel(), 5);
    area.OnClick(5, 5, KLIK_ZWOLNIENIE);
    EXPECT_EQ(rig.doc.GetValue(point), 1);
    EXPECT_EQ(prompt.Requests().size(), 1u);
}

TEST(DocumentElementHost, TextListsScriptsAndScreensOfTheDocument)
{
    RunTimeRig rig;
    DehScope scope(rig.doc);
    TagLista list;
    list.SetId(4);
    list.SetName(QStringLiteral("Tryby"));
    list.GetOrCreateEntries()->AddTail(new Tav_String(0, QStringLiteral("Stop")));
    list.GetOrCreateEntries()->AddTail(new Tav_String(7, QStringLiteral("Praca")));
    rig.doc.GetTextLists().AddList(list);

    EXPECT_EQ(scope.host.TextListEntries(4),
              (std::vector<ElementHost::TextListEntry>{{QStringLiteral("Stop"), 0}, {QStringLiteral("Praca"), 7}}));
    EXPECT_EQ(scope.host.TextListName(4), QStringLiteral("Tryby"));
    EXPECT_TRUE(scope.host.TextListEntries(5).empty());
    EXPECT_TRUE(scope.host.TextListName(5).isNull());

    // The scripts section holds no scripts yet.
    EXPECT_TRUE(scope.host.ScriptNames().isEmpty());
    EXPECT_TRUE(scope.host.ScriptName(0).isNull());
    EXPECT_TRUE(scope.host.ScreenName(0).isNull());

    // A screen change refreshes every view completely, whether or not the screen could be read.
    rig.log.clear();
    scope.host.OpenScreen(3);
    EXPECT_EQ(rig.Only({QStringLiteral("views")}), QStringList{QStringLiteral("views 5")});
    ASSERT_FALSE(rig.log.isEmpty());
    EXPECT_EQ(rig.log.last(), QStringLiteral("views 5"));
}

// The action dialog's script picker is the project's script list in select mode, preselected on
// the index; a script made in it marks the project modified even when the pick is cancelled.
TEST(DocumentElementHost, ScriptPickerIsTheScriptList)
{
    RunTimeRig rig;
    DehScope scope(rig.doc);
    for (const char* name : {"Pompa 2", "Pompa"}) {
        TagProg script;
        script.SetName(QString::fromUtf8(name));
        rig.doc.GetScripts().AddScript(script);
    }
    rig.doc.SetModifiedFlag(false);
    TestUi ui;
    std::vector<int> preselected;
    ui.OnDialog<XProgList>(std::function<int(XProgList&)>([&](XProgList& d) {
        EXPECT_TRUE(d.Initialise());
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Wybierz program"));
        preselected.push_back(d.List()->currentRow());
        if (preselected.size() == 1) {
            d.CopyButton()->click();
            d.DeleteButton()->click();   // "Anuluj"
        } else {
            d.List()->setCurrentRow(2);
            d.OkButton()->click();
        }
        return d.result();
    }));
    int index = 1;
    EXPECT_FALSE(scope.host.PickScript(index, nullptr));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(rig.doc.IsModified());
    EXPECT_EQ(scope.host.ScriptNames(), (QStringList{"Pompa 2", "Pompa", "Pompa"}));
    EXPECT_TRUE(scope.host.PickScript(index, nullptr));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(preselected, (std::vector<int>{1, 1}));
}
