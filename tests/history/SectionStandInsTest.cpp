/*
 * Drives sections through load, save, save as and reset on real files in a temporary directory,
 * and compares the bytes on disk. Make wraps a section's operations in a Section record, so one
 * loop can run the same steps on every entry of the list in Sections. That list holds the
 * databases section; reports and scripts are asked directly for their empty answers, and the
 * archive section has its own test for a folder that cannot be created.
 */
#include "QuietRoles.h"
#include "ScriptedPrompt.h"
#include "automation/TpBD.h"
#include "automation/TpProg.h"
#include "history/TpArchiw.h"
#include "history/TpRaporty.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {
// One section stand-in driven through its life-cycle operations.
struct Section {
    const char* folder;
    const char* file;
    std::function<void(const QString&)> load, setPath;
    std::function<int()> save;
    std::function<void()> reset;
};

// The lambdas hold a reference to s, so the section must outlive the record and stay at the same
// address.
template <class T>
Section Make(T& s, const char* folder, const char* file)
{
    return {folder, file, [&s](const QString& p) { s.Load(p); }, [&s](const QString& p) { s.SetPath(p); },
            [&s]() { return s.Save(); }, [&s]() { s.Reset(); }};
}

QByteArray ReadFile(const QString& path)
{
    // The marker text keeps an absent file distinct from an empty one in the comparisons.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

struct Sections {
    QuietRoles roles;
    TpRaporty reports{roles, roles, roles};
    TpProg scripts{roles.All()};
    TpBD databases{roles};
    // Declared last because it refers to databases, which must already be built. A copied Sections
    // would still drive the first one's databases.
    std::vector<Section> all{Make(databases, "BAZA", "bd.arc")};
};
}

TEST(SectionStandIns, KeepTheirFileThroughOpenSaveAndSaveAs)
{
    QTemporaryDir dir;
    const QString oldProject = dir.filePath(QStringLiteral("stary/Projekt.v2p"));
    const QString newProject = dir.filePath(QStringLiteral("nowy/Projekt.v2p"));
    Sections s;
    for (Section& section : s.all) {
        SCOPED_TRACE(section.folder);
        // A folder written in another letter case is the same folder.
        const QString folder = dir.filePath(QStringLiteral("stary/") + QString::fromLatin1(section.folder).toLower());
        ASSERT_TRUE(QDir().mkpath(folder));
        // The trailing zero bytes show that the contents are kept by length and not cut at the
        // first zero.
        const QByteArray contents = QByteArray("zawartość ") + section.file + QByteArray(3, '\0');
        WriteFile(folder + '/' + section.file, contents);

        section.load(oldProject);
        EXPECT_EQ(section.save(), 1);
        EXPECT_EQ(ReadFile(folder + '/' + section.file), contents);
        // Saving must reuse stary/baza and not add stary/BAZA beside it. This check needs a file
        // system that tells letter cases apart.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("stary/")) + section.folder));

        // Save as: the section moves to the new folder (made with the capital name) and writes there.
        section.setPath(QStringLiteral("%1").arg(newProject).replace('/', '\\'));
        // The test never creates nowy, so the section has to make the whole path, here given with
        // backslashes.
        EXPECT_EQ(section.save(), 1);
        EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("nowy/")) + section.folder + '/' + section.file), contents);
        // Save as copies: the file in the old folder stays as it was.
        EXPECT_EQ(ReadFile(folder + '/' + section.file), contents);

        // A new project keeps nothing: its save writes no file.
        section.reset();
        section.setPath(dir.filePath(QStringLiteral("trzeci/Projekt.v2p")));
        EXPECT_EQ(section.save(), 0);
        // The folder is made even though save returned 0, so that result alone does not mean the
        // disk is untouched.
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("trzeci/")) + section.folder).isDir());
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("trzeci/")) + section.folder + '/' + section.file));
    }
}

TEST(SectionStandIns, MissingFileLeavesAnEmptySection)
{
    QTemporaryDir dir;
    Sections s;
    for (Section& section : s.all) {
        SCOPED_TRACE(section.folder);
        section.load(dir.filePath(QStringLiteral("Projekt.v2p")));
        // Nothing was loaded, so there is nothing to write, and saving must not leave an empty
        // file behind.
        EXPECT_EQ(section.save(), 0);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QString::fromLatin1(section.folder) + '/' + section.file)));
    }
    s.reports.Load(dir.filePath(QStringLiteral("Projekt.v2p")));
    EXPECT_FALSE(s.reports.HasReports());
    EXPECT_EQ(s.reports.HasRunTimeReports(), 0);
    // An empty section answers with a placeholder name.
    EXPECT_EQ(s.databases.GetItemName(5), QStringLiteral("??Baza??"));
    QString name = QStringLiteral(" ??? ");
    EXPECT_EQ(s.scripts.GetScriptName(0, name), 0);
    EXPECT_EQ(name, QStringLiteral(" ??? "));
}

TEST(SectionStandIns, FolderThatCannotBeMadeIsReportedAndNothingIsLost)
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
    // Only the path changes here; the loaded data still comes from stary, and the failed save must
    // leave both places as they were.
    archives.SetPath(dir.filePath(QStringLiteral("nowy/Projekt.v2p")));
    ScriptedPrompt prompt;
    EXPECT_EQ(archives.Save(), 0);
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].startsWith(QStringLiteral("Nie mogę utworzyć katalogu: ")));
    EXPECT_TRUE(prompt.Texts()[0].endsWith(QStringLiteral("nowy/ARCHIWUM")));
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("nowy/ARCHIWUM"))), QByteArray("plik"));
    EXPECT_EQ(ReadFile(dir.filePath(QStringLiteral("stary/ARCHIWUM/archiwum.arc"))), QByteArray("dane"));
}
