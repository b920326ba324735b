#include "platform/Paths.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Paths, StoredBackslashPathsAndCaseInsensitiveLookup)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("Projekt/OBRAZY"));
    QFile f(dir.filePath("Projekt/OBRAZY/o1.obr"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    EXPECT_EQ(Paths::FromStored("OBRAZY\\o1.obr"), "OBRAZY/o1.obr");
    EXPECT_EQ(Paths::Resolve(dir.path() + "\\projekt\\obrazy\\O1.OBR"), dir.filePath("Projekt/OBRAZY/o1.obr"));
    // A missing tail is kept as given, below what does exist.
    EXPECT_EQ(Paths::Resolve(dir.path() + "/PROJEKT/Archiwum/x.arc"), dir.filePath("Projekt/Archiwum/x.arc"));
    EXPECT_EQ(Paths::Join(dir.path() + "/", "\\a\\b"), dir.path() + "/a/b");
}

TEST(Paths, AtomicWriteKeepsTheOldFileWhenTheWriterFails)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("plik.v2p");
    ASSERT_TRUE(Paths::WriteAtomically(path, QByteArray("stare")));
    EXPECT_FALSE(Paths::WriteAtomically(path, [](QIODevice& d) {
        d.write("nowe, niedokończone");
        return false;
    }));
    EXPECT_FALSE(Paths::WriteAtomically(path, [](QIODevice&) -> bool { throw 1; }));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("stare"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"plik.v2p"});

    ASSERT_TRUE(Paths::WriteAtomically(path, QByteArray("nowe")));
    f.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("nowe"));
    // A folder that cannot hold the file fails the write.
    EXPECT_FALSE(Paths::WriteAtomically(dir.filePath("brak/plik"), QByteArray("x")));
}

TEST(Paths, HomeAndLogFoldersFollowTheXdgVariables)
{
    QTemporaryDir dir;
    qputenv("XDG_STATE_HOME", dir.path().toUtf8());
    EXPECT_EQ(Paths::DebugLogFolder(), dir.path() + "/Vitrel2");
    qunsetenv("XDG_STATE_HOME");
    EXPECT_TRUE(Paths::DebugLogFolder().endsWith("/.local/state/Vitrel2"));
}
