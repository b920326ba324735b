#pragma once
#include "PasswordSealer.h"
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// Passwords are kept only as a salted one-way hash. The form written is libsodium's Argon2id line
//   "$argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<hash>"   (hash of the password's UTF-8 bytes)
// Earlier versions wrote PBKDF2-HMAC-SHA256 over the password's code page 1250 bytes:
//   "$pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>"
// which is still verified, never written. A line of neither shape is a plain password of an older
// file. A well-formed line that asks for more work than this program spends on its own hashes is
// damaged: a project file must not be able to make each log-in attempt take seconds or gigabytes.
class PasswordHash {
public:
    // The costs of the forms this program writes (PBKDF2: what earlier versions wrote). About 0.1 s
    // and 64 MiB for one Argon2id hash.
    static constexpr int kPbkdf2Iterations = 10000;
    static const unsigned long long kArgon2Passes;
    static const std::size_t kArgon2MemoryBytes;
    static constexpr int kPbkdf2SaltBytes = 16;
    static constexpr int kPbkdf2HashBytes = 32;

    enum class Form { Plain, Argon2, Pbkdf2, Damaged };
    static Form FormOf(const QString& line);
    // A usable stored form (Argon2 or PBKDF2); plain and damaged lines are not.
    static bool IsStored(const QString& line);
    // A stored form that a save keeps as it is: Argon2id with this program's own costs.
    static bool IsCurrent(const QString& line);

    // The Argon2id stored form of the password, with a salt of its own. Throws std::bad_alloc when
    // the hash cannot get its memory.
    static QString Make(const QString& password);
    // The form earlier versions wrote; nothing writes it now (tests build old files with it).
    static QString MakePbkdf2(const QString& password, const QByteArray& salt, int iterations);
    // True when the password matches a usable stored form. Plain and damaged lines never match, and
    // a damaged one is refused before any hashing.
    static bool Verify(const QString& password, const QString& stored);
    // Equality of two plain passwords in a time that does not depend on where they differ.
    static bool PlainEquals(const QString& a, const QString& b);

    // PBKDF2 with HMAC-SHA256 as the pseudo-random function (RFC 8018); an empty result for a
    // non-positive iteration count or length.
    static QByteArray Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length);

    // How many key derivations (Argon2id or PBKDF2, making or verifying) ran in this process: lets
    // a test show that some path hashes nothing.
    static std::uint64_t Derivations();
};

// A password as a project holds it. A line read from a file is kept as it is: a usable stored form;
// a damaged one, kept so that a save writes it back, never matched; or a plain password of an older
// file, which is pending. A pending password gets its stored form when the project is saved; a new
// password is pending too, and so is one that has just logged in against an older stored form, so
// the next save writes it in the current form. Reading a file never hashes. The hash of a pending
// password can be started early on a worker (SealInBackground); the save then only collects it.
class StoredPassword {
public:
    // The empty password, pending.
    StoredPassword() = default;
    static StoredPassword FromLine(const QString& line);
    static StoredPassword FromPlain(const QString& password);

    bool IsPending() const { return form_ == PasswordHash::Form::Plain; }
    bool IsDamaged() const { return form_ == PasswordHash::Form::Damaged; }
    // The line as it stands: the plain text of a pending password.
    const QString& Line() const { return line_; }
    // The line as a save writes it: a pending password is hashed first, or its hash begun in the
    // background is collected (waited for while it runs).
    const QString& Seal();
    // Begins the hash of a pending password on a worker thread (once; nothing for other lines).
    void SealInBackground();
    // True when Seal would hash or wait: pending, without a finished background hash.
    bool NeedsSealing() const;

    // True when the password matches. A match against a plain password, an older form or lower
    // costs leaves the password pending, so that the next save rewrites it.
    bool Verify(const QString& password);

private:
    QString line_;
    PasswordHash::Form form_ = PasswordHash::Form::Plain;
    // The background hash of line_ while pending; shared by copies, dropped with the last one.
    PasswordSealer::Handle sealing_;
};
