#pragma once
#include "core/ElementList.h"
#include "platform/PasswordHash.h"
#include <QString>
#include <QStringList>
#include <functional>

class Archive;
class Tav_Login;

// The project's users and access levels: users, the built-in administrator account, the
// access-control and journal options, and who is logged in at which level. A lower level has more
// rights; 0 is the administrator level.
class TpLogIn {
public:
    // The dialogs that open access (log-in, users list), made by the window code (UserDialogs of
    // app/ui/XLogIn.h). The result is the dialog's end code (1 = OK), or -1 when it could not open
    // (an empty one cannot).
    using Dialog = std::function<int(TpLogIn&)>;
    struct AccessDialogs {
        Dialog login;
        Dialog userList;
    };

    // Settings of the program that give a new section its administrator account.
    static const QString kSettingsSection;
    static const QString kAdminNameKey;
    static const QString kAdminPasswordKey;
    static const QString kRefusedText;
    // The built-in administrator password "KESTO" in stored form: the account of a project whose
    // settings name none, ready without a hash.
    static const QString kBuiltInAdminPassword;

    TpLogIn();
    virtual ~TpLogIn();
    TpLogIn(const TpLogIn&) = delete;
    TpLogIn& operator=(const TpLogIn&) = delete;

    void OpenAccess(const AccessDialogs& dialogs);
    bool Login(const QString& password, const QString& name);
    void Logout(int quiet);
    bool HasAccess(int requiredLevel) const;
    // HasAccess that tells the operator when it refuses.
    bool CheckAccess(int requiredLevel) const;
    int IsLoggedIn() const { return loggedIn_; }
    int GetLevel() const { return level_; }
    int IsJournalOn() const { return journal_; }
    QString GetCurrentUser() const { return userName_; }
    bool HasNoUsers() const { return users_.IsEmpty(); }
    bool HasAdminUser() const;

    // Access settings (access-control flag, administrator account, users) may be changed only at
    // level 0 while access control is on and users exist. MayChangeSettings shows the refusal.
    bool CanChangeSettings() const;
    bool MayChangeSettings() const;

    int GetAccessControl() const { return accessControl_; }
    bool SetAccessControl(int on);
    void SetJournalOn(int on) { journal_ = on; }
    const QString& GetAdminName() const { return adminName_; }
    bool SetAdminName(const QString& name);
    // As Tav_Login::Set: the current stored form keeps the password, other text is a new password.
    bool SetAdminPassword(const QString& password);
    // The stored form (a pending password is hashed for it).
    QString GetAdminPassword() { return adminPassword_.Seal(); }
    const StoredPassword& GetAdminStoredPassword() const { return adminPassword_; }
    // The accounts (administrator first, then users in list order) whose password line in the
    // file is damaged: such an account cannot log in until its password is set anew.
    QStringList AccountsWithDamagedPassword() const;

    // The users in list order (Tav_Login items). Read freely; change through the operations below,
    // which need the right to change settings, or the users list open.
    const ElementList& GetUsers() const { return users_; }
    // The users list is open: whoever has it open was let in when it opened, and adds, changes
    // and deletes users in any order while it stays open, also once a user of another level
    // exists (the first users of a project without any, before any of them logged in).
    class UserListOpen {
    public:
        explicit UserListOpen(TpLogIn& section) : section_(section) { ++section_.userListsOpen_; }
        ~UserListOpen() { --section_.userListsOpen_; }
        UserListOpen(const UserListOpen&) = delete;
        UserListOpen& operator=(const UserListOpen&) = delete;

    private:
        TpLogIn& section_;
    };
    // Takes the user over (deleted again when refused).
    bool AddUser(Tav_Login* user);
    bool DeleteUser(Tav_Login* user);
    bool ChangeUser(Tav_Login* user, const QString& password, const QString& name, int level);

    void Reset();
    // Reading hashes nothing; writing hashes the pending passwords (plain ones of older files, new
    // ones, and those that logged in against an older stored form).
    void Load(Archive& ar);
    void Save(Archive& ar);

    // Begins hashing every pending password on the worker threads, so that a save finds them
    // done (after opening a file, and after the dialogs that set passwords). Without
    // withSettingsAccount a pending administrator's password that came from the settings is left
    // alone: it is nothing new of the project, and a start that saves nothing would hash it again
    // at every start; a save hashes it.
    void SealInBackground(bool withSettingsAccount = true);
    // The pending passwords not hashed yet: what a save would still wait for.
    int PasswordsToSeal() const;

private:
    QString adminName_;
    StoredPassword adminPassword_;
    // The administrator's password is the settings' (not the project file's, nor one set).
    bool adminFromSettings_ = true;
    int accessControl_ = 0;
    QString userName_;
    int journal_ = 0;
    int level_ = 0;
    int loggedIn_ = 0;
    ElementList users_;
    int userListsOpen_ = 0;

    bool Owns(const Tav_Login* user) const;
    bool MayChangeUsers() const { return userListsOpen_ > 0 || CanChangeSettings(); }
};
