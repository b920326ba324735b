/*
 * Drives the password field, the user form and the log-in, user and users-list dialogs by key
 * events, edits and button clicks. An existing user's password travels as its stored form: the
 * form and the dialog's two password fields are filled with it, and if it comes back unedited the
 * password is kept without a new hash, while any other text counts as a new password with its own
 * limit. The later tests put a section behind the dialogs, where access control and the logged-in
 * level decide who may change users. Modal dialogs are answered by handlers that have to be
 * installed before the call that opens them.
 */
#include "app/CVitrel2Doc.h"
#include "app/Tav_Login.h"
#include "app/TpLogIn.h"
#include "app/ui/PasswordEntry.h"
#include "app/ui/PasswordField.h"
#include "app/ui/UserForm.h"
#include "app/ui/XLogDef.h"
#include "app/ui/XLogIn.h"
#include "app/ui/XLogLst.h"
#include "common/ScriptedPrompt.h"
#include "common/TestUi.h"
#include "platform/DialogCheck.h"
#include "platform/PasswordHash.h"
#include "ModalAnswer.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A stand-in for a stored form: the field and the entry only compare texts.
const QString kLogInMarker = QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$c29sw7NsYQ$aGFzaA");

// Sends one key press per character straight to the field, so the edit goes through its key
// handling, which setText() would bypass.
void LogInKeys(QWidget* field, const QString& text)
{
    for (QChar c : text) {
        // The key code is 0 and the character travels as the event's text, which is what a line
        // edit inserts.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
    }
}

void LogInKey(QWidget* field, int key)
{
    // No text is given here: Backspace and Delete act by their key code alone.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(field, &press);
}

}   // namespace

// ---- The password field and its marker ----

TEST(XLogInTest, EditingTheMarkerReplacesItWhole)
{
    // One edit made on a field that still shows the marker, and the whole text expected
    // afterwards.
    struct Case {
        const char* what;
        std::function<void(PasswordField&)> edit;
        QString text;
    };
    // Wherever the cursor stands, the first edit drops all of the marker, so no piece of it can
    // mix with the new password. Typing "kot" at position 7 leaves "kot", and one Backspace leaves
    // an empty field. The twelve keys of the last case stop at ten characters, "0123456789".
    const Case cases[] = {
        {"typed at the end", [](PasswordField& f) { f.end(false); LogInKeys(&f, "ab"); }, "ab"},
        {"typed at the start", [](PasswordField& f) { f.home(false); LogInKeys(&f, "z"); }, "z"},
        {"typed in the middle", [](PasswordField& f) { f.setCursorPosition(7); LogInKeys(&f, "kot"); }, "kot"},
        {"typed over all", [](PasswordField& f) { f.selectAll(); LogInKeys(&f, "q"); }, "q"},
        {"backspace", [](PasswordField& f) { LogInKey(&f, Qt::Key_Backspace); }, ""},
        {"delete", [](PasswordField& f) { LogInKey(&f, Qt::Key_Delete); }, ""},
        {"backspace at the end", [](PasswordField& f) { f.end(false); LogInKey(&f, Qt::Key_Backspace); }, ""},
        // Once the marker is gone, typing stops at the new password's limit.
        {"typed past the limit", [](PasswordField& f) { LogInKeys(&f, "0123456789AB"); }, "0123456789"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PasswordField field(Tav_Login::kMaxPassword);
        field.SetMarker(kLogInMarker);
        ASSERT_TRUE(field.ShowsMarker());
        EXPECT_EQ(field.echoMode(), QLineEdit::Password);
        // The field starts with the marker although it is far longer than the limit passed to the
        // constructor; the limit only bites once the edit has removed the marker.
        c.edit(field);
        EXPECT_EQ(field.text(), c.text);
        // This holds for the deletions too: an emptied field no longer stands for the old
        // password.
        EXPECT_FALSE(field.ShowsMarker());
    }

    // Without a marker the field is an ordinary limited password field.
    PasswordField plain(Tav_Login::kMaxPassword);
    plain.SetMarker(QString());
    LogInKeys(&plain, "0123456789AB");
    EXPECT_EQ(plain.text(), "0123456789");
}

TEST(XLogInTest, OnlyAChangedPasswordMeetsTheLimit)
{
    const PasswordEntry entry(kLogInMarker);
    EXPECT_TRUE(entry.Keeps(kLogInMarker));
    // The limit for the kept text is its own length, so a stored form longer than kMaxPassword
    // still passes a length check.
    EXPECT_EQ(entry.Limit(kLogInMarker), kLogInMarker.size());
    // A part of the marker, or the marker with more, is a new password like any other.
    for (const QString& text : {kLogInMarker.left(10), kLogInMarker + "x", QString("abc"), QString()}) {
        EXPECT_FALSE(entry.Keeps(text)) << text.toStdString();
        EXPECT_EQ(entry.Limit(text), Tav_Login::kMaxPassword);
    }
    // Nothing to keep: not even an empty text keeps anything.
    EXPECT_FALSE(PasswordEntry().Keeps(QString()));
}

// ---- The user form ----

TEST(XLogInTest, AccountChecksInOrder)
{
    using F = UserForm::Field;
    struct Case {
        QString name, password, confirm;
        F field;
        QString message;
    };
    // The first case is wrong in all three fields and only the name is reported; the second has
    // matching but empty passwords and fails on the password. A failure thus names the first bad
    // field in the order name, password, confirmation.
    const Case cases[] = {
        {"", "", "x", F::Name, UserForm::kBadName},
        {"Jan", "", "", F::Password, UserForm::kBadPassword},
        {"Jan", "Tajne", "tajne", F::Confirm, UserForm::kBadConfirm},   // letter case counts
        {"Jan", "tajne", "", F::Confirm, UserForm::kBadConfirm},
        {"Jan", "tajne", "tajne", F::None, QString()},
    };
    for (const Case& c : cases) {
        const UserForm::Problem p = UserForm::CheckAccount(c.name, c.password, c.confirm);
        EXPECT_EQ(p.field, c.field) << c.name.toStdString() << "/" << c.password.toStdString();
        EXPECT_EQ(p.message, c.message);
    }
    EXPECT_EQ(UserForm::kBadName, "Niewłaściwa nazwa użytkownika");
    EXPECT_EQ(UserForm::kBadPassword, "Niewłaściwe hasło");
    EXPECT_EQ(UserForm::kBadConfirm, "Niewłaściwe hasło lub potwierdzenie");
}

TEST(XLogInTest, TheStoredFormGivenBackKeepsThePasswordWithoutHashing)
{
    Tav_Login user;
    user.Set("abc", "Jan", 3);
    UserForm form;
    form.Load(user);
    EXPECT_TRUE(PasswordHash::IsStored(form.password));
    EXPECT_GT(form.password.size(), Tav_Login::kMaxPassword);
    EXPECT_EQ(form.confirm, form.password);
    // The shown text is longer than kMaxPassword, so the form raises the limit to that size; with
    // the ordinary limit an untouched user could not be confirmed.
    EXPECT_EQ(form.PasswordLimit(), form.password.size());
    const QString stored = user.GetPassword().Line();

    form.name = "Janek";
    form.level = 7;
    // The count is taken after Load, when the stored form already exists, so a difference could
    // only come from Apply.
    const auto before = PasswordHash::Derivations();
    form.Apply(user);
    EXPECT_EQ(PasswordHash::Derivations(), before);
    EXPECT_EQ(user.GetPassword().Line(), stored);
    EXPECT_EQ(user.GetName(), "Janek");
    EXPECT_EQ(user.GetLevel(), 7);
    // Name and level changed while the stored line stayed the same, and the old password still
    // matches under the new name.
    EXPECT_TRUE(user.Matches("abc", "Janek"));

    // A text other than the loaded one is a new password: the limit falls back to kMaxPassword,
    // and Apply replaces the old password, which then stops matching.
    form.password = form.confirm = "nowe";
    EXPECT_EQ(form.PasswordLimit(), Tav_Login::kMaxPassword);
    form.Apply(user);
    EXPECT_TRUE(user.Matches("nowe", "Janek"));
    EXPECT_FALSE(user.Matches("abc", "Janek"));
}

TEST(XLogInTest, AUserWithoutPasswordOpensEmptyAndMustGetOne)
{
    Tav_Login user;
    const auto before = PasswordHash::Derivations();
    UserForm form;
    form.Load(user);
    EXPECT_EQ(PasswordHash::Derivations(), before);
    EXPECT_EQ(form.password, "");
    EXPECT_EQ(form.confirm, "");
    // With the name filled in, the check gets past it and stops at the empty password. Empty here
    // does not mean "keep", since there is no stored form to keep.
    form.name = "Ala";
    EXPECT_EQ(form.Check().field, UserForm::Field::Password);
}

// ---- "Parametry użytkownika" ----

TEST(XLogInTest, UserDialogChecksAndWrites)
{
    // One way of filling in the dialog and the message that OK must give for it.
    struct Case {
        const char* what;
        std::function<void(XLogDef&)> fill;
        QString message;   // empty: accepted
    };
    const QString tooLong = DialogCheck::TooLongMessage(Tav_Login::kMaxPassword);
    const QString range = DialogCheck::RangeMessage(0, 100);
    // The untouched case passes although both fields hold a text over the limit, because it is the
    // kept form. When only the password is changed to "nowe", the confirmation still holds the old
    // stored form, so the two differ and the confirmation is refused.
    const Case cases[] = {
        {"untouched", [](XLogDef&) {}, QString()},
        {"level 101", [](XLogDef& d) { d.LevelEdit()->setText("101"); }, range},
        {"level -1", [](XLogDef& d) { d.LevelEdit()->setText("-1"); }, range},
        {"level not a number", [](XLogDef& d) { d.LevelEdit()->setText("x"); }, DialogCheck::NotANumberMessage()},
        {"empty name", [](XLogDef& d) { d.NameEdit()->setText(""); }, UserForm::kBadName},
        {"empty password", [](XLogDef& d) { d.PasswordEdit()->setText(""); d.ConfirmEdit()->setText(""); },
         UserForm::kBadPassword},
        {"new password, confirmation left as shown", [](XLogDef& d) { d.PasswordEdit()->setText("nowe"); },
         UserForm::kBadConfirm},
        {"confirmation differs in case",
         [](XLogDef& d) { d.PasswordEdit()->setText("Nowe"); d.ConfirmEdit()->setText("nowe"); }, UserForm::kBadConfirm},
        {"new password of 11", [](XLogDef& d) {
             d.PasswordEdit()->setText("0123456789A");
             d.ConfirmEdit()->setText("0123456789A");
         }, tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own user and dialog, so an edit in one cannot influence the next.
        Tav_Login user;
        user.Set("abc", "Jan", 3);
        XLogDef dialog(&user);
        const QString stored = user.GetPassword().Line();
        EXPECT_TRUE(dialog.PasswordEdit()->ShowsMarker());
        EXPECT_TRUE(dialog.ConfirmEdit()->ShowsMarker());
        c.fill(dialog);
        // The prompt has to be in place before the click, because the message comes up while
        // click() is running.
        ScriptedPrompt prompt;
        dialog.OkButton()->click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompt.Texts().isEmpty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        } else {
            // Exactly one message is expected, so checking ends at the first fault.
            EXPECT_EQ(prompt.Texts(), QStringList{c.message});
            EXPECT_NE(dialog.result(), QDialog::Accepted);
        }
        // Nothing changes the user but an accepted OK, and that kept the password.
        EXPECT_EQ(user.GetName(), "Jan");
        EXPECT_EQ(user.GetLevel(), 3);
        EXPECT_EQ(user.GetPassword().Line(), stored);
    }

    // A new password at the limit, a new name and the highest level.
    Tav_Login user;
    // The accepting side of the bounds: ten characters where eleven were refused, and level 100
    // where 101 was refused.
    user.Set("abc", "Jan", 3);
    XLogDef dialog(&user);
    EXPECT_EQ(dialog.NameEdit()->maxLength(), Tav_Login::kMaxName);
    dialog.NameEdit()->setText("Łucja");
    dialog.PasswordEdit()->setText("0123456789");
    dialog.ConfirmEdit()->setText("0123456789");
    dialog.LevelEdit()->setText("100");
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(user.GetLevel(), 100);
    EXPECT_TRUE(user.Matches("0123456789", "Łucja"));

    // The refused level is selected for correction.
    XLogDef again(&user);
    again.LevelEdit()->setText("101");
    ScriptedPrompt prompt;
    again.OkButton()->click();
    // With the whole number selected, the next key typed replaces it.
    EXPECT_EQ(again.LevelEdit()->selectedText(), "101");
}

TEST(XLogInTest, UserDialogWithoutUserEndsCancelled)
{
    XLogDef dialog(nullptr);
    // Nothing here answers the dialog, so exec() has to return by itself when there is no user to
    // edit.
    EXPECT_EQ(dialog.exec(), QDialog::Rejected);
}

TEST(XLogInTest, UserOfTheSectionIsChangedOnlyWithTheRight)
{
    TpLogIn section;
    auto* user = new Tav_Login;
    user->Set("abc", "Jan", 3);
    ASSERT_TRUE(section.AddUser(user));
    ASSERT_TRUE(section.SetAccessControl(1));   // users exist, nobody logged in
    XLogDef dialog(user, &section);
    // Level 4 is in range and the password fields are untouched, so the refusal can only come from
    // the missing right.
    dialog.LevelEdit()->setText("4");
    ScriptedPrompt prompt;
    dialog.OkButton()->click();
    EXPECT_EQ(prompt.Texts(), QStringList{TpLogIn::kRefusedText});
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(user->GetLevel(), 3);
}

// ---- "Otwórz dostęp" ----

TEST(XLogInTest, LogInDialog)
{
    TpLogIn section;
    auto* user = new Tav_Login;
    user->Set("abc", "Jan", 3);
    ASSERT_TRUE(section.AddUser(user));

    XLogIn dialog(&section);
    EXPECT_EQ(dialog.windowTitle(), "Otwórz dostęp");
    EXPECT_EQ(dialog.NameEdit()->maxLength(), Tav_Login::kMaxName);
    EXPECT_EQ(dialog.PasswordEdit()->maxLength(), Tav_Login::kMaxPassword);
    EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(dialog.OkButton()->isDefault());

    dialog.NameEdit()->setText("jan");   // letter case counts
    dialog.PasswordEdit()->setText("abc");
    {
        ScriptedPrompt prompt;
        dialog.OkButton()->click();
        // One message covers both name and password, so it does not tell which was wrong.
        EXPECT_EQ(prompt.Texts(), QStringList{"Nazwa użytkownika lub Hasło nieprawidłowe"});
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(section.IsLoggedIn());
    }
    // Only the name is corrected: the log-in relies on the refused attempt having left the
    // password text in its field.
    dialog.NameEdit()->setText("Jan");
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(section.IsLoggedIn());
    EXPECT_EQ(section.GetLevel(), 3);
    EXPECT_EQ(section.GetCurrentUser(), "Jan");

    XLogIn none(nullptr);
    EXPECT_EQ(none.exec(), QDialog::Rejected);
}

TEST(XLogInTest, InstalledDialogsOpenAccessAndTheUsersList)
{
    CVitrel2Doc doc;
    TpLogIn& section = doc.GetLogIn();
    auto* admin = new Tav_Login;
    admin->Set("kot", "Ala", 0);
    ASSERT_TRUE(section.AddUser(admin));
    ASSERT_TRUE(section.SetAccessControl(1));

    bool listShown = false;
    // Both answers are set up before OpenAccess, which runs the dialogs modally and returns only
    // after they are closed. Each waits for its own dialog type, so the log-in is answered first
    // and the list when it appears.
    AnswerModal<XLogIn>([](XLogIn* d) {
        d->NameEdit()->setText("Ala");
        d->PasswordEdit()->setText("kot");
        d->OkButton()->click();
    });
    AnswerModal<XLogLst>([&listShown](XLogLst* d) {
        listShown = true;
        // The list holds just the administrator added above.
        EXPECT_EQ(d->List()->count(), 1);
        d->EndButton()->click();
    });
    section.OpenAccess(UserDialogs(doc));
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(section.IsLoggedIn());
    EXPECT_EQ(section.GetLevel(), 0);
}

// Access control on and no users: "Otwórz dostęp" opens the users list at once, and whoever has it
// open adds, changes and deletes users in any order, also after a user who is no administrator
// was added first. "Zapisz" still wants a user of level 0; then the session is the
// administrator's.
TEST(XLogInTest, OpenAccessWithoutUsersLetsTheListMakeTheFirstUsers)
{
    // Declared before the document so that it is destroyed after it: the saved project's directory
    // outlives the document.
    QTemporaryDir dir;
    CVitrel2Doc doc;
    ASSERT_EQ(doc.AllocBaza(), 1);
    ASSERT_EQ(doc.DoSave(dir.filePath(QStringLiteral("Dostep.v2p"))), 1);
    TpLogIn& section = doc.GetLogIn();
    ASSERT_TRUE(section.SetAccessControl(1));
    // The precondition of this path: without users there is nobody to log in, so no answer for a
    // log-in dialog is prepared below.
    ASSERT_TRUE(section.HasNoUsers());

    TestUi ui;
    QStringList said;
    // Every prompt is answered with OK and its text noted, so the test can tell both which
    // messages came and that no others did.
    ui.OnPrompt([&said](const Prompt::Request& request) {
        said << request.text;
        return int(Prompt::AnswerOk);
    });
    // Each user dialog in turn: name, password, level.
    struct Typed {
        const char* name;
        const char* password;
        const char* level;
    };
    // The order has to follow the clicks in the list handler: add Ewa, add Ala, change Ewa to
    // level 7, add Jan. Each opened user dialog takes one entry from the front, and the queue must
    // be empty at the end.
    std::deque<Typed> typed = {{"Ewa", "e1", "5"}, {"Ala", "a1", "0"}, {"Ewa", "e2", "7"}, {"Jan", "j1", "3"}};
    ui.RunDialog<XLogDef>([&typed](XLogDef& d) {
        ASSERT_FALSE(typed.empty());
        const Typed t = typed.front();
        typed.pop_front();
        d.NameEdit()->setText(QString::fromUtf8(t.name));
        d.PasswordEdit()->setText(QString::fromUtf8(t.password));
        d.ConfirmEdit()->setText(QString::fromUtf8(t.password));
        d.LevelEdit()->setText(QString::fromUtf8(t.level));
        d.OkButton()->click();
    });
    const auto lines = [](const XLogLst& d) {
        QStringList texts;
        for (int row = 0; row < d.List()->count(); ++row)
            texts << d.List()->item(row)->text();
        return texts;
    };
    // Rows are found by their full label, name and level, so a row has to be looked up with the
    // level it has at that moment.
    const auto select = [](XLogLst& d, const QString& text) {
        const QList<QListWidgetItem*> found = d.List()->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text.toStdString();
        d.List()->setCurrentItem(found[0]);
    };
    bool listShown = false;
    // Neither Accepted nor Rejected, so the value shows whether the list handler reached its last
    // line.
    int listResult = -1;
    ui.RunDialog<XLogLst>([&](XLogLst& d) {
        listShown = true;
        d.AddButton()->click();   // Ewa (5): no administrator yet
        d.SaveButton()->click();
        EXPECT_EQ(said, QStringList{UserListModel::kNoAdminText});
        // Emptied so that the check after OpenAccess covers only what follows the refused save; it
        // also shows that deleting Jan raises no prompt.
        said.clear();
        EXPECT_TRUE(d.isVisible());
        d.AddButton()->click();   // Ala (0)
        select(d, QStringLiteral("Ewa (5)"));
        d.ChangeButton()->click();   // Ewa (7)
        d.AddButton()->click();      // Jan (3)
        select(d, QStringLiteral("Jan (3)"));
        d.DeleteButton()->click();
        // Ala stands first although Ewa was added before her, and Ewa shows her changed level.
        EXPECT_EQ(lines(d), (QStringList{QStringLiteral("Ala (0)"), QStringLiteral("Ewa (7)")}));
        d.SaveButton()->click();
        listResult = d.result();
    });
    section.OpenAccess(UserDialogs(doc));
    EXPECT_TRUE(listShown);
    EXPECT_TRUE(typed.empty());
    EXPECT_TRUE(said.isEmpty()) << said.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(listResult, QDialog::Accepted);
    EXPECT_EQ(section.GetUsers().Count(), 2);
    EXPECT_TRUE(section.HasAdminUser());
    // No log-in dialog was answered: the accepted save itself opened the session at level 0.
    EXPECT_TRUE(section.IsLoggedIn());
    EXPECT_EQ(section.GetLevel(), 0);
    EXPECT_TRUE(section.HasAccess(0));

    // Outside the list the users stay as they are for whoever may not change settings.
    section.Logout(1);
    auto* outsider = new Tav_Login;
    // The same section took new users through the open list while nobody was logged in; after the
    // log-out a direct AddUser is refused and the count stays at two.
    EXPECT_FALSE(section.AddUser(outsider));
    EXPECT_EQ(section.GetUsers().Count(), 2);
}
