/*
 * Runs the program's application object inside the test process: a fixture test builds a
 * CVitrel2App, starts it with InitInstance and a list of arguments, then questions the document
 * and the main frame it made. What a start opens depends on the last-project file, which
 * MakeProject leaves behind by saving, so the order of MakeProject calls matters and the fixture
 * removes that file before and after a test. Commands go in through CMainFrame::OnCommand, while
 * ProjectFilePicks, ScriptedPrompt and TestUi answer the dialogs. The CVitrel2AppHelpers tests
 * start no application; they check static helpers and the desktop files.
 */
#include "app/CMainFrame.h"
#include "app/CVitrel2App.h"
#include "app/CVitrel2Doc.h"
#include "app/MenuIds.h"
#include "app/RecentProjects.h"
#include "app/TpDefault.h"
#include "app/TpDziennik.h"
#include "app/TpLogIn.h"
#include "automation/TagBD.h"
#include "automation/TagBDPole.h"
#include "automation/TagBDTbl.h"
#include "automation/TpBD.h"
#include "common/FullDisk.h"
#include "common/ReadAll.h"
#include "common/RunTimeWindowAnswers.h"
#include "common/ProjectFilePicks.h"
#include "common/ScriptedPrompt.h"
#include "common/SlowSyncVfs.h"
#include "TopEntries.h"
#include "UiDrive.h"
#include "platform/Archive.h"
#include "platform/Cp1250.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"
#include "screens/TpObrazy.h"
#include <QCoreApplication>
#include <QBuffer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QDropEvent>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <gtest/gtest.h>
#include <map>
#include <sqlite3.h>

using namespace Cmd;

namespace {

// Follows the file name in the title bar, as in "Nowy.v2p - Vitrel2 dla Windows". A project with a
// title of its own shows that title alone, without this.
const QString kCaption = QStringLiteral("Vitrel2 dla Windows");

// Start-up as the program makes it, in a home folder, settings and projects of the test's own.
struct CVitrel2AppTest : ::testing::Test {
    RunTimeWindowAnswers windows;
    TestUi ui;
    // Deleted with its contents when the fixture goes; the last-project file and the recent list
    // lie outside it and are cleared separately.
    QTemporaryDir projects;
    // Counts the calls of the modem hook that SetUp installs.
    int answering = 0;

    void SetUp() override
    {
        // The last-project file outlives a test, so one left by an earlier test would decide which
        // project this one starts with.
        QFile::remove(Paths::Resolve(CVitrel2Doc::LastProjectFile()));
        for (const QString& path : RecentProjects::List())
            RecentProjects::Remove(path);
        // Counts in place of setting a serial line to answer calls, so no port is needed.
        CMainFrame::ModemService().initAutoAnswer = [this](SerialControl*) { ++answering; };
    }
    void TearDown() override
    {
        // The hook captured this fixture and would point to a dead object once the test is over.
        CMainFrame::ModemService() = {};
        QFile::remove(Paths::Resolve(CVitrel2Doc::LastProjectFile()));
    }

    // A project saved by the document (which also names it in the last-project file).
    QString MakeProject(const QString& name, const QString& title = QString())
    {
        // The project gets a folder of its own name, "Hala" becoming Hala/Hala.v2p, because its
        // sections write their files beside the project file and two projects in one folder would
        // mix them.
        const QString path = projects.filePath(name + "/" + name + ".v2p");
        Paths::MakeFolder(projects.filePath(name));
        CVitrel2Doc doc;
        // A document's first new project is the last project when one is on record, so a second
        // MakeProject in a test starts from the first project and saves it under the new name.
        EXPECT_EQ(doc.OnNewDocument(), 1);
        // Set even when empty, so that a title taken over from the project opened above does not
        // stay.
        doc.GetDefaults().title = title;
        EXPECT_EQ(doc.DoSave(path), 1);
        return path;
    }
    // Cuts the file to its first 60 bytes, so that reading it runs out of data, and gives the path
    // back so the call can stand inside another one.
    static QString Damaged(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadWrite));
        file.resize(60);
        return path;
    }
};

// ---- Start-up ----

TEST_F(CVitrel2AppTest, StartsWithoutLastProjectInTheDefaultProjectInRunTime)
{
    // SetUp removed the last-project file and no argument is given, which leaves the default
    // project under the program's home folder.
    CVitrel2App app;
    ASSERT_TRUE(app.InitInstance({}));
    CVitrel2Doc* doc = app.GetDocument();
    CMainFrame* frame = app.GetMainFrame();
    EXPECT_EQ(doc->GetPathName(), Paths::Resolve(Paths::Join(Paths::ProgramHome(), "Nowy/Nowy.v2p")));
    EXPECT_EQ(frame->windowTitle(), "Nowy.v2p - " + kCaption);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(frame->acceptDrops());
    EXPECT_TRUE(frame->IsLibraryPresent());

    // Run time with its menu and toolbar, the modem answering calls, the 100 ms timer running.
    EXPECT_EQ(doc->IsRunTime(), 1);
    // Mode 1 is the run-time menu and 0 the editor's, which SecondNewProjectIsEmptyAndInTheEditor
    // checks.
    EXPECT_EQ(frame->MenuMode(), 1);
    EXPECT_EQ(TopEntries(frame->menuBar()), QStringList{"&Pliki"});
    EXPECT_FALSE(frame->RunTimeToolBar()->isHidden());
    EXPECT_TRUE(frame->MainToolBar()->isHidden());
    EXPECT_EQ(CMainFrame::ButtonIds(frame->RunTimeToolBar()), (std::vector<int>{57607, 32886}));
    EXPECT_EQ(answering, 1);
    // An id of 0 stands for no timer; the tests of a refused start and of the exit look for that.
    EXPECT_EQ(frame->TimerId(), 1u);
    // The timer's ticks come (however late a busy machine brings them) and show the alarm pane.
    const int tick = doc->GetTick();
    EXPECT_TRUE(UiDrive::WaitFor([&] { return doc->GetTick() != tick; }));
    EXPECT_TRUE(UiDrive::WaitFor([&] { return frame->PaneText(CMainFrame::PaneAlarm) == "Brak Alarmów"; }))
        << frame->PaneText(CMainFrame::PaneAlarm).toStdString();
}

TEST_F(CVitrel2AppTest, StartsWithTheLastProjectAndItsTitle)
{
    // The save inside MakeProject names this project in the last-project file, which is the
    // start's one way of finding it.
    const QString project = MakeProject("Kotłownia", "Kotłownia Północ");
    CVitrel2App app;
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(app.GetDocument()->GetPathName(), project);
    EXPECT_FALSE(app.GetDocument()->IsUntitled());
    EXPECT_EQ(app.GetDocument()->IsRunTime(), 1);
    EXPECT_EQ(app.GetMainFrame()->windowTitle(), "Kotłownia Północ");
}

TEST_F(CVitrel2AppTest, DamagedLastProjectGivesTheDefaultProject)
{
    // The last-project file still names this project after the cut, so the start tries it first
    // and has to fall back.
    Damaged(MakeProject("Zły"));
    CVitrel2App app;
    ASSERT_TRUE(app.InitInstance({}));
    EXPECT_EQ(app.GetDocument()->GetPathName(), Paths::Resolve(Paths::Join(Paths::ProgramHome(), "Nowy/Nowy.v2p")));
    // The default project has a full path and still counts as untitled, unlike the project read
    // from its file in the test above.
    EXPECT_TRUE(app.GetDocument()->IsUntitled());
    EXPECT_EQ(app.GetDocument()->IsRunTime(), 1);
    EXPECT_EQ(app.GetMainFrame()->MenuMode(), 1);
}

namespace {

// Every file under the folder by its path there, with its bytes.
std::map<QString, QByteArray> FilesUnder(const QString& folder)
{
    // Keyed by relative path in sorted order, so two snapshots can be compared with == whatever
    // order the iterator gave.
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = ReadAll(path);
    }
    return files;
}

// Files and folders by relative path, sorted because QDirIterator promises no order. Folders are
// listed too, so an empty one left by a failed save is noticed, and hidden entries, so a temporary
// file with a leading dot is as well.
QStringList EntriesUnder(const QString& folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(folder).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

}   // namespace

// "Zapisz jako..." onto a disk that fills, wherever it fills: one box naming what could not be
// written, nothing of the save left in the new folder (what was there before stays), the open
// project as it was and still modified. Once there is room the same command goes through.
TEST_F(CVitrel2AppTest, SaveAsOntoADiskThatFillsLeavesNothingOfItselfThere)
{
    // More screens than the first case has free pages (8), so that the disk fills partway through
    // the copying.
    constexpr int kScreens = 40;
    const QString project = MakeProject("Hala");
    const QString folder = QFileInfo(project).path();
    for (int n = 0; n < kScreens; ++n) {
        // A screen of no elements, padded to most of a page of the small disk.
        QByteArray bytes = "Vitrel2 plansza. QOR 2007\nplansza" + QByteArray::number(n) + "\n";
        // The header line (26 bytes), the title line (9 or 10), 6 zero bytes and the padding make
        // 3041 or 3042 bytes, so a screen takes one page of 4096, the unit in which the cases
        // count their free space.
        bytes += QByteArray(4, '\0') + QByteArray(2, '\0') + QByteArray(3000, 'p');
        Paths::MakeFolder(folder + "/OBRAZY");
        QFile file(folder + QStringLiteral("/OBRAZY/o%1.obr").arg(n));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    {
        Paths::MakeFolder(folder + "/BMP");
        QFile picture(folder + "/BMP/tlo.bmp");
        ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
        picture.write(QByteArray(3000, 'b'));
    }
    CVitrel2App app;
    ASSERT_TRUE(app.InitInstance({}));
    CVitrel2Doc* doc = app.GetDocument();
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_EQ(doc->GetPathName(), project);
    // The screen files were written by hand after the project was saved, so this shows that the
    // opening found all 40 in the folder.
    ASSERT_EQ(doc->GetScreens().GetScreenCount(), kScreens);
    frame->OnCommand(ID_EDYTOR);
    // Nothing has been edited, so the flag is set by hand: a failed save must keep it and a good
    // one clear it.
    doc->SetModifiedFlag();
    // Taken before the first attempt; after a failed save the open project's folder must still
    // match it byte for byte.
    const std::map<QString, QByteArray> source = FilesUnder(folder);

    const struct {
        const char* what;
        qint64 free;       // bytes left on the disk when the save starts
        QString failed;    // what the box names, under the new folder ("" any screen file)
    } cases[] = {
        {"while the screens are copied", 8 * 4096, QString()},
        // The lock file's words, the picture and every screen fit; the project file does not.
        {"at the project file", (1 + 1 + kScreens) * 4096, QStringLiteral("k.v2p")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FullDisk disk(1024 * 1024);
        if (!disk.Mounted())
            GTEST_SKIP() << disk.Why().toStdString();
        const QString target = disk.File("nowy");
        // This folder exists before the save and must stay, emptied of the copied screens. BMP
        // does not exist yet, so the failed save must not leave it behind.
        ASSERT_TRUE(QDir().mkpath(target + "/OBRAZY"));
        {
            QFile before(target + "/notatki.txt");
            ASSERT_TRUE(before.open(QIODevice::WriteOnly));
            before.write("było tu wcześniej");
        }
        // Called after the folder and the note are written, as they would otherwise use up part of
        // the free space. The first case leaves 32768 bytes for 40 screens; the second leaves 42 *
        // 4096 = 172032, which are gone when k.v2p is due.
        disk.LeaveFree(c.free);
        // Lives to the end of the case and so answers both commands, the save that fails and the
        // one repeated after the disk is emptied.
        ProjectFilePicks picks([&](const QString&, const QString&) { return target + "/k.v2p"; });
        ScriptedPrompt prompt;
        frame->OnCommand(ID_FILE_SAVE_AS);
        ASSERT_EQ(prompt.Texts().size(), 1) << prompt.Texts().join("|").toStdString();
        const QString text = prompt.Texts().value(0);
        // The test does not fix which screen finds the disk full, so the first case compares the
        // text only as far as the "o" of the file name.
        if (c.failed.isEmpty())
            EXPECT_TRUE(text.startsWith("Błąd przy zapisie projektu\n" + target + "/OBRAZY/o")) << text.toStdString();
        else
            EXPECT_EQ(text, "Błąd przy zapisie projektu\n" + target + "/" + c.failed);
        // What was there stays; the lock file of the attempt is not the project's.
        EXPECT_EQ(EntriesUnder(target), (QStringList{"OBRAZY", "notatki.txt", "vitrel2.lck"}));
        EXPECT_EQ(ReadAll(target + "/notatki.txt"), QByteArray("było tu wcześniej"));
        // Compared inside EXPECT_TRUE, so a difference does not print the bytes of every file.
        EXPECT_TRUE(FilesUnder(folder) == source);
        EXPECT_EQ(doc->GetPathName(), project);
        EXPECT_TRUE(doc->IsModified());
        // The sections keep paths of their own, which a save as moves. After a failure they must
        // point back to the old project, or its next plain save could write the screens elsewhere.
        EXPECT_EQ(doc->GetScreens().GetProjectPath(), project);
        EXPECT_EQ(doc->GetScreens().GetScreenCount(), kScreens);

        disk.Empty();
        // Forgets the box of the failed save, so that the check below speaks of the second save
        // alone.
        prompt.Clear();
        frame->OnCommand(ID_FILE_SAVE_AS);
        EXPECT_TRUE(prompt.Texts().isEmpty()) << prompt.Texts().join("|").toStdString();
        EXPECT_EQ(doc->GetPathName(), target + "/k.v2p");
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(QDir(target + "/OBRAZY").entryList(QDir::Files).size(), kScreens);
        // Back to the project for the next case.
        ASSERT_EQ(doc->OnOpenDocument(project), 1);
        // Reopening cleared the flag that the next case needs. It also let go of the folder on the
        // small disk, which ends with this turn of the loop.
        doc->SetModifiedFlag();
    }
}

TEST_F(CVitrel2AppTest, CommandLine)
{
    // Saved first, so the last-project file ends up naming Kotłownia and Hala can come from the
    // argument alone.
    const QString other = MakeProject("Hala");
    const QString last = MakeProject("Kotłownia");
    {
        // A project named on the command line comes instead of the last one, also in run time.
        CVitrel2App app;
        ASSERT_TRUE(app.InitInstance({other}));
        EXPECT_EQ(app.GetDocument()->GetPathName(), other);
        EXPECT_EQ(app.GetDocument()->IsRunTime(), 1);
        // A new project after that is empty, not the project just opened again.
        app.OnFileNew();
        // A bare name, since this project has no folder yet; the default project of a start
        // without arguments has a full path.
        EXPECT_EQ(app.GetDocument()->GetPathName(), "Nowy");
    }
    {
        // One that cannot be read ends the program after the document's message.
        const QString damaged = Damaged(MakeProject("Zły"));
        ScriptedPrompt prompt;
        CVitrel2App app;
        // A project named by the user gets no replacement, whereas a damaged last project gives
        // way to the default one.
        EXPECT_FALSE(app.InitInstance({damaged}));
        EXPECT_TRUE(prompt.Saw(damaged));
        EXPECT_EQ(app.GetDocument()->IsRunTime(), 0);
    }
    // A slash, a dash and mixed case are all accepted. InitInstance gives false here as it does
    // for a failed start, so that value alone does not tell the two apart.
    for (const char* sw : {"/register", "-Unregister", "/RegServer"}) {
        CVitrel2App app;
        EXPECT_FALSE(app.InitInstance({QString::fromLatin1(sw)})) << sw;
    }
    {
        // A path that begins with a slash is a file, not a switch.
        CVitrel2App app;
        // The last-project file now names the damaged project, saved after this one, so the path
        // must come from the argument; the switch before it is passed over.
        ASSERT_TRUE(app.InitInstance({"/dde", last}));
        EXPECT_EQ(app.GetDocument()->GetPathName(), last);
    }
}

TEST_F(CVitrel2AppTest, NoDefaultProjectFolderEndsTheProgram)
{
    // A plain file stands where the home folder should be, so making a folder below it fails
    // whatever rights the user has.
    const QString blocker = projects.filePath("dom");
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plik, nie katalog");
    file.close();
    // The home folder is one setting for the whole process, so it is put back at the end for the
    // tests that follow.
    const QString home = Paths::ProgramHome();
    Paths::SetProgramHomeForTests(blocker);
    ScriptedPrompt prompt;
    CVitrel2App app;
    EXPECT_FALSE(app.InitInstance({}));
    EXPECT_TRUE(prompt.Saw("Nie mogę utworzyć katalogu: "));
    EXPECT_EQ(app.GetMainFrame()->TimerId(), 0u);
    EXPECT_FALSE(app.GetMainFrame()->isVisible());
    Paths::SetProgramHomeForTests(home);
}

TEST_F(CVitrel2AppTest, SecondNewProjectIsEmptyAndInTheEditor)
{
    // With a last project on record, the New command must give an empty project and not open this
    // one again.
    MakeProject("Kotłownia");
    CVitrel2App app;
    ASSERT_TRUE(app.InitInstance({}));
    ASSERT_EQ(app.GetDocument()->IsRunTime(), 1);

    EXPECT_TRUE(app.GetMainFrame()->OnCommand(ID_FILE_NEW));
    CVitrel2Doc* doc = app.GetDocument();
    EXPECT_EQ(doc->GetPathName(), "Nowy");
    EXPECT_TRUE(doc->IsUntitled());
    // Run time ends with the project that was running, and the menu, the toolbar and the caption
    // follow.
    EXPECT_EQ(doc->IsRunTime(), 0);
    EXPECT_EQ(app.GetMainFrame()->MenuMode(), 0);
    EXPECT_FALSE(app.GetMainFrame()->MainToolBar()->isHidden());
    EXPECT_EQ(app.GetMainFrame()->windowTitle(), "Nowy - " + kCaption);
}

// ---- Project commands ----

TEST_F(CVitrel2AppTest, OpenProjectDialog)
{
    const QString project = MakeProject("Hala");
    CVitrel2App app;
    ASSERT_TRUE(app.InitInstance({}));
    QStringList asked;
    QString answer;
    // Reads the answer afresh at each call: while it is empty the dialog counts as cancelled, and
    // once it is set the same object opens the project.
    ProjectFilePicks picks([&](const QString& title, const QString& name) {
        asked << title << name;
        return answer;
    });
    // The start has already opened Hala as the last project. Without emptying the document first,
    // neither the cancel nor the opening would change the path, and the checks would prove
    // nothing.
    QFile::remove(Paths::Resolve(CVitrel2Doc::LastProjectFile()));
    app.GetDocument()->StopRunTime();
    app.GetDocument()->OnNewDocument();
    const QString before = app.GetDocument()->GetPathName();

    app.GetMainFrame()->OnCommand(ID_FILE_OPEN);   // cancelled
    EXPECT_EQ(asked, (QStringList{"Otwórz Projekt", "*.v2p"}));
    EXPECT_EQ(app.GetDocument()->GetPathName(), before);

    answer = project;
    app.GetMainFrame()->OnCommand(ID_FILE_OPEN);
    EXPECT_EQ(app.GetDocument()->GetPathName(), project);
    EXPECT_EQ(app.GetMainFrame()->windowTitle(), "Hala.v2p - " + kCaption);
}

TEST_F(CVitrel2AppTest, RecentProjectsOpenAndForgetMissingOnes)
{
    const QString first = MakeProject("Hala");
    const QString second = MakeProject("Kotłownia");
    CVitrel2App app;
    ASSERT_TRUE(app.InitInstance({}));
    CMainFrame* frame = app.GetMainFrame();
    ASSERT_EQ(RecentProjects::List().mid(0, 2), (QStringList{second, first}));
    // Command ID_FILE_MRU_FIRST + n stands for entry n counted from 0, so with two entries + 1 is
    // the older project and + 2, one past the end, is disabled.
    EXPECT_TRUE(frame->IsCommandEnabled(ID_FILE_MRU_FIRST + 1));
    EXPECT_FALSE(frame->IsCommandEnabled(ID_FILE_MRU_FIRST + RecentProjects::List().size()));

    // The editor's "&Projekt" menu lists them, most recent first, each time it opens.
    frame->OnCommand(ID_EDYTOR);
    auto recentEntries = [&] {
        QMenu* menu = frame->menuBar()->actions().value(0)->menu();
        // An ASSERT cannot be used in a lambda that returns a value, so the null case is reported
        // here and left by the return below.
        EXPECT_NE(menu, nullptr);
        QStringList texts;
        if (!menu)
            return texts;
        // The entries are filled in when the menu is about to show. The test never pops it up, so
        // the signal is sent by hand.
        emit menu->aboutToShow();
        for (QAction* a : menu->actions()) {
            const int id = a->data().toInt();
            if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST && a->isVisible()) {
                texts << a->text();
                // An entry reading "Ostatnie projekty" names no project and is let off this check.
                if (a->text() != "Ostatnie projekty")
                    EXPECT_EQ(a->statusTip(), "Otwórz ten projekt");
            }
        }
        return texts;
    };
    // The second turn shows that filling the menu again leaves the leading entries right.
    for (int opened = 0; opened < 2; ++opened) {
        const QStringList entries = recentEntries();
        ASSERT_GE(entries.size(), 2) << opened;
        EXPECT_EQ(entries.mid(0, 2), (QStringList{"&1 " + second, "&2 " + first})) << opened;
    }

    // Entry 1 is the older project; opening it moves it to the front, so the two change places in
    // the menu.
    frame->OnCommand(ID_FILE_MRU_FIRST + 1);
    EXPECT_EQ(app.GetDocument()->GetPathName(), first);
    EXPECT_EQ(recentEntries().mid(0, 2), (QStringList{"&1 " + first, "&2 " + second}));

    QFile::remove(second);
    ScriptedPrompt prompt;
    // Looked up, not assumed, because the opening above has just reordered the list. The entry is
    // still there although its file is gone.
    const int index = int(RecentProjects::List().indexOf(second));
    ASSERT_GE(index, 0);
    frame->OnCommand(ID_FILE_MRU_FIRST + index);
    EXPECT_TRUE(prompt.Saw(second));
    EXPECT_FALSE(RecentProjects::List().contains(second));
}

TEST_F(CVitrel2AppTest, DroppedFileOpensAsTheProject)
{
    const QString project = MakeProject("Hala");
    // Without this file the start takes the default project, so Hala can only come from the drop.
    QFile::remove(Paths::Resolve(CVitrel2Doc::LastProjectFile()));
    CVitrel2App app;
    ASSERT_TRUE(app.InitInstance({}));
    QMimeData mime;
    // Two files are dropped at once, the second of which does not exist; the first alone is
    // announced and opened.
    mime.setUrls({QUrl::fromLocalFile(project), QUrl::fromLocalFile(projects.filePath("inny.v2p"))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QStringList dropped;
    QObject::connect(app.GetMainFrame(), &CMainFrame::FileDropped, [&](const QString& p) { dropped << p; });
    // Qt delivers drops only during a drag; the window gets the event directly here.
    static_cast<QObject*>(app.GetMainFrame())->event(&drop);
    EXPECT_EQ(dropped, QStringList{project});
    EXPECT_EQ(app.GetDocument()->GetPathName().toStdString(), project.toStdString());
}

TEST_F(CVitrel2AppTest, AboutBoxAndExit)
{
    CVitrel2App app;
    ASSERT_TRUE(app.InitInstance({}));
    QString caption;
    QStringList buttons;
    // Installed before the command, which comes back only after the modal box has been answered.
    ui.OnModal([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        for (QPushButton* b : dialog.findChildren<QPushButton*>())
            buttons << b->text();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(app.GetMainFrame()->OnCommand(ID_APP_ABOUT));
    EXPECT_EQ(caption, "Informacje o Vitrel2 ...");
    EXPECT_EQ(buttons, QStringList{"OK"});

    // The exit hides the window, stops the timer and ends run time, but the frame and the document
    // live as long as the app and can still be asked.
    EXPECT_TRUE(app.GetMainFrame()->OnCommand(ID_APP_EXIT));
    EXPECT_FALSE(app.GetMainFrame()->isVisible());
    EXPECT_EQ(app.GetMainFrame()->TimerId(), 0u);
    EXPECT_EQ(app.GetDocument()->IsRunTime(), 0);
}

TEST(CVitrel2AppHelpers, ProjectFileTypeIsRegisteredForTheProgram)
{
    // Reads from the dist folder of the source tree, whose place is compiled in.
    auto read = [](const char* name) {
        QFile f(QStringLiteral(VITREL2_SOURCE_DIR "/dist/") + QLatin1String(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
        return QString::fromUtf8(f.readAll());
    };
    const QString desktop = read("vitrel2.desktop");
    const QString mime = read("vitrel2-mime.xml");
    // The line feeds on both sides make the match a whole line. The MIME type must read the same
    // in both files, or the desktop would not tie *.v2p files to the program.
    EXPECT_TRUE(desktop.contains("\nExec=Vitrel2 %f\n"));
    EXPECT_TRUE(desktop.contains("\nMimeType=application/x-vitrel2aplikacja;\n"));
    EXPECT_TRUE(desktop.contains("\nIcon=vitrel2\n"));
    EXPECT_TRUE(mime.contains("<mime-type type=\"application/x-vitrel2aplikacja\">"));
    EXPECT_TRUE(mime.contains("<glob pattern=\"*.v2p\""));
    EXPECT_TRUE(mime.contains("<comment> Vitrel2 projekt</comment>"));
}

TEST(CVitrel2AppHelpers, StandardButtonsArePolish)
{
    ASSERT_TRUE(CVitrel2App::InstallTranslations());
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Anuluj");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Tak");
}

// ---- Helpers of the readers ----

TEST(CVitrel2AppHelpers, ReadLine)
{
    // The rest is what must still be unread in the stream, so a case also fixes how many bytes
    // were consumed. The size counts the closing zero: with 4, "abcdef\n" gives "abc" and leaves
    // "def\n".
    struct Case {
        const char* what;
        QByteArray data;
        int size;
        QByteArray line;
        QByteArray rest;
    };
    const Case cases[] = {
        {"line feed ends the line", "abc\ndef", 16, "abc", "def"},
        {"CR before the LF dropped", "abc\r\nx", 16, "abc", "x"},
        {"lone CR kept", "a\rb\n", 16, "a\rb", ""},
        {"end of data ends the line", "tail", 16, "tail", ""},
        {"at most size - 1 bytes", "abcdef\n", 4, "abc", "def\n"},
        {"size 1 reads nothing", "abc\n", 1, "", "abc\n"},
        {"empty data", "", 8, "", ""},
    };
    for (const Case& c : cases) {
        // QBuffer works on the array it is pointed to and wants a changeable one, while the cases
        // are const.
        QByteArray data = c.data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        Archive ar(&buffer, Archive::Load);
        char line[32];
        // In a zeroed buffer a missing closing zero would go unseen, above all with size 1, where
        // the line is empty anyway. Here it shows as stray X's.
        std::fill(std::begin(line), std::end(line), 'X');
        CVitrel2App::ReadLine(line, ar, c.size);
        EXPECT_EQ(QByteArray(line), c.line) << c.what;
        // Read from the device itself, so bytes that the archive had fetched ahead would be
        // missing here.
        EXPECT_EQ(buffer.readAll(), c.rest) << c.what;
    }
}

TEST(CVitrel2AppHelpers, PaletteColor)
{
    // A COLORREF keeps red in its lowest byte, so 0x0000FF is pure red and 0x7F0000 a dark blue.
    // Of the indexes tried, 0, -1, 16 and 1000 give 0, which is black.
    const std::pair<int, COLORREF> cases[] = {{1, 0x7F0000}, {3, 0x7F7F3F}, {6, 0x3F3F7F}, {7, 0xBFBFBF},
                                              {12, 0x0000FF}, {15, 0xFFFFFF}, {0, 0},        {16, 0},
                                              {-1, 0},        {1000, 0}};
    for (const auto& [index, colour] : cases)
        EXPECT_EQ(CVitrel2App::PaletteColor(index), colour) << index;
}

TEST(CVitrel2AppHelpers, NormalizeRect)
{
    // The two axes are put in order separately: (30, 2, 10, 4) swaps left and right alone, (9, 9,
    // -9, -9) swaps both pairs.
    const std::pair<CRect, CRect> cases[] = {
        {CRect(1, 2, 3, 4), CRect(1, 2, 3, 4)},
        {CRect(30, 2, 10, 4), CRect(10, 2, 30, 4)},
        {CRect(1, 40, 3, -4), CRect(1, -4, 3, 40)},
        {CRect(9, 9, -9, -9), CRect(-9, -9, 9, 9)},
    };
    // The pair is copied because NormalizeRect changes its rectangle in place and the cases are
    // const.
    for (auto [in, out] : cases) {
        CVitrel2App::NormalizeRect(in);
        EXPECT_TRUE(in.left == out.left && in.top == out.top && in.right == out.right && in.bottom == out.bottom);
    }
}

}   // namespace


// The program's end path (what an end signal runs, in whatever turn of the window it comes) in the
// middle of a database's backup: the process ends there, so the journal has said first that the
// copy was cut short and that the last copy stays.
TEST_F(CVitrel2AppTest, AnEndDuringADatabaseCopyIsToldInTheJournal)
{
    ScriptedPrompt prompt;
    CVitrel2App app;
    ASSERT_TRUE(app.InitInstance({}));
    CVitrel2Doc* doc = app.GetDocument();
    // With this option off nothing reaches the journal, and the check at the end would find no
    // message.
    doc->GetLogIn().SetJournalOn(1);
    TpBD& databases = doc->GetDatabases();
    {
        // One database with one table and one text field, the least that the INSERT below can
        // fill.
        TagBD db;
        db.SetId(0);
        db.SetName(QStringLiteral("Magazyn"));
        auto* table = new TagBDTbl;
        table->SetId(50);
        table->SetName(QStringLiteral("Towary"));
        auto* field = new TagBDPole;
        field->SetId(150);
        field->SetName(QStringLiteral("nazwa"));
        field->SetType(POLE_TEKST);
        field->SetSize(60);
        table->GetFields()->AddTail(field);
        db.GetTables()->AddTail(table);
        databases.AddDatabase(db);
    }
    databases.RefreshAll();
    const QString folder = QFileInfo(doc->GetPathName()).path();
    const QString file = folder + QStringLiteral("/BAZA/Magazyn.db");
    sqlite3* db = nullptr;
    const int opened = sqlite3_open(QFile::encodeName(file).constData(), &db);
    // The table must exist by now: sqlite3_open would make a missing file, but the INSERT makes no
    // table. 30000 rows of 40 x's and a number of up to 5 digits come to about 1.3 MB, enough for
    // the copy to take many steps.
    const int filled = sqlite3_exec(db, "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 30000) "
                                        "INSERT INTO Towary (nazwa) SELECT printf('%.40c', 'x') || i FROM c",
                                    nullptr, nullptr, nullptr);
    // Closed ahead of the asserts, so a failing one leaves no handle open, and ahead of the
    // backup, which then meets no connection of the test's.
    sqlite3_close(db);
    ASSERT_EQ(opened, SQLITE_OK);
    ASSERT_EQ(filled, SQLITE_OK);
    // Some 400 pages, each read waiting half a millisecond: the copy's check turns the window.
    const SlowSyncVfs disk(std::chrono::milliseconds(0), std::chrono::microseconds(500));
    QTimer end;
    end.setSingleShot(true);
    bool ended = false;
    QObject::connect(&end, &QTimer::timeout, [&] { ended = app.EndInOrder(); });
    // At 0 ms the timer is due at the next turn of the event loop. The test runs no loop of its
    // own after this, so the end can only come from within BackupDatabase, in the middle of the
    // copy.
    end.start(0);
    databases.BackupDatabase(30000);
    EXPECT_TRUE(ended);
    // The journal is stored as Cp1250, so it is decoded before the Polish text is looked for.
    const QString journal = Cp1250::Decode(ReadAll(folder + QStringLiteral("/dziennik.txt")));
    EXPECT_TRUE(journal.contains(QStringLiteral("Kopiowanie bazy przerwane zamknięciem programu, poprzednia kopia pozostała: ")
                                 + folder + QStringLiteral("/BAZA/Magazyn.bck")))
        << journal.toStdString();
}
