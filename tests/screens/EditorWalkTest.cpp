// The engineer's whole path through the screen editor, with real mouse and key events on the real
// view over the real screens section and real elements: insert, select, move, resize, keys,
// "Format", clipboards, the selection lock, undo and redo, save and open again. The menu commands
// are the view's functions, called where the main frame's menus would call them.
#include "common/PopupPicks.h"
#include "ScriptedPrompt.h"
#include "TestElementHost.h"
#include "TextDispTestHost.h"
#include "platform/Archive.h"
#include "screens/Alignment.h"
#include "screens/BitmapFiles.h"
#include "screens/CVitrel2View.h"
#include "screens/InsertTool.h"
#include "screens/Tav_Akcja.h"
#include "screens/Tav_Anim.h"
#include "screens/Tav_Bar.h"
#include "screens/Tav_BitMapa.h"
#include "screens/Tav_Disp.h"
#include "screens/Tav_Linia.h"
#include "screens/Tav_Tekst.h"
#include "screens/TpObrazy.h"
#include "screens/ui/ElementCommands.h"
#include "screens/ui/PopupMenu.h"
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace EditorWalkTesting {

// The project as the view sees it: the section's current screen, the defaults' grid with the
// snap on (steps of 10) and the project's modified flag.
class WalkDocument : public ViewDocument {
public:
    explicit WalkDocument(TpObrazy& screens) : screens_(screens) {}
    ElementList* GetScreenElements() override { return screens_.GetElements(); }
    void DrawScreen(Dc* dc, int hint) override { screens_.DrawElements(dc, hint); }
    COLORREF GetBackground() const override { return screens_.GetBackground(); }
    Grid GetGrid() const override { return {1, 1, 0x808080, 10, 10}; }
    void SetDrawingToScreen(int) override {}
    void SetPrintScale(double, int, int) override {}
    int IsGridSnap() const override { return 1; }
    void SetProjectModified() override { modified = 1; }

    int modified = 0;

private:
    TpObrazy& screens_;
};

// The screen in its file's layout, to compare two screens byte for byte.
QByteArray ScreenBytesOf(TpObrazy& screens)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    EXPECT_EQ(screens.WriteScreen(ar), 1);
    return buffer.data();
}

std::vector<int> TypesOf(ElementList& elements)
{
    std::vector<int> types;
    for (Tav_Element* item : elements)
        types.push_back(static_cast<Tav_ObrElem*>(item)->GetType());
    return types;
}

}   // namespace EditorWalkTesting

using namespace EditorWalkTesting;

TEST(EditorWalk, EngineerDrawsAScreenSavesItAndOpensItAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString projectPath = dir.filePath(QStringLiteral("walk.v2p"));
    TextDispProject project;
    project.Set(TextDispProject::kPoziom, 1234);
    TpObrazy screens;
    screens.LoadScreenList(projectPath);
    BitmapFiles::SetProjectPath(projectPath);
    {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("BMP/pompa.png")), "PNG"));
    }

    CVitrel2View view;
    view.resize(400, 300);
    auto document = std::make_unique<WalkDocument>(screens);
    WalkDocument* doc = document.get();
    view.SetDocument(std::move(document));
    view.SetScreen(&screens.Current());
    view.SetManualPressTimer(true);
    TpObrazy::ViewHooks& hooks = screens.Hooks();
    hooks.deselectAll = [&view] { view.DeselectAll(); };
    TestElementHost host;
    host.project = &project;
    host.screen = &screens.Current();
    host.window = &view;
    view.show();
    view.OnModeChanged(0);
    ElementList& elements = screens.Elements();

    auto press = [&view](QPoint p, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mousePress(&view, Qt::LeftButton, modifiers, p);
    };
    auto release = [&view](QPoint p, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseRelease(&view, Qt::LeftButton, modifiers, p);
    };
    auto click = [&](QPoint p, Qt::KeyboardModifiers modifiers = {}) {
        press(p, modifiers);
        release(p, modifiers);
    };
    // Held past the press delay, moved, released.
    auto drag = [&](QPoint from, QPoint to) {
        press(from);
        view.FirePressTimer();
        QTest::mouseMove(&view, (from + to) / 2);
        QTest::mouseMove(&view, to);
        release(to);
    };
    auto selected = [&view] { return view.GetSelection().Elements(); };
    auto at = [&elements](int n) { return static_cast<Tav_ObrElem*>(elements.GetAt(n)); };

    // ---- one element of every kind from the insert commands, placed on the grid ----
    const ElementDefaults defaults = host.GetDefaults();
    auto bar = std::make_unique<Tav_Bar>();
    bar->TakeDefaults(defaults);
    view.SetInsertTool(std::move(bar));
    drag({22, 23}, {97, 68});
    auto line = std::make_unique<Tav_Linia>();
    line->TakeDefaults(defaults);
    view.SetInsertTool(std::move(line));
    drag({21, 118}, {148, 121});
    auto text = std::make_unique<Tav_Tekst>();
    text->SetTypedText(QStringLiteral("Pompa obiegowa"));
    view.SetInsertTool(std::move(text));
    click({203, 31});
    auto bitmap = std::make_unique<Tav_BitMapa>();
    bitmap->SetFileName(QStringLiteral("pompa.png"));
    view.SetInsertTool(std::move(bitmap));
    drag({198, 102}, {262, 158});
    auto display = std::make_unique<Tav_Disp>();
    display->SetPoint(TextDispProject::kPoziom);
    view.SetInsertTool(std::move(display));
    drag({302, 21}, {378, 49});
    view.SetInsertTool(std::make_unique<Tav_Akcja>());
    drag({301, 99}, {379, 141});
    // Painted: a text knows its box once it has been drawn.
    view.grab();
    ASSERT_EQ(TypesOf(elements), (std::vector<int>{ELEM_PROSTOKAT, ELEM_LINIA, ELEM_TEKST, ELEM_BITMAPA,
                                                   ELEM_WYSWIETLACZ, ELEM_AKCJA}));
    Tav_ObrElem* barElement = at(0);
    Tav_ObrElem* lineElement = at(1);
    Tav_ObrElem* textElement = at(2);
    Tav_ObrElem* bitmapElement = at(3);
    Tav_ObrElem* displayElement = at(4);
    Tav_ObrElem* areaElement = at(5);
    EXPECT_EQ(barElement->GetRect(), CRect(20, 20, 100, 70));
    EXPECT_EQ(lineElement->GetShapeRect(), CRect(20, 120, 150, 120));
    EXPECT_EQ(bitmapElement->GetRect(), CRect(200, 100, 260, 160));
    EXPECT_EQ(displayElement->GetRect(), CRect(300, 20, 380, 50));
    EXPECT_EQ(areaElement->GetRect(), CRect(300, 100, 380, 140));
    EXPECT_TRUE(textElement->HitTest({210, 35})) << "the text stands at the snapped point ";
    EXPECT_EQ(screens.GetUndoCount(), 5);   // one edit each, five kept
    EXPECT_EQ(screens.IsModified(), 1);
    EXPECT_EQ(doc->modified, 1);

    // ---- selecting: a click, Shift, a rubber band ----
    click({50, 40});
    EXPECT_EQ(selected(), (std::vector<Tav_ObrElem*>{barElement}));
    click({80, 120}, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::vector<Tav_ObrElem*>{barElement, lineElement}));
    drag({190, 90}, {395, 170});
    EXPECT_EQ(selected(), (std::vector<Tav_ObrElem*>{bitmapElement, areaElement}));

    // ---- a move of both, snapped ----
    drag({230, 130}, {253, 147});
    EXPECT_EQ(bitmapElement->GetRect(), CRect(220, 120, 280, 180));
    EXPECT_EQ(areaElement->GetRect(), CRect(320, 120, 400, 160));

    // ---- a resize by the bottom-right grip, snapped ----
    click({50, 40});
    drag({98, 68}, {123, 88});
    EXPECT_EQ(barElement->GetRect(), CRect(20, 20, 120, 90));

    // ---- the arrows and Enter ----
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
        QTest::keyClick(&view, key);
    EXPECT_EQ(barElement->GetRect(), CRect(20, 20, 120, 90)) << "only the frame moved";
    QTest::keyClick(&view, Qt::Key_Return);
    EXPECT_EQ(barElement->GetRect(), CRect(22, 21, 122, 91));

    // ---- "Format": align the bottoms, then space the three boxes evenly across ----
    click({330, 30}, Qt::ShiftModifier);
    view.AlignSelection(Alignment::ALIGN_BOTTOM);
    EXPECT_EQ(displayElement->GetRect(), CRect(300, 61, 380, 91));
    EXPECT_EQ(barElement->GetRect(), CRect(22, 21, 122, 91));
    click({230, 130}, Qt::ShiftModifier);
    ASSERT_EQ(selected().size(), 3u);
    view.SpaceSelection(Alignment::SPACE_HORIZONTAL);
    // Widths 100, 60 and 80 over 22..380: gap (358 - 240) / 2 = 59.
    EXPECT_EQ(bitmapElement->GetRect(), CRect(181, 120, 241, 180));
    EXPECT_EQ(barElement->GetRect().left, 22);
    EXPECT_EQ(displayElement->GetRect().left, 300);

    // ---- the clipboard ----
    click({395, 290});   // empty space: nothing selected
    EXPECT_TRUE(selected().empty());
    click({340, 75});
    ASSERT_EQ(selected(), (std::vector<Tav_ObrElem*>{displayElement}));
    view.EditCopy();
    view.EditPaste();
    ASSERT_EQ(elements.Count(), 7);
    Tav_ObrElem* pasted = at(6);
    EXPECT_EQ(pasted->GetType(), ELEM_WYSWIETLACZ);
    EXPECT_EQ(pasted->GetRect(), displayElement->GetRect());
    EXPECT_EQ(selected(), (std::vector<Tav_ObrElem*>{pasted}));
    // The copy is the one selected, so the drag moves it: from (340, 70) to (340, 250) on the grid.
    drag({340, 75}, {340, 255});
    EXPECT_EQ(pasted->GetRect(), CRect(300, 241, 380, 271));
    EXPECT_EQ(displayElement->GetRect(), CRect(300, 61, 380, 91));
    view.EditCut();
    EXPECT_EQ(elements.Count(), 6);
    EXPECT_TRUE(selected().empty());
    view.EditPaste();
    EXPECT_EQ(elements.Count(), 7);
    EXPECT_EQ(at(6)->GetRect(), CRect(300, 241, 380, 271));
    view.EditDelete();
    EXPECT_EQ(elements.Count(), 6);

    // ---- the selection lock ----
    click({350, 140});
    ASSERT_EQ(selected(), (std::vector<Tav_ObrElem*>{areaElement}));
    view.DisableSelection();
    click({350, 140});
    EXPECT_TRUE(selected().empty());
    EXPECT_TRUE(view.HasLockedElement());
    view.RestoreSelection();
    click({350, 140});
    EXPECT_EQ(selected(), (std::vector<Tav_ObrElem*>{areaElement}));

    // ---- conditions copied from the bar to the display ----
    {
        ElementList conditions;
        auto* condition = new Tav_Anim;
        condition->SetPoint(TextDispProject::kPoziom);
        condition->SetOperator1(1);
        condition->SetValue1(1000);
        condition->SetColour(0x0000FF);
        conditions.AddTail(condition);
        barElement->SetAnimations(&conditions);
    }
    click({50, 40});
    view.CopyAnimations();
    click({340, 75});
    view.PasteAnimations();
    ASSERT_NE(displayElement->GetAnimations(), nullptr);
    EXPECT_EQ(displayElement->GetAnimations()->Count(), 1);

    // ---- the element's own menu, from the right button: the text goes to the bottom ----
    std::optional<PopupPicks> menu;
    menu.emplace([](const std::vector<PopupItem>& items) {
        return PopupMenu::Find(items, ElementCommands::CMD_NA_SPOD) ? int(ElementCommands::CMD_NA_SPOD) : 0;
    });
    QTest::mousePress(&view, Qt::RightButton, {}, QPoint(210, 35));
    QTest::mouseRelease(&view, Qt::RightButton, {}, QPoint(210, 35));
    menu.reset();
    EXPECT_EQ(at(0)->GetType(), ELEM_TEKST);
    EXPECT_EQ(static_cast<Tav_Tekst*>(at(0))->GetTypedText(), QStringLiteral("Pompa obiegowa"));

    // ---- undo and redo: the menu's reordering is the last step, the paste of the conditions the
    // one before it ----
    const QByteArray edited = ScreenBytesOf(screens);
    view.DeselectAll();
    ASSERT_EQ(screens.Undo(), 1);
    EXPECT_EQ(TypesOf(elements).front(), ELEM_PROSTOKAT);
    {
        // The conditions are still pasted.
        Tav_ObrElem* display = nullptr;
        for (Tav_Element* item : elements)
            if (static_cast<Tav_ObrElem*>(item)->GetType() == ELEM_WYSWIETLACZ)
                display = static_cast<Tav_ObrElem*>(item);
        ASSERT_NE(display, nullptr);
        ASSERT_NE(display->GetAnimations(), nullptr);
        EXPECT_EQ(display->GetAnimations()->Count(), 1);
    }
    const QByteArray withConditions = ScreenBytesOf(screens);
    view.DeselectAll();
    ASSERT_EQ(screens.Undo(), 1);
    EXPECT_NE(ScreenBytesOf(screens), edited);
    EXPECT_EQ(TypesOf(elements).front(), ELEM_PROSTOKAT);
    ASSERT_EQ(at(4)->GetType(), ELEM_WYSWIETLACZ);
    EXPECT_TRUE(!at(4)->GetAnimations() || at(4)->GetAnimations()->IsEmpty());
    view.DeselectAll();
    ASSERT_EQ(screens.Redo(), 1);
    EXPECT_EQ(ScreenBytesOf(screens), withConditions);
    ASSERT_EQ(screens.Redo(), 1);
    EXPECT_EQ(ScreenBytesOf(screens), edited);

    // ---- saved, and the screen opened again is the same screen ----
    ASSERT_EQ(screens.SaveScreen(), 1);
    EXPECT_EQ(screens.IsModified(), 0);
    ASSERT_EQ(screens.OpenScreen(0, 0), 1);
    EXPECT_EQ(ScreenBytesOf(screens), edited);
    EXPECT_EQ(TypesOf(elements), (std::vector<int>{ELEM_TEKST, ELEM_PROSTOKAT, ELEM_LINIA, ELEM_BITMAPA,
                                                  ELEM_WYSWIETLACZ, ELEM_AKCJA}));
    EXPECT_EQ(at(1)->GetRect(), CRect(22, 21, 122, 91));
    ASSERT_NE(at(4)->GetAnimations(), nullptr);
    EXPECT_EQ(at(4)->GetAnimations()->Count(), 1);
    EXPECT_TRUE(selected().empty());

    view.SetScreen(nullptr);
    hooks.deselectAll = nullptr;
    BitmapFiles::SetProjectPath(QString());
}
