/*
 * Checks a journal that appends time-stamped lines to dziennik.txt beside the project, and a debug
 * log that goes only into a folder already there. A journal test sets the project path first,
 * because the folder and so the file follow from it, then writes lines with a given date and time
 * and compares the raw bytes. Failures are made real in a temporary directory by a file where a
 * folder is needed or the reverse, while a scripted prompt collects the messages.
 */
#include "platform/TpDebugLog.h"
#include "app/TpDziennik.h"
#include "common/ReadAll.h"
#include "common/ScriptedPrompt.h"
#include "platform/AppendFile.h"
#include "platform/Cp1250.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(TpDziennikTest, LineLayout)
{
    struct Case {
        QString text;
        int y, mo, d, h, mi, s;
        QString expected;
    };
    // Day, month and time are padded to two digits, but the year is printed as it is: 987 stays
    // three digits. A line break inside the text is kept, so the second case ends in \n\r\n.
    const Case cases[] = {
        {"Początek programu", 2024, 3, 3, 9, 5, 7, "03-03-2024 09:05:07   - Początek programu\r\n"},
        {"Zamykanie programu\n", 2026, 12, 31, 23, 59, 59, "31-12-2026 23:59:59   - Zamykanie programu\n\r\n"},
        {"", 987, 1, 10, 0, 0, 0, "10-01-987 00:00:00   - \r\n"},
        {"x", 12345, 10, 1, 10, 10, 10, "01-10-12345 10:10:10   - x\r\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TpDziennik::FormatLine(c.text, c.y, c.mo, c.d, c.h, c.mi, c.s), c.expected);
}

TEST(TpDziennikTest, FolderOfTheProjectPath)
{
    // Backslashes come out as slashes and the root keeps its slash. A name without a separator
    // gives an empty folder, which is how a project not yet saved is recognised.
    const std::pair<QString, QString> cases[] = {
        {"C:\\Projekty\\Kotlownia\\k.v2p", "C:/Projekty/Kotlownia"},
        {"/srv/p/k.v2p", "/srv/p"},
        {"/k.v2p", "/"},
        {"Nowy", ""},
        {"", ""},
    };
    for (const auto& [path, folder] : cases) {
        TpDziennik j;
        j.SetPath(path);
        EXPECT_EQ(j.GetFolder(), folder) << path.toStdString();
    }
}

TEST(TpDziennikTest, AppendsCodePageLinesWithoutTruncating)
{
    QTemporaryDir dir;
    TpDziennik j;
    j.SetPath(dir.filePath("sub/projekt.v2p"));   // the folder is made when missing
    ASSERT_TRUE(j.WriteLine("Ustawiono wartość", 2024, 3, 3, 9, 5, 7));
    ASSERT_TRUE(j.WriteLine("Zamknięto dostęp", 2024, 3, 3, 9, 5, 8));
    const QByteArray expected = Cp1250::Encode("03-03-2024 09:05:07   - Ustawiono wartość\r\n"
                                               "03-03-2024 09:05:08   - Zamknięto dostęp\r\n");
    // Comparing bytes rather than decoded text also catches a wrong encoding: "ść" takes two bytes
    // here but four in UTF-8.
    EXPECT_EQ(ReadAll(dir.filePath("sub/dziennik.txt")), expected);
    EXPECT_TRUE(expected.contains("warto\x9C\xE6"));   // "ść" in code page 1250
}

TEST(TpDziennikTest, ExistingJournalIsFoundWithoutRegardToCase)
{
    QTemporaryDir dir;
    QFile old(dir.filePath("DZIENNIK.TXT"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stare\r\n");
    old.close();
    TpDziennik j;
    j.SetPath(dir.filePath("p.v2p"));
    ASSERT_TRUE(j.WriteLine("nowe", 2024, 1, 2, 3, 4, 5));
    EXPECT_EQ(ReadAll(dir.filePath("DZIENNIK.TXT")), "stare\r\n02-01-2024 03:04:05   - nowe\r\n");
    // Shows that no second journal was started beside the old one; this check presumes a file
    // system that tells upper from lower case.
    EXPECT_FALSE(QFile::exists(dir.filePath("dziennik.txt")));
}

TEST(TpDziennikTest, NoProjectPathWritesNothing)
{
    TpDziennik j;
    j.SetPath("Nowy");
    EXPECT_FALSE(j.WriteLine("x", 2024, 1, 1, 0, 0, 0));
}

TEST(TpDziennikTest, FolderThatCannotBeMadeIsReportedOnceUntilAWriteSucceeds)
{
    QTemporaryDir dir;
    QFile blocker(dir.filePath("plik"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString folder = dir.filePath("plik/projekt");   // below a file: cannot be made

    TpDziennik j;
    j.SetPath(folder + "/p.v2p");
    ScriptedPrompt prompt;
    EXPECT_FALSE(j.WriteLine("a", 2024, 1, 1, 0, 0, 0));
    EXPECT_FALSE(j.WriteLine("b", 2024, 1, 1, 0, 0, 1));
    // The whole list is compared, so the second failure must have added no message.
    ASSERT_EQ(prompt.Texts(), QStringList{"Nie mogę utworzyć katalogu: " + folder});
    EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::Ok));

    // Once a line is written the next failure is worth a word again.
    ASSERT_TRUE(blocker.remove());
    EXPECT_TRUE(j.WriteLine("c", 2024, 1, 1, 0, 0, 2));
    // Line "c" made the folder and its journal, so the tree must go before the blocking file can
    // be opened again under the same name.
    ASSERT_TRUE(QDir(dir.filePath("plik")).removeRecursively());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(j.WriteLine("d", 2024, 1, 1, 0, 0, 3));
    // One message for "a" and "b" together, none for "c", one for "d".
    EXPECT_EQ(prompt.Texts().size(), 2);
}

// A journal that takes no line (a folder in its place: no rights even for root) is told once, until a
// line goes in again.
TEST(TpDziennikTest, AJournalThatTakesNoLineIsToldOnceUntilALineGoesIn)
{
    QTemporaryDir dir;
    TpDziennik j;
    j.SetPath(dir.filePath("p.v2p"));
    const QString file = dir.filePath("dziennik.txt");
    ASSERT_TRUE(QDir().mkdir(file));
    ScriptedPrompt prompt;
    EXPECT_FALSE(j.WriteLine("a", 2024, 1, 1, 0, 0, 0));
    EXPECT_FALSE(j.WriteLine("b", 2024, 1, 1, 0, 0, 1));
    ASSERT_EQ(prompt.Texts(), QStringList{"Nie mogę zapisać pliku: " + file});
    EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::Ok | Prompt::IconWarning));

    ASSERT_TRUE(QDir().rmdir(file));
    EXPECT_TRUE(j.WriteLine("c", 2024, 1, 1, 0, 0, 2));
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file));
    EXPECT_FALSE(j.WriteLine("d", 2024, 1, 1, 0, 0, 3));
    EXPECT_EQ(prompt.Texts().size(), 2);
}

TEST(TpDziennikTest, LockedJournalDropsTheLineSilently)
{
    QTemporaryDir dir;
    TpDziennik j;
    j.SetPath(dir.filePath("p.v2p"));
    const QString file = dir.filePath("dziennik.txt");
    {
        AppendFile::Hold other(file);
        ASSERT_TRUE(other.Locked());
        EXPECT_FALSE(j.WriteLine("zgubiona", 2024, 1, 1, 0, 0, 0));
    }
    EXPECT_TRUE(j.WriteLine("zapisana", 2024, 1, 1, 0, 0, 1));
    // The lost line is not kept for later: after the lock is released the file holds the second
    // line alone.
    EXPECT_EQ(ReadAll(file), "01-01-2024 00:00:01   - zapisana\r\n");
}

TEST(TpDebugLogTest, WrittenOnlyWhileItsFolderExists)
{
    QTemporaryDir state;
    const QByteArray saved = qgetenv("XDG_STATE_HOME");
    qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
    // Made after the variable is changed, so the log cannot pick up the real state folder.
    TpDebugLog log;
    log.Write("bez katalogu");
    EXPECT_FALSE(QDir(state.filePath("Vitrel2")).exists());   // never made here

    ASSERT_TRUE(QDir(state.path()).mkdir("Vitrel2"));
    // The same object writes now that the folder exists, so an earlier miss must not switch the
    // log off for good.
    log.Write("ślad 1");
    log.Write("ślad 2");
    EXPECT_EQ(ReadAll(state.filePath("Vitrel2/Vitrel2.log")), Cp1250::Encode("ślad 1\r\nślad 2\r\n"));
    // A null value means the variable was not set at all; putting back an empty string instead
    // would leave it defined for later tests.
    if (saved.isNull())
        qunsetenv("XDG_STATE_HOME");
    else
        qputenv("XDG_STATE_HOME", saved);
}

} // namespace
