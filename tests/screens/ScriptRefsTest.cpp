#include "ScreenSectionFixture.h"
#include "platform/Paths.h"
#include "screens/ScreenFile.h"
#include "screens/ScriptRefs.h"
#include "screens/TagAkcja.h"
#include "screens/TagTmpObr.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Edit.h"
#include "screens/Tav_LibObj.h"
#include "screens/Tav_Linia.h"
#include <QBuffer>

namespace {

// An action list of one action per entry: a script action for each script position, except the
// value kAreaSetsPoint5, which sets point 5 (a point field that names no script).
constexpr int kAreaSetsPoint5 = 1000;

void FillActions(Tav_Akcja& area, std::initializer_list<int> scripts)
{
    ElementList actions;
    for (int script : scripts) {
        if (script == kAreaSetsPoint5)
            actions.AddTail(new TagAkcja(5, AKCJA_USTAW, 1, QString()));
        else
            actions.AddTail(new TagAkcja(script, AKCJA_SKRYPT, 0, QString()));
    }
    area.SetActions(&actions);
}

std::unique_ptr<Tav_Akcja> AreaCalling(std::initializer_list<int> scripts)
{
    auto area = std::make_unique<Tav_Akcja>();
    area->SetRect(CRect(10, 10, 50, 30));
    FillActions(*area, scripts);
    return area;
}

// Every script reference of the elements, in walk order.
std::vector<int> ScriptRefsOf(ElementList& elements)
{
    std::vector<int> refs;
    for (Tav_Element* item : elements)
        static_cast<Tav_ObrElem*>(item)->VisitScriptRefs([&](int32_t& script) { refs.push_back(script); });
    return refs;
}

// A screen file of action areas, each calling the scripts given.
QByteArray ScreenCalling(const QString& title, std::initializer_list<std::initializer_list<int>> areas)
{
    ElementList elements;
    for (auto scripts : areas)
        elements.AddTail(AreaCalling(scripts).release());
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    Archive ar(&out, Archive::Store);
    EXPECT_TRUE(ScreenFile::Write(ar, title, 0x123456, &elements));
    return out.data();
}

std::vector<int> ScriptRefsInFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    Archive ar(&file, Archive::Load);
    TagTmpObr page;
    int32_t nextId = 3000;
    EXPECT_EQ(page.ReadScreenFile(ar, nextId), int(ScreenFile::Result::Ok));
    return ScriptRefsOf(page.Elements());
}

using Refs = std::vector<int>;

}   // namespace

// A deletion shifts what follows and empties what named the deleted script; the files' numbering
// and the current one convert both ways, scripts added since sitting beyond the files' scripts.
TEST(ScriptRefs, DeletionsMapReferencesBothWays)
{
    struct Case {
        int32_t ref, deleted, after;
    };
    for (const Case& c : std::vector<Case>{{0, 1, 0}, {1, 1, -1}, {2, 1, 1}, {7, 1, 6}, {-1, 1, -1}, {-5, 0, -5},
                                           {0, 0, -1}, {3, 4, 3}})
        EXPECT_EQ(ScriptRefs::AfterDelete(c.ref, c.deleted), c.after) << c.ref << " after " << c.deleted;

    // Files with scripts 0..5; script 1 deleted, then script 2 of what was left (the files' 3).
    ScriptRenumbering map;
    EXPECT_FALSE(map.IsPending());
    map.Deleted(1);
    map.Deleted(2);
    EXPECT_TRUE(map.IsPending());
    const Refs toCurrent{0, -1, 1, -1, 2, 3};
    for (int file = 0; file < 6; ++file)
        EXPECT_EQ(map.ToCurrent(file), toCurrent[size_t(file)]) << "file " << file;
    const Refs toFiles{0, 2, 4, 5, 6, 7};   // 4 and 5: scripts added since
    for (int current = 0; current < 6; ++current) {
        EXPECT_EQ(map.ToFiles(current), toFiles[size_t(current)]) << "current " << current;
        EXPECT_EQ(map.ToCurrent(map.ToFiles(current)), current);
    }
    EXPECT_EQ(map.ToFiles(-1), -1);
    EXPECT_EQ(map.ToCurrent(-1), -1);
    map.Clear();
    EXPECT_EQ(map.ToCurrent(3), 3);
}

// Action areas, both actions of an edit field and a library symbol's action offer their script
// actions; other actions and elements offer nothing, and their point fields stay.
TEST(ScriptRefs, ElementsOfferTheirScriptActions)
{
    ElementList elements;
    elements.AddTail(AreaCalling({1, kAreaSetsPoint5, 3, -1}).release());
    auto* edit = new Tav_Edit;
    FillActions(edit->GetChangeAction(), {3});
    FillActions(edit->GetFocusLostAction(), {1});
    elements.AddTail(edit);
    auto* symbol = new Tav_LibObj;
    FillActions(symbol->GetOrCreateAction(), {1});
    elements.AddTail(symbol);
    elements.AddTail(new Tav_Linia);
    elements.AddTail(new Tav_Edit);   // no actions at all

    EXPECT_EQ(ScriptRefsOf(elements), (Refs{1, 3, -1, 3, 1, 1}));
    EXPECT_EQ(ScriptRefs::Count(elements, 1), 3);
    EXPECT_EQ(ScriptRefs::Count(elements, 3), 2);
    EXPECT_EQ(ScriptRefs::Count(elements, 5), 0);
    EXPECT_EQ(ScriptRefs::Count(elements, -1), 0);

    EXPECT_EQ(ScriptRefs::Map(elements, [](int32_t s) { return ScriptRefs::AfterDelete(s, 1); }), 5);
    EXPECT_EQ(ScriptRefsOf(elements), (Refs{-1, 2, -1, 2, -1, -1}));
    const auto* area = static_cast<Tav_Akcja*>(elements.GetAt(0));
    EXPECT_EQ(static_cast<TagAkcja*>(area->GetActions()->GetAt(1))->GetPoint(), 5);
    // A copy carries the renumbered actions.
    std::unique_ptr<Tav_Edit> copy = static_cast<Tav_Edit*>(elements.GetAt(1))->Clone();
    ElementList copies;
    copies.AddTail(copy.release());
    EXPECT_EQ(ScriptRefsOf(copies), (Refs{2, -1}));
}

// A project of three screens: o0 calls scripts 1 and 3, o1 calls 3, o2 calls none.
class ScreenScriptRefs : public ::testing::Test {
protected:
    void SetUp() override
    {
        project.Put(0, ScreenCalling(QStringLiteral("ekran0"), {{1, 3}}));
        project.Put(1, ScreenCalling(QStringLiteral("ekran1"), {{kAreaSetsPoint5}, {3}}));
        project.Put(2, ScreenCalling(QStringLiteral("ekran2"), {{kAreaSetsPoint5}}));
        for (int n = 0; n < 3; ++n)
            original.push_back(project.Screen(n));
        screens.LoadScreenList(project.ProjectPath());
        ASSERT_EQ(screens.GetScreenCount(), 3);
        ASSERT_EQ(screens.OpenScreen(0, 0), 1);
    }
    bool FilesAsTheyWere() const
    {
        for (int n = 0; n < 3; ++n)
            if (project.Screen(n) != original[size_t(n)])
                return false;
        return true;
    }

    SectionProject project;
    std::vector<QByteArray> original;
    TpObrazy screens;
    ScriptedPrompt prompt;
};

// The count reads the other screens from their files; a deletion renumbers the current screen at
// once and the files only with the save, meanwhile renumbering each screen as it is read and
// writing a screen saved alone in the files' numbering.
TEST_F(ScreenScriptRefs, FilesFollowADeletionOnlyWithTheSave)
{
    EXPECT_EQ(screens.CountScriptRefs(1), 1);
    EXPECT_EQ(screens.CountScriptRefs(3), 2);
    EXPECT_EQ(screens.CountScriptRefs(5), 0);

    screens.ScriptDeleted(1);
    EXPECT_TRUE(screens.HasScriptRenumbering());
    EXPECT_EQ(ScriptRefsOf(screens.Elements()), (Refs{-1, 2}));
    EXPECT_FALSE(screens.IsModified());
    EXPECT_TRUE(FilesAsTheyWere());
    EXPECT_EQ(screens.CountScriptRefs(2), 2);
    EXPECT_EQ(screens.CountScriptRefs(1), 0);

    // Read from its file: renumbered; saved alone: the file keeps its numbering.
    ASSERT_EQ(screens.OpenScreen(1, 0), 1);
    EXPECT_EQ(ScriptRefsOf(screens.Elements()), (Refs{2}));
    screens.SetModified();
    ASSERT_EQ(screens.SaveScreen(), 1);
    EXPECT_EQ(ScriptRefsInFile(project.ScreenPath(1)), (Refs{3}));
    // A print page is renumbered like the current screen.
    ASSERT_EQ(screens.OpenScreen(0, 1), 1);
    EXPECT_EQ(ScriptRefsOf(screens.GetPrintPage(1)->Elements()), (Refs{-1, 2}));
    EXPECT_EQ(project.Screen(0), original[0]);
    EXPECT_EQ(project.Screen(2), original[2]);

    // The save: only the screens whose script actions move are written.
    const QByteArray savedAlone = project.Screen(1);
    ASSERT_TRUE(screens.PrepareScriptRenumbering());
    EXPECT_EQ(project.Screen(0), original[0]);
    EXPECT_EQ(project.Screen(1), savedAlone);
    ASSERT_TRUE(screens.WriteScriptRenumbering());
    screens.EndScriptRenumbering(true);
    EXPECT_FALSE(screens.HasScriptRenumbering());
    EXPECT_EQ(ScriptRefsInFile(project.ScreenPath(0)), (Refs{-1, 2}));
    EXPECT_EQ(ScriptRefsInFile(project.ScreenPath(1)), (Refs{2}));
    EXPECT_EQ(project.Screen(2), original[2]);
    // From now on the files and the screens agree without a map.
    ASSERT_EQ(screens.OpenScreen(1, 0), 1);
    EXPECT_EQ(ScriptRefsOf(screens.Elements()), (Refs{2}));
    screens.SetModified();
    ASSERT_EQ(screens.SaveScreen(), 1);
    EXPECT_EQ(ScriptRefsInFile(project.ScreenPath(1)), (Refs{2}));
    EXPECT_TRUE(prompt.Requests().empty());
}

// A screen file that cannot be read stops the count (the script must stay) and the save (nothing
// is written); once it reads again the save goes through.
TEST_F(ScreenScriptRefs, AnUnreadableScreenStopsTheCountAndTheSave)
{
    QByteArray damaged = original[1];
    damaged.chop(6);
    project.Put(1, damaged);
    EXPECT_EQ(screens.CountScriptRefs(3), -1);
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_EQ(prompt.Texts()[0], QStringLiteral("Nie mogę odczytać planszy: %1\nProgram nie zostanie wykasowany")
                                     .arg(Paths::Resolve(project.ScreenPath(1))));

    screens.ScriptDeleted(0);
    prompt.Clear();
    EXPECT_FALSE(screens.PrepareScriptRenumbering());
    ASSERT_EQ(prompt.Texts().size(), 1);
    EXPECT_TRUE(prompt.Texts()[0].endsWith(QStringLiteral("Projekt nie został zapisany")));
    EXPECT_TRUE(screens.WriteScriptRenumbering());   // nothing prepared
    screens.EndScriptRenumbering(false);
    EXPECT_EQ(project.Screen(0), original[0]);
    EXPECT_EQ(project.Screen(1), damaged);

    QFile::remove(project.ScreenPath(1));
    project.Put(1, original[1]);
    ASSERT_TRUE(screens.PrepareScriptRenumbering());
    ASSERT_TRUE(screens.WriteScriptRenumbering());
    screens.EndScriptRenumbering(true);
    EXPECT_EQ(ScriptRefsInFile(project.ScreenPath(0)), (Refs{0, 2}));
    EXPECT_EQ(ScriptRefsInFile(project.ScreenPath(1)), (Refs{2}));
}

// The scripts' file could not be written: the renumbered screens go back as they were and the
// renumbering waits for the next save.
TEST_F(ScreenScriptRefs, WrittenScreensGoBackWhenTheSaveFailsLater)
{
    screens.ScriptDeleted(1);
    ASSERT_TRUE(screens.PrepareScriptRenumbering());
    ASSERT_TRUE(screens.WriteScriptRenumbering());
    EXPECT_FALSE(FilesAsTheyWere());
    screens.RestoreScriptRenumbering();
    screens.EndScriptRenumbering(false);
    EXPECT_TRUE(FilesAsTheyWere());
    EXPECT_TRUE(screens.HasScriptRenumbering());
    // Another project's files are their own numbering.
    screens.LoadScreenList(project.ProjectPath());
    EXPECT_FALSE(screens.HasScriptRenumbering());
}

// The undo history and the view's element clipboard follow a deletion like the screen itself.
TEST_F(ScreenScriptRefs, UndoHistoryAndClipboardFollowADeletion)
{
    ElementList clipboard;
    clipboard.AddTail(AreaCalling({2, 0}).release());
    screens.Hooks().elementClipboard = [&clipboard] { return &clipboard; };
    screens.PushUndo();
    screens.AddElement(AreaCalling({4}));
    screens.SetModified();

    screens.ScriptDeleted(2);
    EXPECT_EQ(ScriptRefsOf(screens.Elements()), (Refs{1, 2, 3}));
    EXPECT_EQ(ScriptRefsOf(clipboard), (Refs{-1, 0}));
    ASSERT_EQ(screens.Undo(), 1);
    EXPECT_EQ(ScriptRefsOf(screens.Elements()), (Refs{1, 2}));
    ASSERT_EQ(screens.Redo(), 1);
    EXPECT_EQ(ScriptRefsOf(screens.Elements()), (Refs{1, 2, 3}));
    screens.Hooks().elementClipboard = nullptr;
}
