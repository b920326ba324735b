/*
 * Checks a project's access section: users with levels, the administrator account, logging in and
 * out, the access rule, and how the record is read, written and its passwords hashed. Level 0 is
 * the strongest, larger numbers are weaker, and -1 is left by a log-out. Tests build a section
 * from single users or from a byte record, act on it, and often save it into bytes that a second
 * section loads, to prove the passwords still work. The running count in PasswordHash is compared
 * before and after a step to show where costly hashing happens. Background hashing has to be
 * waited for before that count means anything.
 */
#include "app/Tav_Login.h"
#include "app/TpLogIn.h"
#include "common/ByteFixture.h"
#include "common/ScriptedPrompt.h"
#include "platform/Archive.h"
#include "platform/Cp1250.h"
#include "platform/PasswordHash.h"
#include "platform/PasswordSealer.h"
#include "platform/SettingsStore.h"
#include <QBuffer>
#include <chrono>
#include <memory>
#include <gtest/gtest.h>

namespace {

void LoadFrom(TpLogIn& section, const QByteArray& bytes)
{
    // A FileError from the section passes through this helper to the caller, which the
    // damaged-record test relies on.
    ReadFrom(bytes, [&](Archive& ar) { section.Load(ar); });
}

QByteArray SaveOf(TpLogIn& section)
{
    return WriteWith([&](Archive& ar) { section.Save(ar); });
}

// Works only while the section accepts changes: access control off, no users yet, or level 0
// logged in. The assertion leaves this helper alone, not the calling test.
void AddUser(TpLogIn& section, const QString& name, const QString& password, int level)
{
    auto* user = new Tav_Login;
    // The password comes before the name here, as in Login and ChangeUser, the reverse of this
    // helper's own order.
    user->Set(password, name, level);
    ASSERT_TRUE(section.AddUser(user));
}

// An old project's users record: plain passwords, version 10 with the administrator fields.
QByteArray PlainRecord()
{
    // The order is journal flag, user count, then name, password, level and a reserved number for
    // each user, then the version, and for version 10 the control flag, administrator name and
    // password. Text is raw code page 1250, so "Ł" is the single byte A3.
    return ByteFixture()
        .i32(1)   // journal on
        .i32(2)
        .rawLine("Jan").rawLine("abc").i32(5).i32(0)
        .rawLine("\xA3ucja").rawLine("x\xB9").i32(0).i32(77)   // "Łucja", "xą"; reserved ignored
        .i32(10)
        .i32(1)
        .rawLine("Szef").rawLine("tajne")
        .bytes;
}

// Takes the place of the two access dialogs and counts their runs. The callbacks return what the
// dialog would: 1 for OK, 2 for Cancel, -1 when it could not open. The stored lambdas hold this
// object's address, so it must not be copied or moved after construction.
struct DialogHooks {
    int loginRuns = 0;
    int listRuns = 0;
    TpLogIn::AccessDialogs dialogs;
    DialogHooks(std::function<int(TpLogIn&)> login, std::function<int(TpLogIn&)> list)
    {
        dialogs.login = [this, login](TpLogIn& s) { ++loginRuns; return login(s); };
        dialogs.userList = [this, list](TpLogIn& s) { ++listRuns; return list(s); };
    }
};

TEST(TpLogInTest, AccessRule)
{
    struct Case {
        int accessControl;
        bool users;
        const char* login;   // nullptr: nobody logged in; else the user to log in as
        int required;
        bool granted;
    };
    // With control on and users present, access needs a logged-in level no greater than the
    // required one: level 5 passes 5 and 100 but fails 4 and -1.
    const Case cases[] = {
        {0, true, nullptr, 0, true},       // control off: everything granted
        {1, false, nullptr, 0, true},      // no users: everything granted
        {1, true, nullptr, 100, false},    // users, nobody logged in
        {1, true, "op5", 5, true},
        {1, true, "op5", 100, true},
        {1, true, "op5", 4, false},
        {1, true, "admin", 0, true},
        {1, true, "KESTO", 0, true},       // the built-in administrator account
        {1, true, "op5", -1, false},
    };
    for (const Case& c : cases) {
        TpLogIn section;
        if (c.users) {
            // Users are added before control is switched on; afterwards, with nobody logged in,
            // the second one would be refused.
            AddUser(section, "op5", "p5", 5);
            AddUser(section, "admin", "pa", 0);
        }
        ASSERT_TRUE(section.SetAccessControl(c.accessControl));
        if (c.login) {
            const QString name = QString::fromLatin1(c.login);
            const QString password = name == "op5" ? "p5" : name == "admin" ? "pa" : "KESTO";
            ASSERT_TRUE(section.Login(password, name));
        }
        EXPECT_EQ(section.HasAccess(c.required), c.granted)
            << "control " << c.accessControl << " users " << c.users << " login " << (c.login ? c.login : "-")
            << " required " << c.required;
    }
}

TEST(TpLogInTest, CheckAccessShowsTheRefusal)
{
    TpLogIn section;
    AddUser(section, "op", "p", 5);
    section.SetAccessControl(1);
    // Must exist before the refusal, so that the message lands here and can be counted.
    ScriptedPrompt prompt;
    EXPECT_FALSE(section.CheckAccess(3));
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_EQ(prompt.Texts()[0], TpLogIn::kRefusedText);
    ASSERT_TRUE(section.Login("p", "op"));
    EXPECT_TRUE(section.CheckAccess(5));
    // Still one: granted access shows nothing.
    EXPECT_EQ(prompt.Texts().size(), 1);
}

TEST(TpLogInTest, LoginMatchesExactlyAndAdministratorWins)
{
    TpLogIn section;
    AddUser(section, "Jan", "tajne", 7);
    AddUser(section, "KESTO", "KESTO", 9);   // same name and password as the administrator
    AddUser(section, "Jan", "inne", 3);      // same name, other password: the first match counts

    EXPECT_TRUE(section.Login("KESTO", "KESTO"));
    // The user of the same name has level 9, so level 0 proves the administrator account is tried
    // before the list.
    EXPECT_EQ(section.GetLevel(), 0);

    // The first "Jan" has another password. The search must go on past him, since a match needs
    // name and password together.
    EXPECT_TRUE(section.Login("inne", "Jan"));
    EXPECT_EQ(section.GetLevel(), 3);
    EXPECT_TRUE(section.Login("tajne", "Jan"));
    EXPECT_EQ(section.GetLevel(), 7);
    EXPECT_EQ(section.GetCurrentUser(), "Jan");

    // Failures change nothing: the operator already logged in stays so.
    EXPECT_FALSE(section.Login("tajne", "jan"));
    EXPECT_FALSE(section.Login("TAJNE", "Jan"));
    EXPECT_FALSE(section.Login("", ""));
    // The failed attempts include a wrong case in the name, a wrong case in the password, and
    // empty input; none may log the operator out or clear the name.
    EXPECT_EQ(section.IsLoggedIn(), 1);
    EXPECT_EQ(section.GetLevel(), 7);
    EXPECT_EQ(section.GetCurrentUser(), "Jan");
}

TEST(TpLogInTest, LogoutAsksUnlessQuietAndKeepsTheName)
{
    TpLogIn section;
    AddUser(section, "Ola", "p", 2);
    section.SetAccessControl(1);
    ASSERT_TRUE(section.Login("p", "Ola"));
    {
        ScriptedPrompt prompt;
        // The answer is queued before the call that asks. "No" must leave both the log-in and the
        // level as they were.
        prompt.Queue(Prompt::AnswerNo);
        section.Logout(0);
        ASSERT_EQ(prompt.Requests().size(), 1u);
        EXPECT_EQ(prompt.Requests()[0].text, "Zamknąć dostęp");
        EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::YesNo | Prompt::IconQuestion));
        EXPECT_EQ(section.IsLoggedIn(), 1);
        EXPECT_EQ(section.GetLevel(), 2);

        prompt.Queue(Prompt::AnswerYes);
        section.Logout(0);
    }
    EXPECT_EQ(section.IsLoggedIn(), 0);
    EXPECT_EQ(section.GetLevel(), -1);
    // Level -1 is numerically below 100, so comparing levels alone would grant this. Being logged
    // out has to refuse by itself.
    EXPECT_FALSE(section.HasAccess(100));
    EXPECT_EQ(section.GetCurrentUser(), "Ola");

    ASSERT_TRUE(section.Login("p", "Ola"));
    section.Logout(1);   // no question
    EXPECT_EQ(section.IsLoggedIn(), 0);
}

TEST(TpLogInTest, OpenAccessWithoutUsersLogsInAtAdministratorLevel)
{
    TpLogIn section;
    section.Logout(1);   // level -1 from an earlier log-out must not survive
    // With no users there is nobody to log in as, so the list is opened directly. Closing it with
    // Cancel still counts as opened, and the level goes from -1 to 0.
    DialogHooks hooks([](TpLogIn&) { return 1; }, [](TpLogIn&) { return 2; });   // list closed with Cancel
    section.OpenAccess(hooks.dialogs);
    EXPECT_EQ(hooks.listRuns, 1);
    EXPECT_EQ(hooks.loginRuns, 0);
    EXPECT_EQ(section.IsLoggedIn(), 1);
    EXPECT_EQ(section.GetLevel(), 0);
}

TEST(TpLogInTest, OpenAccessListThatCannotOpenLeavesAccessClosed)
{
    TpLogIn section;
    section.Logout(1);
    // A result of -1 from the list is the one that keeps the project closed; compare Cancel in the
    // test above.
    DialogHooks hooks([](TpLogIn&) { return 1; }, [](TpLogIn&) { return -1; });
    section.OpenAccess(hooks.dialogs);
    EXPECT_EQ(section.IsLoggedIn(), 0);
    EXPECT_EQ(section.GetLevel(), -1);
}

TEST(TpLogInTest, OpenAccessWithUsersShowsTheListOnlyToLevelZero)
{
    struct Case {
        QString name, password;
        int loginResult;
        int listRuns;
    };
    // The list needs both a log-in dialog ended with 1 and a level of 0. The last row logs in at
    // level 0 but returns 2, so the result of the dialog decides as well as the level.
    const Case cases[] = {
        {"boss", "b", 1, 1},
        {"KESTO", "KESTO", 1, 1},
        {"op", "o", 1, 0},
        {"boss", "b", 2, 0},   // the dialog was cancelled after a log-in
    };
    for (const Case& c : cases) {
        TpLogIn section;
        AddUser(section, "boss", "b", 0);
        AddUser(section, "op", "o", 4);
        DialogHooks hooks(
            [&](TpLogIn& s) {
                // The callback logs in itself, as the real dialog would, because OpenAccess then
                // looks at the section's level and not only at the returned number.
                s.Login(c.password, c.name);
                return c.loginResult;
            },
            [](TpLogIn&) { return 1; });
        section.OpenAccess(hooks.dialogs);
        EXPECT_EQ(hooks.loginRuns, 1);
        EXPECT_EQ(hooks.listRuns, c.listRuns) << c.name.toStdString();
    }
}

TEST(TpLogInTest, AccessSettingsNeedLevelZeroWhileControlIsOn)
{
    TpLogIn section;
    AddUser(section, "boss", "b", 0);
    AddUser(section, "op", "o", 4);
    ASSERT_TRUE(section.SetAccessControl(1));

    auto* spare = new Tav_Login;
    // The level-0 user "boss"; his level is read again below to show that the refused ChangeUser,
    // which asked for 9, altered nothing.
    auto* first = static_cast<Tav_Login*>(section.GetUsers().Head());
    // A stored form carries its own salt, so an equal string later means the password was not even
    // set again to the same text.
    const QString storedAdmin = section.GetAdminPassword();
    // Nobody logged in, then a level-4 operator: every change refused.
    for (const char* who : {"", "op"}) {
        if (*who)
            ASSERT_TRUE(section.Login("o", who));
        EXPECT_FALSE(section.CanChangeSettings());
        EXPECT_FALSE(section.SetAccessControl(0));
        EXPECT_FALSE(section.SetAdminName("X"));
        EXPECT_FALSE(section.SetAdminPassword("nowe"));
        EXPECT_FALSE(section.AddUser(new Tav_Login));
        EXPECT_FALSE(section.DeleteUser(first));
        EXPECT_FALSE(section.ChangeUser(first, "z", "boss", 9));
        // MayChangeSettings gives the same answer as CanChangeSettings but also tells the
        // operator, hence the prompt just before it.
        ScriptedPrompt prompt;
        EXPECT_FALSE(section.MayChangeSettings());
        EXPECT_TRUE(prompt.Saw("Nie masz uprawnień"));
    }
    EXPECT_EQ(section.GetAccessControl(), 1);
    EXPECT_EQ(section.GetAdminName(), "KESTO");
    EXPECT_EQ(section.GetAdminPassword(), storedAdmin);
    EXPECT_EQ(section.GetUsers().Count(), 2);
    EXPECT_EQ(first->GetLevel(), 0);

    // Only level 0 opens the settings again; from here each change that was refused above must
    // succeed.
    ASSERT_TRUE(section.Login("b", "boss"));
    EXPECT_TRUE(section.MayChangeSettings());
    EXPECT_TRUE(section.AddUser(spare));
    EXPECT_TRUE(section.ChangeUser(spare, "s", "nowy", 3));
    EXPECT_TRUE(section.DeleteUser(spare));
    EXPECT_FALSE(section.DeleteUser(spare));   // gone already
    EXPECT_TRUE(section.SetAdminPassword("nowe"));
    // Switched off last, while "boss" is still logged in, so that the changes after the log-out
    // show the effect of the flag alone.
    EXPECT_TRUE(section.SetAccessControl(0));
    // Control off: anybody may change the settings.
    section.Logout(1);
    EXPECT_TRUE(section.SetAdminName("Admin"));
    EXPECT_TRUE(section.Login("nowe", "Admin"));
}

TEST(TpLogInTest, PasswordHandOverKeepsTheStoredFormAndCutsEntries)
{
    Tav_Login user;
    user.Set("haslo", "Ewa", 4);
    QString stored, name;
    int level = 0;
    // Get hands out the stored form, never the typed password, so an edit dialog can return it
    // unchanged.
    user.Get(stored, name, level);
    EXPECT_TRUE(PasswordHash::IsStored(stored));
    EXPECT_EQ(name, "Ewa");
    EXPECT_EQ(level, 4);

    // The dialog hands back the stored form untouched: the password stays.
    user.Set(stored, "Ewa", 6);
    EXPECT_EQ(user.GetPassword().Line(), stored);
    EXPECT_TRUE(user.Matches("haslo", "Ewa"));
    // A stored form of another password is just text typed in the field: it is a new password.
    const QString foreign = PasswordHash::Make("inne");
    user.Set(foreign, "Ewa", 6);
    EXPECT_NE(user.GetPassword().Line(), foreign);
    // Typed text is cut to the maximum length, so only the beginning of the foreign form became
    // the password.
    EXPECT_TRUE(user.Matches(foreign.left(Tav_Login::kMaxPassword), "Ewa"));

    // The password of 13 characters is cut to 10 and the name of 26 to 20, ending at "t". The
    // checks below use the cut values.
    user.Set("0123456789ABC", "abcdefghijklmnopqrstuvwxyz", 1);
    EXPECT_EQ(user.GetName(), "abcdefghijklmnopqrst");
    EXPECT_TRUE(user.Matches("0123456789", "abcdefghijklmnopqrst"));
    QString text;
    user.GetText(text);
    EXPECT_EQ(text, "abcdefghijklmnopqrst (1)");

    TpLogIn section;
    // The administrator follows the same rule: giving back the present stored form changes
    // nothing, and the old password still logs in.
    const QString admin = section.GetAdminPassword();
    ASSERT_TRUE(section.SetAdminPassword(admin));
    EXPECT_EQ(section.GetAdminPassword(), admin);
    EXPECT_TRUE(section.Login("KESTO", "KESTO"));
}

TEST(TpLogInTest, AdministratorAccountComesFromTheSettings)
{
    // Written before any section is made, since a section takes its administrator account from the
    // settings when it is constructed.
    SettingsStore::WriteString(TpLogIn::kSettingsSection, TpLogIn::kAdminPasswordKey, "KESTO");
    {
        // A new section (every document has one) hashes nothing: the plain setting waits.
        const auto before = PasswordHash::Derivations();
        TpLogIn section;
        EXPECT_TRUE(section.GetAdminStoredPassword().IsPending());
        EXPECT_EQ(PasswordHash::Derivations(), before);
        EXPECT_EQ(section.GetAdminName(), "KESTO");
        // GetAdminPassword returns a stored form even for a plain setting, so it comes after the
        // check that nothing was hashed.
        EXPECT_TRUE(PasswordHash::Verify("KESTO", section.GetAdminPassword()));
    }
    SettingsStore::WriteString(TpLogIn::kSettingsSection, TpLogIn::kAdminNameKey, "Mistrz");
    // A setting already in stored form is taken as it is. Name and password are both replaced, so
    // the built-in account no longer works.
    SettingsStore::WriteString(TpLogIn::kSettingsSection, TpLogIn::kAdminPasswordKey, PasswordHash::Make("m1"));
    {
        TpLogIn section;
        EXPECT_TRUE(section.Login("m1", "Mistrz"));
        EXPECT_FALSE(section.Login("KESTO", "KESTO"));
    }
    SettingsStore::WriteString(TpLogIn::kSettingsSection, TpLogIn::kAdminPasswordKey, "plain");
    {
        TpLogIn section;
        EXPECT_TRUE(PasswordHash::IsStored(section.GetAdminPassword()));
        EXPECT_TRUE(section.Login("plain", "Mistrz"));
    }
    // Settings outlive the test. Left in place, these two keys would give later sections the
    // account "Mistrz".
    SettingsStore::Remove(TpLogIn::kSettingsSection, TpLogIn::kAdminNameKey);
    SettingsStore::Remove(TpLogIn::kSettingsSection, TpLogIn::kAdminPasswordKey);
}

TEST(TpLogInTest, TheBuiltInAdministratorIsStoredWithoutAHash)
{
    SettingsStore::Remove(TpLogIn::kSettingsSection, TpLogIn::kAdminPasswordKey);
    // The built-in password is kept as a ready hash with today's parameters, so a save has no
    // reason to make it anew.
    EXPECT_TRUE(PasswordHash::IsCurrent(TpLogIn::kBuiltInAdminPassword));
    const auto before = PasswordHash::Derivations();
    TpLogIn section;
    const QByteArray saved = SaveOf(section);
    EXPECT_EQ(PasswordHash::Derivations(), before) << "a new project's first save waited for a hash";
    // Administrator name and password are the last two lines of the record, so checking the end of
    // the bytes is enough.
    EXPECT_TRUE(saved.endsWith("KESTO\n" + TpLogIn::kBuiltInAdminPassword.toLatin1() + "\n"));
    EXPECT_TRUE(section.Login("KESTO", "KESTO"));
    EXPECT_FALSE(section.Login("kesto", "KESTO"));
}

// Until every pending password of the section is hashed; false after a minute.
bool SealedWithinAMinute(const TpLogIn& section)
{
    // At most 3000 waits of 20 ms, which makes the minute; a wait that ends early only shortens
    // it. The short limit also means a hash finishing just before the wait starts delays the next
    // look by 20 ms at most.
    for (int i = 0; i < 3000 && section.PasswordsToSeal() > 0; ++i)
        PasswordSealer::WaitForMore(PasswordSealer::Finished(), std::chrono::milliseconds(20));
    return section.PasswordsToSeal() == 0;
}

TEST(TpLogInTest, PasswordsHashedInTheBackgroundLeaveTheSaveNothingToHash)
{
    TpLogIn section;
    LoadFrom(section, PlainRecord());
    // Two users and the administrator, all read as plain text.
    EXPECT_EQ(section.PasswordsToSeal(), 3);
    section.SealInBackground();
    // Has to finish before the count is taken below; otherwise background hashes would be charged
    // to the save.
    ASSERT_TRUE(SealedWithinAMinute(section));

    const auto before = PasswordHash::Derivations();
    const QByteArray saved = SaveOf(section);
    EXPECT_EQ(PasswordHash::Derivations(), before);
    // The line breaks are part of the search, because a short text such as "abc" could turn up by
    // chance inside a hash.
    for (const char* plain : {"\nabc\n", "\nx\xB9\n", "\ntajne\n"})
        EXPECT_FALSE(saved.contains(plain)) << plain;
    EXPECT_EQ(saved.count("\n$argon2id$v=19$m=65536,t=2,p=1$"), 3);

    // A fresh section knows only the saved bytes, so these log-ins prove that each hash was made
    // from its own user's password.
    TpLogIn again;
    LoadFrom(again, saved);
    EXPECT_TRUE(again.Login("abc", "Jan"));
    EXPECT_TRUE(again.Login(QStringLiteral("xą"), QStringLiteral("Łucja")));
    EXPECT_TRUE(again.Login("tajne", "Szef"));
}

TEST(TpLogInTest, PlainPasswordsOfOldFilesAreHashedWhenSaved)
{
    TpLogIn section;
    const auto beforeRead = PasswordHash::Derivations();
    LoadFrom(section, PlainRecord());
    EXPECT_EQ(PasswordHash::Derivations(), beforeRead);
    EXPECT_EQ(section.IsJournalOn(), 1);
    EXPECT_EQ(section.GetUsers().Count(), 2);
    EXPECT_EQ(section.IsLoggedIn(), 0);
    EXPECT_EQ(section.GetAccessControl(), 1);
    EXPECT_EQ(section.GetAdminName(), "Szef");
    for (Tav_Element* item : section.GetUsers())
        EXPECT_TRUE(static_cast<Tav_Login*>(item)->GetPassword().IsPending());
    EXPECT_TRUE(section.GetAdminStoredPassword().IsPending());
    // Plain passwords log in as read.
    EXPECT_TRUE(section.Login(QStringLiteral("xą"), QStringLiteral("Łucja")));
    EXPECT_FALSE(section.Login(QStringLiteral("xa"), QStringLiteral("Łucja")));
    // A pending password is compared as plain text, so neither reading the file nor logging in
    // costs a hash.
    EXPECT_EQ(PasswordHash::Derivations(), beforeRead);

    const QByteArray saved = SaveOf(section);
    // One for each of the two users and one for the administrator.
    EXPECT_EQ(PasswordHash::Derivations(), beforeRead + 3);
    for (const char* plain : {"\nabc\n", "\nx\xB9\n", "\ntajne\n"})
        EXPECT_FALSE(saved.contains(plain)) << plain;
    EXPECT_EQ(saved.count("\n$argon2id$v=19$m=65536,t=2,p=1$"), 3);
    // The save must also replace the passwords in memory, not just in the bytes; that is why the
    // second save below has nothing to hash.
    for (Tav_Element* item : section.GetUsers())
        EXPECT_TRUE(PasswordHash::IsCurrent(static_cast<Tav_Login*>(item)->GetPassword().Line()));
    // A second save hashes nothing and writes the same bytes.
    EXPECT_EQ(SaveOf(section), saved);
    EXPECT_EQ(PasswordHash::Derivations(), beforeRead + 3);

    // Read back: the same users log in with the same passwords; the bytes repeat.
    TpLogIn again;
    LoadFrom(again, saved);
    EXPECT_EQ(SaveOf(again), saved);
    EXPECT_TRUE(again.Login("abc", "Jan"));
    EXPECT_EQ(again.GetLevel(), 5);
    EXPECT_TRUE(again.Login(QStringLiteral("xą"), QStringLiteral("Łucja")));
    EXPECT_EQ(again.GetLevel(), 0);
    EXPECT_TRUE(again.Login("tajne", "Szef"));
    // The administrator from the file replaces the built-in account instead of adding to it.
    EXPECT_FALSE(again.Login("KESTO", "KESTO"));
}

TEST(TpLogInTest, RecordWithoutUsersOrAdministratorFields)
{
    TpLogIn section;
    // Control may be switched on first here, because while there are no users every change is
    // still allowed.
    ASSERT_TRUE(section.SetAccessControl(1));
    ASSERT_TRUE(section.SetAdminName("Stary"));
    AddUser(section, "ktos", "k", 3);
    ASSERT_TRUE(section.Login("k", "ktos"));

    // Version 0: the administrator account and the access-control flag stay as they were.
    LoadFrom(section, ByteFixture().i32(0).i32(0).i32(0).bytes);
    EXPECT_TRUE(section.HasNoUsers());
    EXPECT_EQ(section.IsLoggedIn(), 1);   // a project without users counts as opened
    EXPECT_EQ(section.GetLevel(), 0);
    EXPECT_EQ(section.GetAccessControl(), 1);
    EXPECT_EQ(section.GetAdminName(), "Stary");
    // Loading keeps the name of the last operator, whereas Reset clears it.
    EXPECT_EQ(section.GetCurrentUser(), "ktos");
}

TEST(TpLogInTest, ResetKeepsTheAccountAndControlFlag)
{
    TpLogIn section;
    LoadFrom(section, PlainRecord());
    ASSERT_TRUE(section.Login("abc", "Jan"));
    section.Reset();
    EXPECT_TRUE(section.HasNoUsers());
    EXPECT_EQ(section.IsJournalOn(), 0);
    EXPECT_EQ(section.IsLoggedIn(), 0);
    // Reset leaves level 0 and not the -1 of a log-out, although nobody is logged in.
    EXPECT_EQ(section.GetLevel(), 0);
    EXPECT_EQ(section.GetCurrentUser(), "");
    EXPECT_EQ(section.GetAccessControl(), 1);
    EXPECT_EQ(section.GetAdminName(), "Szef");
}

TEST(TpLogInTest, DamagedRecordsEndInTheFileErrorPath)
{
    const QByteArray good = PlainRecord();
    std::vector<std::pair<std::string, QByteArray>> damaged;
    // With four-byte numbers and one-byte line ends the record has 60 bytes. The cuts fall before
    // and inside the journal flag, after the user count, after a name, between level and reserved
    // number, after the second name, before the administrator name, and at 53 just before that
    // name's line end.
    for (int cut : {0, 3, 8, 12, 20, 30, int(good.size()) - 11, int(good.size()) - 7})
        damaged.push_back({"cut at " + std::to_string(cut), good.left(cut)});
    damaged.push_back(
        {"huge count", ByteFixture().i32(0).i32(0x7FFFFFFF).rawLine("a").rawLine("b").i32(0).i32(0).bytes});
    // Three users are promised, but after the first whole one only four zero bytes are left, too
    // few for another user.
    damaged.push_back(
        {"count beyond data", ByteFixture().i32(0).i32(3).rawLine("a").rawLine("b").i32(0).i32(0).i32(0).bytes});
    for (const auto& [what, bytes] : damaged) {
        TpLogIn section;
        EXPECT_THROW(LoadFrom(section, bytes), FileError) << what;
        // Users are made as they are read, not in advance from the count, so even a count of
        // 0x7FFFFFFF leaves no more than were really in the data.
        EXPECT_LE(section.GetUsers().Count(), 2) << what;
    }
}

TEST(TpLogInTest, NegativeUserCountReadsNoUserAndGoesOn)
{
    TpLogIn section;
    AddUser(section, "stary", "s", 1);
    // After the count of -5 the version follows at once, so the reader must skip the user part
    // without losing its place.
    const QByteArray record = ByteFixture().i32(1).i32(-5).i32(10).i32(1).rawLine("Szef").rawLine("tajne").bytes;
    QBuffer buffer;
    // The buffer is set up here instead of through LoadFrom because its position after the load is
    // checked, with extra bytes behind the record to show any reading too far.
    buffer.setData(record + "dalej");
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    section.Load(ar);
    EXPECT_TRUE(section.HasNoUsers());
    EXPECT_EQ(section.IsLoggedIn(), 0);   // unlike a count of 0
    EXPECT_EQ(section.IsJournalOn(), 1);
    EXPECT_EQ(section.GetAccessControl(), 1);
    EXPECT_EQ(section.GetAdminName(), "Szef");
    EXPECT_EQ(buffer.pos(), record.size());   // what follows the record is left for the next one
    EXPECT_TRUE(section.Login("tajne", "Szef"));
}

// A record of n users: names "u0".., each with the password line given for it.
QByteArray UsersRecord(const std::vector<QString>& passwords, const QString& adminPassword)
{
    // Levels repeat from 0 to 6, so "u0" has level 0 and may change settings. The record is
    // version 10 with access control on and the administrator "Szef".
    ByteFixture b;
    b.i32(0).i32(int32_t(passwords.size()));
    for (size_t i = 0; i < passwords.size(); ++i)
        b.rawLine("u" + QByteArray::number(qulonglong(i)))
            .rawLine(Cp1250::Encode(passwords[i]))
            .i32(int32_t(i % 7))
            .i32(0);
    b.i32(10).i32(1).rawLine("Szef").rawLine(Cp1250::Encode(adminPassword));
    return b.bytes;
}

TEST(TpLogInTest, ManyUsersAreReadWithoutHashing)
{
    // Stored forms of every kind, the costly one made once and repeated.
    const QString current = PasswordHash::Make("c");
    const QString old = PasswordHash::MakePbkdf2("p", QByteArray(16, 's'), PasswordHash::kPbkdf2Iterations);
    std::vector<QString> passwords;
    // The four kinds take turns: current form, older form, plain text, empty. User "u4" falls on
    // the first kind, which is why "c" logs him in below.
    for (int i = 0; i < 200; ++i)
        passwords.push_back(i % 4 == 0 ? current : i % 4 == 1 ? old : i % 4 == 2 ? QStringLiteral("plain") : QString());
    const QByteArray record = UsersRecord(passwords, old);

    const auto before = PasswordHash::Derivations();
    TpLogIn section;
    LoadFrom(section, record);
    ASSERT_EQ(section.GetUsers().Count(), 200);
    EXPECT_EQ(PasswordHash::Derivations(), before);

    // Logging in verifies one account, not every user.
    EXPECT_TRUE(section.Login("c", "u4"));
    // The one hash is for "u4" himself: the other users, and the administrator with his older
    // form, are passed over by name.
    EXPECT_EQ(PasswordHash::Derivations(), before + 1);
}

TEST(TpLogInTest, OlderStoredFormsLogInAndAreRewrittenAtTheNextSave)
{
    const QString cheapArgon2 =
        QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$YLkoBEXk9DrbUraI1gbvaQ$Hr+iCEymhhIk4J+CzHvbCDOTnWkOtnElJAmT4uf4mL8");
    const QString pbkdf2 = PasswordHash::MakePbkdf2(QStringLiteral("żółw"), QByteArray(16, 's'), PasswordHash::kPbkdf2Iterations);
    // User "u3" gets this form and does not log in before the save, so his plain password stays
    // unknown to the section.
    const QString untouched = PasswordHash::MakePbkdf2("x", QByteArray(16, 't'), 100);
    const QString current = PasswordHash::Make("nowe");
    TpLogIn section;
    // The administrator shares the older form of "u0", so he too must be renewed after a log-in.
    LoadFrom(section, UsersRecord({pbkdf2, "legacy", cheapArgon2, untouched, current}, pbkdf2));
    std::vector<Tav_Login*> users;
    for (Tav_Element* item : section.GetUsers())
        users.push_back(static_cast<Tav_Login*>(item));
    ASSERT_EQ(users.size(), 5u);
    const auto user = [&users](int i) { return users[size_t(i)]; };

    EXPECT_FALSE(section.Login(QStringLiteral("żółx"), "u0"));
    EXPECT_TRUE(section.Login(QStringLiteral("żółw"), "u0"));
    EXPECT_EQ(section.GetLevel(), 0);
    EXPECT_TRUE(section.Login("legacy", "u1"));
    EXPECT_TRUE(section.Login("KESTO", "u2"));
    EXPECT_TRUE(section.Login("nowe", "u4"));
    EXPECT_TRUE(section.Login(QStringLiteral("żółw"), "Szef"));
    // "u0" and "u2" became pending when a successful log-in revealed the password behind an older
    // form; "u1" was plain from the start. With the administrator that makes the four hashes
    // counted below.
    for (int i : {0, 1, 2})
        EXPECT_TRUE(user(i)->GetPassword().IsPending()) << i;
    EXPECT_TRUE(section.GetAdminStoredPassword().IsPending());

    // The save hashes the four that logged in against a form not current, nothing else.
    const auto before = PasswordHash::Derivations();
    const QByteArray saved = SaveOf(section);
    EXPECT_EQ(PasswordHash::Derivations(), before + 4);
    for (int i : {0, 1, 2})
        EXPECT_TRUE(PasswordHash::IsCurrent(user(i)->GetPassword().Line())) << i;
    EXPECT_EQ(user(3)->GetPassword().Line(), untouched);   // its password is not known
    EXPECT_EQ(user(4)->GetPassword().Line(), current);
    // The form of "u3" stays in the file but was made with 100 iterations, so it does not disturb
    // this check.
    EXPECT_FALSE(saved.contains("$pbkdf2-sha256$10000$"));
    EXPECT_TRUE(saved.contains(Cp1250::Encode(untouched)));

    TpLogIn again;
    LoadFrom(again, saved);
    EXPECT_TRUE(again.Login(QStringLiteral("żółw"), "u0"));
    EXPECT_TRUE(again.Login("legacy", "u1"));
    EXPECT_TRUE(again.Login("KESTO", "u2"));
    // Works from the form that was carried over unchanged.
    EXPECT_TRUE(again.Login("x", "u3"));
    EXPECT_TRUE(again.Login("nowe", "u4"));
    EXPECT_TRUE(again.Login(QStringLiteral("żółw"), "Szef"));
}

TEST(TpLogInTest, CostlyStoredFormsAreRefusedAndTheRecordStillReads)
{
    // Made cheaply with one iteration, then its count is rewritten to ten million, so the test
    // itself never pays for such a hash.
    const QString hostilePbkdf2 = PasswordHash::MakePbkdf2("x", QByteArray(16, 's'), 1).replace(
        QStringLiteral("$1$"), QStringLiteral("$10000000$"));
    // Asks for 2097152 KiB, which is 2 GiB of memory, and 100000 passes.
    const QString hostileArgon2 = QStringLiteral(
        "$argon2id$v=19$m=2097152,t=100000,p=1$YLkoBEXk9DrbUraI1gbvaQ$Hr+iCEymhhIk4J+CzHvbCDOTnWkOtnElJAmT4uf4mL8");
    const QByteArray record = UsersRecord({"ok", hostilePbkdf2, hostileArgon2}, hostileArgon2);
    TpLogIn section;
    LoadFrom(section, record);
    ASSERT_EQ(section.GetUsers().Count(), 3);
    // The administrator is named first, then the users in list order.
    EXPECT_EQ(section.AccountsWithDamagedPassword(), QStringList({"Szef", "u1", "u2"}));

    const auto before = PasswordHash::Derivations();
    for (const char* name : {"u1", "u2", "Szef"})
        for (const char* password : {"x", "KESTO", ""})
            EXPECT_FALSE(section.Login(password, name)) << name << " / " << password;
    // The cost written in a stored form must be judged before any work starts, so none of the nine
    // attempts may run a hash.
    EXPECT_EQ(PasswordHash::Derivations(), before);
    EXPECT_TRUE(section.Login("ok", "u0"));   // level 0: may change the settings below

    // A save writes the damaged lines back as they were read.
    const QByteArray saved = SaveOf(section);
    EXPECT_TRUE(saved.contains("\n" + Cp1250::Encode(hostilePbkdf2) + "\n"));
    // Twice, because "u2" and the administrator were given the same form.
    EXPECT_EQ(saved.count(Cp1250::Encode(hostileArgon2)), 2);

    // Setting the password anew makes the account usable again.
    ASSERT_TRUE(section.SetAdminPassword("nowe"));
    // A new password replaces the damaged form, which also takes "Szef" off the list of damaged
    // accounts below.
    EXPECT_TRUE(section.Login("nowe", "Szef"));
    EXPECT_EQ(section.AccountsWithDamagedPassword(), QStringList({"u1", "u2"}));
}

// The users may change, and the section go, while their hashes run: no hash lands in a password
// it was not made for, and nothing waits on a section that is gone.
TEST(TpLogInTest, UsersChangedOrGoneWhileTheirHashesRun)
{
    // With the administrator this gives 25 hashes to run. How many are done when the users change
    // is left open, so the checks must hold at whatever point the changes arrive.
    std::vector<QString> plain;
    for (int i = 0; i < 24; ++i)
        plain.push_back(QStringLiteral("h%1").arg(i));
    const QByteArray record = UsersRecord(plain, "tajne");
    {
        // Held by pointer so that the section can be destroyed while its hashes may still be
        // running.
        auto section = std::make_unique<TpLogIn>();
        LoadFrom(*section, record);
        section->SealInBackground();
        section.reset();   // the document closed at once
    }
    TpLogIn section;
    LoadFrom(section, record);
    section.SealInBackground();
    // The record switches access control on, so level 0 is needed for the changes that follow.
    ASSERT_TRUE(section.Login("tajne", "Szef"));
    // New passwords for two users and the administrator while the old ones are being hashed.
    std::vector<Tav_Login*> users;
    for (Tav_Element* item : section.GetUsers())
        users.push_back(static_cast<Tav_Login*>(item));
    ASSERT_TRUE(section.ChangeUser(users[0], "nowe0", "u0", 1));
    ASSERT_TRUE(section.ChangeUser(users[23], "nowe23", "u23", 1));
    ASSERT_TRUE(section.DeleteUser(users[5]));
    ASSERT_TRUE(section.SetAdminPassword("szef2"));
    LoadFrom(section, UsersRecord({"inny"}, "inne"));   // and the whole list read anew
    // The new list has passwords of its own, so hashing has to be started again for it.
    section.SealInBackground();
    ASSERT_TRUE(SealedWithinAMinute(section));
    TpLogIn again;
    LoadFrom(again, SaveOf(section));
    EXPECT_TRUE(again.Login("inny", "u0"));
    EXPECT_TRUE(again.Login("inne", "Szef"));
    // This password belonged to the "u0" of the earlier list; a late hash must not have landed in
    // the new user of the same name.
    EXPECT_FALSE(again.Login("h0", "u0"));

    TpLogIn changed;
    LoadFrom(changed, record);
    changed.SealInBackground();
    ASSERT_TRUE(changed.Login("tajne", "Szef"));
    // The collected pointers belong to the other section's list, which has since been read anew,
    // so they must not be used any more.
    users.clear();
    for (Tav_Element* item : changed.GetUsers())
        users.push_back(static_cast<Tav_Login*>(item));
    ASSERT_TRUE(changed.ChangeUser(users[1], "nowe1", "u1", 1));
    ASSERT_TRUE(changed.SetAdminPassword("szef2"));
    ASSERT_TRUE(changed.DeleteUser(users[2]));
    TpLogIn reread;
    // Saved without waiting for the background, so the save has to cope with hashes that are still
    // running.
    LoadFrom(reread, SaveOf(changed));
    EXPECT_TRUE(reread.Login("nowe1", "u1"));
    EXPECT_FALSE(reread.Login("h1", "u1"));
    EXPECT_TRUE(reread.Login("szef2", "Szef"));
    EXPECT_FALSE(reread.Login("tajne", "Szef"));
    // A user nobody touched keeps his password, whether the background or the save made his hash.
    EXPECT_TRUE(reread.Login("h3", "u3"));
    // The 24 users less the deleted "u2".
    EXPECT_EQ(reread.GetUsers().Count(), 23);
}

} // namespace
