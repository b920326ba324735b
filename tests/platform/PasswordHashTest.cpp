#include "platform/PasswordHash.h"
#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace {

struct Vector {
    QByteArray password;
    QByteArray salt;
    int iterations;
    const char* hex;
};

// Published PBKDF2-HMAC-SHA256 vectors (RFC 7914 section 11 and the RFC 6070-style set).
TEST(PasswordHashTest, Pbkdf2KnownVectors)
{
    const Vector vectors[] = {
        {"passwd", "salt", 1,
         "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
         "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
        {"Password", "NaCl", 80000,
         "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
         "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
        {"password", "salt", 1, "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b"},
        {"password", "salt", 2, "ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43"},
        {"password", "salt", 4096, "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a"},
        {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
         "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9"},
        {QByteArray("pass\0word", 9), QByteArray("sa\0lt", 5), 4096, "89b69d0516f829893c696226650a8687"},
    };
    for (const Vector& v : vectors) {
        const QByteArray expected = QByteArray::fromHex(v.hex);
        EXPECT_EQ(PasswordHash::Pbkdf2Sha256(v.password, v.salt, v.iterations, int(expected.size())).toHex(),
                  expected.toHex())
            << v.password.toStdString() << " c=" << v.iterations;
    }
}

TEST(PasswordHashTest, KeyLongerThanBlockIsHashedFirst)
{
    // A password longer than the 64-byte block goes through SHA-256 first; the derived key of the
    // long password equals that of its digest.
    const QByteArray longPassword(100, 'k');
    const QByteArray digest = QCryptographicHash::hash(longPassword, QCryptographicHash::Sha256);
    EXPECT_EQ(PasswordHash::Pbkdf2Sha256(longPassword, "salt", 3, 32),
              PasswordHash::Pbkdf2Sha256(digest, "salt", 3, 32));
}

TEST(PasswordHashTest, StoredFormVerifiesOnlyTheSamePassword)
{
    const QString stored = PasswordHash::Make(QStringLiteral("Zażółć"));
    EXPECT_TRUE(PasswordHash::IsStored(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Zażółć")));
    EXPECT_TRUE(PasswordHash::Verify(QStringLiteral("Zażółć"), stored));
    EXPECT_FALSE(PasswordHash::Verify(QStringLiteral("zażółć"), stored));
    EXPECT_FALSE(PasswordHash::Verify(QString(), stored));
    // The empty password has a stored form too.
    EXPECT_TRUE(PasswordHash::Verify(QString(), PasswordHash::Make(QString())));
}

TEST(PasswordHashTest, EachStoredFormHasItsOwnSalt)
{
    const QString a = PasswordHash::Make(QStringLiteral("KESTO"));
    const QString b = PasswordHash::Make(QStringLiteral("KESTO"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(PasswordHash::Verify(QStringLiteral("KESTO"), a));
    EXPECT_TRUE(PasswordHash::Verify(QStringLiteral("KESTO"), b));
}

TEST(PasswordHashTest, PlainTextsAreNotTakenForStoredForms)
{
    const QString good = PasswordHash::Make(QStringLiteral("x"), QByteArray(16, 'a'), 5);
    const QString plain[] = {
        QString(), QStringLiteral("KESTO"), QStringLiteral("$pbkdf2-sh"),
        QStringLiteral("$pbkdf2-sha256$"), good + QStringLiteral("$"), QString(good).replace(QStringLiteral("$5$"), QStringLiteral("$0$")),
        QString(good).replace(QStringLiteral("$5$"), QStringLiteral("$-5$")), good.left(good.size() - 4),
        QString(good).insert(good.lastIndexOf(QLatin1Char('$')) + 1, QLatin1Char('*')),
    };
    EXPECT_TRUE(PasswordHash::IsStored(good));
    for (const QString& p : plain) {
        EXPECT_FALSE(PasswordHash::IsStored(p)) << p.toStdString();
        EXPECT_FALSE(PasswordHash::Verify(p, p)) << p.toStdString();
        // A plain text is hashed; the hash then accepts exactly that text.
        const QString stored = PasswordHash::ToStored(p);
        EXPECT_TRUE(PasswordHash::IsStored(stored));
        EXPECT_TRUE(PasswordHash::Verify(p, stored)) << p.toStdString();
    }
    EXPECT_EQ(PasswordHash::ToStored(good), good);
}

} // namespace
