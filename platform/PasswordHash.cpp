#include "PasswordHash.h"
#include "Cp1250.h"
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace {
const QLatin1String kPrefix("$pbkdf2-sha256$");
constexpr int kBlock = 64;   // SHA-256 block size
constexpr int kMaxIterations = 10000000;

// HMAC-SHA256 with the padded keys prepared once, since PBKDF2 runs it many times with one key.
class HmacSha256 {
public:
    explicit HmacSha256(QByteArray key)
    {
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

struct Parsed {
    int iterations = 0;
    QByteArray salt;
    QByteArray hash;
};

bool Parse(const QString& text, Parsed& out)
{
    if (!text.startsWith(kPrefix))
        return false;
    const QStringList parts = text.mid(kPrefix.size()).split(QLatin1Char('$'));
    if (parts.size() != 3)
        return false;
    bool ok = false;
    const int iterations = parts[0].toInt(&ok);
    if (!ok || iterations <= 0 || iterations > kMaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[1].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != PasswordHash::kHashBytes)
        return false;
    out.iterations = iterations;
    out.salt = salt.decoded;
    out.hash = hash.decoded;
    return true;
}

// The password's bytes as the files carry text, so a hash does not depend on the locale.
QByteArray PasswordBytes(const QString& password) { return Cp1250::Encode(password); }
}

QByteArray PasswordHash::Pbkdf2Sha256(const QByteArray& password, const QByteArray& salt, int iterations, int length)
{
    if (iterations <= 0 || length <= 0)
        return {};
    HmacSha256 prf(password);
    QByteArray out;
    out.reserve(length);
    for (quint32 block = 1; out.size() < length; ++block) {
        QByteArray first = salt;
        first.append(char(block >> 24)).append(char(block >> 16)).append(char(block >> 8)).append(char(block));
        char u[32];
        char t[32];
        prf.Mac(first, u);
        memcpy(t, u, 32);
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
    QByteArray salt(kSaltBytes, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    return Make(password, salt, kDefaultIterations);
}

QString PasswordHash::Make(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray hash = Pbkdf2Sha256(PasswordBytes(password), salt, iterations, kHashBytes);
    return kPrefix + QString::number(iterations) + QLatin1Char('$') + QString::fromLatin1(salt.toBase64())
        + QLatin1Char('$') + QString::fromLatin1(hash.toBase64());
}

bool PasswordHash::IsStored(const QString& text)
{
    Parsed p;
    return Parse(text, p);
}

QString PasswordHash::ToStored(const QString& text)
{
    return IsStored(text) ? text : Make(text);
}

bool PasswordHash::Verify(const QString& password, const QString& stored)
{
    Parsed p;
    if (!Parse(stored, p))
        return false;
    const QByteArray hash = Pbkdf2Sha256(PasswordBytes(password), p.salt, p.iterations, kHashBytes);
    // Compare without an early exit.
    unsigned char diff = 0;
    for (int i = 0; i < kHashBytes; ++i)
        diff |= static_cast<unsigned char>(hash[i] ^ p.hash[i]);
    return diff == 0;
}
