/*
 * Tells a never-set password from a stored one, and lets the unchanged marker exceed the
 * new-password limit.
 */
#include "app/ui/PasswordEntry.h"
#include "app/Tav_Login.h"
#include "platform/PasswordHash.h"

bool PasswordEntry::IsUnset(const StoredPassword& password)
{
    return password.IsPending() && password.Line().isEmpty();
}

int PasswordEntry::Limit(const QString& text) const
{
    return Keeps(text) ? int(text.size()) : Tav_Login::kMaxPassword;
}
