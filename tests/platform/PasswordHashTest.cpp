#include "platform/PasswordHash.h"
#include "platform/PasswordSealer.h"
#include <QCryptographicHash>
#include <chrono>
#include <vector>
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

// A hash of "KESTO" made by libsodium with far lower costs than the program's own.
const QString kCheapArgon2 = QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$YLkoBEXk9DrbUraI1gbvaQ$Hr+iCEymhhIk4J+CzHvbCDOTnWkOtnElJAmT4uf4mL8");

TEST(PasswordHashTest, StoredFormVerifiesOnlyTheSamePassword)
{
    const QString stored = PasswordHash::Make(QStringLiteral("Zażółć"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"))) << stored.toStdString();
    EXPECT_TRUE(PasswordHash::IsStored(stored));
    EXPECT_TRUE(PasswordHash::IsCurrent(stored));
    EXPECT_FALSE(stored.contains(QStringLiteral("Zażółć")));
    EXPECT_TRUE(PasswordHash::Verify(QStringLiteral("Zażółć"), stored));
    EXPECT_FALSE(PasswordHash::Verify(QStringLiteral("zażółć"), stored));
    EXPECT_FALSE(PasswordHash::Verify(QString(), stored));
    // The empty password has a stored form too.
    EXPECT_TRUE(PasswordHash::Verify(QString(), PasswordHash::Make(QString())));
    // A stored form whose hash was altered matches nothing.
    QString altered = stored;
    altered[altered.size() - 2] = altered[altered.size() - 2] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    EXPECT_FALSE(PasswordHash::Verify(QStringLiteral("Zażółć"), altered));
}

TEST(PasswordHashTest, EachStoredFormHasItsOwnSalt)
{
    const QString a = PasswordHash::Make(QStringLiteral("KESTO"));
    const QString b = PasswordHash::Make(QStringLiteral("KESTO"));
    EXPECT_NE(a, b);
    EXPECT_TRUE(PasswordHash::Verify(QStringLiteral("KESTO"), a));
    EXPECT_TRUE(PasswordHash::Verify(QStringLiteral("KESTO"), b));
}

TEST(PasswordHashTest, OlderFormsStillVerify)
{
    // A line as earlier versions wrote it, built by hand from the 4096-iteration vector above.
    const QString published = QStringLiteral("$pbkdf2-sha256$4096$") + QString::fromLatin1(QByteArray("salt").toBase64())
        + QLatin1Char('$')
        + QString::fromLatin1(QByteArray::fromHex("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a").toBase64());
    EXPECT_EQ(PasswordHash::FormOf(published), PasswordHash::Form::Pbkdf2);
    EXPECT_TRUE(PasswordHash::Verify("password", published));
    EXPECT_FALSE(PasswordHash::Verify("Password", published));
    EXPECT_FALSE(PasswordHash::IsCurrent(published));

    // The old form hashed code page 1250 bytes; at the program's own iteration count it is usable.
    const QString old = PasswordHash::MakePbkdf2(QStringLiteral("xą"), QByteArray(16, 's'), PasswordHash::kPbkdf2Iterations);
    EXPECT_TRUE(old.startsWith(QStringLiteral("$pbkdf2-sha256$10000$")));
    EXPECT_TRUE(PasswordHash::Verify(QStringLiteral("xą"), old));
    EXPECT_FALSE(PasswordHash::Verify(QStringLiteral("xa"), old));

    // Argon2id with lower costs than ours verifies, and is not the current form.
    EXPECT_EQ(PasswordHash::FormOf(kCheapArgon2), PasswordHash::Form::Argon2);
    EXPECT_TRUE(PasswordHash::Verify("KESTO", kCheapArgon2));
    EXPECT_FALSE(PasswordHash::Verify("kesto", kCheapArgon2));
    EXPECT_FALSE(PasswordHash::IsCurrent(kCheapArgon2));
}

TEST(PasswordHashTest, PlainTextsAreNotTakenForStoredForms)
{
    const QString good = PasswordHash::MakePbkdf2(QStringLiteral("x"), QByteArray(16, 'a'), 5);
    const QString plain[] = {
        QString(), QStringLiteral("KESTO"), QStringLiteral("$pbkdf2-sh"),
        QStringLiteral("$pbkdf2-sha256$"), good + QStringLiteral("$"), QString(good).replace(QStringLiteral("$5$"), QStringLiteral("$0$")),
        QString(good).replace(QStringLiteral("$5$"), QStringLiteral("$-5$")), good.left(good.size() - 4),
        QString(good).insert(good.lastIndexOf(QLatin1Char('$')) + 1, QLatin1Char('*')),
        QStringLiteral("$argon2id$"), QStringLiteral("$argon2id$v=19$m=8,t=1$YLko$Hr+i"),
        QString(kCheapArgon2).replace(QStringLiteral("$Hr+i"), QStringLiteral("$Hr=i")),
        QString(kCheapArgon2).replace(QStringLiteral("t=1"), QStringLiteral("t=")),
    };
    EXPECT_TRUE(PasswordHash::IsStored(good));
    for (const QString& p : plain) {
        EXPECT_EQ(PasswordHash::FormOf(p), PasswordHash::Form::Plain) << p.toStdString();
        EXPECT_FALSE(PasswordHash::IsStored(p)) << p.toStdString();
        EXPECT_FALSE(PasswordHash::Verify(p, p)) << p.toStdString();
        // A plain text is hashed; the hash then accepts exactly that text.
        const QString stored = PasswordHash::Make(p);
        EXPECT_TRUE(PasswordHash::IsStored(stored));
        EXPECT_TRUE(PasswordHash::Verify(p, stored)) << p.toStdString();
    }
}

// A file may carry a stored form that asks for any amount of work: above the program's own costs
// it is refused before anything is derived.
TEST(PasswordHashTest, CostlierFormsAreDamagedAndRefusedWithoutHashing)
{
    const QString salt = QString::fromLatin1(QByteArray(16, 's').toBase64());
    const QString hash = QString::fromLatin1(QByteArray(32, 'h').toBase64());
    const auto pbkdf2 = [&](const QString& iterations) {
        return QStringLiteral("$pbkdf2-sha256$") + iterations + QLatin1Char('$') + salt + QLatin1Char('$') + hash;
    };
    const auto argon2 = [](const char* costs) {
        return QStringLiteral("$argon2id$v=19$%1$YLkoBEXk9DrbUraI1gbvaQ$Hr+iCEymhhIk4J+CzHvbCDOTnWkOtnElJAmT4uf4mL8")
            .arg(QLatin1String(costs));
    };
    const QString damaged[] = {
        pbkdf2("10001"), pbkdf2("10000000"), pbkdf2("99999999999999999999999"),
        argon2("m=65537,t=2,p=1"), argon2("m=4194304,t=1,p=1"), argon2("m=8,t=3,p=1"),
        argon2("m=8,t=1000000,p=1"), argon2("m=99999999999999999999,t=1,p=1"), argon2("m=8,t=1,p=4"),
        QString(kCheapArgon2).replace(QStringLiteral("v=19"), QStringLiteral("v=16")),
        kCheapArgon2 + QString(64, QLatin1Char('A')),   // longer than libsodium takes
    };
    ASSERT_EQ(PasswordHash::FormOf(pbkdf2("10000")), PasswordHash::Form::Pbkdf2);
    ASSERT_EQ(PasswordHash::FormOf(argon2("m=65536,t=2,p=1")), PasswordHash::Form::Argon2);
    for (const QString& line : damaged) {
        SCOPED_TRACE(line.toStdString());
        const auto before = PasswordHash::Derivations();
        EXPECT_EQ(PasswordHash::FormOf(line), PasswordHash::Form::Damaged);
        EXPECT_FALSE(PasswordHash::IsStored(line));
        EXPECT_FALSE(PasswordHash::Verify(QStringLiteral("KESTO"), line));
        EXPECT_FALSE(PasswordHash::Verify(line, line));
        StoredPassword held = StoredPassword::FromLine(line);
        EXPECT_TRUE(held.IsDamaged());
        EXPECT_FALSE(held.Verify(QStringLiteral("KESTO")));
        EXPECT_EQ(held.Seal(), line);   // written back as read
        EXPECT_EQ(PasswordHash::Derivations(), before);
    }
}

TEST(PasswordHashTest, PlainComparison)
{
    struct Case {
        QString a, b;
        bool equal;
    };
    const Case cases[] = {
        {"KESTO", "KESTO", true},  {"KESTO", "kesto", false}, {"KESTO", "KESTO ", false},
        {"", "", true},            {"", "a", false},          {QStringLiteral("zażółć"), QStringLiteral("zażółć"), true},
        {QStringLiteral("ж"), QStringLiteral("ф"), false},   // one '?' in code page 1250, still different
    };
    for (const Case& c : cases)
        EXPECT_EQ(PasswordHash::PlainEquals(c.a, c.b), c.equal) << c.a.toStdString() << " / " << c.b.toStdString();
}

TEST(PasswordHashTest, HeldPasswordHashesOnlyWhenSealed)
{
    // A plain password from a file: compared as text, hashed once when sealed.
    StoredPassword plain = StoredPassword::FromLine("abc");
    auto before = PasswordHash::Derivations();
    EXPECT_TRUE(plain.IsPending());
    EXPECT_FALSE(plain.Verify("abd"));
    EXPECT_TRUE(plain.Verify("abc"));
    EXPECT_EQ(PasswordHash::Derivations(), before);
    const QString sealed = plain.Seal();
    EXPECT_TRUE(PasswordHash::IsCurrent(sealed));
    EXPECT_FALSE(plain.IsPending());
    EXPECT_EQ(plain.Seal(), sealed);
    EXPECT_EQ(PasswordHash::Derivations(), before + 1);
    EXPECT_TRUE(plain.Verify("abc"));
    EXPECT_EQ(plain.Line(), sealed);   // the current form is kept after a log-in

    // The default is the empty password, pending.
    StoredPassword empty;
    EXPECT_TRUE(empty.IsPending());
    EXPECT_TRUE(empty.Verify(QString()));

    // An older form that matched is pending again, so the next save writes the current form; a
    // failed attempt leaves it alone.
    const QString old = PasswordHash::MakePbkdf2("abc", QByteArray(16, 'q'), 20);
    for (const QString& line : {old, kCheapArgon2}) {
        const QString password = line == old ? QStringLiteral("abc") : QStringLiteral("KESTO");
        StoredPassword held = StoredPassword::FromLine(line);
        EXPECT_FALSE(held.IsPending());
        EXPECT_FALSE(held.Verify("zle"));
        EXPECT_EQ(held.Line(), line);
        EXPECT_TRUE(held.Verify(password));
        EXPECT_TRUE(held.IsPending());
        EXPECT_TRUE(held.Verify(password));
        EXPECT_TRUE(PasswordHash::IsCurrent(held.Seal()));
        EXPECT_TRUE(PasswordHash::Verify(password, held.Line()));
    }
}


// Hashes begun on the workers are collected by Seal: each the hash of its own password, whether a
// worker made it, it was still queued (Seal makes it then), or the password changed meanwhile.
TEST(PasswordHashTest, HashesBegunInTheBackgroundAreCollectedBySeal)
{
    std::vector<StoredPassword> held;
    for (int i = 0; i < 3 * PasswordSealer::kMaxWorkers; ++i) {
        held.push_back(StoredPassword::FromPlain(QStringLiteral("haslo%1").arg(i)));
        held.back().SealInBackground();
        held.back().SealInBackground();   // once is enough
    }
    // The last ones are still queued behind the others: taken at once.
    const QString last = held.back().Seal();
    EXPECT_TRUE(PasswordHash::IsCurrent(last));
    EXPECT_TRUE(PasswordHash::Verify(QStringLiteral("haslo%1").arg(held.size() - 1), last));
    // A copy shares the hash; a password set anew drops it.
    StoredPassword copy = held[0];
    held[1] = StoredPassword::FromPlain("inne");
    EXPECT_TRUE(held[1].NeedsSealing());
    const auto working = [&held] {
        for (size_t i = 0; i < held.size(); ++i)
            if (i != 1 && held[i].NeedsSealing())
                return true;
        return false;
    };
    for (int i = 0; i < 3000 && working(); ++i)
        PasswordSealer::WaitForMore(PasswordSealer::Finished(), std::chrono::milliseconds(20));
    EXPECT_FALSE(working());
    EXPECT_TRUE(held[2].IsPending()) << "pending until the save collects it";
    const auto before = PasswordHash::Derivations();
    EXPECT_TRUE(PasswordHash::Verify("haslo2", held[2].Seal()));
    EXPECT_EQ(PasswordHash::Derivations(), before + 1);   // the verification alone
    EXPECT_EQ(copy.Seal(), held[0].Seal());
    EXPECT_TRUE(PasswordHash::Verify("haslo0", copy.Line()));
    EXPECT_TRUE(PasswordHash::Verify("inne", held[1].Seal()));
    for (size_t i = 3; i < held.size(); ++i)
        EXPECT_TRUE(PasswordHash::Verify(QStringLiteral("haslo%1").arg(i), held[i].Seal())) << i;

    // Stored and damaged lines have nothing to hash.
    const QString damaged = QStringLiteral("$pbkdf2-sha256$99999999$c2FsdA==$") + QString(43, 'A') + QLatin1Char('=');
    ASSERT_EQ(PasswordHash::FormOf(damaged), PasswordHash::Form::Damaged);
    for (const QString& line : {last, damaged}) {
        StoredPassword stored = StoredPassword::FromLine(line);
        stored.SealInBackground();
        EXPECT_FALSE(stored.NeedsSealing());
        EXPECT_EQ(stored.Seal(), line);
    }
}

} // namespace
