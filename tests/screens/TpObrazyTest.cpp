/*
 * These tests drive a TpObrazy section through listing, opening, editing, saving, importing,
 * copying, printing and searching screens, with real files in a test project folder. A test first
 * writes screen files, then loads the section, which scans the folder and builds the index, and
 * then opens a screen and changes it. Answers to name, file and picker dialogs are queued before
 * the call that needs them, and a ScriptedPrompt in scope collects the message texts and gives the
 * queued replies. Results are checked against the bytes on disk or through a second section that
 * reads the same folder, so that memory and file are told apart.
 */
#include "ScreenSectionFixture.h"
#include "TestElementHost.h"
#include "core/TagFunArg.h"
#include "core/ui/XFunArg.h"
#include "core/PointFinders.h"
#include "platform/ReplacedFiles.h"
#include "platform/Dc.h"
#include "screens/PrintSource.h"
#include "screens/ScreenEdit.h"
#include "screens/TagTmpObr.h"
#include "screens/ui/XObjProperty.h"
#include <tuple>

namespace {

// Compared as whole texts with what the prompt received. Saving under a taken title asks a longer
// question instead, ending in "Zamienić", so the two cases can't be mixed up.
const QString kSectionTitleTaken = QStringLiteral("Plansza o tej nazwie już jest");
const QString kSectionWriteError = QStringLiteral("Błąd zapisu planszy");
const QString kSectionAskSave = QStringLiteral("Plansza została zmieniona. Zapisać zmiany ?");

}   // namespace

// A project with screens 0 .. n-1 ("ekran<N>", one section element each, tag 100 + N) loaded
// into a section whose dialogs the test answers.
class TpObrazySection : public ::testing::Test {
protected:
    void SetUp() override { CountingElement::ResetTally(); }
    void TearDown() override
    {
        // The section is freed here, not by the fixture's destructor, because the elements it owns
        // must be gone before the live count is read.
        screens.reset();
        EXPECT_EQ(CountingElement::Live(), 0) << "elements leaked or freed twice";
    }

    // Writes the files but does not load them. Screen 1, for example, gets the title "ekran1", the
    // background 0x000100 and one element with tag 101.
    void MakeScreens(int count)
    {
        for (int n = 0; n < count; ++n)
            project.Put(n, ScreenBytesOf(QStringLiteral("ekran%1").arg(n), 0x000100 * n, {100 + n}));
    }
    // Gives the bytes a saved screen is expected to have. The rectangle follows from the tag, so
    // tag 101 lies at (101, 102, 111, 112), and the tests below can tell from a position which
    // element they see.
    static QByteArray ScreenBytesOf(const QString& title, COLORREF colour, const std::vector<int>& tags)
    {
        ScreenBytes bytes = ScreenBytes::Head(4, title, colour).Count(int(tags.size()));
        for (int tag : tags)
            bytes.Element(ELEM_LINIA, tag, CRect(tag, tag + 1, tag + 10, tag + 11));
        return bytes.Bytes();
    }
    // Call it after the files are in place, since the index is a scan of the folder at this
    // moment. Files changed later need another LoadScreenList.
    TpObrazy& Load()
    {
        screens->LoadScreenList(project.ProjectPath());
        screens->SetDialogs(dialogs.Make());
        return *screens;
    }
    // An element put on the current screen as the editor does: snapshot first.
    void Edit(int tag)
    {
        // The snapshot has to come before the element is added: Undo then returns to the list
        // without it. Taken afterwards, it would hold the new element and Undo would seem to do
        // nothing.
        screens->PushUndo();
        screens->AddElement(std::make_unique<SectionElement>(tag, CRect(0, 0, tag, tag)));
        // The history and the modified flag are separate, so the flag is set by hand; without it
        // no question about saving would come.
        screens->SetModified();
    }

    SectionElementTypes types;
    SectionProject project;
    SectionDialogs dialogs;
    // Held by pointer so that TearDown can free it before the leak check. It is also declared
    // last, so it would go before the project, the types and the dialogs in any case.
    std::unique_ptr<TpObrazy> screens = std::make_unique<TpObrazy>();
};

// ---- index ----

TEST_F(TpObrazySection, TheIndexEndsAtTheFirstMissingFile)
{
    // Files 0, 1 and 3 exist and 2 is missing, so the scan stops with a count of 2 and the title
    // "nigdy" is not listed.
    MakeScreens(2);
    project.PutEmpty(3, QStringLiteral("nigdy"));
    ScriptedPrompt prompt;
    TpObrazy& s = Load();
    EXPECT_EQ(s.GetScreenCount(), 2);
    EXPECT_EQ(s.GetScreenName(0), QStringLiteral("ekran0"));
    EXPECT_EQ(s.GetScreenName(1), QStringLiteral("ekran1"));
    // Numbers past the end and below zero give a null string, so callers may ask without checking
    // the range first.
    EXPECT_TRUE(s.GetScreenName(3).isNull());
    EXPECT_TRUE(s.GetScreenName(-1).isNull());
    EXPECT_TRUE(s.HasTitle(QStringLiteral("ekran1")));
    // Titles are compared with letter case, so "EKRAN1" would be free beside "ekran1".
    EXPECT_FALSE(s.HasTitle(QStringLiteral("EKRAN1")));
    // The folder for bitmaps was made by the load itself; the test has not created it.
    EXPECT_TRUE(QFileInfo(project.dir.filePath(QStringLiteral("BMP"))).isDir());

    // A head that ends inside its colour keeps its place under its file's name; the notice that
    // names it is the opening's, not the scan's.
    project.Put(1, ScreenBytes::Head(4, QStringLiteral("ucięty"), 0).Bytes().chopped(2));
    // Loading again rescans the folder and replaces the index, so one section can go through
    // several states of the same file.
    s.LoadScreenList(project.ProjectPath());
    EXPECT_EQ(s.GetScreenCount(), 2);
    EXPECT_EQ(s.GetScreenName(1), QStringLiteral("o1.obr"));
    // An empty file, or a header line without a title, too.
    project.Put(1, QByteArray("Vitrel2 plansza. QOR 2007\n"));
    s.LoadScreenList(project.ProjectPath());
    EXPECT_EQ(s.GetScreenCount(), 2);
    // The scan raises no message for damaged files, whatever it met above; telling the user is
    // left to the opening.
    EXPECT_TRUE(prompt.Texts().isEmpty());
    // The oldest layout has its title on the first line.
    project.Put(1, ScreenBytes::Head0(QStringLiteral("stara"), 9).Count(0).Bytes());
    s.LoadScreenList(project.ProjectPath());
    EXPECT_EQ(s.GetScreenCount(), 2);   // o2.obr is missing: o3.obr is never read
    EXPECT_EQ(s.GetScreenName(1), QStringLiteral("stara"));
}

TEST_F(TpObrazySection, ProjectFoldersAreFoundWhateverTheirLetterCase)
{
    // Both folders exist in letters other than the usual "OBRAZY" and "BMP". On a file system that
    // tells letter case apart, an exact lookup would miss them.
    project.Put(0, ScreenBytesOf(QStringLiteral("mała"), 1, {5}), "obrazy");
    QDir(project.dir.path()).mkdir(QStringLiteral("Bmp"));
    TpObrazy& s = Load();
    EXPECT_EQ(s.GetScreenCount(), 1);
    EXPECT_EQ(s.OpenScreen(0, 0), 1);
    EXPECT_EQ(SectionTags(s), std::vector<int>{5});
    // No second folder is made beside the ones there.
    Edit(6);
    // The save must go into the folder that was found. If it built the usual name instead, the
    // list of folders below would hold a third entry.
    EXPECT_EQ(s.SaveScreen(), 1);
    EXPECT_EQ(QDir(project.dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Bmp"), QStringLiteral("obrazy")}));
}

TEST_F(TpObrazySection, NoProjectFolderForTheBitmapsMeansNoIndex)
{
    ScriptedPrompt prompt;
    // The folder "brak" does not exist, so "BMP" can't be made inside it. The load then stops with
    // one message and an empty index.
    const QString path = project.dir.filePath(QStringLiteral("brak/p.v2p"));
    screens->LoadScreenList(path);
    EXPECT_EQ(screens->GetScreenCount(), 0);
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Nie mogę utworzyć katalogu: ") +
                                          project.dir.filePath(QStringLiteral("brak/BMP"))});
}

TEST_F(TpObrazySection, AnotherProjectDoesNotAskAboutTheLastOnesScreen)
{
    MakeScreens(1);
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(0, 0), 1);
    Edit(1);
    // A save under a new name that failed: back to this project, the changes kept.
    QDir(project.dir.path()).mkdir(QStringLiteral("kopia"));
    // Moves the section to the path of the copy; ReturnTo then takes only the path back, while the
    // unsaved edit and its undo step stay.
    s.CopyOnSaveAs(project.dir.filePath(QStringLiteral("kopia/k.v2p")));
    ASSERT_EQ(s.GetProjectPath(), project.dir.filePath(QStringLiteral("kopia/k.v2p")));
    s.ReturnTo(project.ProjectPath());
    EXPECT_EQ(s.GetProjectPath(), project.ProjectPath());
    EXPECT_TRUE(s.IsModified());
    EXPECT_EQ(s.GetUndoCount(), 1);
    // Another project opened: the document asked about this one already.
    SectionProject other;
    other.PutEmpty(0, QStringLiteral("obcy"));
    // Loading another project drops the edit without asking: the modified flag and the history are
    // cleared, so the next open has nothing to ask about.
    s.LoadScreenList(other.ProjectPath());
    EXPECT_FALSE(s.IsModified());
    EXPECT_EQ(s.GetUndoCount(), 0);
    EXPECT_EQ(s.OpenScreen(0, 0), 1);   // no question
    EXPECT_EQ(s.GetTitle(), QStringLiteral("obcy"));
    // The edit went nowhere: the first project's file still holds just element 100.
    EXPECT_EQ(project.Screen(0), ScreenBytesOf(QStringLiteral("ekran0"), 0, {100}));
}

// ---- opening ----

TEST_F(TpObrazySection, OpeningMakesTheScreenCurrentWithFreshIdsAndNoHistory)
{
    MakeScreens(2);
    // Both element types here carry ids, so opening this screen shows which numbers they are
    // given.
    project.Put(2, ScreenBytes::Head(4, QStringLiteral("ekran2"), 7)
                       .Count(2)
                       .Element(ELEM_EDIT, 1, CRect())
                       .Element(ELEM_LIBOBJ, 2, CRect())
                       .Bytes());
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(1, 0), 1);
    EXPECT_EQ(s.GetFileNumber(), 1);
    EXPECT_EQ(s.GetTitle(), QStringLiteral("ekran1"));
    EXPECT_EQ(s.GetBackground(), 0x000100u);
    EXPECT_EQ(SectionTags(s), std::vector<int>{101});
    Edit(7);
    // Uses up the ids: the range has 997 numbers, from 2002 to 2998, so 1000 calls are enough to
    // reach -1. If opening did not restart the numbering, the elements of screen 2 would get no
    // valid id.
    for (int i = 0; i < 1000; ++i)
        s.NewElementId();
    ASSERT_EQ(s.NewElementId(), -1);
    s.SetModified();
    ScriptedPrompt prompt;
    prompt.Queue(Prompt::AnswerNo);
    ASSERT_EQ(s.OpenScreen(2, 0), 1);
    EXPECT_EQ(prompt.Texts(), QStringList{kSectionAskSave});
    // Numbering starts at 2002 in list order, so the two elements take 2002 and 2003 and the next
    // free id is 2004.
    EXPECT_EQ(SectionIds(s.Elements()), (std::vector<int>{2002, 2003}));
    EXPECT_EQ(s.NewElementId(), 2004);
    EXPECT_EQ(s.GetUndoCount(), 0);
    EXPECT_FALSE(s.IsModified());
    EXPECT_FALSE(s.IsNewScreen());

    // A screen without a file changes nothing, and asks nothing.
    Edit(8);
    prompt.Clear();
    // The missing file is noticed before the question about unsaved edits, so the failed open
    // costs the user nothing: the screen, the edit and the flag stay.
    EXPECT_EQ(s.OpenScreen(5, 0), 0);
    EXPECT_EQ(s.GetFileNumber(), 2);
    EXPECT_EQ(SectionTags(s), (std::vector<int>{1, 2, 8}));
    EXPECT_TRUE(s.IsModified());
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST_F(TpObrazySection, EveryOpenAsksAboutUnsavedEditsFirst)
{
    // One row for each answer, with the result of the open, the screen that is current afterwards
    // and whether the edit reached the file of screen 0.
    const struct {
        const char* what;
        int answer;
        int result;
        int fileNumber;
        bool saved;
    } cases[] = {
        {"Anuluj keeps the screen", Prompt::AnswerCancel, 0, 0, false},
        {"Nie drops the edits", Prompt::AnswerNo, 1, 1, false},
        {"Tak saves them first", Prompt::AnswerYes, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both files are written anew and a fresh section is used, because the "Tak" row changes
        // screen 0 on disk and must not affect another row.
        project.PutEmpty(0, QStringLiteral("ekran0"));
        project.PutEmpty(1, QStringLiteral("ekran1"));
        TpObrazy s;
        s.LoadScreenList(project.ProjectPath());
        ASSERT_EQ(s.OpenScreen(0, 0), 1);
        s.PushUndo();
        s.AddElement(std::make_unique<SectionElement>(50, CRect()));
        s.SetModified();
        ScriptedPrompt prompt;
        prompt.Queue(c.answer);
        EXPECT_EQ(s.OpenScreen(1, 0), c.result);
        EXPECT_EQ(prompt.Texts(), QStringList{kSectionAskSave});
        ASSERT_EQ(prompt.Requests().size(), 1u);
        EXPECT_EQ(prompt.Requests()[0].style, unsigned(Prompt::YesNoCancel | Prompt::IconQuestion));
        EXPECT_EQ(s.GetFileNumber(), c.fileNumber);
        // Still on screen 0 means that the open was cancelled, and then the edit has to remain
        // unsaved. After a move to screen 1 the flag is clear.
        EXPECT_EQ(s.IsModified(), c.fileNumber == 0 ? 1 : 0);
        // A second section reads the file from disk, as the first one can no longer tell whether
        // the dropped edits had been written.
        TpObrazy again;
        again.LoadScreenList(project.ProjectPath());
        again.OpenScreen(0, 0);
        EXPECT_EQ(SectionTags(again), c.saved ? std::vector<int>{50} : std::vector<int>{});
    }
}

// ---- saving ----

TEST_F(TpObrazySection, ANewScreenTakesTheNextNumberOnceItsFileIsWritten)
{
    MakeScreens(2);
    TpObrazy& s = Load();
    dialogs.names.push_back({QStringLiteral("Nowa Plansza"), QStringLiteral("plansza3"), QStringLiteral("Kotły")});
    ASSERT_EQ(s.NewScreen(), 1);
    EXPECT_TRUE(s.IsNewScreen());
    // The number is taken from the count, 2, at once, but the count itself grows only when the
    // file is written. IsNewScreen is true as long as the number is not below the count.
    EXPECT_EQ(s.GetFileNumber(), 2);
    EXPECT_EQ(s.GetScreenCount(), 2);
    Edit(9);
    ASSERT_EQ(s.SaveScreen(), 1);
    EXPECT_EQ(s.GetScreenCount(), 3);
    EXPECT_EQ(s.GetScreenName(2), QStringLiteral("Kotły"));
    EXPECT_FALSE(s.IsNewScreen());
    EXPECT_FALSE(s.IsModified());
    // The expected bytes are pieced together: chopping the last two bytes removes the element
    // count of 0, then a count of 1 and the element with tag 9 are added. The background comes
    // from the section, since a new screen takes over the one in use.
    EXPECT_EQ(project.Screen(2), ScreenBytesOf(QStringLiteral("Kotły"), s.GetBackground(), {}).chopped(2) +
                                     ScreenBytes().Count(1).Element(ELEM_LINIA, 9, CRect(0, 0, 9, 9)).Bytes());
    // Saving again writes the same file; no second entry.
    Edit(10);
    ASSERT_EQ(s.SaveScreen(), 1);
    EXPECT_EQ(s.GetScreenCount(), 3);
    // A second save that still treated the screen as new would have written number 3.
    EXPECT_FALSE(QFile::exists(project.ScreenPath(3)));
    // A fresh scan gives the same count, so the index in memory and the files agree.
    s.LoadScreenList(project.ProjectPath());
    EXPECT_EQ(s.GetScreenCount(), 3);
    // No temporary file is left beside the screens.
    EXPECT_EQ(QDir(project.dir.filePath(QStringLiteral("OBRAZY"))).entryList(QDir::Files).size(), 3);
}

TEST_F(TpObrazySection, ANewScreenIsNewByItsNumberNotItsTitle)
{
    MakeScreens(2);
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(1, 0), 1);
    // Screen 1 is gone from the folder and screen 0 has its title now: the current screen is new
    // (its number is not below the count) and its title is another screen's.
    QFile::remove(project.ScreenPath(1));
    project.PutEmpty(0, QStringLiteral("ekran1"));
    // The rescan changes the index but not the current screen, which keeps number 1 and the title
    // "ekran1". With one entry left, 1 is not below the count and the screen counts as new.
    s.LoadScreenList(project.ProjectPath());
    ASSERT_EQ(s.GetScreenCount(), 1);
    ASSERT_TRUE(s.IsNewScreen());
    ScriptedPrompt prompt;
    // The title belongs to entry 0 now, so the save is refused before it writes. Had the title
    // decided which file is meant, screen 0 would have been overwritten.
    EXPECT_EQ(s.SaveScreen(), 0);
    EXPECT_EQ(prompt.Texts(), QStringList{kSectionTitleTaken});
    EXPECT_EQ(project.Screen(0), ScreenBytes::Head(4, QStringLiteral("ekran1"), 0x112233).Count(0).Bytes());
    EXPECT_EQ(s.GetScreenCount(), 1);
    EXPECT_FALSE(QFile::exists(project.ScreenPath(1)));
    // Under a free title it takes the count as its number.
    ASSERT_EQ(s.Rename(QStringLiteral("inny")), 1);
    EXPECT_EQ(s.SaveScreen(), 1);
    // The count was 1, so the file is o1.obr and the count becomes 2.
    EXPECT_EQ(s.GetFileNumber(), 1);
    EXPECT_EQ(s.GetScreenCount(), 2);
}

TEST_F(TpObrazySection, AFailedSaveKeepsEverything)
{
    MakeScreens(1);
    TpObrazy& s = Load();
    // Each case names a way to make the save fail, a way to undo that, and the message expected.
    // Both functions get the section because the first case spoils an element in it, while the
    // others work on the folder.
    const struct {
        const char* what;
        std::function<void(TpObrazy&)> spoil;
        std::function<void(TpObrazy&)> mend;
        QString message;
    } cases[] = {
        {"an element that cannot be written",
         [](TpObrazy& t) { static_cast<SectionElement*>(t.Elements().Tail())->failSave = true; },
         [](TpObrazy& t) { static_cast<SectionElement*>(t.Elements().Tail())->failSave = false; }, kSectionWriteError},
        {"a folder where the file goes",
         [this](TpObrazy&) { QDir().mkdir(project.ScreenPath(1)); },
         [this](TpObrazy&) { QDir().rmdir(project.ScreenPath(1)); }, kSectionWriteError},
        {"a file where the folder goes",
         [this](TpObrazy&) {
             // The real folder is moved aside and a plain file takes its name, so the folder can
             // be neither used nor made. The mend step must remove the file before it moves the
             // folder back.
             QDir(project.dir.path()).rename(QStringLiteral("OBRAZY"), QStringLiteral("stare"));
             QFile file(project.dir.filePath(QStringLiteral("OBRAZY")));
             // A failing ASSERT in a lambda leaves just the lambda; the test around it would go
             // on.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         [this](TpObrazy&) {
             QFile::remove(project.dir.filePath(QStringLiteral("OBRAZY")));
             QDir(project.dir.path()).rename(QStringLiteral("stare"), QStringLiteral("OBRAZY"));
         },
         QStringLiteral("Nie mogę utworzyć katalogu: ") + project.dir.filePath(QStringLiteral("OBRAZY"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.names.push_back({QStringLiteral("Nowa Plansza"), QStringLiteral("plansza2"), QStringLiteral("nowa")});
        ASSERT_EQ(s.NewScreen(), 1);
        // Two edits and one undo leave one step in each history, so the checks below would notice
        // if a failed save emptied either of them.
        Edit(1);
        Edit(2);
        s.Undo();
        // Comes after the undo because undoing replaces the elements; a flag set on the tail
        // before that would be lost with the old element.
        c.spoil(s);
        ScriptedPrompt prompt;
        EXPECT_EQ(s.SaveScreen(), 0);
        EXPECT_EQ(prompt.Texts(), QStringList{c.message});
        EXPECT_TRUE(s.IsModified());
        EXPECT_TRUE(s.IsNewScreen());
        EXPECT_EQ(s.GetScreenCount(), 1);
        // The title must not enter the index before the file is written, or the user could not use
        // it for another try.
        EXPECT_FALSE(s.HasTitle(QStringLiteral("nowa")));
        EXPECT_EQ(s.GetUndoCount(), 1);
        EXPECT_EQ(s.GetRedoCount(), 1);
        // Asked on the way out: the failed save keeps the screen.
        prompt.Queue(Prompt::AnswerYes);
        // "Tak" leads to a save that fails again. The 0 tells the caller to stay, otherwise the
        // edits would be lost on the way out.
        EXPECT_EQ(s.AskSave(), 0);
        prompt.Queue(Prompt::AnswerCancel);
        s.OpenScreen(0, 0);
        // Number 1 is the unsaved new screen, so the cancelled open did not move to screen 0.
        EXPECT_EQ(s.GetFileNumber(), 1);
        c.mend(s);
        // Once the obstacle is gone the same call succeeds with nothing re-entered, and only now
        // are both histories emptied.
        EXPECT_EQ(s.SaveScreen(), 1);
        EXPECT_EQ(s.GetScreenCount(), 2);
        EXPECT_EQ(s.GetUndoCount(), 0);
        EXPECT_EQ(s.GetRedoCount(), 0);
        EXPECT_EQ(project.Screen(0), ScreenBytesOf(QStringLiteral("ekran0"), 0, {100}));
        // Back to one screen for the next case.
        QFile::remove(project.ScreenPath(1));
        s.LoadScreenList(project.ProjectPath());
        ASSERT_EQ(s.OpenScreen(0, 0), 1);
    }
}

TEST_F(TpObrazySection, AReadOnlyFolderFailsTheSave)
{
    MakeScreens(1);
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(0, 0), 1);
    Edit(3);
    const QString folder = project.dir.filePath(QStringLiteral("OBRAZY"));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    // Some users, such as root, can write despite the permissions. The probe finds that out, and
    // the test is skipped, with the permissions put back first.
    QFile probe(folder + QStringLiteral("/probe"));
    if (probe.open(QIODevice::WriteOnly)) {
        probe.close();
        probe.remove();
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "permissions are not enforced for this user";
    }
    ScriptedPrompt prompt;
    EXPECT_EQ(s.SaveScreen(), 0);
    // Restored before the checks, so that the folder can be cleaned up whatever they find.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(prompt.Texts(), QStringList{kSectionWriteError});
    EXPECT_TRUE(s.IsModified());
    EXPECT_EQ(s.GetUndoCount(), 1);
    // The old file must be intact after the failed save, not cut or emptied.
    EXPECT_EQ(project.Screen(0), ScreenBytesOf(QStringLiteral("ekran0"), 0, {100}));
}

TEST_F(TpObrazySection, SaveAsMakesANewScreenOrReplacesAnotherOne)
{
    MakeScreens(3);
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(0, 0), 1);
    Edit(1);

    // Cancel, and "Nie" to the question, change nothing.
    dialogs.names.push_back({QStringLiteral("Zapisz Planszę Jako"), QStringLiteral("ekran0"), QString(), false});
    EXPECT_EQ(s.SaveScreenAs(), 0);
    dialogs.names.push_back({QStringLiteral("Zapisz Planszę Jako"), QStringLiteral("ekran0"), QStringLiteral("ekran2")});
    {
        // "ekran2" belongs to another screen, so a question comes before anything is written.
        // After "Nie" the title and number of the current screen are as before.
        ScriptedPrompt prompt;
        prompt.Queue(Prompt::AnswerNo);
        EXPECT_EQ(s.SaveScreenAs(), 0);
        EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("Plansza o tej nazwie już jest. Zamienić")});
    }
    EXPECT_EQ(s.GetTitle(), QStringLiteral("ekran0"));
    EXPECT_EQ(s.GetFileNumber(), 0);

    // "Tak" replaces the other screen; the file of this one stays as it was last saved.
    dialogs.names.push_back({QStringLiteral("Zapisz Planszę Jako"), QStringLiteral("ekran0"), QStringLiteral("ekran2")});
    {
        ScriptedPrompt prompt;
        prompt.Queue(Prompt::AnswerYes);
        EXPECT_EQ(s.SaveScreenAs(), 1);
    }
    // The current screen takes over the number of the one it replaced, 0 becomes 2, and later
    // saves go to that file.
    EXPECT_EQ(s.GetFileNumber(), 2);
    EXPECT_EQ(project.Screen(0), ScreenBytesOf(QStringLiteral("ekran0"), 0, {100}));
    // Screen 2 now has the elements of the edited screen 0, tags 100 and 1; its former element 102
    // is gone. The count stays at 3 because an entry was replaced, not added.
    EXPECT_EQ(project.Screen(2), ScreenBytes::Head(4, QStringLiteral("ekran2"), 0)
                                     .Count(2)
                                     .Element(ELEM_LINIA, 100, CRect(100, 101, 110, 111))
                                     .Element(ELEM_LINIA, 1, CRect(0, 0, 1, 1))
                                     .Bytes());
    EXPECT_EQ(s.GetScreenCount(), 3);

    // A new title makes a new screen numbered by the count.
    dialogs.names.push_back({QStringLiteral("Zapisz Planszę Jako"), QStringLiteral("ekran2"), QStringLiteral("kopia")});
    EXPECT_EQ(s.SaveScreenAs(), 1);
    // The count was 3, so the copy becomes screen 3. Screen 2 keeps its file and its title.
    EXPECT_EQ(s.GetFileNumber(), 3);
    EXPECT_EQ(s.GetScreenCount(), 4);
    EXPECT_EQ(s.GetScreenName(3), QStringLiteral("kopia"));
    EXPECT_EQ(s.GetScreenName(2), QStringLiteral("ekran2"));

    // Its own title saves over its own file.
    Edit(2);
    dialogs.names.push_back({QStringLiteral("Zapisz Planszę Jako"), QStringLiteral("kopia"), QStringLiteral("kopia")});
    // No question is expected here: the title is taken, but by the current screen itself.
    EXPECT_EQ(s.SaveScreenAs(), 1);
    EXPECT_EQ(s.GetFileNumber(), 3);
    EXPECT_EQ(s.GetScreenCount(), 4);

    // A failed save as leaves the title and number as they were.
    Edit(3);
    static_cast<SectionElement*>(s.Elements().Tail())->failSave = true;
    dialogs.names.push_back({QStringLiteral("Zapisz Planszę Jako"), QStringLiteral("kopia"), QStringLiteral("inna")});
    {
        ScriptedPrompt prompt;
        // The element refuses to be written, so the new title "inna" has to be given up again.
        // Otherwise the screen would carry a title that no file has.
        EXPECT_EQ(s.SaveScreenAs(), 0);
        EXPECT_EQ(prompt.Texts(), QStringList{kSectionWriteError});
    }
    EXPECT_EQ(s.GetTitle(), QStringLiteral("kopia"));
    EXPECT_EQ(s.GetFileNumber(), 3);
    EXPECT_TRUE(s.IsModified());
    EXPECT_EQ(s.GetScreenCount(), 4);
    static_cast<SectionElement*>(s.Elements().Tail())->failSave = false;
    // Confirms that each queued name was asked for, so no step passed without showing its prompt.
    EXPECT_TRUE(dialogs.AllUsed());
}

TEST_F(TpObrazySection, SavingWithTheProjectWritesOnlyWhatChanged)
{
    MakeScreens(1);
    // A damaged screen opened and left alone is not overwritten by a project save.
    project.Put(1, ScreenBytes::Head(4, QStringLiteral("uszkodzony"), 0)
                       .Count(2)
                       .Element(ELEM_LINIA, 1, CRect())
                       .Bytes()
                       .chopped(3));
    // The count in the file says 2, but its one element lacks three bytes, so nothing can be read
    // from it. The bytes are kept for comparison.
    const QByteArray damaged = project.Screen(1);
    TpObrazy& s = Load();
    ASSERT_EQ(s.GetScreenCount(), 2);
    ASSERT_EQ(s.OpenScreen(0, 0), 1);
    {
        ScriptedPrompt prompt;
        // The result is 0 because of the damage, yet the screen becomes current: its number below
        // is 1. Callers can't take 0 to mean that nothing changed.
        EXPECT_EQ(s.OpenScreen(1, 0), 0);
        EXPECT_EQ(prompt.Texts().size(), 1);
    }
    EXPECT_EQ(s.GetFileNumber(), 1);
    // Reports success without writing, as the screen is unmodified. Writing it would replace the
    // damaged file with an empty screen.
    EXPECT_EQ(s.SaveWithProject(), 1);
    EXPECT_EQ(project.Screen(1), damaged);
    // A change is saved.
    Edit(4);
    EXPECT_EQ(s.SaveWithProject(), 1);
    // Just the new element is there, with a count of 1, because none could be read from the
    // damaged file.
    EXPECT_EQ(project.Screen(1), ScreenBytes::Head(4, QStringLiteral("uszkodzony"), 0)
                                     .Count(1)
                                     .Element(ELEM_LINIA, 4, CRect(0, 0, 4, 4))
                                     .Bytes());
    // So is a new screen, even unchanged.
    dialogs.names.push_back({QStringLiteral("Nowa Plansza"), QStringLiteral("plansza3"), QStringLiteral("pusta")});
    ASSERT_EQ(s.NewScreen(), 1);
    // A new screen has no file yet, so the modified flag alone can't decide; without this write
    // the screen would be missing from the saved project.
    EXPECT_EQ(s.SaveWithProject(), 1);
    EXPECT_EQ(s.GetScreenCount(), 3);
    EXPECT_EQ(project.Screen(2), ScreenBytes::Head(4, QStringLiteral("pusta"), 0).Count(0).Bytes());
}

// A screen file cut short (a power cut, a bad sector) opens with the elements read before the cut.
// Its next save would write only those over it: the file is copied beside as "<name>.uszk" as it
// is made current, and the notice names it and says how much was read.
TEST_F(TpObrazySection, ACutScreenFileIsKeptBeforeASaveCanWriteOverIt)
{
    ScreenBytes whole = ScreenBytes::Head(4, QStringLiteral("dwadzieścia"), 0x123456).Count(20);
    for (int tag = 1; tag <= 20; ++tag)
        whole.Element(ELEM_LINIA, tag, CRect(tag, tag, tag + 5, tag + 5));
    // Length of the header up to and including the background, without the two-byte element count.
    // The cut positions below are measured from it.
    const int head = int(ScreenBytes::Head(4, QStringLiteral("dwadzieścia"), 0x123456).Bytes().size());
    const int record = 26;   // type code and the section element's record
    // Sizes at which the file is cut. For the 13th element it is head + 2 for the count, 12 * 26 =
    // 312 for the whole records, and 9 bytes of the next one, so 12 of 20 can be read. At head + 1
    // the count itself is cut, so the notice can give no total and says "0." alone.
    const struct {
        const char* what;
        int size;
        QString read;
    } cuts[] = {
        {"inside the header line", 10, QStringLiteral("0.")},
        {"inside the background", head - 2, QStringLiteral("0.")},
        {"inside the element count", head + 1, QStringLiteral("0.")},
        {"inside the 13th element", head + 2 + 12 * record + 9, QStringLiteral("12 z 20.")},
        {"one byte before the end", int(whole.Bytes().size()) - 1, QStringLiteral("19 z 20.")},
    };
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.what);
        // A project of its own for each cut, so that a copy left by one case can't be taken for
        // the copy of the next.
        SectionProject cutProject;
        const QByteArray cut = whole.Bytes().left(c.size);
        cutProject.Put(0, cut);
        cutProject.Put(1, ScreenBytesOf(QStringLiteral("inny"), 0, {7}));
        const QString path = cutProject.ScreenPath(0);
        const QString copy = path + ".uszk";
        TpObrazy s;
        s.LoadScreenList(cutProject.ProjectPath());
        // Even a file cut in its first line keeps its entry, so screen 1 stays reachable under its
        // own number.
        ASSERT_EQ(s.GetScreenCount(), 2);
        // As the opening makes screen 0 current: told with the opening's notices, once.
        ScriptedPrompt prompt;
        // The first screen made current after loading reports damage by its result and keeps the
        // text for TakeLoadNotice, so no message box appears here.
        EXPECT_EQ(s.OpenScreen(0, 0), 0);
        EXPECT_TRUE(prompt.Texts().isEmpty());
        EXPECT_EQ(s.TakeLoadNotice(), "Błąd odczytu pliku: " + path + "\nLiczba wczytanych elementów: " + c.read
                                          + "\nKopia pliku: " + copy);
        // Taking the notice empties it, so a second caller doesn't show it again.
        EXPECT_TRUE(s.TakeLoadNotice().isEmpty());
        EXPECT_EQ(ReadAll(copy), cut);
        // Going away and back tells nothing more.
        ASSERT_EQ(s.OpenScreen(1, 0), 1);
        // The file is still damaged, so the result is 0 again, but the user has been told and no
        // new notice comes.
        EXPECT_EQ(s.OpenScreen(0, 0), 0);
        EXPECT_TRUE(prompt.Texts().isEmpty());
        // Remembered before the edit, since the number differs from cut to cut: 0, 12 or 19.
        const int read = s.Elements().Count();

        // Edited and saved: the file holds what was read and the edit; the copy keeps the cut file.
        s.PushUndo();
        s.AddElement(std::make_unique<SectionElement>(99, CRect(0, 0, 9, 9)));
        s.SetModified();
        ASSERT_EQ(s.SaveWithProject(), 1);
        // The save replaces the screen file with what was read and the edit; the copy is then the
        // last place where the original bytes exist.
        EXPECT_EQ(ReadAll(copy), cut);
        TpObrazy again;
        again.LoadScreenList(cutProject.ProjectPath());
        // The saved file is whole, so a fresh section opens it with 1 and has nothing to tell.
        EXPECT_EQ(again.OpenScreen(0, 0), 1);
        EXPECT_EQ(again.Elements().Count(), read + 1);
        EXPECT_TRUE(again.TakeLoadNotice().isEmpty());
        EXPECT_EQ(ReadAll(copy), cut);
        EXPECT_TRUE(prompt.Texts().isEmpty());
    }
}

// A damaged screen made current after the opening is told at once, and once.
TEST_F(TpObrazySection, ADamagedScreenOpenedLaterIsToldAtOnceAndKept)
{
    MakeScreens(2);
    // A record has 26 bytes, so chopping 30 takes the third one and 4 bytes of the second. One of
    // three elements can be read.
    const QByteArray cut = ScreenBytesOf(QStringLiteral("ekran1"), 0, {101, 102, 103}).chopped(30);
    project.Put(1, cut);
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(0, 0), 1);
    EXPECT_TRUE(s.TakeLoadNotice().isEmpty());
    const QString path = project.ScreenPath(1);
    ScriptedPrompt prompt;
    // The picker is answered with the damaged screen, then screen 0, then the damaged one again,
    // to see that the message is not repeated.
    dialogs.picks = {1, 0, 1};
    // The dialog gives 1 although the file is damaged, unlike OpenScreen, which gives 0 in that
    // case. The message comes during the call.
    EXPECT_EQ(s.OpenScreenDialog(), 1);
    EXPECT_EQ(prompt.Texts(), QStringList{"Błąd odczytu pliku: " + path + "\nLiczba wczytanych elementów: 1 z 3.\nKopia pliku: "
                                          + path + ".uszk"});
    EXPECT_EQ(SectionTags(s), std::vector<int>{101});
    EXPECT_EQ(ReadAll(path + ".uszk"), cut);
    prompt.Clear();
    EXPECT_EQ(s.OpenScreenDialog(), 1);
    EXPECT_EQ(s.OpenScreenDialog(), 1);
    EXPECT_TRUE(prompt.Texts().isEmpty());
    EXPECT_TRUE(dialogs.AllUsed());
}

// A damaged screen file whose copy cannot be made (its place taken) is not written over by the
// screen's own saves either: "Zapisz Planszę" names it and why and keeps the edits; neither does
// "Zapisz Planszę Jako" replace a file the index could not read. Once the copy can be made the
// save makes it first.
TEST_F(TpObrazySection, AScreenFileReadDamagedIsNotSavedOverWithoutItsCopy)
{
    MakeScreens(1);
    const QByteArray cut = ScreenBytesOf(QStringLiteral("ekran1"), 0, {101, 102, 103}).chopped(30);
    const QByteArray headless = QByteArray("Vitrel2 plansza. QOR 2007\n");   // no title: not in the index
    project.Put(1, cut);
    project.Put(2, headless);
    const QString path = project.ScreenPath(1);
    const QString unreadable = project.ScreenPath(2);
    // A folder with something inside takes the name of the copy, so no file can be written or
    // moved there.
    for (const QString& file : {path, unreadable})
        ASSERT_TRUE(QDir().mkpath(file + ".uszk/zajete"));
    TpObrazy& s = Load();
    // The file without a title is listed too, under its file name, which is why "o2.obr" can be
    // given as a title below.
    ASSERT_EQ(s.GetScreenCount(), 3);
    ASSERT_EQ(s.OpenScreen(0, 0), 1);
    ScriptedPrompt prompt;
    dialogs.picks = {1};
    EXPECT_EQ(s.OpenScreenDialog(), 1);
    EXPECT_EQ(prompt.Texts(), QStringList{"Błąd odczytu pliku: " + path + "\nLiczba wczytanych elementów: 1 z 3.\nNie mogę zapisać kopii pliku: "
                                          + path + ".uszk"});
    prompt.Clear();
    Edit(7);
    // The placeholder stands twice in the text, and one arg call fills both, for the file and for
    // its copy.
    const QString refused = kSectionWriteError + "\n%1 (nie zapisano: nie mogę zapisać kopii pliku: %1.uszk)";
    EXPECT_EQ(s.SaveScreen(), 0);
    // Saving with the project shows no message; the reason is left in SaveFailure for the caller.
    // The list of texts below has no entry from this call.
    EXPECT_EQ(s.SaveWithProject(), 0);
    EXPECT_EQ(s.SaveFailure(), path + " (nie zapisano: nie mogę zapisać kopii pliku: " + path + ".uszk)");
    dialogs.names.push_back({QStringLiteral("Zapisz Planszę Jako"), QStringLiteral("ekran1"), QStringLiteral("o2.obr")});
    prompt.Queue(Prompt::AnswerYes);
    // Replacing was confirmed, but the target can't be copied aside either, so it is refused all
    // the same. The answer "Tak" does not override the rule.
    EXPECT_EQ(s.SaveScreenAs(), 0);
    EXPECT_EQ(prompt.Texts(), (QStringList{refused.arg(path), QStringLiteral("Plansza o tej nazwie już jest. Zamienić"),
                                           refused.arg(unreadable)}));
    EXPECT_EQ(project.Screen(1), cut);
    EXPECT_EQ(project.Screen(2), headless);
    EXPECT_TRUE(s.IsModified());
    // After the refusals the edit is still there and the screen is still number 1, so the user can
    // try again.
    EXPECT_EQ(s.GetFileNumber(), 1);

    prompt.Clear();
    // Clears the place for the copy; the next save makes the copy first and then writes the
    // screen, with no message.
    ASSERT_TRUE(QDir(path + ".uszk").removeRecursively());
    EXPECT_EQ(s.SaveScreen(), 1);
    EXPECT_TRUE(prompt.Texts().isEmpty());
    // The copy holds the damaged bytes and not the new content, which proves that it was made
    // before the file was replaced.
    EXPECT_EQ(ReadAll(path + ".uszk"), cut);
    EXPECT_EQ(SectionTags(s), (std::vector<int>{101, 7}));
    EXPECT_NE(project.Screen(1), cut);
    EXPECT_TRUE(dialogs.AllUsed());
}

TEST_F(TpObrazySection, AfterAResetNothingIsWrittenIntoTheLastProject)
{
    MakeScreens(1);
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(0, 0), 1);
    s.SetBackground(0x0000FF);
    s.SetPageSize(100, 200);
    // Drops the index, the elements and the project path, while the title, the background and the
    // page size remain as they were.
    s.Reset();
    EXPECT_EQ(s.GetScreenCount(), 0);
    EXPECT_EQ(s.Elements().Count(), 0);
    EXPECT_FALSE(s.IsModified());
    EXPECT_EQ(s.GetFileNumber(), 0);
    EXPECT_EQ(s.GetTitle(), QStringLiteral("ekran0"));
    EXPECT_EQ(s.GetBackground(), 0x0000FFu);
    EXPECT_EQ(s.GetPageWidth(), 100);
    EXPECT_TRUE(s.GetProjectPath().isEmpty());
    Edit(5);
    ScriptedPrompt prompt;
    // With no project path there is no place to write, so the save fails with a message. A path
    // left over would have let element 5 into the last project's screen 0, which still has that
    // number.
    EXPECT_EQ(s.SaveScreen(), 0);
    EXPECT_EQ(prompt.Texts(), QStringList{kSectionWriteError});
    EXPECT_EQ(project.Screen(0), ScreenBytesOf(QStringLiteral("ekran0"), 0, {100}));
    EXPECT_TRUE(s.IsModified());
}

// ---- new, open, rename ----

TEST_F(TpObrazySection, NewScreen)
{
    MakeScreens(2);
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(1, 0), 1);
    // Changing the background counts as an edit, and that is why the next call has something to
    // ask about.
    s.SetBackground(0x00ABCDEF);
    // The question comes first: Cancel ends it there.
    {
        ScriptedPrompt prompt;
        prompt.Queue(Prompt::AnswerCancel);
        // No name is queued because the call must end at the question, before the name prompt.
        EXPECT_EQ(s.NewScreen(), 0);
        EXPECT_EQ(prompt.Texts(), QStringList{kSectionAskSave});
    }
    // Clears the unsaved state, so that the two attempts below meet only the name prompt.
    s.SaveScreen();
    dialogs.names.push_back({QStringLiteral("Nowa Plansza"), QStringLiteral("plansza3"), QString(), false});
    EXPECT_EQ(s.NewScreen(), 0);
    dialogs.names.push_back({QStringLiteral("Nowa Plansza"), QStringLiteral("plansza3"), QStringLiteral("ekran0")});
    {
        ScriptedPrompt prompt;
        EXPECT_EQ(s.NewScreen(), 0);
        EXPECT_EQ(prompt.Texts(), QStringList{kSectionTitleTaken});
    }
    // After a cancelled prompt and after a taken title the old screen is untouched; the elements
    // are dropped once a free title is known.
    EXPECT_EQ(s.GetFileNumber(), 1);
    EXPECT_EQ(SectionTags(s), std::vector<int>{101});
    Edit(1);
    s.SaveScreen();
    Edit(2);
    // Takes an id on purpose, so that the 2002 expected at the end shows that numbering was
    // restarted.
    s.NewElementId();
    int deselected = 0;
    s.SetViewHooks({[&] { ++deselected; }, {}, {}, {}});
    dialogs.names.push_back({QStringLiteral("Nowa Plansza"), QStringLiteral("plansza3"), QStringLiteral("trzecia")});
    ScriptedPrompt prompt;
    prompt.Queue(Prompt::AnswerNo);
    ASSERT_EQ(s.NewScreen(), 1);
    // The view is told once to drop its selection, as the selected elements are about to be freed.
    EXPECT_EQ(deselected, 1);
    EXPECT_EQ(s.GetTitle(), QStringLiteral("trzecia"));
    EXPECT_EQ(s.Elements().Count(), 0);
    EXPECT_EQ(s.GetFileNumber(), 2);
    EXPECT_FALSE(s.IsModified());
    EXPECT_EQ(s.GetUndoCount(), 0);
    // The background goes on from the previous screen, unlike the elements, the history and the
    // ids.
    EXPECT_EQ(s.GetBackground(), 0x00ABCDEFu);
    EXPECT_EQ(s.NewElementId(), 2002);
    EXPECT_TRUE(dialogs.AllUsed());
}

TEST_F(TpObrazySection, OpenScreenDialog)
{
    MakeScreens(3);
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(1, 0), 1);
    // One pick for each call: cancelled, the screen that is current already, and another screen.
    // The first two end with 0 and raise no question.
    dialogs.picks = {-1, 1, 2};
    EXPECT_EQ(s.OpenScreenDialog(), 0);   // cancelled
    EXPECT_EQ(s.OpenScreenDialog(), 0);   // the current one
    Edit(9);
    ScriptedPrompt prompt;
    prompt.Queue(Prompt::AnswerNo);
    EXPECT_EQ(s.OpenScreenDialog(), 1);
    // The picker opens with the current screen chosen, which was 1 for the three calls.
    EXPECT_EQ(dialogs.preselected, (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(prompt.Texts(), QStringList{kSectionAskSave});   // asked once
    EXPECT_EQ(s.GetFileNumber(), 2);
    EXPECT_EQ(SectionTags(s), std::vector<int>{102});
    EXPECT_FALSE(s.IsModified());
}

TEST_F(TpObrazySection, RenameRefusesAnotherScreensTitle)
{
    MakeScreens(2);
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(0, 0), 1);
    {
        ScriptedPrompt prompt;
        // The title is looked up before anything changes, so neither the title nor the modified
        // flag moves.
        EXPECT_EQ(s.Rename(QStringLiteral("ekran1")), 0);
        EXPECT_EQ(prompt.Texts(), QStringList{kSectionTitleTaken});
    }
    EXPECT_EQ(s.GetTitle(), QStringLiteral("ekran0"));
    EXPECT_FALSE(s.IsModified());
    dialogs.names.push_back({QStringLiteral("Nowa nazwa planszy"), QStringLiteral("ekran0"), QStringLiteral("Hala")});
    EXPECT_EQ(s.RenameDialog(), 1);
    // The index shows the new title at once, ahead of the save, and the screen counts as modified
    // because its file still has the old one.
    EXPECT_EQ(s.GetScreenName(0), QStringLiteral("Hala"));
    EXPECT_TRUE(s.IsModified());
    // Its own title again is no conflict.
    EXPECT_EQ(s.Rename(QStringLiteral("Hala")), 1);
    // A new screen has no entry: only its title changes, and it stays unmodified.
    dialogs.names.push_back({QStringLiteral("Nowa Plansza"), QStringLiteral("plansza3"), QStringLiteral("x")});
    // Saves the rename first, so that NewScreen has no question to ask.
    s.SaveScreen();
    ASSERT_EQ(s.NewScreen(), 1);
    EXPECT_EQ(s.Rename(QStringLiteral("y")), 1);
    EXPECT_EQ(s.GetTitle(), QStringLiteral("y"));
    EXPECT_FALSE(s.IsModified());
    // The index gets a new screen's title with its first save, so until then the title is not
    // found there.
    EXPECT_FALSE(s.HasTitle(QStringLiteral("y")));
}

// ---- export and import ----

TEST_F(TpObrazySection, ExportAndImportCarryTheScreen)
{
    MakeScreens(5);
    project.Put(1, ScreenBytes::Head(4, QStringLiteral("ekran1"), 0x0A)
                       .Count(3)
                       .Element(ELEM_EDIT, 1, CRect(1, 1, 2, 2))
                       .Element(ELEM_LINIA, 2, CRect(3, 3, 4, 4))
                       .Element(ELEM_LIBOBJ, 3, CRect(5, 5, 6, 6))
                       .Bytes());
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(1, 0), 1);
    const QString exported = project.dir.filePath(QStringLiteral("eksport3.o2b"));
    dialogs.files.push_back(exported);
    ASSERT_EQ(s.ExportScreen(), 1);
    ASSERT_EQ(dialogs.requests.size(), 1u);
    EXPECT_EQ(dialogs.requests[0].caption, QStringLiteral("Zapisz planszę"));
    EXPECT_EQ(dialogs.requests[0].folder, project.dir.filePath(QStringLiteral("OBRAZY")));
    // The proposed name carries the count of screens, 5. The test answers with another file, so
    // the proposal and the result can be told apart.
    EXPECT_EQ(dialogs.requests[0].name, QStringLiteral("eksport5.o2b"));
    EXPECT_EQ(dialogs.requests[0].suffix, QStringLiteral("o2b"));
    EXPECT_EQ(dialogs.requests[0].filter, QStringLiteral("plansza (*.o2b)"));
    // An export has the same bytes as the screen's own file, and it changes neither the number nor
    // the modified flag.
    EXPECT_EQ(ReadAll(exported), project.Screen(1));
    EXPECT_EQ(s.GetFileNumber(), 1);
    EXPECT_FALSE(s.IsModified());

    // Empties the screen and takes an id, so that the tags and ids checked after the import can
    // come only from the imported file.
    s.Elements().Clear();
    s.NewElementId();
    dialogs.files.push_back(exported);
    ASSERT_EQ(s.ImportScreen(), 1);
    EXPECT_EQ(dialogs.requests[1].caption, QStringLiteral("Otwórz planszę"));
    EXPECT_EQ(dialogs.requests[1].name, QStringLiteral("*.o2b"));
    // The title is the file's base name with the count added: "eksport3" and 5 give "eksport35".
    // The title stored inside the file is not used.
    EXPECT_EQ(s.GetTitle(), QStringLiteral("eksport35"));
    EXPECT_EQ(SectionTags(s), (std::vector<int>{1, 2, 3}));
    // The line element carries no id and shows 0; it uses up no number, so the third element gets
    // 2003.
    EXPECT_EQ(SectionIds(s.Elements()), (std::vector<int>{2002, 0, 2003}));
    EXPECT_TRUE(s.IsModified());
    EXPECT_TRUE(s.IsNewScreen());
    EXPECT_EQ(s.GetScreenCount(), 5);   // the entry comes with the save
    ASSERT_EQ(s.SaveScreen(), 1);
    EXPECT_EQ(s.GetScreenName(5), QStringLiteral("eksport35"));
    // Compares what follows the titles, which differ in length. The first line takes 26 bytes,
    // then "eksport35" with its line end takes 10 and "ekran1" takes 7.
    EXPECT_EQ(project.Screen(5).mid(26 + 10), project.Screen(1).mid(26 + 7));
    EXPECT_TRUE(dialogs.AllUsed());
}

TEST_F(TpObrazySection, AnImportedTitleThatIsTakenIsAskedForUntilFree)
{
    MakeScreens(2);
    project.PutEmpty(2, QStringLiteral("wzór2"));
    project.PutEmpty(3, QStringLiteral("drugi"));
    const QString file = project.dir.filePath(QStringLiteral("wzór.o2b"));
    QFile::copy(project.ScreenPath(1), file);
    TpObrazy& s = Load();
    ASSERT_EQ(s.GetScreenCount(), 4);
    // "wzór" + 4 is free; make it taken.
    QFile::remove(project.ScreenPath(3));
    // With four screens the file "wzór" gets the title "wzór4", so one of them is given that title
    // to force the prompt.
    project.PutEmpty(3, QStringLiteral("wzór4"));
    s.LoadScreenList(project.ProjectPath());
    dialogs.files.push_back(file);
    dialogs.names.push_back({QStringLiteral("Zmień tytuł planszy"), QStringLiteral("wzór4"), QStringLiteral("wzór2")});
    // This answer is a cancelled one, and its text is still taken as the title. An import has to
    // end with a free title, so cancelling does not stop it.
    dialogs.names.push_back({QStringLiteral("Zmień tytuł planszy"), QStringLiteral("wzór2"), QStringLiteral("wolny"), false});
    ScriptedPrompt prompt;
    ASSERT_EQ(s.ImportScreen(), 1);
    // One message for the derived title "wzór4" and one for the typed "wzór2"; "wolny" is free and
    // ends the loop.
    EXPECT_EQ(prompt.Texts(), QStringList(2, kSectionTitleTaken));
    EXPECT_EQ(s.GetTitle(), QStringLiteral("wolny"));
    EXPECT_TRUE(dialogs.AllUsed());
}

TEST_F(TpObrazySection, AFailedImportKeepsWhatWasRead)
{
    MakeScreens(1);
    const QString file = project.dir.filePath(QStringLiteral("zly.o2b"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(ScreenBytes::Head(4, QStringLiteral("zły"), 0)
                      .Count(3)
                      .Element(ELEM_LINIA, 1, CRect())
                      .Element(ELEM_LINIA, 2, CRect())
                      .Bytes()
                      .chopped(1));
    }
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(0, 0), 1);
    // Three answers in order: no file chosen, a file that doesn't exist, and the damaged one. The
    // first two must leave the current screen as it is.
    dialogs.files = {QString(), project.dir.filePath(QStringLiteral("brak.o2b")), file};
    EXPECT_EQ(s.ImportScreen(), 0);   // cancelled
    EXPECT_EQ(s.ImportScreen(), 0);   // not there
    EXPECT_EQ(SectionTags(s), std::vector<int>{100});
    ScriptedPrompt prompt;
    // The count says 3, but there are two records and the second lacks a byte, so one element is
    // read. The result is 0, yet that element stays as a new, modified screen.
    EXPECT_EQ(s.ImportScreen(), 0);
    EXPECT_EQ(prompt.Texts(), QStringList{"Błąd odczytu pliku: " + file + "\nLiczba wczytanych elementów: 1 z 3."});
    // The import does not put its source at risk: the screen is new and will be saved under its
    // own number, so no copy is needed.
    EXPECT_FALSE(QFileInfo::exists(file + ".uszk"));
    EXPECT_EQ(SectionTags(s), std::vector<int>{1});
    EXPECT_TRUE(s.IsModified());
    EXPECT_TRUE(s.IsNewScreen());
}

// ---- ids and history ----

TEST_F(TpObrazySection, ElementIdsGoToElementsThatEnterTheScreen)
{
    TpObrazy& s = Load();
    // Takes 2002 to 2997. One more call gives 2998, the last id, and after that the answer stays
    // -1 instead of wrapping round to numbers in use.
    for (int i = 0; i < 996; ++i)
        ASSERT_EQ(s.NewElementId(), 2002 + i);
    EXPECT_EQ(s.NewElementId(), 2998);
    EXPECT_EQ(s.NewElementId(), -1);
    EXPECT_EQ(s.NewElementId(), -1);
    dialogs.names.push_back({QStringLiteral("Nowa Plansza"), QStringLiteral("plansza1"), QStringLiteral("a")});
    // Starting a new screen restarts the numbering; the elements added below would otherwise get
    // no id.
    ASSERT_EQ(s.NewScreen(), 1);

    // Added: an id-bearing element without an id takes one; one with an id keeps it.
    s.AddElement(std::make_unique<SectionElement>(1, CRect(), ELEM_EDIT));
    // An id set beforehand is respected, and it does not move the counter: the next element
    // without one gets 2003, not 2501.
    auto kept = std::make_unique<SectionElement>(2, CRect(), ELEM_LIBOBJ);
    kept->SetId(2500);
    s.AddElement(std::move(kept));
    s.AddElement(std::make_unique<SectionElement>(3, CRect(), ELEM_LINIA));
    // The overload for a raw pointer takes over the element and numbers it in the same way. If it
    // were not owned, the live count in TearDown would show it.
    s.AddElement(static_cast<Tav_Element*>(new SectionElement(4, CRect(), ELEM_EDIT)));
    EXPECT_EQ(SectionIds(s.Elements()), (std::vector<int>{2002, 2500, 0, 2003}));

    // Snapshots carry no ids; a restored screen is numbered again from 2002, so undoing and
    // redoing for ever never runs out.
    s.PushUndo();
    // Each round restores the screen twice and numbers three elements each time, which makes 3600
    // ids for 600 rounds. With 997 available, the numbering would run out if it were not
    // restarted.
    for (int round = 0; round < 600; ++round) {
        s.PushUndo();
        ASSERT_EQ(s.Undo(), 1);
        ASSERT_EQ(s.Redo(), 1);
    }
    // The element that had 2500 comes back as 2003, so an id must not be remembered across an
    // undo.
    EXPECT_EQ(SectionIds(s.Elements()), (std::vector<int>{2002, 2003, 0, 2004}));
    EXPECT_EQ(s.NewElementId(), 2005);
}

TEST_F(TpObrazySection, UndoKeepsFiveAndRedoIsLeftByNewChanges)
{
    MakeScreens(1);
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(0, 0), 1);
    for (int tag = 1; tag <= 6; ++tag)
        Edit(tag);
    // Six snapshots were taken and five are kept. The oldest, from before tag 1, is dropped.
    EXPECT_EQ(s.GetUndoCount(), 5);
    EXPECT_EQ(s.GetRedoCount(), 0);
    for (int i = 0; i < 5; ++i)
        ASSERT_EQ(s.Undo(), 1);
    EXPECT_EQ(s.Undo(), 0);
    // Five undos therefore stop at 100 and 1; the state with 100 alone can't be reached any more.
    EXPECT_EQ(SectionTags(s), (std::vector<int>{100, 1}));
    EXPECT_EQ(s.GetRedoCount(), 5);
    Edit(7);
    // A new change does not empty the redo list, unlike in many editors.
    EXPECT_EQ(s.GetRedoCount(), 5);
    EXPECT_EQ(s.GetUndoCount(), 1);
    ASSERT_EQ(s.Redo(), 1);
    // Redo puts back a whole stored state. The first one is 100, 1, 2, so the element 7 added in
    // between is not in it.
    EXPECT_EQ(SectionTags(s), (std::vector<int>{100, 1, 2}));
    // Neither changes the modified flag.
    EXPECT_TRUE(s.IsModified());
    EXPECT_EQ(s.SaveScreen(), 1);
    // A save empties both lists, so it is not possible to undo past it.
    EXPECT_EQ(s.GetUndoCount(), 0);
    EXPECT_EQ(s.GetRedoCount(), 0);
    EXPECT_EQ(s.Redo(), 0);
    EXPECT_FALSE(s.IsModified());

    // An editor change through ScreenEdit goes on the same list.
    {
        // The guard takes its snapshot of the screen when it is made, so it must exist before the
        // element is added; Commit files it as one undo step and marks the screen modified.
        ScreenEdit edit(s.Current());
        s.AddElement(std::make_unique<SectionElement>(8, CRect()));
        edit.Commit();
    }
    EXPECT_EQ(s.GetUndoCount(), 1);
    EXPECT_TRUE(s.IsModified());
    s.SetModified();
    ScriptedPrompt prompt;
    prompt.Queue(Prompt::AnswerNo);
    // Opening the current screen again reads it from the file, so it asks first and then starts
    // without history.
    ASSERT_EQ(s.OpenScreen(0, 0), 1);
    EXPECT_EQ(s.GetUndoCount(), 0);
}

TEST_F(TpObrazySection, ReplacingTheElementsDropsTheSelectionsFirst)
{
    MakeScreens(2);
    TpObrazy& s = Load();
    std::vector<int> countsSeen;
    // Records the number of elements at the moment of the call. The old elements must still be
    // there, or a view could touch freed ones while it drops its selection.
    s.SetViewHooks({[&] { countsSeen.push_back(s.Elements().Count()); }, {}, {}, {}});
    ASSERT_EQ(s.OpenScreen(0, 0), 1);   // an empty screen before: nobody to tell
    Edit(1);
    s.Undo();
    s.SaveScreen();
    ASSERT_EQ(s.OpenScreen(1, 0), 1);
    s.Reset();
    // The undo finds 100 and 1, so 2; the open finds the one left after the undo; the reset finds
    // the one of screen 1. Saving replaces no elements and gives no call.
    EXPECT_EQ(countsSeen, (std::vector<int>{2, 1, 1}));
}

// ---- copy on save as ----

TEST_F(TpObrazySection, SaveAsCopiesScreensAndEveryPictureType)
{
    MakeScreens(2);
    const QDir bmp(project.dir.filePath(QStringLiteral("BMP")));
    QDir(project.dir.path()).mkdir(QStringLiteral("BMP"));
    // Mixed letter case and both spellings of the JPEG suffix. The text file added below is no
    // picture and must stay behind.
    const QStringList pictures{QStringLiteral("a.bmp"), QStringLiteral("b.JPG"), QStringLiteral("c.jpeg"),
                               QStringLiteral("d.gif"), QStringLiteral("e.png")};
    for (const QString& name : pictures + QStringList{QStringLiteral("notatka.txt")}) {
        QFile f(bmp.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each file contains its own name, so a copy under the wrong name would be noticed.
        f.write(name.toUtf8());
    }
    TpObrazy& s = Load();
    QTemporaryDir other;
    // The new folder has its screens folder already, in other letters, with an older screen.
    QDir(other.path()).mkdir(QStringLiteral("Obrazy"));
    {
        QFile f(other.filePath(QStringLiteral("Obrazy/o0.obr")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // An older screen with the same number has to be replaced, not kept.
        f.write("stary");
    }
    ScriptedPrompt prompt;
    s.CopyOnSaveAs(other.filePath(QStringLiteral("nowy.v2p")));
    EXPECT_TRUE(prompt.Texts().isEmpty());
    // After a complete copy the section works in the new folder, so the next save goes there.
    EXPECT_EQ(s.GetProjectPath(), other.filePath(QStringLiteral("nowy.v2p")));
    // The screens went into the "Obrazy" that was there; a second folder beside it would show up
    // here.
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("BMP"), QStringLiteral("Obrazy")}));
    EXPECT_EQ(QDir(other.filePath(QStringLiteral("BMP"))).entryList(QDir::Files), QStringList(pictures));
    for (const QString& name : pictures)
        EXPECT_EQ(ReadAll(other.filePath(QStringLiteral("BMP/") + name)), name.toUtf8());
    EXPECT_EQ(ReadAll(other.filePath(QStringLiteral("Obrazy/o0.obr"))), project.Screen(0));
    EXPECT_EQ(ReadAll(other.filePath(QStringLiteral("Obrazy/o1.obr"))), project.Screen(1));
    // Two screens and nothing else, so no temporary file is left from replacing the older one.
    EXPECT_EQ(QDir(other.filePath(QStringLiteral("Obrazy"))).entryList(QDir::Files).size(), 2);
}

TEST_F(TpObrazySection, SaveAsIntoTheSameFolderCopiesNothing)
{
    MakeScreens(1);
    QDir(project.dir.path()).mkdir(QStringLiteral("BMP"));
    {
        QFile f(project.dir.filePath(QStringLiteral("BMP/t.bmp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM");
    }
    QTemporaryDir links;
    const QString link = links.filePath(QStringLiteral("ten"));
    // The link gives the same folder another path, so a plain comparison of path texts would take
    // it for a different one and copy the files onto themselves.
    ASSERT_TRUE(QFile::link(project.dir.path(), link));
    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"exactly the same path", project.ProjectPath()},
        {"another name beside it", project.dir.filePath(QStringLiteral("druga.v2p"))},
        {"the folder through a link", link + QStringLiteral("/trzecia.v2p")},
    };
    TpObrazy& s = Load();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The time is compared as well as the content, because a file copied onto itself could
        // have the same bytes.
        const QDateTime before = QFileInfo(project.ScreenPath(0)).lastModified();
        ScriptedPrompt prompt;
        s.CopyOnSaveAs(c.path);
        EXPECT_TRUE(prompt.Texts().isEmpty());
        // Although nothing is copied, the path changes to the new name. The next case starts from
        // the path set here.
        EXPECT_EQ(s.GetProjectPath(), c.path);
        EXPECT_EQ(project.Screen(0), ScreenBytesOf(QStringLiteral("ekran0"), 0, {100}));
        EXPECT_EQ(ReadAll(project.dir.filePath(QStringLiteral("BMP/t.bmp"))), QByteArray("BM"));
        EXPECT_EQ(QFileInfo(project.ScreenPath(0)).lastModified(), before);
        EXPECT_EQ(QDir(project.dir.filePath(QStringLiteral("OBRAZY"))).entryList(QDir::Files).size(), 1);
    }
}

// A copy that cannot be finished stops at the first file or folder it cannot make and names it;
// nothing is shown and the path stays. What it made and replaced in the new folder is put back by
// the save that keeps it (ReplacedFiles), as the document's save does.
TEST_F(TpObrazySection, SaveAsStopsAtTheFirstFileThatCannotBeCopied)
{
    MakeScreens(3);
    QDir(project.dir.path()).mkdir(QStringLiteral("BMP"));
    {
        QFile f(project.dir.filePath(QStringLiteral("BMP/t.bmp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM");
    }
    TpObrazy& s = Load();
    QTemporaryDir other;
    // Screen 1 can't be written over a folder, while the screens on both sides of it can. This
    // shows what happens before and after the obstacle.
    QDir(other.path()).mkpath(QStringLiteral("OBRAZY/o1.obr"));   // a folder where a file goes
    for (const char* name : {"OBRAZY/o0.obr", "OBRAZY/o2.obr"}) {
        QFile f(other.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stary");
    }
    ScriptedPrompt prompt;
    {
        // Has to exist before the copy starts, so that it can keep the files the copy replaces and
        // knows which ones are new.
        ReplacedFiles kept(other.path());
        ASSERT_TRUE(kept.IsOpen());
        // The result is the path that could not be made; an empty string means success, as in the
        // last block of this test.
        EXPECT_EQ(s.CopyOnSaveAs(other.filePath(QStringLiteral("nowy.v2p"))), other.filePath(QStringLiteral("OBRAZY/o1.obr")));
        // Screen 0 had been replaced before the copy stopped, so there is something for the
        // rollback to undo.
        EXPECT_EQ(ReadAll(other.filePath(QStringLiteral("OBRAZY/o0.obr"))), project.Screen(0));
        EXPECT_TRUE(kept.RollBack());
    }
    EXPECT_TRUE(prompt.Texts().isEmpty());
    EXPECT_EQ(s.GetProjectPath(), project.ProjectPath());
    // The folder for bitmaps, made by the copy, is gone again and the older screens are back.
    // Screen 2 was not reached.
    EXPECT_EQ(QDir(other.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("OBRAZY")});
    EXPECT_EQ(ReadAll(other.filePath(QStringLiteral("OBRAZY/o0.obr"))), QByteArray("stary"));
    EXPECT_EQ(ReadAll(other.filePath(QStringLiteral("OBRAZY/o2.obr"))), QByteArray("stary"));
    EXPECT_TRUE(QFileInfo(other.filePath(QStringLiteral("OBRAZY/o1.obr"))).isDir());

    // No screens folder can be made: the folder is named, the pictures copied before go again.
    QTemporaryDir third;
    // A plain file has the name of the screens folder, so the folder can't be made there.
    QFile blocker(third.filePath(QStringLiteral("OBRAZY")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    {
        // Neither Done nor RollBack is called in this block; leaving the scope without Done is
        // enough to take the pictures away again.
        ReplacedFiles kept(third.path());
        EXPECT_EQ(s.CopyOnSaveAs(third.filePath(QStringLiteral("p.v2p"))), third.filePath(QStringLiteral("OBRAZY")));
    }
    EXPECT_TRUE(prompt.Texts().isEmpty());
    EXPECT_EQ(s.GetProjectPath(), project.ProjectPath());
    EXPECT_EQ(QDir(third.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("OBRAZY")});

    // A copy that went through stays once the save is done.
    QTemporaryDir fourth;
    {
        ReplacedFiles kept(fourth.path());
        EXPECT_TRUE(s.CopyOnSaveAs(fourth.filePath(QStringLiteral("p.v2p"))).isEmpty());
        // Done confirms the copy, so the end of the scope leaves the files in place.
        EXPECT_TRUE(kept.Done());
    }
    EXPECT_EQ(s.GetProjectPath(), fourth.filePath(QStringLiteral("p.v2p")));
    EXPECT_EQ(ReadAll(fourth.filePath(QStringLiteral("BMP/t.bmp"))), QByteArray("BM"));
    EXPECT_EQ(ReadAll(fourth.filePath(QStringLiteral("OBRAZY/o2.obr"))), project.Screen(2));
    EXPECT_EQ(QDir(fourth.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("BMP"), QStringLiteral("OBRAZY")}));
}

// ---- print pages ----

TEST_F(TpObrazySection, PrintPagesAreComposedFromScreens)
{
    MakeScreens(3);
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(2, 0), 1);
    s.ClearPrintPages();
    // The first combination is a page of its own, moved.
    EXPECT_EQ(s.AddScreenToPage(0, 5, 7), 1);
    ASSERT_EQ(s.GetPageCount(), 1);
    auto firstRect = [&](int page) {
        // Pages are numbered from 1, unlike screens, which start at 0.
        return static_cast<CountingElement*>(s.GetPrintPage(page)->Elements().Head())->GetRect();
    };
    EXPECT_EQ(firstRect(1), CRect(105, 108, 115, 118));
    // A second argument of 1 makes the screen a new print page instead of the current screen.
    EXPECT_EQ(s.OpenScreen(1, 1), 1);
    EXPECT_EQ(s.GetPageCount(), 2);
    // A later one joins the last page.
    EXPECT_EQ(s.AddScreenToPage(2, -2, 100), 1);
    ASSERT_EQ(s.GetPageCount(), 2);
    std::vector<CRect> rects;
    for (Tav_Element* item : s.GetPrintPage(2)->Elements())
        rects.push_back(static_cast<CountingElement*>(item)->GetRect());
    // The first rectangle is screen 1 where it was, the second is screen 2 moved by (-2, 100),
    // from (102, 103) to (100, 203). The shift applies to the added elements and not to those
    // already on the page.
    EXPECT_EQ(rects, (std::vector<CRect>{CRect(101, 102, 111, 112), CRect(100, 203, 110, 213)}));
    // A screen without a file changes nothing.
    EXPECT_EQ(s.AddScreenToPage(9, 1, 1), 0);
    EXPECT_EQ(s.OpenScreen(9, 1), 0);
    EXPECT_EQ(s.GetPageCount(), 2);
    // The current screen is left alone.
    EXPECT_EQ(s.GetTitle(), QStringLiteral("ekran2"));
    EXPECT_EQ(SectionTags(s), std::vector<int>{102});
    // A damaged screen adds no page.
    project.Put(1, ScreenBytesOf(QStringLiteral("ekran1"), 0, {101}).chopped(1));
    {
        ScriptedPrompt prompt;
        // For a print page the damage gives a short message and no page, whereas a damaged screen
        // that is made current keeps what was read.
        EXPECT_EQ(s.OpenScreen(1, 1), 0);
        EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("błąd odczytu obrazu !!!")});
    }
    EXPECT_EQ(s.GetPageCount(), 2);
    s.ClearPrintPages();
    EXPECT_EQ(s.GetPageCount(), 0);
}

TEST_F(TpObrazySection, APrintPageIsScaledToTheDeviceKeepingItsAspect)
{
    MakeScreens(2);
    TpObrazy& s = Load();
    // The -1 values show whether the hook ran: they stay if drawing was refused before the scale
    // was set.
    struct Scale {
        double scale = 0;
        int x = -1;
        int y = -1;
    } seen;
    bool preview = false;
    int printed = 0;
    s.SetViewHooks({{}, {}, [&](double scale, int x, int y) { seen = {scale, x, y}; },
                    [&](bool p) {
                        preview = p;
                        ++printed;
                    }});
    // No pages: nothing to print.
    EXPECT_FALSE(s.PrepareDCPage(1));
    s.ClearPrintPages();
    ASSERT_EQ(s.OpenScreen(0, 1), 1);
    ASSERT_EQ(s.OpenScreen(1, 1), 1);
    EXPECT_EQ(s.BeginPrinting(), 2);
    // Both calls reach the same hook, and the flag tells preview from printing.
    s.PreviewPages();
    EXPECT_TRUE(preview);
    s.PrintPages();
    EXPECT_FALSE(preview);
    EXPECT_EQ(printed, 2);

    const auto image = [](int width, int height, int dpi) {
        QImage i(width, height, QImage::Format_RGB32);
        // Qt keeps the resolution in dots per metre: 100 dpi is 100 / 0.0254, rounded to 3937. The
        // margins follow from it, so it has to be set for the expected 50 and 100 to come out.
        i.setDotsPerMeterX(qRound(dpi / 0.0254));
        i.setDotsPerMeterY(qRound(dpi / 0.0254));
        return i;
    };
    // The smaller of the two ratios is used, so the page fits both ways without distortion.
    // Landscape: (1100 - 100) / 365 is about 2.74 and (850 - 100) / 512 about 1.46, so the height
    // decides. Wide page: (850 - 100) / 750 is 1 and (1100 - 100) / 100 is 10, so the width
    // decides.
    const struct {
        const char* what;
        QImage device;
        int width, height;
        double scale;
        int marginX, marginY;
    } cases[] = {
        // (850 - 100) / 365 against (1100 - 100) / 512: the height decides.
        {"letter at 100 dpi", image(850, 1100, 100), 365, 512, 1000.0 / 512, 50, 100},
        {"landscape", image(1100, 850, 100), 365, 512, 750.0 / 512, 50, 100},
        {"wide page", image(850, 1100, 100), 750, 100, 1.0, 50, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QImage device = c.device;
        ASSERT_EQ(s.SetPageSize(c.width, c.height), 1);
        // Chooses the page that DrawPrintPage then draws, so it must come first.
        ASSERT_TRUE(s.PrepareDCPage(2));
        QStringList log;
        Dc dc(&device, true);
        dc.SetLog(&log);
        // Reset for each case, or the values of the previous one could pass for new ones.
        seen = {};
        ASSERT_TRUE(s.DrawPrintPage(&dc));
        EXPECT_DOUBLE_EQ(seen.scale, c.scale);
        EXPECT_EQ(seen.x, c.marginX);
        EXPECT_EQ(seen.y, c.marginY);
        EXPECT_EQ(seen.y, 2 * seen.x);
        // Page 2 is screen 1: its element drew, no background.
        EXPECT_EQ(log, QStringList{QStringLiteral("FillSolidRect(101,102,111,112,0xFF0000)")});
    }

    // A page of no size, or a device no larger than its margins, is refused.
    EXPECT_EQ(s.SetPageSize(0, 10), 0);
    EXPECT_EQ(s.SetPageSize(10, -1), 0);
    // The refused sizes changed nothing: 750 is the width set by the last case.
    EXPECT_EQ(s.GetPageWidth(), 750);
    // At 100 dpi the margins take 100 pixels of the width, so a device 100 wide has 0 left.
    // Drawing is refused before the scale hook is called.
    QImage tiny = image(100, 1000, 100);
    Dc tinyDc(&tiny, true);
    seen = {};
    EXPECT_FALSE(s.DrawPrintPage(&tinyDc));
    EXPECT_EQ(seen.x, -1);
    EXPECT_FALSE(s.PrepareDCPage(3));
    EXPECT_FALSE(s.DrawPrintPage(&tinyDc));
    // Ends the job and drops its pages, so they have to be composed again for another print.
    s.EndPrinting();
    EXPECT_EQ(s.GetPageCount(), 0);
    EXPECT_FALSE(s.PrepareDCPage(1));
}

TEST_F(TpObrazySection, ThePrintSourceRunsThePages)
{
    MakeScreens(2);
    TpObrazy& s = Load();
    s.ClearPrintPages();
    s.OpenScreen(0, 1);
    s.OpenScreen(1, 1);
    PrintSource& source = s.GetPrintSource();
    QImage device(850, 1100, QImage::Format_RGB32);
    PrintInfo info;
    EXPECT_EQ(source.GetPageCount(), 2);
    source.BeginPrinting(device, info);
    EXPECT_EQ(info.maxPage, 2);
    std::vector<int> drawn;
    // Runs the pages as a print loop does: prepare, look at the flag, draw. The end is signalled
    // by preparing page 3, which clears continuePrinting, so curPage ends one past the last page.
    for (info.curPage = 1;; ++info.curPage) {
        source.PreparePrintPage(device, info);
        if (!info.continuePrinting)
            break;
        QStringList log;
        Dc dc(&device, true);
        dc.SetLog(&log);
        source.PrintPage(dc);
        // One drawing call for each page, from the one element its screen has.
        drawn.push_back(int(log.size()));
    }
    EXPECT_EQ(drawn, (std::vector<int>{1, 1}));
    EXPECT_EQ(info.curPage, 3);
    // Ending through the source drops the pages too, just as EndPrinting on the section does.
    source.EndPrinting();
    EXPECT_EQ(s.GetPageCount(), 0);
}

// ---- reference search ----

TEST_F(TpObrazySection, TheSearchReadsOtherScreensFromTheirFilesAndTheCurrentOneFromMemory)
{
    MakeScreens(3);
    // Two elements with tag 7 and one with tag 8 in between, so the search has to pick by address
    // and can't return the whole screen.
    project.Put(1, ScreenBytes::Head(4, QStringLiteral("ekran1"), 0)
                       .Count(3)
                       .Element(ELEM_LINIA, 7, CRect(10, 20, 30, 40))
                       .Element(ELEM_EDIT, 8, CRect())
                       .Element(ELEM_LIBOBJ, 7, CRect(50, 60, 70, 80))
                       .Bytes());
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(0, 0), 1);
    // This element exists only in memory. A search that read the file of screen 0 would miss it.
    Edit(7);   // unsaved
    PointFinders finders;
    // Makes the section's search part of the common one; FindAll and the jump to a hit go through
    // this object.
    s.RegisterFinder(finders);
    ElementList hits;
    finders.FindAll(7, hits);
    std::vector<std::tuple<int, int, int, int>> found;   // screen, type, x, y
    for (Tav_Element* item : hits) {
        auto* hit = static_cast<TagFind*>(item);
        EXPECT_EQ(hit->GetKind(), TagFind::Screen);
        EXPECT_EQ(hit->GetAddress(), 7);
        found.emplace_back(hit->GetScreen(), hit->GetElementType(), hit->GetPlace(), hit->GetSecond());
    }
    // Hits come in the order of screens and, within one, of elements. The position is the top left
    // corner, so the unsaved element is at (0, 0).
    EXPECT_EQ(found, (std::vector<std::tuple<int, int, int, int>>{
                         {0, ELEM_LINIA, 0, 0}, {1, ELEM_LINIA, 10, 20}, {1, ELEM_LIBOBJ, 50, 60}}));
    // The search leaves the current screen, its title and the print ids alone.
    EXPECT_EQ(s.GetFileNumber(), 0);
    EXPECT_EQ(SectionTags(s), (std::vector<int>{100, 7}));
    EXPECT_TRUE(s.IsModified());
    EXPECT_EQ(s.GetPageCount(), 0);

    PointSearch search;
    // The same search as lines of text, where the screen appears by its title and the element by
    // the name of its type.
    const std::vector<PointSearch::Line> lines = search.Run(7, finders);
    QStringList texts;
    for (const auto& line : lines)
        texts << line.text;
    EXPECT_EQ(texts, (QStringList{QStringLiteral("plansza: ekran0, linia( 0, 0)"),
                                  QStringLiteral("plansza: ekran1, linia( 10, 20)"),
                                  QStringLiteral("plansza: ekran1, obiekt biblioteczny( 50, 60)")}));

    // A new current screen is searched too, under its own title.
    dialogs.names.push_back({QStringLiteral("Nowa Plansza"), QStringLiteral("plansza4"), QStringLiteral("nowa")});
    ScriptedPrompt prompt;
    // "Nie" drops the unsaved element 7 of screen 0, so that screen gives no hit in the second
    // search.
    prompt.Queue(Prompt::AnswerNo);
    ASSERT_EQ(s.NewScreen(), 1);
    Edit(7);
    const std::vector<PointSearch::Line> again = search.Run(7, finders);
    // Two hits from the file of screen 1 and one from the new screen. That one has no entry in the
    // index and comes last, with the title taken from the current screen.
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[2].text, QStringLiteral("plansza: nowa, linia( 0, 0)"));
}

TEST_F(TpObrazySection, TheSearchShowsOneMessageForDamagedScreens)
{
    MakeScreens(4);
    // A count of 2 with one whole record: the element can be read and then the file ends. In
    // screen 2 the single record is a byte short, so it gives no hit.
    project.Put(1, ScreenBytes::Head(4, QStringLiteral("ekran1"), 0).Count(2).Element(ELEM_LINIA, 7, CRect()).Bytes());
    project.Put(2, ScreenBytesOf(QStringLiteral("ekran2"), 0, {7}).chopped(1));
    TpObrazy& s = Load();
    ElementList hits;
    ScriptedPrompt prompt;
    s.FindInAllScreens(hits, 7);
    // Two screens are damaged, but the message comes once for the whole search.
    EXPECT_EQ(prompt.Texts(), QStringList{QStringLiteral("błąd odczytu obrazu !!!")});
    EXPECT_EQ(hits.Count(), 1);   // what was read before the damage
}

TEST_F(TpObrazySection, GoingToAHitAsksOpensAndSelects)
{
    MakeScreens(3);
    TpObrazy& s = Load();
    ASSERT_EQ(s.OpenScreen(0, 0), 1);
    std::vector<std::string> calls;
    // The hooks write down the order of calls, because the old selection must be dropped before
    // another element is selected.
    s.SetViewHooks({[&] { calls.push_back("deselect"); },
                    [&](const TagFind& hit) {
                        calls.push_back("select " + std::to_string(hit.GetScreen()) + " at " +
                                        std::to_string(hit.GetPlace()));
                    },
                    {}, {}});
    PointFinders finders;
    s.RegisterFinder(finders);
    TagFind hit;
    // Points at the element of screen 2, whose corner is (102, 103).
    hit.Set(TagFind::Screen, 102, 0, 102, 103, 2);
    hit.SetElement(ELEM_LINIA, 0);

    Edit(5);
    {
        ScriptedPrompt prompt;
        prompt.Queue(Prompt::AnswerCancel);
        hit.GoTo(finders);
        EXPECT_EQ(prompt.Texts(), QStringList{kSectionAskSave});
    }
    EXPECT_EQ(s.GetFileNumber(), 0);
    // The selection is dropped before the question, so it is gone even if the user cancels;
    // nothing is selected and screen 0 stays.
    EXPECT_EQ(calls, (std::vector<std::string>{"deselect"}));

    calls.clear();
    {
        ScriptedPrompt prompt;
        prompt.Queue(Prompt::AnswerNo);
        hit.GoTo(finders);
    }
    EXPECT_EQ(s.GetFileNumber(), 2);
    // The first call is the one seen above, the second comes from replacing the elements on
    // opening. The new element is selected after both.
    EXPECT_EQ(calls, (std::vector<std::string>{"deselect", "deselect", "select 2 at 102"}));

    // On the current screen: no reading, unsaved edits stay.
    Edit(6);
    calls.clear();
    // The hit is on the current screen, so the file is not read again and no question is needed,
    // even with the unsaved element 6.
    hit.GoTo(finders);
    EXPECT_EQ(SectionTags(s), (std::vector<int>{102, 6}));
    EXPECT_EQ(calls, (std::vector<std::string>{"deselect", "select 2 at 102"}));
    // A screen that is gone: nothing selected.
    hit.Set(TagFind::Screen, 1, 0, 0, 0, 9);
    calls.clear();
    hit.GoTo(finders);
    EXPECT_EQ(calls, (std::vector<std::string>{"deselect"}));
    QString text;
    hit.Describe(text, finders);
    EXPECT_EQ(text, QStringLiteral("plansza:  ??? , linia( 0, 0)"));
}

// The symbol's property sheet names screens through the index that the host's current screen is
// filed in.
TEST_F(TpObrazySection, TheHostsCurrentScreenLeadsToItsIndex)
{
    MakeScreens(2);
    TpObrazy& s = Load();
    TestElementHost host;
    host.screen = &s.Current();
    // Setting a namer hands back the previous one. Both functions are shared by the whole program,
    // so they are saved here and put back below, or later tests would run with the ones installed
    // here.
    const TagFunArg::ScreenNamer previousNamer = TagFunArg::SetScreenNamer({});
    const XFunArg::ScreenChooser previousChooser = XFunArg::SetScreenChooser({});
    XObjProperty::InstallScreenChoice();
    // One call does two things: it takes out the namer just installed and restores the previous
    // one.
    const TagFunArg::ScreenNamer namer = TagFunArg::SetScreenNamer(previousNamer);
    XFunArg::SetScreenChooser(previousChooser);
    ASSERT_TRUE(namer);
    EXPECT_EQ(namer(1), QStringLiteral("ekran1"));
    // A screen filed in no index names nothing.
    TestScreen other;
    // The namer looks at the host's current screen when it is called, not when it was installed,
    // so changing the screen changes its answer.
    host.screen = &other;
    EXPECT_EQ(namer(1), QString());
}

// A screen file that cannot be read hides none after it: it keeps its number (titled with its file
// name), the others are listed, the opening names the bad ones once, and a new screen takes the
// number past the last file, never a bad one's.
TEST_F(TpObrazySection, UnreadableScreenFilesKeepTheirPlaces)
{
    project.Put(0, QByteArray());
    project.PutEmpty(1, QStringLiteral("pierwsza"));
    project.Put(2, ScreenBytes::Head(4, QStringLiteral("ucięta"), 0).Bytes().chopped(2));
    project.PutEmpty(3, QStringLiteral("trzecia"));
    TpObrazy& s = Load();
    // The count includes the two bad files. Leaving them out would shift the numbers, and screen 3
    // could no longer be matched to o3.obr.
    ASSERT_EQ(s.GetScreenCount(), 4);
    EXPECT_EQ(s.GetScreenName(0), QStringLiteral("o0.obr"));
    EXPECT_EQ(s.GetScreenName(1), QStringLiteral("pierwsza"));
    EXPECT_EQ(s.GetScreenName(2), QStringLiteral("o2.obr"));
    EXPECT_EQ(s.GetScreenName(3), QStringLiteral("trzecia"));
    // One notice names both files by their full paths, in the order of their numbers, and says
    // that they were left unchanged.
    EXPECT_EQ(s.TakeLoadNotice(), QStringLiteral("Nie mogę odczytać plansz (pliki pozostały bez zmian):\n%1\n%2")
                                      .arg(project.ScreenPath(0), project.ScreenPath(2)));
    EXPECT_EQ(s.TakeLoadNotice(), QString());

    const QByteArray cut = project.Screen(2);
    dialogs.names.push_back({QStringLiteral("Nowa Plansza"), QStringLiteral("plansza5"), QStringLiteral("nowa")});
    ASSERT_EQ(s.NewScreen(), 1);
    // The new screen gets number 4, the count. A number taken from a bad file's place would have
    // overwritten a file that might still be recovered by hand.
    EXPECT_EQ(s.SaveWithProject(), 1);
    EXPECT_EQ(s.GetScreenName(4), QStringLiteral("nowa"));
    // The first line is the fixed header and the title stands on the second.
    EXPECT_TRUE(project.Screen(4).startsWith("Vitrel2 plansza. QOR 2007\nnowa\n"));
    EXPECT_EQ(project.Screen(0), QByteArray());
    EXPECT_EQ(project.Screen(2), cut);
}
