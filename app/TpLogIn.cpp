/*
 * Decides who may change what in a project: it checks a name and password against the
 * administrator account and then the user list, keeps the resulting level, and answers access
 * questions from it. HasAccess holds the rule; the settings setters reach it through
 * CanChangeSettings, and the user operations do so too unless the users list is open. A password
 * set as plain text stays pending until SealInBackground or Save turns it into its stored form.
 * Load and Save must keep to the same fields in the same order.
 */
#include "app/TpLogIn.h"
#include "app/Tav_Login.h"
#include "platform/Archive.h"
#include "platform/Prompt.h"
#include "platform/SettingsStore.h"
#include <QIODevice>
#include <memory>

const QString TpLogIn::kSettingsSection = QStringLiteral("Dostep");
const QString TpLogIn::kAdminNameKey = QStringLiteral("AdministratorNazwa");
const QString TpLogIn::kAdminPasswordKey = QStringLiteral("AdministratorHaslo");
const QString TpLogIn::kRefusedText =
    QStringLiteral("Nie masz uprawnień do wykonania polecenia.\nOtwórz dostęp. Sprwdź w Menu Pliki");
// Made once with PasswordHash::Make("KESTO"). The password is public, so one salt for every
// project costs nothing, and the first save of a new project needs no hash.
const QString TpLogIn::kBuiltInAdminPassword = QStringLiteral(
    "$argon2id$v=19$m=65536,t=2,p=1$uri9loUG+5g9teGzlCQeqg$oNIKbTFN74q3lbjr8ZI03s96GmlCrRQ/HETwCFkiR8Y");

namespace {
// Load only tells zero from non-zero here: after a zero it expects no administrator fields.
constexpr int kRecordVersion = 10;
// Name line, password line and two int32: the smallest user record.
constexpr qint64 kMinUserRecord = 1 + 1 + 4 + 4;

int RunDialog(const TpLogIn::Dialog& dialog, TpLogIn& section)
{
    // An empty std::function would throw when called, so it gives the could-not-open code instead.
    return dialog ? dialog(section) : -1;
}
}

TpLogIn::TpLogIn()
{
    // Without a setting the account is the built-in one, stored already. A setting may hold the
    // stored form too; a plain one stays pending (creating a document hashes nothing) until the
    // document hashes it in the background or a save does.
    adminName_ = SettingsStore::GetString(kSettingsSection, kAdminNameKey, QStringLiteral("KESTO"))
                     .left(Tav_Login::kMaxName);
    adminPassword_ = StoredPassword::FromLine(
        SettingsStore::GetString(kSettingsSection, kAdminPasswordKey, kBuiltInAdminPassword));
}

TpLogIn::~TpLogIn() { users_.Clear(); }

void TpLogIn::OpenAccess(const AccessDialogs& dialogs)
{
    if (users_.IsEmpty()) {
        // Nobody to log in as: the users list lets the first users be defined. The session then
        // counts as the administrator's, never as a logged-out level.
        if (RunDialog(dialogs.userList, *this) != -1) {
            loggedIn_ = 1;
            level_ = 0;
        }
        return;
    }
    // The end code alone is not enough: only a log-in at level 0 goes on to the users list.
    if (RunDialog(dialogs.login, *this) == 1 && loggedIn_ && level_ == 0)
        RunDialog(dialogs.userList, *this);
}

// The administrator account is tried first, so a listed user with the same name is reached only
// when the administrator password does not match. A failed attempt leaves the session as it was:
// whoever was logged in stays so.
bool TpLogIn::Login(const QString& password, const QString& name)
{
    if (name == adminName_ && adminPassword_.Verify(password)) {
        loggedIn_ = 1;
        level_ = 0;
        userName_ = name;
        return true;
    }
    for (Tav_Element* item : users_) {
        auto* user = static_cast<Tav_Login*>(item);
        if (user->Matches(password, name)) {
            loggedIn_ = 1;
            level_ = user->GetLevel();
            userName_ = name;
            return true;
        }
    }
    return false;
}

void TpLogIn::Logout(int quiet)
{
    if (!quiet && Prompt::Show(QStringLiteral("Zamknąć dostęp"), Prompt::YesNo | Prompt::IconQuestion) != Prompt::AnswerYes)
        return;
    // Level -1 would pass the comparison in HasAccess; it is the cleared loggedIn_, tested there
    // first, that closes access.
    level_ = -1;
    loggedIn_ = 0;
}

bool TpLogIn::HasAccess(int requiredLevel) const
{
    // Without users there is nobody to log in as, so such a project is open even with access
    // control on.
    if (accessControl_ == 0 || users_.IsEmpty())
        return true;
    if (!loggedIn_)
        return false;
    // Example: a level 1 user passes a requirement of 2 (1 <= 2) but not one of 0.
    return level_ <= requiredLevel;
}

bool TpLogIn::CheckAccess(int requiredLevel) const
{
    if (HasAccess(requiredLevel))
        return true;
    Prompt::Show(kRefusedText, Prompt::Ok);
    return false;
}

bool TpLogIn::HasAdminUser() const
{
    for (Tav_Element* item : users_)
        if (static_cast<Tav_Login*>(item)->GetLevel() == 0)
            return true;
    return false;
}

bool TpLogIn::CanChangeSettings() const
{
    return HasAccess(0);
}

bool TpLogIn::MayChangeSettings() const
{
    return CheckAccess(0);
}

// The right is tested against the flag as it stands: while it is 0 anyone may turn it on, but with
// users present only a level 0 session may turn it off again.
bool TpLogIn::SetAccessControl(int on)
{
    if (!CanChangeSettings())
        return false;
    accessControl_ = on;
    return true;
}

bool TpLogIn::SetAdminName(const QString& name)
{
    if (!CanChangeSettings())
        return false;
    adminName_ = name.left(Tav_Login::kMaxName);
    return true;
}

bool TpLogIn::SetAdminPassword(const QString& password)
{
    if (!CanChangeSettings())
        return false;
    // A caller that hands back the unchanged stored line must not have it taken for a new
    // password, so the comparison comes before the cut to kMaxPassword.
    if (password != adminPassword_.Line()) {
        adminPassword_ = StoredPassword::FromPlain(password.left(Tav_Login::kMaxPassword));
        adminFromSettings_ = false;
    }
    return true;
}

QStringList TpLogIn::AccountsWithDamagedPassword() const
{
    QStringList names;
    if (adminPassword_.IsDamaged())
        names << adminName_;
    for (Tav_Element* item : users_) {
        const auto* user = static_cast<const Tav_Login*>(item);
        if (user->GetPassword().IsDamaged())
            names << user->GetName();
    }
    return names;
}

bool TpLogIn::Owns(const Tav_Login* user) const
{
    // Compares pointers without following them, so a null or foreign user is simply not found.
    for (Tav_Element* item : users_)
        if (item == user)
            return true;
    return false;
}

bool TpLogIn::AddUser(Tav_Login* user)
{
    // Ownership is taken before the checks, so a refusal deletes the user on return.
    std::unique_ptr<Tav_Login> owned(user);
    if (!user || !MayChangeUsers())
        return false;
    users_.AddTail(owned.release());
    return true;
}

bool TpLogIn::DeleteUser(Tav_Login* user)
{
    if (!MayChangeUsers() || !Owns(user))
        return false;
    users_.Delete(user);
    return true;
}

bool TpLogIn::ChangeUser(Tav_Login* user, const QString& password, const QString& name, int level)
{
    if (!MayChangeUsers() || !Owns(user))
        return false;
    user->Set(password, name, level);
    return true;
}

void TpLogIn::Reset()
{
    journal_ = 0;
    level_ = 0;
    loggedIn_ = 0;
    userName_.clear();
    users_.DeleteAll();
}

void TpLogIn::Load(Archive& ar)
{
    users_.DeleteAll();
    level_ = 0;
    loggedIn_ = 0;

    // The count that follows is held against the rest of the data: with 25 bytes left, 25 / 10
    // allows two users, and a count of 3 throws before one is created.
    journal_ = ar.ReadInt32();
    const int32_t count = ar.ReadInt32();
    QIODevice* device = ar.Device();
    // A damaged count must not create users beyond the end of the data. A negative one reads no
    // user and leaves access closed.
    if (!device->isSequential() && count > (device->size() - device->pos()) / kMinUserRecord)
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("liczba użytkowników"));
    // No users means an open project, the same state OpenAccess sets: logged in at level 0.
    if (count == 0)
        loggedIn_ = 1;
    for (int32_t i = 0; i < count; ++i) {
        // Held by the pointer until it is in the list, so a throw while reading frees it; users
        // read before it stay listed.
        auto user = std::make_unique<Tav_Login>();
        user->Load(ar);
        users_.AddTail(user.release());
    }
    const int32_t version = ar.ReadInt32();
    if (version != 0) {
        accessControl_ = ar.ReadInt32();
        adminName_ = ar.ReadLine();
        adminPassword_ = StoredPassword::FromLine(ar.ReadLine());
        adminFromSettings_ = false;
    }
}

void TpLogIn::Save(Archive& ar)
{
    ar.WriteInt32(journal_);
    ar.WriteInt32(users_.Count());
    for (Tav_Element* item : users_)
        static_cast<Tav_Login*>(item)->Save(ar);
    ar.WriteInt32(kRecordVersion);
    ar.WriteInt32(accessControl_);
    ar.WriteLine(adminName_);
    // A password still pending is hashed here, and the save waits for it.
    ar.WriteLine(adminPassword_.Seal());
}

void TpLogIn::SealInBackground(bool withSettingsAccount)
{
    if (withSettingsAccount || !adminFromSettings_)
        adminPassword_.SealInBackground();
    for (Tav_Element* item : users_)
        static_cast<Tav_Login*>(item)->SealInBackground();
}

int TpLogIn::PasswordsToSeal() const
{
    int count = adminPassword_.NeedsSealing() ? 1 : 0;
    for (Tav_Element* item : users_)
        count += static_cast<const Tav_Login*>(item)->GetPassword().NeedsSealing() ? 1 : 0;
    return count;
}
