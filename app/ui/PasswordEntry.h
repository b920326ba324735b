#pragma once
#include <QString>
#include <utility>

class StoredPassword;

// A password field of the user dialogs opens on the stored form (shown masked) as the marker of
// "unchanged": given back as it was shown, it keeps the password as it is and nothing is hashed
// again. Any other text is a new password, which has to fit the log-in limit. A stored form is
// always longer than that limit, so no new password can be taken for the marker.
class PasswordEntry {
public:
    // No password to keep: the field opens empty.
    PasswordEntry() = default;
    explicit PasswordEntry(QString shown) : shown_(std::move(shown)) {}

    // A password that was never set (the empty one a new account starts with) has nothing worth
    // keeping: its field opens empty, and no stored form is made for it.
    static bool IsUnset(const StoredPassword& password);

    const QString& Shown() const { return shown_; }
    // The text is the marker as shown: the password stays as it is.
    bool Keeps(const QString& text) const { return !shown_.isEmpty() && text == shown_; }
    // The most characters the text may have: the log-in limit for a new password.
    int Limit(const QString& text) const;

private:
    QString shown_;
};
