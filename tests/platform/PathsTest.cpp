#include "platform/Paths.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <cerrno>
#include <gtest/gtest.h>

TEST(Paths, StoredBackslashPathsAndCaseInsensitiveLookup)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("Projekt/OBRAZY"));
    QFile f(dir.filePath("Projekt/OBRAZY/o1.obr"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    EXPECT_EQ(Paths::FromStored("OBRAZY\\o1.obr"), "OBRAZY/o1.obr");
    // A project named without a folder has none (the lock and "Zapisz jako" rely on the empty text).
    EXPECT_EQ(Paths::StoredFolder("C:\\Projekty\\Kotlownia\\k.v2p"), "C:/Projekty/Kotlownia");
    EXPECT_EQ(Paths::StoredFolder("k.v2p"), QString());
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
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", dir.path().toUtf8());
    EXPECT_EQ(Paths::DebugLogFolder(), dir.path() + "/Vitrel2");
    qunsetenv("XDG_STATE_HOME");
    EXPECT_TRUE(Paths::DebugLogFolder().endsWith("/.local/state/Vitrel2"));
    qputenv("XDG_STATE_HOME", saved);
}

// Per-user files go to the user's data folder by the XDG rule, never beside the program, even when
// the program's folder is writable (as the test program's build folder is).
TEST(Paths, PerUserFilesLiveInTheUsersDataFolder)
{
    QTemporaryDir data;
    QTemporaryDir home;
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    const QString savedOverride = Paths::ProgramHome();
    Paths::SetProgramHomeForTests(QString());
    ASSERT_TRUE(QFileInfo(Paths::ProgramFolder()).isWritable());

    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    qputenv("HOME", QFile::encodeName(home.path()));
    EXPECT_EQ(Paths::ProgramHome(), data.path() + "/Vitrel2");
    EXPECT_TRUE(QFileInfo(data.path() + "/Vitrel2").isDir());
    // Unset, empty or relative: the default under the home folder.
    for (const char* value : {static_cast<const char*>(nullptr), "", "wzgledny/katalog"}) {
        SCOPED_TRACE(value ? value : "unset");
        if (value)
            qputenv("XDG_DATA_HOME", value);
        else
            qunsetenv("XDG_DATA_HOME");
        EXPECT_EQ(Paths::ProgramHome(), home.path() + "/.local/share/Vitrel2");
        EXPECT_TRUE(QFileInfo(home.path() + "/.local/share/Vitrel2").isDir());
    }
    EXPECT_FALSE(QFileInfo::exists(Paths::ProgramFolder() + "/wzgledny"));

    if (savedData.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", savedData);
    qputenv("HOME", savedHome);
    Paths::SetProgramHomeForTests(savedOverride);
}

// A large file removed or replaced is gone from its name at once; its blocks are freed aside,
// under a temporary's name that does not stay. A small one goes as it is; a missing one says so.
TEST(Paths, LargeFilesAreDroppedAsideAndLeaveNothing)
{
    QTemporaryDir dir;
    const auto names = [&dir] {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    };
    const auto settled = [&](const QStringList& expected) {
        for (int i = 0; i < 500 && names() != expected; ++i)
            QThread::msleep(10);
        return names();
    };
    const QByteArray large(int(Paths::kLargeFile) + 4096, 'x');
    const QString big = dir.filePath(QStringLiteral("duzy.db-journal"));
    const QString small = dir.filePath(QStringLiteral("maly.db-journal"));
    ASSERT_TRUE(Paths::WriteAtomically(big, large));
    ASSERT_TRUE(Paths::WriteAtomically(small, QByteArray("abc")));

    // Replaced: the new bytes under the name, the old file's second name dropped.
    ASSERT_TRUE(Paths::WriteAtomically(big, QByteArray(int(Paths::kLargeFile), 'y')));
    EXPECT_EQ(settled({QStringLiteral("duzy.db-journal"), QStringLiteral("maly.db-journal")}),
              (QStringList{QStringLiteral("duzy.db-journal"), QStringLiteral("maly.db-journal")}));
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.read(1), QByteArray("y"));
    f.close();

    for (const QString& path : {big, small}) {
        EXPECT_TRUE(Paths::RemoveInBackground(QFile::encodeName(path)));
        EXPECT_FALSE(QFileInfo::exists(path));
    }
    EXPECT_EQ(settled({}), QStringList{});
    errno = 0;
    EXPECT_FALSE(Paths::RemoveInBackground(QFile::encodeName(big)));
    EXPECT_EQ(errno, ENOENT);
}
