#pragma once
#include <QByteArray>
#include <QString>

// Passwords are kept only as a salted one-way hash (PBKDF2-HMAC-SHA256, salt of its own per
// password). The stored form is one line of ASCII:
//   "$pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"
// A line that does not parse as that form is a plain password from an older file.
class PasswordHash {
public:
    static constexpr int kDefaultIterations = 10000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kHashBytes = 32;

    // PBKDF2 with HMAC-SHA256 as the pseudo-random function (RFC 8018); an empty result for a
    // non-positive iteration count or length.
    static QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

    // The stored form of the password with a new random salt.
    static QString Make(const QString& password);
    static QString Make(const QString& password, const QByteArray& salt, int iterations);
    // True when the text is a stored form (and not a plain password).
    static bool IsStored(const QString& text);
    // A stored form stays as it is; any other text is taken as a plain password and hashed.
    static QString ToStored(const QString& text);
    // True when the entered password hashes, with the stored salt, to the stored hash.
    static bool Verify(const QString& password, const QString& stored);
};
