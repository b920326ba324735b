// Writes meeting a full disk (a real small tmpfs), appends of whole lines, the leftovers of a killed
// save, and a saver killed at random moments.
#include "FullDisk.h"
#include "ReadAll.h"
#include "helpers/SaveContents.h"
#include "platform/AppendFile.h"
#include "platform/Paths.h"
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

void Put(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList FilesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}   // namespace

// A full disk fails the save and leaves the old file whole: a small file that sits in the write
// buffer until the last flush and one larger than it.
TEST(FullDiskWrites, AtomicWriteKeepsTheOldFileAndSaysSo)
{
    FullDisk disk(256 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString path = disk.File(QStringLiteral("o0.obr"));
    const QByteArray old = "stara plansza\n";
    struct Case {
        const char* what;
        int size;
        bool throughWriter;
    };
    const Case cases[] = {{"100 bytes, left in the buffer", 100, false},
                          {"100 bytes through a writer", 100, true},
                          {"100 KiB, past the buffer", 100 * 1024, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        disk.Empty();
        Put(path, old);
        disk.LeaveFree(0);
        const QByteArray contents(c.size, 'n');
        const bool written = c.throughWriter ? Paths::WriteAtomically(path, [&](QIODevice& d) {
            d.write(contents);   // the writer's own check cannot see what is still buffered
            return true;
        })
                                             : Paths::WriteAtomically(path, contents);
        EXPECT_FALSE(written);
        EXPECT_EQ(ReadAll(path), old);
        EXPECT_EQ(FilesIn(disk.Path()), (QStringList{QStringLiteral(".filler"), QStringLiteral("o0.obr")}));
        // With the room back the same save goes through.
        disk.Empty();
        EXPECT_TRUE(Paths::WriteAtomically(path, contents));
        EXPECT_EQ(ReadAll(path), contents);
    }
}

// An append that meets a full disk halfway leaves no part of its line: the file is cut back to
// the size before it, so the next line does not glue on a cut one.
TEST(FullDiskWrites, FailedAppendIsCutBackToTheLastWholeLine)
{
    FullDisk disk(256 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    const QString path = disk.File(QStringLiteral("dziennik.txt"));
    // Whole lines up to 6 bytes short of a page: the next line's first bytes still fit, the rest
    // needs a page the disk has not got.
    QByteArray lines;
    while (lines.size() < 4000)
        lines += "linia dziennika\r\n";
    lines += QByteArray(4096 - 6 - lines.size() - 2, 'x') + "\r\n";
    ASSERT_EQ(lines.size(), 4096 - 6);
    Put(path, lines);
    disk.LeaveFree(0);
    const QByteArray next = "2026-12-17 05:30:00 Początek programu\r\n";
    EXPECT_FALSE(AppendFile::Append(path, next));
    EXPECT_EQ(ReadAll(path), lines);
    disk.Empty();
    EXPECT_TRUE(AppendFile::Append(path, next));
    EXPECT_EQ(ReadAll(path), lines + next);
}

// A file cut before (a crash, an older version) gets the line end it lacks before the next line,
// in the form the new line ends with; a whole or empty file is left as it is.
TEST(AppendFileLines, ACutLastLineIsEndedBeforeTheNextOne)
{
    struct Case {
        QByteArray before, appended, after;
    };
    const Case cases[] = {
        {"", "b\r\n", "b\r\n"},
        {"a\r\n", "b\r\n", "a\r\nb\r\n"},
        {"a\n", "b\n", "a\nb\n"},
        {"a\r\nurwa", "b\r\n", "a\r\nurwa\r\nb\r\n"},
        {"a\nurwa", "b\n", "a\nurwa\nb\n"},
        {"a\r\nurwa\r", "b\r\n", "a\r\nurwa\r\nb\r\n"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before.toStdString());
        const QString path = dir.filePath(QStringLiteral("historia.alr"));
        QFile::remove(path);
        if (!c.before.isEmpty())
            Put(path, c.before);
        ASSERT_TRUE(AppendFile::Append(path, c.appended));
        EXPECT_EQ(ReadAll(path), c.after);
    }
}

// A writer halfway through its save in a process of its own: the temporary file it writes
// stays while the process runs, whatever else is removed, and goes once it is killed. Files that
// look like temporaries to a user's eye (and those older versions left) are never touched, nor is
// a temporary another computer may still be writing.
TEST(SaveLeftovers, OnlyTemporariesOfEndedRunsGo)
{
    QTemporaryDir dir;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        Paths::WriteAtomically(dir.filePath(QStringLiteral("o0.obr")), [&](QIODevice& d) {
            d.write("pół planszy");
            if (::write(ready[1], "x", 1) != 1)
                ::_exit(1);
            for (;;)
                ::pause();
            return true;
        });
        ::_exit(0);
    }
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    ::close(ready[1]);
    const QStringList made = QDir(dir.path()).entryList({QStringLiteral(".o0.obr.*")}, QDir::Files | QDir::Hidden);
    ASSERT_EQ(made.size(), 1);
    const QString live = made[0];
    // The same writer's name as another computer would make it, and one of this very process.
    QString otherComputer = live;
    const int host = otherComputer.indexOf(QStringLiteral(".vitrel2-tmp.")) + 13;
    const bool zeros = otherComputer.mid(host, 8) == QStringLiteral("00000000");
    otherComputer.replace(host, 8, zeros ? QStringLiteral("00000001") : QStringLiteral("00000000"));
    const QByteArray ownTemporary = Paths::TemporaryFor(QFile::encodeName(dir.filePath(QStringLiteral("o1.obr"))));
    const QString own = QFileInfo(QFile::decodeName(ownTemporary)).fileName();
    // The user's files, those older versions left among them, and temporaries not of an ended run.
    QStringList kept{"o0.obr.AbCdEf", "R.rap.backup", "P.csv.backup", "R.rap.tmp", "p1.m15.tmp",
                     "o0.obr.vitrel2-tmp", otherComputer, own, live.mid(1)};
    for (const QString& name : kept)
        Put(dir.filePath(name), "plik użytkownika");
    kept << live;
    kept.sort();
    const auto present = [&] {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name).join(' ').toStdString();
    };

    EXPECT_EQ(Paths::RemoveSaveLeftovers(dir.path()), 0);
    EXPECT_EQ(present(), kept.join(' ').toStdString());

    ::kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_EQ(Paths::RemoveSaveLeftovers(dir.path()), 1);
    kept.removeOne(live);
    EXPECT_EQ(present(), kept.join(' ').toStdString());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("o0.obr"))));
}

// A saver killed at random moments of its saves leaves every file as one whole version, the last
// one or the one before, never a mix or a cut; what the kill left beside them goes at the next
// clean-up.
TEST(AtomicSaveUnderKill, EveryFileIsAWholeVersionWhereverTheKillLands)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("OBRAZY")));
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    uint32_t first = 1;
    int leftovers = 0;
    for (int round = 0; round < 40; ++round) {
        QProcess saver;
        saver.start(QStringLiteral(VITREL2_ATOMIC_SAVER), {dir.path(), QString::number(first)});
        ASSERT_TRUE(saver.waitForReadyRead(20000)) << "the saver never saved";
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 30000));
        ::kill(pid_t(saver.processId()), SIGKILL);
        ASSERT_TRUE(saver.waitForFinished(20000));
        ASSERT_EQ(saver.exitStatus(), QProcess::CrashExit) << "the saver ended by itself";
        uint32_t last = first;
        for (const char* name : {"projekt.v2p", "OBRAZY/o0.obr"}) {
            SCOPED_TRACE(name);
            const QByteArray bytes = ReadAll(dir.filePath(QString::fromLatin1(name)));
            const uint32_t version = SavedVersion(bytes);
            ASSERT_GE(version, first);
            ASSERT_TRUE(bytes == SaveContents(name, version)) << "version " << version << ", " << bytes.size()
                                                              << " bytes";
            last = std::max(last, version);
        }
        leftovers += Paths::RemoveSaveLeftovers(dir.path());
        leftovers += Paths::RemoveSaveLeftovers(dir.filePath(QStringLiteral("OBRAZY")));
        EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("projekt.v2p")});
        EXPECT_EQ(FilesIn(dir.filePath(QStringLiteral("OBRAZY"))), QStringList{QStringLiteral("o0.obr")});
        first = last + 1;
    }
    RecordProperty("leftovers", leftovers);
}
