#pragma once
#include "app/ui/PasswordEntry.h"
#include <QString>

class Tav_Login;
class TpLogIn;

// What the user properties dialog ("Parametry użytkownika") edits, and the checks of an account
// (a user, or the administrator account of the options sheet).
class UserForm {
public:
    static const QString kBadName;       // "Niewłaściwa nazwa użytkownika"
    static const QString kBadPassword;   // "Niewłaściwe hasło"
    static const QString kBadConfirm;    // "Niewłaściwe hasło lub potwierdzenie"
    static constexpr int kMinLevel = 0;
    static constexpr int kMaxLevel = 100;

    enum class Field { None, Name, Password, Confirm, Level };
    struct Problem {
        Field field = Field::None;
        QString message;
        explicit operator bool() const { return field != Field::None; }
    };

    // The checks after the fields' limits: an empty name, an empty password, a confirmation that
    // differs from the password (exactly, letter case counts), in this order.
    static Problem CheckAccount(const QString& name, const QString& password, const QString& confirm);

    // From the user: the stored form of the password as the marker in both password fields (a
    // user without a password yet shows empty fields and hashes nothing).
    void Load(Tav_Login& user);
    Problem Check() const { return CheckAccount(name, password, confirm); }
    // The most characters the password field may hold: a changed password the log-in limit.
    int PasswordLimit() const { return entry.Limit(password); }
    // The password, name and level into the user; the marker keeps the stored password.
    void Apply(Tav_Login& user) const;
    // The same through the section, which refuses it without the right to change users.
    bool Apply(TpLogIn& section, Tav_Login& user) const;

    QString name;
    QString password;
    QString confirm;
    int level = 0;
    PasswordEntry entry;

private:
    QString PasswordFor(const Tav_Login& user) const;
};
