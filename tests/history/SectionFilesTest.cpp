/*
 * Checks how sections behave when their files are absent or their folder cannot be made. Each test
 * works in its own temporary directory, deleted when the test ends. A section takes the project
 * file's path through Load or SetPath and finds its own folder beside that file.
 */
#include "QuietRoles.h"
#include "ScriptedPrompt.h"
#include "automation/TpProg.h"
#include "history/TpArchiw.h"
#include "history/TpRaporty.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    // An unreadable file gives a marker text, so it cannot pass for an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // A failed ASSERT leaves this helper only; the calling test runs on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct Sections {
    // Must stay first: members are built in declaration order, and the others take roles.
    QuietRoles roles;
    TpRaporty reports{roles, roles, roles};
    TpProg scripts{roles.All()};
};
}

TEST(SectionFiles, MissingFileLeavesAnEmptySection)
{
    QTemporaryDir dir;
    Sections s;
    s.reports.Load(dir.filePath(QStringLiteral("Projekt.v2p")));
    EXPECT_FALSE(s.reports.HasReports());
    EXPECT_EQ(s.reports.HasRunTimeReports(), 0);
    // Preset text shows that a failed lookup leaves the caller's string alone.
    QString name = QStringLiteral(" ??? ");
    EXPECT_EQ(s.scripts.GetScriptName(0, name), 0);
    EXPECT_EQ(name, QStringLiteral(" ??? "));
}

TEST(SectionFiles, FolderThatCannotBeMadeIsReportedAndNothingIsLost)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("stary/ARCHIWUM"))));
    WriteFile(dir.filePath(QStringLiteral("stary/ARCHIWUM/archiwum.arc")), "dane");
    // In the new place a plain file stands where the folder should be.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("nowy"))));
    WriteFile(dir.filePath(QStringLiteral("nowy/ARCHIWUM")), "plik");

    QuietRoles roles;
    TpArchiw archives(roles, roles);
    archives.Load(dir.filePath(QStringLiteral("stary/Projekt.v2p")));
    archives.SetPath(dir.filePath(QStringLiteral("nowy/Projekt.v2p")));
    ScriptedPrompt prompt;
    EXPECT_EQ(archives.Save(), 0);
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].startsWith(QStringLiteral("Nie mogę utworzyć katalogu: ")));
    EXPECT_TRUE(prompt.Texts()[0].endsWith(QStringLiteral("nowy/ARCHIWUM")));
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("nowy/ARCHIWUM"))), QByteArray("plik"));
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("stary/ARCHIWUM/archiwum.arc"))), QByteArray("dane"));
}
