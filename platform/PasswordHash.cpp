/*
 * Tells what shape a password line has, makes and checks salted hashes, and holds a project's
 * password between load and save. FormOf sorts a line by shape first and by cost second;
 * PasswordHash::Verify hashes only for the two usable forms. StoredPassword keeps that verdict in
 * form_ beside line_, and the two must change together. A plain line is pending until Seal puts an
 * Argon2id line in its place, hashed on the spot or collected from PasswordSealer. A log-in that
 * matches an outdated line turns it back into a pending plain password, so the next Seal upgrades
 * it.
 */
#include "PasswordHash.h"
#include "Cp1250.h"
#include <QCryptographicHash>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <limits>
#include <cstring>
#include <new>
#include <sodium.h>
#include <stdexcept>

const unsigned long long PasswordHash::kArgon2Passes = crypto_pwhash_OPSLIMIT_INTERACTIVE;
const std::size_t PasswordHash::kArgon2MemoryBytes = crypto_pwhash_MEMLIMIT_INTERACTIVE;

namespace {
const QLatin1String kPbkdf2Prefix("$pbkdf2-sha256$");
const QLatin1String kArgon2Prefix("$argon2id$");
constexpr int kBlock = 64;   // SHA-256 block size

// A count for the process, as Derivations() tells it to tests and benchmarks.
std::atomic<std::uint64_t> derivations{0};

void InitSodium()
{
    // A function-local static is initialised once even when several threads arrive together, as
    // the sealing workers may. sodium_init gives 1 when the library was already set up, so only a
    // negative result is a failure; it is remembered, and later calls throw too.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium");
}

// HMAC-SHA256 with the padded keys prepared once, since PBKDF2 runs it many times with one key.
class HmacSha256 {
public:
    explicit HmacSha256(QByteArray key)
    {
        // The key must fill exactly one block: a 70-byte key becomes its 32-byte digest and then
        // 32 zeros, a 10-byte key just gets 54 zeros.
        if (key.size() > kBlock)
            key = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
        key.resize(kBlock, '\0');
        inner_ = key;
        outer_ = key;
        for (int i = 0; i < kBlock; ++i) {
            inner_[i] = char(inner_[i] ^ 0x36);
            outer_[i] = char(outer_[i] ^ 0x5c);
        }
    }
    // message -> out (32 bytes); out may be the message itself.
    void Mac(QByteArrayView message, char* out)
    {
        hash_.reset();
        hash_.addData(inner_);
        hash_.addData(message);
        // The inner digest is copied out because resultView points into hash_, which the next
        // reset reuses. The message has been read in full by now, so writing out at the end may
        // overwrite it.
        char innerDigest[32];
        memcpy(innerDigest, hash_.resultView().data(), 32);
        hash_.reset();
        hash_.addData(outer_);
        hash_.addData(QByteArrayView(innerDigest, 32));
        memcpy(out, hash_.resultView().data(), 32);
    }

private:
    QByteArray inner_;
    QByteArray outer_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

// A decimal field of a stored form. Too many digits count as a huge value, not as a plain text.
bool ParseCount(QStringView digits, qint64& value)
{
    if (digits.isEmpty())
        return false;
    for (QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    // Twelve digits always fit a qint64. From thirteen on, leading zeros included, the value is
    // pinned to the maximum, so the cost limits reject the line as damaged; toLongLong would give
    // 0 on overflow and hide the excess.
    value = digits.size() > 12 ? std::numeric_limits<qint64>::max() : digits.toLongLong();
    return true;
}

// Checks the alphabet only and decodes nothing. Padding fails: a salt ending in '=' makes the
// whole Argon2 line count as plain text.
bool IsBase64NoPad(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const bool ok = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('/');
        if (!ok)
            return false;
    }
    return true;
}

struct Pbkdf2Parts {
    qint64 iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

// False: not of the shape (a plain text).
bool ParsePbkdf2(const QString& text, Pbkdf2Parts& out)
{
    if (!text.startsWith(kPbkdf2Prefix))
        return false;
    const QStringList parts = text.mid(kPbkdf2Prefix.size()).split(QLatin1Char('$'));
    // The count is stored in out before the other fields are checked, so out means something only
    // when the result is true.
    if (parts.size() != 3 || !ParseCount(parts[0], out.iterations) || out.iterations <= 0)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The exact hash length matters to Verify, which compares that many bytes without looking at
    // the size again.
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != PasswordHash::kPbkdf2HashBytes)
        return false;
    out.salt = salt.decoded;
    out.hash = hash.decoded;
    return true;
}

struct Argon2Parts {
    qint64 version = 0, memoryKiB = 0, passes = 0, lanes = 0;
};

// False: not of the shape (a plain text).
bool ParseArgon2(const QString& text, Argon2Parts& out)
{
    if (!text.startsWith(kArgon2Prefix))
        return false;
    const QStringList parts = text.mid(kArgon2Prefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 4 || !parts[0].startsWith(QLatin1String("v="))
        || !ParseCount(QStringView(parts[0]).mid(2), out.version))
        return false;
    // The costs are accepted only in the order m, t, p: "m=65536,t=2,p=1" passes, while
    // "t=2,m=65536,p=1" makes the line plain text.
    const QStringList costs = parts[1].split(QLatin1Char(','));
    if (costs.size() != 3)
        return false;
    const char* names[3] = {"m=", "t=", "p="};
    qint64* values[3] = {&out.memoryKiB, &out.passes, &out.lanes};
    for (int i = 0; i < 3; ++i)
        if (!costs[i].startsWith(QLatin1String(names[i])) || !ParseCount(QStringView(costs[i]).mid(2), *values[i]))
            return false;
    return IsBase64NoPad(parts[2]) && IsBase64NoPad(parts[3]);
}

bool Argon2Usable(const QString& text, const Argon2Parts& p)
{
    // The costs are upper limits, so cheaper lines stay usable. The length limit is strict because
    // crypto_pwhash_STRBYTES counts the terminating zero.
    return p.version == 19 && p.lanes == 1 && p.passes <= qint64(PasswordHash::kArgon2Passes)
        && p.memoryKiB <= qint64(PasswordHash::kArgon2MemoryBytes / 1024)
        && text.size() < qsizetype(crypto_pwhash_STRBYTES);
}

// Earlier versions hashed the password's bytes as the files carry text.
QByteArray Pbkdf2Bytes(const QString& password) { return Cp1250::Encode(password); }
}

// For example, a well-formed PBKDF2 line with 10000 iterations is usable, with 10001 it is
// damaged, and with "abc" as its count it is plain text. The limit also lets Verify narrow the
// count to int without loss.
PasswordHash::Form PasswordHash::FormOf(const QString& line)
{
    Argon2Parts argon2;
    if (ParseArgon2(line, argon2))
        return Argon2Usable(line, argon2) ? Form::Argon2 : Form::Damaged;
    Pbkdf2Parts pbkdf2;
    if (ParsePbkdf2(line, pbkdf2))
        return pbkdf2.iterations <= kPbkdf2Iterations ? Form::Pbkdf2 : Form::Damaged;
    return Form::Plain;
}

bool PasswordHash::IsStored(const QString& line)
{
    const Form form = FormOf(line);
    return form == Form::Argon2 || form == Form::Pbkdf2;
}

bool PasswordHash::IsCurrent(const QString& line)
{
    Argon2Parts p;
    // Equality here, where Argon2Usable has limits: a line with fewer passes still verifies but is
    // not current, which makes StoredPassword::Verify renew it.
    return ParseArgon2(line, p) && Argon2Usable(line, p) && p.passes == qint64(kArgon2Passes)
        && p.memoryKiB == qint64(kArgon2MemoryBytes / 1024);
}

QByteArray PasswordHash::Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    if (iterations <= 0 || length <= 0)
        return {};
    // Counted once per call, however many blocks follow, and not for refused arguments.
    ++derivations;
    HmacSha256 prf(password);
    QByteArray out;
    out.reserve(length);
    // Each block yields 32 bytes, and its number, from 1 and high byte first, follows the salt. A
    // length of 40 takes two blocks: 32 bytes of the first and 8 of the second.
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray first = salt;
        first.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
        char u[32];
        char t[32];
        prf.Mac(first, u);
        memcpy(t, u, 32);
        // Starts at 1 because the Mac over the salt was the first iteration. Each round hashes u
        // in place and folds it into t.
        for (int i = 1; i < iterations; ++i) {
            prf.Mac(QByteArrayView(u, 32), u);
            for (int k = 0; k < 32; ++k)
                t[k] = char(t[k] ^ u[k]);
        }
        out.append(t, std::min<qsizetype>(32, length - out.size()));
    }
    return out;
}

QString PasswordHash::Make(const QString& password)
{
    InitSodium();
    const QByteArray bytes = password.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    ++derivations;
    // The only failure is the memory the hash needs.
    if (crypto_pwhash_str(out, bytes.constData(), quint64(bytes.size()), kArgon2Passes, kArgon2MemoryBytes) != 0)
        throw std::bad_alloc();
    // The salt is random, so equal passwords give different lines; only Verify can tell a match,
    // not a comparison of two lines.
    return QString::fromLatin1(out);
}

QString PasswordHash::MakePbkdf2(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray hash = Pbkdf2Sha256(Pbkdf2Bytes(password), salt, iterations, kPbkdf2HashBytes);
    return kPbkdf2Prefix + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64())
        + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool PasswordHash::Verify(const QString& password, const QString& stored)
{
    switch (FormOf(stored)) {
    case Form::Argon2: {
        InitSodium();
        const QByteArray bytes = password.toUtf8();
        ++derivations;
        // The UTF-8 bytes must be the ones Make hashed. toLatin1 loses nothing, since a line that
        // passed ParseArgon2 is plain ASCII.
        return crypto_pwhash_str_verify(stored.toLatin1().constData(), bytes.constData(), quint64(bytes.size())) == 0;
    }
    case Form::Pbkdf2: {
        Pbkdf2Parts p;
        // The result needs no check: FormOf has just parsed the same line successfully.
        ParsePbkdf2(stored, p);
        const QByteArray hash = Pbkdf2Sha256(Pbkdf2Bytes(password), p.salt, int(p.iterations), kPbkdf2HashBytes);
        return sodium_memcmp(hash.constData(), p.hash.constData(), kPbkdf2HashBytes) == 0;
    }
    case Form::Plain:
    case Form::Damaged:
        break;
    }
    return false;
}

bool PasswordHash::PlainEquals(const QString& a, const QString& b)
{
    InitSodium();
    // Digests of equal length make the comparison independent of where, or whether, lengths differ.
    unsigned char da[crypto_generichash_BYTES];
    unsigned char db[crypto_generichash_BYTES];
    const QByteArray ba = a.toUtf8();
    const QByteArray bb = b.toUtf8();
    crypto_generichash(da, sizeof da, reinterpret_cast<const unsigned char*>(ba.constData()), quint64(ba.size()), nullptr, 0);
    crypto_generichash(db, sizeof db, reinterpret_cast<const unsigned char*>(bb.constData()), quint64(bb.size()), nullptr, 0);
    return sodium_memcmp(da, db, sizeof da) == 0;
}

std::uint64_t PasswordHash::Derivations() { return derivations.load(); }

StoredPassword StoredPassword::FromLine(const QString& line)
{
    StoredPassword p;
    p.line_ = line;
    p.form_ = PasswordHash::FormOf(line);
    return p;
}

// Does not ask FormOf: a new password that happens to look like a stored form is still pending and
// gets hashed.
StoredPassword StoredPassword::FromPlain(const QString& password)
{
    StoredPassword p;
    p.line_ = password;
    return p;
}

const QString& StoredPassword::Seal()
{
    if (IsPending()) {
        // If the hash throws, form_ and line_ are untouched, so the password stays pending and a
        // later Seal can try again.
        line_ = sealing_ ? PasswordSealer::Take(sealing_) : PasswordHash::Make(line_);
        form_ = PasswordHash::Form::Argon2;
        sealing_.reset();
    }
    return line_;
}

void StoredPassword::SealInBackground()
{
    if (IsPending() && !sealing_)
        sealing_ = PasswordSealer::Start(line_);
}

bool StoredPassword::NeedsSealing() const
{
    // IsDone is false for an empty handle, so a pending password whose hash was never begun counts
    // as well.
    return IsPending() && !PasswordSealer::IsDone(sealing_);
}

bool StoredPassword::Verify(const QString& password)
{
    switch (form_) {
    case PasswordHash::Form::Plain:
        return PasswordHash::PlainEquals(password, line_);
    case PasswordHash::Form::Damaged:
        return false;
    case PasswordHash::Form::Argon2:
    case PasswordHash::Form::Pbkdf2:
        if (!PasswordHash::Verify(password, line_))
            return false;
        // Only now is the plain text known, so this is the chance to renew an older line. Until
        // Seal runs, further log-ins compare plain text and derive nothing.
        if (!PasswordHash::IsCurrent(line_))
            *this = FromPlain(password);
        return true;
    }
    return false;
}
