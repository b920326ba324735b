/*
 * Checks the options sheet at two levels: OptionsForm, which carries the values, and XOpcje, the
 * dialog with its five pages. Fill copies the sections' values and actions into the form, the
 * edits stay in those copies, and WriteBack puts them into TpDefault, TpLogIn and TpBD on OK. The
 * sheet checks only pages that have been shown, which is why tests switch tabs before they click
 * OK; a refusal shows one message, returns to the page at fault and writes nothing. Access
 * settings have a rule of their own: without the right they are neither shown in full nor written.
 */
#include "app/CVitrel2Doc.h"
#include "app/Tav_Login.h"
#include "app/TpDefault.h"
#include "app/TpLogIn.h"
#include "app/ui/OptionsForm.h"
#include "app/ui/PasswordField.h"
#include "app/ui/XLogIn.h"
#include "app/ui/XOpcje.h"
#include "automation/TpBD.h"
#include "common/QuietRoles.h"
#include "common/ScriptedPrompt.h"
#include "platform/DialogCheck.h"
#include "platform/PasswordHash.h"
#include "platform/PasswordSealer.h"
#include "screens/Tav_Akcja.h"
#include "screens/ui/KolorButton.h"
#include "screens/ui/XAkcja.h"
#include "ModalAnswer.h"
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <chrono>
#include <gtest/gtest.h>

namespace {

// The sections of a project, without a document.
struct OptionsSections {
    TpDefault defaults;
    TpLogIn logIn;
    QuietRoles roles;
    // Built from roles, which therefore has to stand above it: members are initialised in the
    // order of declaration and destroyed in reverse.
    TpBD databases{roles};
};

void OptionsUser(TpLogIn& section, const QString& name, const QString& password, int level)
{
    auto* user = new Tav_Login;
    user->Set(password, name, level);
    // ASSERT works here because the function returns nothing, but a failure leaves only this
    // helper and the calling test goes on.
    ASSERT_TRUE(section.AddUser(user));
}

}   // namespace

// ---- The form ----

TEST(XOpcjeTest, GridTypeAndLanguageMappings)
{
    struct Type {
        int32_t type;
        QString text;
    };
    // Types other than 0 and 1 have no name and give an empty text.
    for (const Type& t : {Type{0, "Linie"}, Type{1, "Punkty"}, Type{2, ""}, Type{-1, ""}}) {
        EXPECT_EQ(OptionsForm::GridTypeText(t.type), t.text) << t.type;
    }
    struct Back {
        QString text;
        int32_t current, result;
    };
    // A text that names no type keeps the current value: "" with 5 stays 5. The match is exact, so
    // "punkty" in small letters is not "Punkty" and 0 stays 0.
    for (const Back& b : {Back{"Linie", 1, 0}, Back{"Punkty", 0, 1}, Back{"", 5, 5}, Back{"punkty", 0, 0}}) {
        EXPECT_EQ(OptionsForm::GridTypeFromText(b.text, b.current), b.result) << b.text.toStdString();
    }
    struct Language {
        int32_t stored, opened, entry;
    };
    // Stored values 0 to 3 open as they are, others as 0. Of those, 3 has no entry in the list,
    // hence -1, and must still survive the form.
    for (const Language& l : {Language{0, 0, 0}, Language{2, 2, 2}, Language{3, 3, -1}, Language{4, 0, 0},
                              Language{-1, 0, 0}}) {
        const int32_t opened = OptionsForm::OpenedLanguage(l.stored);
        EXPECT_EQ(opened, l.opened) << l.stored;
        EXPECT_EQ(OptionsForm::LanguageEntry(opened), l.entry) << l.stored;
    }
}

TEST(XOpcjeTest, OkWritesEveryFieldBackAndHandsOverTheActionCopies)
{
    OptionsSections s;
    s.defaults.title = "Stara";
    s.defaults.GetHelpAction()->SetHintText("pomoc");
    s.defaults.gridType = 1;
    // 3 is the language without an entry in the list; the form has to carry it as a number.
    s.databases.SetLanguage(3);

    OptionsForm form;
    form.Fill(s.defaults, s.logIn, s.databases);
    EXPECT_EQ(form.title, "Stara");
    EXPECT_EQ(form.gridType, "Punkty");
    EXPECT_EQ(form.language, 3);
    // Not set above: 100 is what fresh defaults hold.
    EXPECT_EQ(form.configLevel, 100);
    // The form must edit its own action, otherwise a cancelled sheet would already have changed
    // the project.
    ASSERT_NE(form.GetHelpAction(), s.defaults.GetHelpAction());   // a copy
    EXPECT_EQ(form.GetHelpAction()->GetHintText(), "pomoc");

    form.title = "Nowa";
    form.gridVisible = 1;
    form.snap = 1;
    form.gridStepX = 16;
    form.gridStepY = 12;
    form.gridType = "Linie";
    form.gridColour = RGB(1, 2, 3);
    form.configLevel = 101;
    form.reportConfig = 1;
    form.trendConfig = 1;
    form.language = 2;
    form.journal = 1;
    form.GetHelpAction()->SetHintText("F1");
    form.GetCloseAction()->SetHintText("koniec");
    EXPECT_EQ(s.defaults.GetHelpAction()->GetHintText(), "pomoc");   // not before OK

    // WriteBack returns the title, which the caller can then give to the document.
    EXPECT_EQ(form.WriteBack(s.defaults, s.logIn, s.databases), "Nowa");
    EXPECT_EQ(s.defaults.title, "Nowa");
    EXPECT_EQ(s.defaults.gridVisible, 1);
    EXPECT_EQ(s.defaults.snap, 1);
    EXPECT_EQ(s.defaults.gridStepX, 16);
    EXPECT_EQ(s.defaults.gridStepY, 12);
    // The form holds the type as text, so "Linie" has to be turned back into 0, replacing the 1
    // set at the start.
    EXPECT_EQ(s.defaults.gridType, 0);
    EXPECT_EQ(s.defaults.gridColour, RGB(1, 2, 3));
    EXPECT_EQ(s.defaults.configLevel, 101);
    EXPECT_EQ(s.defaults.reportConfig, 1);
    EXPECT_EQ(s.defaults.trendConfig, 1);
    EXPECT_EQ(s.databases.GetLanguage(), 2);
    EXPECT_EQ(s.logIn.IsJournalOn(), 1);
    EXPECT_EQ(s.defaults.GetHelpAction()->GetHintText(), "F1");
    EXPECT_EQ(s.defaults.GetCloseAction()->GetHintText(), "koniec");
    // The copies went to the defaults as copies of their own and are dropped from the form.
    EXPECT_EQ(form.GetHelpAction(), nullptr);
    EXPECT_EQ(form.GetCloseAction(), nullptr);
}

TEST(XOpcjeTest, AccessSettingsAreWrittenOnlyWithTheRight)
{
    struct Case {
        const char* what;
        int accessControl;
        bool users;
        const char* login;   // nullptr: nobody; else name (password "kot")
        bool allowed;
    };
    // The right is missing only when access control is on, users exist and the one logged in is
    // not an administrator. The second case is allowed with nobody logged in because there is no
    // user who could log in.
    const Case cases[] = {
        {"control off, users, nobody logged in", 0, true, nullptr, true},
        {"control on, no users", 1, false, nullptr, true},
        {"control on, administrator user logged in", 1, true, "Ala", true},
        {"control on, nobody logged in", 1, true, nullptr, false},
        {"control on, level 3 logged in", 1, true, "Jan", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OptionsSections s;
        if (c.users) {
            OptionsUser(s.logIn, "Ala", "kot", 0);
            OptionsUser(s.logIn, "Jan", "kot", 3);
        }
        // Control is set before the login, while nobody is logged in yet; the users are already
        // there.
        ASSERT_TRUE(s.logIn.SetAccessControl(c.accessControl));
        if (c.login)
            ASSERT_TRUE(s.logIn.Login("kot", c.login));
        // Kept to show in the refused cases that the stored password stays the same to the
        // character.
        const QString adminBefore = s.logIn.GetAdminStoredPassword().Line();
        // Hashes that earlier tests left on the sealer's threads are not the form's.
        PasswordSealer::WaitIdle();

        OptionsForm form;
        // The counter covers the whole process, so only its growth during Fill says anything about
        // the form.
        const auto before = PasswordHash::Derivations();
        form.Fill(s.defaults, s.logIn, s.databases);
        EXPECT_EQ(form.accessAllowed, c.allowed);
        if (!c.allowed) {
            // The stored form is not handed out (nor made) for a page that cannot change it.
            EXPECT_EQ(form.adminPassword, "");
            EXPECT_EQ(PasswordHash::Derivations(), before);
            EXPECT_FALSE(form.CheckAccess());
        }
        // The sheet switches access control (on or off), renames the administrator and gives a
        // new password.
        form.accessControl = 1 - c.accessControl;
        form.journal = 1;
        form.adminName = "Szef";
        form.adminPassword = form.adminConfirm = "tajne";
        // Called in the refused cases too, although CheckAccess has failed: WriteBack itself must
        // hold the access settings back.
        form.WriteBack(s.defaults, s.logIn, s.databases);
        if (c.allowed) {
            EXPECT_EQ(s.logIn.GetAccessControl(), 1 - c.accessControl);
            EXPECT_EQ(s.logIn.IsJournalOn(), 1);
            EXPECT_EQ(s.logIn.GetAdminName(), "Szef");
            // Logging in proves that the name and the password were both replaced, which comparing
            // the stored text could not.
            EXPECT_TRUE(s.logIn.Login("tajne", "Szef"));
        } else {
            // The refused cases keep all four settings: the switch, the journal, the name and the
            // password.
            EXPECT_EQ(s.logIn.GetAccessControl(), c.accessControl);
            EXPECT_EQ(s.logIn.IsJournalOn(), 0);
            EXPECT_EQ(s.logIn.GetAdminName(), "KESTO");
            EXPECT_EQ(s.logIn.GetAdminStoredPassword().Line(), adminBefore);
        }
    }
}

TEST(XOpcjeTest, AdministratorPasswordLeftAsShownIsNotHashedAgain)
{
    OptionsSections s;
    OptionsForm form;
    form.Fill(s.defaults, s.logIn, s.databases);
    // The form shows the stored form of the password, not the password itself. WriteBack can then
    // tell an untouched field by its text.
    EXPECT_TRUE(PasswordHash::IsStored(form.adminPassword));
    EXPECT_EQ(form.adminConfirm, form.adminPassword);
    // The stored form is longer than a typed password may be, so the limit has to grow to its
    // length or an untouched field would be refused.
    EXPECT_EQ(form.AdminPasswordLimit(), form.adminPassword.size());
    const QString stored = s.logIn.GetAdminStoredPassword().Line();
    // Taken after Fill, so that any hashing needed to make the stored form is not counted against
    // WriteBack.
    const auto before = PasswordHash::Derivations();
    form.WriteBack(s.defaults, s.logIn, s.databases);
    EXPECT_EQ(PasswordHash::Derivations(), before);
    EXPECT_EQ(s.logIn.GetAdminStoredPassword().Line(), stored);
    // Comes after the counter is compared, since checking a typed password has to hash it.
    EXPECT_TRUE(s.logIn.Login("KESTO", "KESTO"));
}

// ---- The sheet ----

TEST(XOpcjeTest, SheetHasItsPagesInOrder)
{
    CVitrel2Doc doc;
    XOpcje sheet(doc);
    EXPECT_EQ(sheet.windowTitle(), "Opcje ...");
    QStringList tabs;
    for (int i = 0; i < sheet.Tabs()->count(); ++i)
        tabs << sheet.Tabs()->tabText(i);
    // The other tests pick pages by XOpcje's index constants, so this order and those constants
    // have to change together.
    EXPECT_EQ(tabs, (QStringList{"Ogólne", "Siatka", "Dostęp", "Konfiguracja RT", "Bazy danych"}));
    EXPECT_TRUE(sheet.OkButton()->isDefault());
    QStringList lines;
    for (int i = 0; i < sheet.Ogolne()->ActionList()->count(); ++i)
        lines << sheet.Ogolne()->ActionList()->item(i)->text();
    // Row 0 is the help action and row 1 the closing one; the double-click test relies on row 0.
    EXPECT_EQ(lines, (QStringList{"Na klawisz F1 - Pomoc", "Na koniec programu"}));
    EXPECT_EQ(sheet.Dostep()->PasswordEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(sheet.Dostep()->ConfirmEdit()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(sheet.Dostep()->NameEdit()->maxLength(), Tav_Login::kMaxName);
}

TEST(XOpcjeTest, NewAdministratorSetOnTheAccessPageLogsIn)
{
    CVitrel2Doc doc;
    XOpcje sheet(doc);
    // The access page is opened as a user would open it, which also makes OK check it.
    sheet.Tabs()->setCurrentIndex(XOpcje::kDostep);
    XPDostep* page = sheet.Dostep();
    // The field stands for the existing password with a marker until something is typed.
    EXPECT_TRUE(page->PasswordEdit()->ShowsMarker());
    page->ControlCheck()->setChecked(true);
    page->NameEdit()->setText("Kierownik");
    page->PasswordEdit()->setText("tajne1");
    page->ConfirmEdit()->setText("tajne1");
    sheet.OkButton()->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(doc.GetLogIn().GetAccessControl(), 1);

    XLogIn logIn(&doc.GetLogIn());
    logIn.NameEdit()->setText("KESTO");
    logIn.PasswordEdit()->setText("KESTO");
    {
        // The prompt lives only for the failed login; the successful one below is expected to say
        // nothing.
        ScriptedPrompt prompt;
        logIn.OkButton()->click();
        EXPECT_TRUE(prompt.Saw(XLogIn::kFailedText));
    }
    logIn.NameEdit()->setText("Kierownik");
    logIn.PasswordEdit()->setText("tajne1");
    logIn.OkButton()->click();
    EXPECT_EQ(logIn.result(), QDialog::Accepted);
    // The administrator set on the page has level 0 without being one of the section's users.
    EXPECT_EQ(doc.GetLogIn().GetLevel(), 0);
}

TEST(XOpcjeTest, AccessPageRefusalsKeepTheSheetOpen)
{
    struct Case {
        const char* what;
        QString name, password, confirm;   // password/confirm empty here: left as shown
        QString message;
    };
    // In the second case only the password is typed, so the confirmation still shows the old one
    // and does not match. The third has 11 characters in both fields, so they agree and only the
    // length is wrong.
    const Case cases[] = {
        {"confirmation differs", "Szef", "tajne", "tajnE", UserForm::kBadConfirm},
        {"confirmation left as shown", "Szef", "tajne", "", UserForm::kBadConfirm},
        {"new password of 11", "Szef", "0123456789A", "0123456789A",
         DialogCheck::TooLongMessage(Tav_Login::kMaxPassword)},
        {"empty name", "", "", "", UserForm::kBadName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVitrel2Doc doc;
        XOpcje sheet(doc);
        sheet.Tabs()->setCurrentIndex(XOpcje::kDostep);
        sheet.Tabs()->setCurrentIndex(XOpcje::kOgolne);   // shown once: checked on OK
        // Set in all cases, the empty one included: there the name is the only fault, as both
        // password fields stay as shown.
        sheet.Dostep()->NameEdit()->setText(c.name);
        if (!c.password.isEmpty())
            sheet.Dostep()->PasswordEdit()->setText(c.password);
        if (!c.confirm.isEmpty())
            sheet.Dostep()->ConfirmEdit()->setText(c.confirm);
        // A good value on another page, to show that a refusal holds back the whole sheet and not
        // just the page at fault.
        sheet.Ogolne()->TitleEdit()->setText("Nie zapisany");
        ScriptedPrompt prompt;
        sheet.OkButton()->click();
        EXPECT_EQ(prompt.Texts(), QStringList{c.message});
        EXPECT_NE(sheet.result(), QDialog::Accepted);
        // The sheet was on the first page at OK, so it has moved to the page with the error by
        // itself.
        EXPECT_EQ(sheet.Tabs()->currentIndex(), XOpcje::kDostep);
        EXPECT_EQ(doc.GetLogIn().GetAdminName(), "KESTO");
        EXPECT_EQ(doc.GetDefaults().title, "");
    }
}

TEST(XOpcjeTest, AccessPageIsDisabledWithoutTheRight)
{
    CVitrel2Doc doc;
    OptionsUser(doc.GetLogIn(), "Jan", "kot", 3);
    // Set before the sheet is made, because the right is established when the form is filled.
    ASSERT_TRUE(doc.GetLogIn().SetAccessControl(1));
    XOpcje sheet(doc);
    XPDostep* page = sheet.Dostep();
    for (QWidget* w : std::initializer_list<QWidget*>{page->ControlCheck(), page->JournalCheck(), page->NameEdit(),
                                                      page->PasswordEdit(), page->ConfirmEdit()})
        EXPECT_FALSE(w->isEnabled());
    // Without the right there is not even a marker: the field is empty.
    EXPECT_EQ(page->PasswordEdit()->text(), "");
    sheet.Tabs()->setCurrentIndex(XOpcje::kDostep);
    page->ControlCheck()->setChecked(false);   // as if: disabled fields cannot be used
    page->NameEdit()->setText("Ja");
    sheet.OkButton()->click();
    // A page without the right does not block OK. Its values are dropped and the rest of the sheet
    // is accepted.
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(doc.GetLogIn().GetAccessControl(), 1);
    EXPECT_EQ(doc.GetLogIn().GetAdminName(), "KESTO");
}

TEST(XOpcjeTest, RunTimeLevelRange)
{
    struct Case {
        QString level;
        QString message;   // empty: accepted
    };
    // Both ends of the range, 0 and 101, are accepted; 102 and -1 are the nearest values outside
    // it, and "abc" gets a message of its own.
    const Case cases[] = {
        {"101", ""},
        {"0", ""},
        {"102", DialogCheck::RangeMessage(0, 101)},
        {"-1", DialogCheck::RangeMessage(0, 101)},
        {"abc", DialogCheck::NotANumberMessage()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.toStdString());
        CVitrel2Doc doc;
        XOpcje sheet(doc);
        sheet.Tabs()->setCurrentIndex(XOpcje::kRt);
        sheet.Rt()->LevelEdit()->setText(c.level);
        sheet.Rt()->ReportCheck()->setChecked(true);
        // Leaves the page again, so that a refusal has to bring it back.
        sheet.Tabs()->setCurrentIndex(XOpcje::kOgolne);
        ScriptedPrompt prompt;
        sheet.OkButton()->click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompt.Texts().isEmpty());
            EXPECT_EQ(sheet.result(), QDialog::Accepted);
            EXPECT_EQ(doc.GetDefaults().configLevel, c.level.toInt());
            EXPECT_EQ(doc.GetDefaults().reportConfig, 1);
        } else {
            EXPECT_EQ(prompt.Texts(), QStringList{c.message});
            EXPECT_NE(sheet.result(), QDialog::Accepted);
            EXPECT_EQ(sheet.Tabs()->currentIndex(), XOpcje::kRt);
            // The refused text is selected, so that typing replaces it.
            EXPECT_EQ(sheet.Rt()->LevelEdit()->selectedText(), c.level);
            EXPECT_EQ(doc.GetDefaults().configLevel, 100);
            // The ticked box was valid, but it is not written while the level beside it is
            // refused.
            EXPECT_EQ(doc.GetDefaults().reportConfig, 0);
        }
    }
}

TEST(XOpcjeTest, PagesNeverShownAreNotChecked)
{
    // A value from a file outside the page's range stays as it is while its page is not shown.
    CVitrel2Doc doc;
    // Outside 0 to 101, and put straight into the defaults as a file would bring it.
    doc.GetDefaults().configLevel = 500;
    {
        XOpcje sheet(doc);
        sheet.OkButton()->click();
        EXPECT_EQ(sheet.result(), QDialog::Accepted);
        EXPECT_EQ(doc.GetDefaults().configLevel, 500);
    }
    XOpcje sheet(doc);
    sheet.Tabs()->setCurrentIndex(XOpcje::kRt);
    ScriptedPrompt prompt;
    sheet.OkButton()->click();
    // The same 500, untouched by the user, is refused now only because its page has been shown.
    EXPECT_EQ(prompt.Texts(), QStringList{DialogCheck::RangeMessage(0, 101)});
}

TEST(XOpcjeTest, CancelKeepsTheActionsAndOkTakesThePagesCopies)
{
    CVitrel2Doc doc;
    doc.GetDefaults().GetHelpAction()->SetHintText("pomoc");
    // Kept to show that Cancel leaves the very same object in place, not an equal copy.
    Tav_Akcja* original = doc.GetDefaults().GetHelpAction();
    // Cancel has to come first: both rounds share one document, and the round with OK changes it.
    for (bool ok : {false, true}) {
        XOpcje sheet(doc);
        XPOgolne* page = sheet.Ogolne();
        page->GetHelpAction()->SetHintText("zmieniona");
        Tav_Akcja replacement;
        replacement.SetHintText("koniec");
        // The action is a local object, destroyed before the sheet, so the page must not take
        // ownership of it.
        page->SetCloseAction(&replacement);
        // The action dialog opened by a double click edits the page's copy.
        AnswerModal<XAkcja>([](XAkcja* d) {
            EXPECT_EQ(d->HintEdit()->text(), "zmieniona");
            d->TabKeyBox()->setChecked(true);
            d->OkButton()->click();
        });
        // The signal is emitted directly in place of a real double click; row 0 is the help
        // action.
        emit page->ActionList()->itemDoubleClicked(page->ActionList()->item(0));
        // The edit is in the page's copy already, whichever button closes the sheet afterwards.
        EXPECT_EQ(page->GetHelpAction()->GetTabKey(), 1);
        (ok ? sheet.OkButton() : sheet.CancelButton())->click();
        if (!ok) {
            EXPECT_EQ(doc.GetDefaults().GetHelpAction(), original);
            EXPECT_EQ(doc.GetDefaults().GetHelpAction()->GetHintText(), "pomoc");
            EXPECT_EQ(doc.GetDefaults().GetCloseAction()->GetHintText(), "");
            EXPECT_FALSE(doc.IsModified());
        } else {
            EXPECT_EQ(doc.GetDefaults().GetHelpAction()->GetHintText(), "zmieniona");
            EXPECT_EQ(doc.GetDefaults().GetCloseAction()->GetHintText(), "koniec");
            EXPECT_TRUE(doc.IsModified());
        }
    }
}

TEST(XOpcjeTest, ApplicationNameBecomesTheTitleUnlessEmpty)
{
    CVitrel2Doc doc;
    doc.SetTitle("Kotłownia");
    std::vector<int> hints;
    // Only the second hook is given; it records the hints that the document sends to its views.
    doc.SetViewHooks({nullptr, [&hints](int hint) { hints.push_back(hint); }});
    {
        XOpcje sheet(doc);
        sheet.Ogolne()->TitleEdit()->setText("");
        sheet.OkButton()->click();
    }
    EXPECT_EQ(doc.GetDefaults().title, "");
    // The empty name is stored in the defaults, but the document keeps the title it had.
    EXPECT_EQ(doc.GetTitle(), "Kotłownia");
    // One OK sends exactly one hint.
    EXPECT_EQ(hints, std::vector<int>{5});
    EXPECT_TRUE(doc.IsModified());
    {
        XOpcje sheet(doc);
        sheet.Ogolne()->TitleEdit()->setText("Ciepłownia");
        sheet.OkButton()->click();
    }
    EXPECT_EQ(doc.GetDefaults().title, "Ciepłownia");
    EXPECT_EQ(doc.GetTitle(), "Ciepłownia");
    // The hook refers to the local hints, which is destroyed before doc, so it has to be taken off
    // first.
    doc.SetViewHooks({});
}

TEST(XOpcjeTest, GridPage)
{
    CVitrel2Doc doc;
    doc.GetDefaults().gridColour = RGB(10, 20, 30);
    XOpcje sheet(doc);
    sheet.Tabs()->setCurrentIndex(XOpcje::kSiatka);
    XPSiatka* page = sheet.Siatka();
    EXPECT_EQ(page->TypeCombo()->currentText(), "Linie");
    EXPECT_EQ(page->ColourButton()->GetColor(), RGB(10, 20, 30));
    page->VisibleCheck()->setChecked(true);
    page->SnapCheck()->setChecked(true);
    // The only bad value on the page; everything else entered here is valid.
    page->StepXEdit()->setText("abc");
    page->StepYEdit()->setText("8");
    page->TypeCombo()->setCurrentIndex(1);
    AnswerModal<QColorDialog>([](QColorDialog* d) {
        EXPECT_EQ(d->currentColor(), QColor(10, 20, 30));   // preset
        d->setCurrentColor(QColor(200, 100, 50));
        d->accept();
    });
    page->ColourButton()->click();
    EXPECT_EQ(page->ColourButton()->GetColor(), RGB(200, 100, 50));
    {
        ScriptedPrompt prompt;
        sheet.OkButton()->click();
        EXPECT_EQ(prompt.Texts(), QStringList{DialogCheck::NotANumberMessage()});
        // The box is ticked on the page, but the bad step keeps the whole sheet from being
        // written.
        EXPECT_EQ(doc.GetDefaults().gridVisible, 0);
    }
    // The sheet stayed open with its other entries, so correcting this one field is enough.
    page->StepXEdit()->setText("16");
    sheet.OkButton()->click();
    ASSERT_EQ(sheet.result(), QDialog::Accepted);
    const TpDefault& d = doc.GetDefaults();
    EXPECT_EQ(d.gridVisible, 1);
    EXPECT_EQ(d.snap, 1);
    EXPECT_EQ(d.gridStepX, 16);
    EXPECT_EQ(d.gridStepY, 8);
    // Entry 1 of the list, "Punkty", is written as type 1.
    EXPECT_EQ(d.gridType, 1);
    EXPECT_EQ(d.gridColour, RGB(200, 100, 50));

    // A colour dialog given up keeps the colour.
    XOpcje again(doc);
    AnswerModal<QColorDialog>([](QColorDialog* d) {
        // A colour is chosen before giving up, so the test would notice a button that took it
        // without asking for the result.
        d->setCurrentColor(QColor(1, 1, 1));
        d->reject();
    });
    again.Siatka()->ColourButton()->click();
    EXPECT_EQ(again.Siatka()->ColourButton()->GetColor(), RGB(200, 100, 50));
}

TEST(XOpcjeTest, LanguagePage)
{
    struct Case {
        int32_t stored;
        int entry;        // shown entry
        int choose;       // -1: none
        int32_t written;
    };
    // In the first case nothing is selected, yet OK must write 3 and not the list's -1. In the
    // second 7 opens as 0, and OK writes that 0 even though nobody chose it.
    const Case cases[] = {
        {3, -1, -1, 3},   // no entry; stays
        {7, 0, -1, 0},    // outside 0 to 3: taken as 0
        {1, 1, 2, 2},
        {3, -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        CVitrel2Doc doc;
        doc.GetDatabases().SetLanguage(c.stored);
        XOpcje sheet(doc);
        QComboBox* combo = sheet.Baza()->LanguageCombo();
        // Three entries for the languages 0, 1 and 2; a stored 3 has none.
        ASSERT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->itemText(2), "angielski");
        EXPECT_EQ(combo->currentIndex(), c.entry);
        if (c.choose >= 0) {
            combo->setCurrentIndex(c.choose);
            // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the
            // test emits it itself.
            emit combo->activated(c.choose);
        }
        sheet.OkButton()->click();
        EXPECT_EQ(doc.GetDatabases().GetLanguage(), c.written);
    }

}

// A new administrator password is hashed on a worker from the sheet's OK on, not at the next save.
TEST(XOpcjeTest, ANewAdministratorPasswordIsHashedFromTheOkOn)
{
    OptionsSections s;
    OptionsForm form;
    form.Fill(s.defaults, s.logIn, s.databases);
    form.adminPassword = form.adminConfirm = "nowe";
    form.WriteBack(s.defaults, s.logIn, s.databases);
    // WriteBack returns without waiting for the hash, so the password is still pending at this
    // point.
    EXPECT_TRUE(s.logIn.GetAdminStoredPassword().IsPending());
    // Each turn waits at most 20 ms, so 3000 turns give up after about a minute instead of hanging
    // when a hash never arrives.
    for (int i = 0; i < 3000 && s.logIn.PasswordsToSeal() > 0; ++i)
        PasswordSealer::WaitForMore(PasswordSealer::Finished(), std::chrono::milliseconds(20));
    // Tells a loop that ran out of turns from one that finished.
    EXPECT_EQ(s.logIn.PasswordsToSeal(), 0);
    EXPECT_TRUE(PasswordHash::Verify("nowe", s.logIn.GetAdminPassword()));
}
