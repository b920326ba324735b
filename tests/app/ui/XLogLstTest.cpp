/*
 * Checks the user list first through UserListModel alone, then through the XLogLst dialog, whose
 * buttons are clicked by code. A TpLogIn section holds the users; opening the model or the dialog
 * gives them ids, and the sorted lines lead back to their users by id, not by row or text.
 * AnswerModal answers the dialog that a click opens and ScriptedPrompt collects the messages, so
 * either has to be set up before the click that needs it. The dialog saves through a callback that
 * returns 1 when the project was saved and 0 when not.
 */
#include "app/CVitrel2Doc.h"
#include "app/Tav_Login.h"
#include "app/TpLogIn.h"
#include "app/ui/PasswordField.h"
#include "app/ui/UserListModel.h"
#include "app/ui/XLogDef.h"
#include "app/ui/XLogLst.h"
#include "common/ScriptedPrompt.h"
#include "ModalAnswer.h"
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Users are made with an empty password: nothing to hash.
Tav_Login* UserListUser(TpLogIn& section, const QString& name, int level)
{
    auto* user = new Tav_Login;
    user->Set(QString(), name, level);
    // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, so they do not compile
    // in a function that returns one.
    EXPECT_TRUE(section.AddUser(user));
    return user;
}

QStringList UserListLines(const QListWidget* list)
{
    QStringList lines;
    for (int row = 0; row < list->count(); ++row)
        lines << list->item(row)->text();
    return lines;
}

// The section's users in list order, as "name (level)".
QStringList UserListUsers(const TpLogIn& section)
{
    QStringList users;
    for (Tav_Element* item : section.GetUsers()) {
        QString text;
        // The list hands out Tav_Element pointers and the cast is unchecked, so it relies on the
        // section holding nothing but Tav_Login.
        static_cast<Tav_Login*>(item)->GetText(text);
        users << text;
    }
    return users;
}

// Finds a line by its user's id, since two lines can read the same. Gives -1 when no line has the
// id.
int UserListRowOf(const QListWidget* list, int32_t id)
{
    for (int row = 0; row < list->count(); ++row)
        if (XLogLst::IdOf(list, row) == id)
            return row;
    return -1;
}

}   // namespace

// ---- The model ----

TEST(XLogLstTest, IdsFindUsersThatLookTheSame)
{
    TpLogIn section;
    Tav_Login* first = UserListUser(section, "Jan", 3);
    Tav_Login* second = UserListUser(section, "Jan", 3);
    UserListModel model(section);
    const auto lines = model.Open();
    // ASSERT, because both lines are indexed below.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Jan (3)");
    EXPECT_EQ(lines[1].text, lines[0].text);
    EXPECT_EQ(model.Find(lines[0].id), first);
    EXPECT_EQ(model.Find(lines[1].id), second);
    EXPECT_EQ(model.Find(7), nullptr);

    // A new user takes the next id; ids are given anew at every opening.
    auto added = std::make_unique<Tav_Login>();
    added->Set(QString(), "Ala", 0);
    const int32_t id = model.Add(std::move(added));
    EXPECT_EQ(id, 2);
    EXPECT_EQ(model.TextOf(id), "Ala (0)");
    ASSERT_TRUE(model.Delete(lines[0].id));
    EXPECT_EQ(model.Find(lines[0].id), nullptr);
    EXPECT_EQ(section.GetUsers().Count(), 2);
    const auto reopened = model.Open();
    EXPECT_EQ(reopened[0].id, 0);
    // Id 0 belonged to the deleted first user and now means the second, so an id must not be kept
    // across Open.
    EXPECT_EQ(model.Find(0), second);
}

TEST(XLogLstTest, WithoutTheRightNothingChanges)
{
    TpLogIn section;
    UserListUser(section, "Jan", 3);
    ASSERT_TRUE(section.SetAccessControl(1));   // nobody logged in
    UserListModel model(section);
    const auto lines = model.Open();
    EXPECT_EQ(model.Add(std::make_unique<Tav_Login>()), -1);   // destroyed, not kept
    EXPECT_FALSE(model.Delete(lines[0].id));
    // Still the one user: neither the refused Add nor the refused Delete touched the section.
    EXPECT_EQ(section.GetUsers().Count(), 1);
}

TEST(XLogLstTest, SavedOnlyWithAnAdministrator)
{
    struct Case {
        std::vector<int> levels;
        bool saves;
    };
    // No users at all may be saved; levels 2 and 5 may not, as neither is 0; with 5 and 0 the
    // administrator counts although he is not first.
    const Case cases[] = {{{}, true}, {{2, 5}, false}, {{5, 0}, true}};
    for (const Case& c : cases) {
        TpLogIn section;
        for (int level : c.levels)
            UserListUser(section, "U", level);
        const QString refusal = UserListModel(section).SaveRefusal();
        EXPECT_EQ(refusal.isEmpty(), c.saves) << c.levels.size();
    }
    EXPECT_EQ(UserListModel::kNoAdminText, "Musi być zdefiniowany użytkownik \nz priorytetem 0");
}

TEST(XLogLstTest, LinesGoInPolishOrder)
{
    const QStringList sorted = {"Adam (1)", "Lublin (2)", "Łódź (3)", "Mazur (4)", "Żaneta (5)"};
    EXPECT_EQ(UserListModel::SortedPosition(sorted, "Łucja (1)"), 3);   // after "Łódź", before "Mazur"
    // Letter case does not push "adam" behind "Adam": with 0 before 1 the line goes to the front.
    EXPECT_EQ(UserListModel::SortedPosition(sorted, "adam (0)"), 0);
    // Ź sorts after M and before Ż, hence between "Mazur" at 3 and "Żaneta" at 4.
    EXPECT_EQ(UserListModel::SortedPosition(sorted, "Źdźbło (1)"), 4);
    EXPECT_EQ(UserListModel::SortedPosition(sorted, "Żaneta (5)"), 5);   // after an equal line
    EXPECT_EQ(UserListModel::SortedPosition({}, "x"), 0);
}

// ---- The dialog ----

TEST(XLogLstTest, ListShowsUsersSortedWithTheirIds)
{
    TpLogIn section;
    for (const char* name : {"Żaneta", "Łucja", "Adam", "Lublin"})
        UserListUser(section, name, 1);
    XLogLst dialog(&section, [] { return 1; });
    EXPECT_EQ(dialog.windowTitle(), "Lista użytkowników");
    EXPECT_TRUE(dialog.SaveButton()->isDefault());
    EXPECT_EQ(UserListLines(dialog.List()), (QStringList{"Adam (1)", "Lublin (1)", "Łucja (1)", "Żaneta (1)"}));
    // Ids follow the order of adding, not the sorted rows: Żaneta 0, Łucja 1, Adam 2, Lublin 3. So
    // Adam's row 0 carries 2 and Żaneta's row 3 carries 0.
    EXPECT_EQ(XLogLst::IdOf(dialog.List(), 0), 2);
    EXPECT_EQ(XLogLst::IdOf(dialog.List(), 3), 0);
}

TEST(XLogLstTest, ChangeEditsTheUserOfTheLineNotOfItsText)
{
    TpLogIn section;
    Tav_Login* first = UserListUser(section, "Jan", 3);
    Tav_Login* second = UserListUser(section, "Jan", 3);
    XLogLst dialog(&section, [] { return 1; });
    const int row = UserListRowOf(dialog.List(), 1);   // the second user's line
    dialog.List()->setCurrentRow(row);
    // Set up before the click, which returns only after the modal dialog has closed.
    AnswerModal<XLogDef>([](XLogDef* d) {
        EXPECT_EQ(d->NameEdit()->text(), "Jan");
        d->LevelEdit()->setText("4");
        d->PasswordEdit()->setText("pies");
        d->ConfirmEdit()->setText("pies");
        d->OkButton()->click();
    });
    dialog.ChangeButton()->click();
    EXPECT_EQ(first->GetLevel(), 3);
    EXPECT_EQ(second->GetLevel(), 4);
    EXPECT_EQ(UserListLines(dialog.List()), (QStringList{"Jan (3)", "Jan (4)"}));
    // The changed line still carries the second user's id, so later clicks reach the same user.
    EXPECT_EQ(XLogLst::IdOf(dialog.List(), 1), 1);

    // Nothing selected: nothing to change.
    dialog.List()->clearSelection();
    // Qt's clearSelection leaves the current row as it was, so the dialog has to go by the
    // selection. No answer is set up here: a dialog opened by mistake would have nobody to close
    // it.
    dialog.ChangeButton()->click();
}

TEST(XLogLstTest, AddAndDelete)
{
    TpLogIn section;
    UserListUser(section, "Jan", 3);
    XLogLst dialog(&section, [] { return 1; });

    AnswerModal<XLogDef>([](XLogDef* d) {
        EXPECT_EQ(d->PasswordEdit()->text(), "");   // a new user has no password to keep
        d->NameEdit()->setText("Ala");
        d->PasswordEdit()->setText("kot");
        d->ConfirmEdit()->setText("kot");
        d->LevelEdit()->setText("0");
        d->OkButton()->click();
    });
    dialog.AddButton()->click();
    // The section appends the new user while the list sorts him in: Ala is last here, yet on row 0
    // below with id 1.
    EXPECT_EQ(UserListUsers(section), (QStringList{"Jan (3)", "Ala (0)"}));
    EXPECT_EQ(UserListLines(dialog.List()), (QStringList{"Ala (0)", "Jan (3)"}));
    EXPECT_EQ(XLogLst::IdOf(dialog.List(), 0), 1);

    AnswerModal<XLogDef>([](XLogDef* d) { d->CancelButton()->click(); });
    dialog.AddButton()->click();
    // Cancel leaves both the section and the list without a new user.
    EXPECT_EQ(section.GetUsers().Count(), 2);
    EXPECT_EQ(dialog.List()->count(), 2);

    // Row 1 here is the section's first user, so deleting by row number instead of id would remove
    // Ala.
    dialog.List()->setCurrentRow(1);   // "Jan (3)"
    dialog.DeleteButton()->click();
    EXPECT_EQ(UserListUsers(section), QStringList{"Ala (0)"});
    EXPECT_EQ(UserListLines(dialog.List()), QStringList{"Ala (0)"});

    dialog.List()->clearSelection();
    dialog.DeleteButton()->click();
    EXPECT_EQ(section.GetUsers().Count(), 1);
}

TEST(XLogLstTest, SaveNeedsAnAdministratorAndEndCloses)
{
    TpLogIn section;
    UserListUser(section, "Jan", 2);
    UserListUser(section, "Ewa", 5);
    int saves = 0;
    // Counts the calls and reports success, so a refused save can be told from one that ran.
    XLogLst dialog(&section, [&saves] { return ++saves, 1; });
    ScriptedPrompt prompt;
    dialog.SaveButton()->click();
    EXPECT_EQ(prompt.Texts(), QStringList{"Musi być zdefiniowany użytkownik \nz priorytetem 0"});
    // The administrator check comes before the callback, which is not called at all.
    EXPECT_EQ(saves, 0);
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    dialog.EndButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(section.GetUsers().Count(), 2);

    // A save that did not happen keeps the list open.
    TpLogIn other;
    // The section is empty and so passes the administrator check; only the callback's 0 keeps the
    // dialog open.
    XLogLst failing(&other, [] { return 0; });
    failing.SaveButton()->click();
    EXPECT_NE(failing.result(), QDialog::Accepted);
}

TEST(XLogLstTest, DeletingEveryUserAndSavingSavesAProjectWithoutUsers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Uzytkownicy.v2p");
    {
        CVitrel2Doc doc;
        ASSERT_EQ(doc.AllocBaza(), 1);
        UserListUser(doc.GetLogIn(), "Jan", 0);
        UserListUser(doc.GetLogIn(), "Ewa", 5);
        ASSERT_EQ(doc.DoSave(path), 1);

        // SaveProject takes no path: it writes to the file that DoSave was given above.
        XLogLst dialog(&doc.GetLogIn(), [&doc] { return doc.SaveProject(); });
        // Row 0 is deleted until none is left: "Ewa (5)" goes first, then "Jan (0)". The loop ends
        // only because each click really removes a line.
        while (dialog.List()->count() > 0) {
            dialog.List()->setCurrentRow(0);
            dialog.DeleteButton()->click();
        }
        dialog.SaveButton()->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }
    // A second document, made after the first is destroyed, so what is checked comes from the
    // file.
    CVitrel2Doc reopened;
    ASSERT_EQ(reopened.OnOpenDocument(path), 1);
    EXPECT_TRUE(reopened.GetLogIn().HasNoUsers());
}

TEST(XLogLstTest, OpensOnlyWithTheRightToChangeUsers)
{
    TpLogIn section;
    UserListUser(section, "Jan", 3);
    ASSERT_TRUE(section.SetAccessControl(1));
    XLogLst dialog(&section, [] { return 1; });
    ScriptedPrompt prompt;
    // The right is checked in exec, which returns at once with a message; the constructor does not
    // refuse.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    EXPECT_EQ(prompt.Texts(), QStringList{TpLogIn::kRefusedText});

    // A dialog can be made without a section, but exec rejects it.
    XLogLst none(nullptr, [] { return 1; });
    EXPECT_EQ(none.exec(), QDialog::Rejected);
}
