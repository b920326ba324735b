/*
 * Carries one account between a Tav_Login and the dialog's fields. Load fills the fields and the
 * entry that remembers the marker; both Apply overloads pass the password field through
 * PasswordFor, which needs that entry to recognise an unchanged password. Apply does not run
 * Check, so the caller does that first.
 */
#include "app/ui/UserForm.h"
#include "app/Tav_Login.h"
#include "app/TpLogIn.h"

const QString UserForm::kBadName = QStringLiteral("Niewłaściwa nazwa użytkownika");
const QString UserForm::kBadPassword = QStringLiteral("Niewłaściwe hasło");
const QString UserForm::kBadConfirm = QStringLiteral("Niewłaściwe hasło lub potwierdzenie");

UserForm::Problem UserForm::CheckAccount(const QString& name, const QString& password, const QString& confirm)
{
    if (name.isEmpty())
        return {Field::Name, kBadName};
    if (password.isEmpty())
        return {Field::Password, kBadPassword};
    if (confirm != password)
        return {Field::Confirm, kBadConfirm};
    return {};
}

void UserForm::Load(Tav_Login& user)
{
    if (PasswordEntry::IsUnset(user.GetPassword())) {
        entry = PasswordEntry();
        name = user.GetName();
        level = user.GetLevel();
    } else {
        QString stored;
        user.Get(stored, name, level);
        entry = PasswordEntry(stored);
    }
    password = entry.Shown();
    // The confirmation gets the marker too, otherwise an untouched account would fail the
    // comparison in CheckAccount.
    confirm = entry.Shown();
}

QString UserForm::PasswordFor(const Tav_Login& user) const
{
    // The user's own line, whatever it holds now, is what Set keeps unchanged.
    return entry.Keeps(password) ? user.GetPassword().Line() : password;
}

void UserForm::Apply(Tav_Login& user) const
{
    user.Set(PasswordFor(user), name, level);
}

bool UserForm::Apply(TpLogIn& section, Tav_Login& user) const
{
    return section.ChangeUser(&user, PasswordFor(user), name, level);
}
