/*
 * Drives a CVitrel2View with synthetic mouse and key events and checks what they do to a test
 * screen: element rectangles, selection, undo count and modified flags. The fixture gives the view
 * a document that lends it the list of the fixture's own screen, so the view, the document and the
 * assertions all work on the same elements. A drag is a press, a press timer fired by hand, moves
 * and a release; until the release only the selection frames move. The selection holds plain
 * pointers to elements, so tests empty it before they clear the screen or undo.
 */
#include "CountingElement.h"
#include "ScriptedPrompt.h"
#include "ScreenSectionFixture.h"
#include "screens/Alignment.h"
#include "screens/AnimList.h"
#include "screens/CVitrel2View.h"
#include "screens/InsertTool.h"
#include "screens/SelectTool.h"
#include "screens/Tav_Linia.h"
#include "screens/Tav_Select.h"
#include <QApplication>
#include <QCoreApplication>
#include <QScreen>
#include <QWindow>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>

// A named namespace: the fixture below holds these, and unity batches join the test files.
namespace EditorViewTesting {

// A box with both animation lists and a pop-up menu that a test scripts.
class MenuBox : public CountingElement {
public:
    explicit MenuBox(int tag = 0, const CRect& rect = CRect(), int32_t type = ELEM_PROSTOKAT)
        : CountingElement(tag, rect, type)
    {
    }
    // Returning null makes cloning fail, which is how a test interrupts a copy halfway. Otherwise
    // the new box starts with tag 0 and an empty rectangle, and CopyFrom fills it in.
    MenuBox* NewInstance() override { return uncopyable ? nullptr : new MenuBox(0, CRect(), GetType()); }
    void CopyFrom(const Tav_Element& other) override
    {
        CountingElement::CopyFrom(other);
        // Only the conditions are taken over. The log, the handler and the menu point keep their
        // defaults, so a clone made inside a menu handler neither logs its own menu nor runs the
        // handler again.
        if (const auto* o = dynamic_cast<const MenuBox*>(&other)) {
            main_ = o->main_;
            back_ = o->back_;
        }
    }
    void SetAnimations(const ElementList* list) override { main_.Assign(list); }
    void SetAnimations2(const ElementList* list) override { back_.Assign(list); }
    ElementList* GetAnimations() override { return main_.Get(); }
    ElementList* GetAnimations2() override { return back_.Get(); }
    void ContextMenu(int x, int y) override
    {
        // The point and the tag are recorded before the handler runs, because a handler may delete
        // this very box; no member may be read after that call.
        menuAt = CPoint(x, y);
        if (menuLog)
            menuLog->push_back(Tag());
        if (onMenu)
            onMenu(*this);
    }

    // The points the conditions of a list test, in order.
    static std::vector<int> Points(const ElementList* list)
    {
        // A null list gives an empty vector, so a box that never had a list and one whose list is
        // empty compare equal. The items are cast unchecked, so the list may hold nothing but
        // Tav_Anim.
        std::vector<int> points;
        if (list)
            for (const Tav_Element* item : *list)
                points.push_back(static_cast<const Tav_Anim*>(item)->GetPoint());
        return points;
    }
    // True for background adds to the list that GetAnimations2 returns, false to the one of
    // GetAnimations. The list is created with its first condition; until then the getter may have
    // nothing to return.
    void AddCondition(bool background, int point)
    {
        auto* condition = new Tav_Anim;
        condition->SetPoint(point);
        (background ? back_ : main_).GetOrCreate().AddTail(condition);
    }

    std::vector<int>* menuLog = nullptr;
    std::function<void(MenuBox&)> onMenu;
    CPoint menuAt;

private:
    AnimList main_;
    AnimList back_;
};

// The open project as the editor sees it: the test screen, a grid, the snap flag and the project's
// modified flag.
class EditorViewDoc : public ViewDocument {
public:
    // Keeps a reference only: the screen must outlive this document, and with it the view that
    // owns the document.
    explicit EditorViewDoc(EditedScreen& screen) : screen_(screen) {}
    // This stays the fixture's list even when a test points the view at another screen with
    // SetScreen.
    ElementList* GetScreenElements() override { return &screen_.Elements(); }
    void DrawScreen(Dc* dc, int hint) override { screen_.Elements().DrawAll(dc, hint); }
    COLORREF GetBackground() const override { return 0xFFFFFF; }
    Grid GetGrid() const override { return grid; }
    void SetDrawingToScreen(int) override {}
    void SetPrintScale(double, int, int) override {}
    int IsGridSnap() const override { return snap; }
    void SetProjectModified() override { projectModified = 1; }

    Grid grid;
    // Zero is off, so a drag moves by raw mouse distances unless a test turns snapping on.
    int snap = 0;
    // A flag and not a count: it stays 1 however many edits follow, so a test that looks at it
    // twice has to set it back to 0 in between.
    int projectModified = 0;

private:
    EditedScreen& screen_;
};

}   // namespace EditorViewTesting

using EditorViewTesting::EditorViewDoc;
using EditorViewTesting::MenuBox;

// Base of the editor tests. Every test gets a fresh view of 120 x 100 on an empty screen, and the
// helpers below turn points into the events that Qt would send.
class EditorViewTest : public CountedTest {
protected:
    void SetUp() override
    {
        CountedTest::SetUp();
        view = std::make_unique<CVitrel2View>();
        // The last pixel is therefore (119, 99), which the rubber band test relies on.
        view->resize(120, 100);
        auto document = std::make_unique<EditorViewDoc>(screen);
        // The raw pointer is taken before the document moves into the view; it is valid until the
        // view is destroyed.
        doc = document.get();
        view->SetDocument(std::move(document));
        view->SetScreen(&screen);
        // The press delay now ends only when a test calls FirePressTimer, so no test has to wait
        // and none depends on the speed of the machine.
        view->SetManualPressTimer(true);
    }
    void TearDown() override
    {
        // The view goes first, as its selection and its document still point at the screen. Then
        // the elements and the undo snapshots are released, all before the base class's own
        // TearDown runs.
        view.reset();
        screen.Elements().Clear();
        screen.GetUndo().Clear();
        CountedTest::TearDown();
    }

    void Mouse(QEvent::Type type, CPoint p, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF local(p.x, p.y);
        // Qt reports in buttons() what is still held after the event, so a release carries none.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
        // A move has no button of its own and names the held one only between a press and a
        // release. That held button is the argument of this call, left by default, whatever button
        // was pressed before.
        QMouseEvent event(type, local, view->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button,
                          type == QEvent::MouseMove && !pressed_ ? Qt::MouseButtons() : held, modifiers);
        if (type == QEvent::MouseButtonPress)
            pressed_ = true;
        if (type == QEvent::MouseButtonRelease)
            pressed_ = false;
        // sendEvent calls the handler directly and returns when it is done, so a test can check
        // the result on its next line.
        QCoreApplication::sendEvent(view.get(), &event);
    }
    void Press(CPoint p) { Mouse(QEvent::MouseButtonPress, p); }
    void MoveTo(CPoint p) { Mouse(QEvent::MouseMove, p); }
    void Release(CPoint p) { Mouse(QEvent::MouseButtonRelease, p); }
    // The timer is not fired in between, so this selects but never becomes a drag.
    void Click(CPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, modifiers);
    }
    // Held past the press delay.
    void Drag(CPoint from, CPoint to)
    {
        Press(from);
        view->FirePressTimer();
        MoveTo(to);
        Release(to);
    }
    void RightClick(CPoint p)
    {
        Mouse(QEvent::MouseButtonPress, p, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, p, Qt::RightButton);
    }
    // Sends the key press alone, without a release.
    void Key(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    }
    // Adds the box at the end of the list. The screen owns it; the returned pointer is good until
    // the screen deletes or replaces the element.
    MenuBox* Put(int tag, const CRect& rect, int32_t type = ELEM_PROSTOKAT)
    {
        auto element = std::make_unique<MenuBox>(tag, rect, type);
        MenuBox* raw = element.get();
        screen.AddElement(std::move(element));
        return raw;
    }
    // The order is that of selecting, not of the screen's list, and several tests compare it.
    std::vector<Tav_ObrElem*> Selected() const { return view->GetSelection().Elements(); }
    // The index counts within the selection and must be below its size. The frame is what the user
    // sees during a drag and may differ from the element's own rectangle.
    CRect FrameOf(int n) const { return view->GetSelection().Frames()[size_t(n)]->GetFrameRect(); }
    // Null while another kind of tool, such as the insert tool, is active.
    const SelectTool* Tool() const { return dynamic_cast<const SelectTool*>(view->GetTool()); }
    int Undos() { return screen.GetUndo().GetUndoCount(); }

    // Declared before the view so that it is destroyed after it.
    TestScreen screen;
    EditorViewDoc* doc = nullptr;
    std::unique_ptr<CVitrel2View> view;

private:
    // Whether a button is down, so that a move without a press carries no buttons, as when
    // hovering.
    bool pressed_ = false;
};

TEST_F(EditorViewTest, PressDelayKeepsAQuickClickFromMovingAnything)
{
    MenuBox* a = Put(1, CRect(10, 10, 40, 40));
    // The press itself selects the element, which is why there is a frame 0 to look at before any
    // release.
    Press({20, 20});
    EXPECT_TRUE(view->IsPressTimerRunning());
    MoveTo({30, 35});
    EXPECT_EQ(FrameOf(0), CRect(10, 10, 40, 40)) << "no preview during the delay";
    Release({30, 35});
    EXPECT_FALSE(view->IsPressTimerRunning());
    EXPECT_EQ(a->GetRect(), CRect(10, 10, 40, 40));
    EXPECT_EQ(Undos(), 0);
    EXPECT_EQ(doc->projectModified, 0);

    // Held past the delay: the preview follows the mouse, the release moves the element.
    Press({20, 20});
    view->FirePressTimer();
    EXPECT_FALSE(view->IsPressTimerRunning());
    MoveTo({30, 35});
    // The mouse went by (10, 15), so the frame goes from (10, 10) to (20, 25), while the element
    // waits for the release.
    EXPECT_EQ(FrameOf(0), CRect(20, 25, 50, 55));
    EXPECT_EQ(a->GetRect(), CRect(10, 10, 40, 40));
    Release({30, 35});
    EXPECT_EQ(a->GetRect(), CRect(20, 25, 50, 55));
    EXPECT_EQ(Undos(), 1);
    EXPECT_EQ(screen.modified, 1);
    EXPECT_EQ(doc->projectModified, 1);

    // Moved away and back to where it was pressed: nothing is applied and the outline goes back.
    Press({30, 30});
    view->FirePressTimer();
    MoveTo({60, 60});
    // The distance from press to release is zero, so there is no edit and the undo count stays at
    // 1.
    Release({30, 30});
    EXPECT_EQ(a->GetRect(), CRect(20, 25, 50, 55));
    EXPECT_EQ(FrameOf(0), CRect(20, 25, 50, 55));
    EXPECT_EQ(Undos(), 1);

    // The view's own timer is started by a press and stopped by the release.
    view->SetManualPressTimer(false);
    Press({30, 30});
    EXPECT_TRUE(view->IsPressTimerRunning());
    Release({30, 30});
    EXPECT_FALSE(view->IsPressTimerRunning());
}

TEST_F(EditorViewTest, GridSnapOfAMoveDrag)
{
    // Both ends of the drag are rounded to the grid and the difference is taken. Rounding the raw
    // distance (24, 32) to steps of 10 would give (20, 30) instead of (30, 40), so the rows tell
    // the two ways apart. In the last row a step of 1 in x switches snapping off in y as well,
    // although y has a step of 10.
    const struct {
        const char* name;
        int snap;
        int stepX, stepY;
        CPoint moved;
    } cases[] = {
        {"off", 0, 10, 10, {24, 32}},
        // From (13, 14) to (37, 46): (10, 10) to (40, 50).
        {"10 by 10", 1, 10, 10, {30, 40}},
        // (15, 16) to (35, 48).
        {"5 by 8", 1, 5, 8, {20, 32}},
        {"a step of 1 snaps nothing", 1, 1, 10, {24, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The selection still points at the element of the previous row, so it is emptied before
        // the element is deleted.
        view->DeselectAll();
        screen.Elements().Clear();
        MenuBox* a = Put(1, CRect(0, 0, 60, 60));
        doc->snap = c.snap;
        doc->grid.stepX = c.stepX;
        doc->grid.stepY = c.stepY;
        Drag({13, 14}, {37, 46});
        EXPECT_EQ(a->GetRect(), CRect(c.moved.x, c.moved.y, 60 + c.moved.x, 60 + c.moved.y));
    }
}

TEST_F(EditorViewTest, ResizeAndInsertFollowTheSnapAndAGripClickChangesNothing)
{
    // Only the flag is set; the grid keeps its default steps, and the expected corners are
    // multiples of 10.
    doc->snap = 1;
    MenuBox* a = Put(1, CRect(10, 10, 40, 40));
    Click({20, 20});
    Press({39, 39});   // the bottom-right grip
    view->FirePressTimer();
    // 57 and 63 both round to 60, so the frame ends at (60, 60) and the opposite corner stays
    // where it was.
    MoveTo({57, 63});
    EXPECT_EQ(FrameOf(0), CRect(10, 10, 60, 60));
    EXPECT_EQ(a->GetRect(), CRect(10, 10, 40, 40));
    Release({57, 63});
    EXPECT_EQ(a->GetRect(), CRect(10, 10, 60, 60));
    EXPECT_EQ(Undos(), 1);

    Click({59, 59});   // the grip again, without a resize
    EXPECT_EQ(Undos(), 1);
    EXPECT_EQ(a->GetRect(), CRect(10, 10, 60, 60));

    view->SetInsertTool(std::make_unique<CountingElement>(9));
    // Placing needs no press delay, so the timer is not fired. The press (73, 14) rounds to (70,
    // 10) and the release (97, 46) to (100, 50); the point in between leaves no mark on the
    // result.
    Press({73, 14});
    MoveTo({88, 40});
    MoveTo({97, 46});
    Release({97, 46});
    ASSERT_EQ(screen.Elements().Count(), 2);
    EXPECT_EQ(screen.At(1)->GetRect(), CRect(70, 10, 100, 50));
}

TEST_F(EditorViewTest, CursorsFollowTheHandlesAndHideDuringMoveAndResize)
{
    Put(1, CRect(10, 10, 40, 40));
    Put(2, CRect(60, 10, 90, 40));
    auto line = std::make_unique<Tav_Linia>();
    line->SetEnds({20, 70}, {100, 90});
    Tav_Linia* lineElement = line.get();
    screen.AddElement(std::move(line));

    // Grips belong to selected elements, so the first box is selected before its corners and edges
    // are tried.
    Click({20, 20});
    const struct {
        CPoint p;
        Qt::CursorShape shape;
    } overBox[] = {
        {{11, 11}, Qt::SizeFDiagCursor}, {{38, 38}, Qt::SizeFDiagCursor}, {{11, 38}, Qt::SizeBDiagCursor},
        {{38, 11}, Qt::SizeBDiagCursor}, {{20, 11}, Qt::SizeVerCursor},   {{20, 38}, Qt::SizeVerCursor},
        {{11, 20}, Qt::SizeHorCursor},   {{38, 20}, Qt::SizeHorCursor},   {{20, 20}, Qt::SizeAllCursor},
        {{70, 20}, Qt::ArrowCursor},     // another element, not selected
        {{5, 5}, Qt::ArrowCursor},
    };
    for (const auto& c : overBox) {
        SCOPED_TRACE(testing::PrintToString(c.p));
        MoveTo(c.p);
        // The shape that the view has chosen and the one that the widget really shows are checked
        // apart, because they differ while the cursor is hidden.
        EXPECT_EQ(view->GetCursorShape(), c.shape);
        EXPECT_EQ(view->cursor().shape(), c.shape);
    }
    // Two selected: every grip moves.
    Click({70, 20}, Qt::ShiftModifier);
    MoveTo({11, 11});
    EXPECT_EQ(view->GetCursorShape(), Qt::SizeAllCursor);
    // A line's end points.
    Click({60, 80});
    ASSERT_EQ(Selected(), (std::vector<Tav_ObrElem*>{lineElement}));
    MoveTo({20, 70});
    EXPECT_EQ(view->GetCursorShape(), Qt::CrossCursor);
    MoveTo({99, 89});
    EXPECT_EQ(view->GetCursorShape(), Qt::CrossCursor);

    // Hidden exactly while a move or resize drag lasts; the chosen cursor comes back.
    Press({60, 80});
    // The cursor goes at the press already, before the delay has passed.
    EXPECT_TRUE(view->IsCursorHidden());
    EXPECT_EQ(view->cursor().shape(), Qt::BlankCursor);
    Release({60, 80});
    EXPECT_FALSE(view->IsCursorHidden());
    // No move was sent since the mouse was over the line's end, so the cross chosen there is what
    // comes back.
    EXPECT_EQ(view->cursor().shape(), Qt::CrossCursor);
    Release({60, 80});   // a second release shows nothing more
    EXPECT_FALSE(view->IsCursorHidden());
    Press({20, 20});
    EXPECT_TRUE(view->IsCursorHidden());
    // Escape ends the drag with the button still down. The release that follows finds no drag and
    // lets the helper's button state go back too.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(view->IsCursorHidden());
    Release({20, 20});

    // A rubber band holds the mouse instead, and shows the cursor.
    Press({110, 5});
    EXPECT_FALSE(view->IsCursorHidden());
    EXPECT_TRUE(view->IsCursorConfined());
    // The grab keeps mouse events coming to the view when the pointer leaves it; it has to be
    // given up on release, or other widgets would get none.
    EXPECT_EQ(QWidget::mouseGrabber(), view.get());
    Release({110, 5});
    EXPECT_FALSE(view->IsCursorConfined());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(EditorViewTest, RubberBandIsClampedToTheView)
{
    MenuBox* a = Put(1, CRect(10, 10, 40, 40));
    MenuBox* b = Put(2, CRect(60, 60, 110, 95));
    Press({5, 5});
    view->FirePressTimer();
    MoveTo({500, 400});
    ASSERT_NE(Tool(), nullptr);
    // The point (500, 400) is pulled back to the last pixel of the 120 x 100 view.
    EXPECT_EQ(Tool()->GetBand(), CRect(5, 5, 119, 99));
    Release({500, 400});
    EXPECT_EQ(Selected(), (std::vector<Tav_ObrElem*>{a, b}));

    // Pulled up and left past the view: b's bottom-right corner lies on the band's bottom edge.
    Press({115, 95});
    EXPECT_TRUE(Selected().empty());
    view->FirePressTimer();
    MoveTo({-50, -50});
    EXPECT_EQ(Tool()->GetBand(), CRect(0, 0, 115, 95));
    Release({-50, -50});
    // The band ends at y = 95, exactly where b does, and touching the edge does not count as being
    // inside; a lies well within and is taken.
    EXPECT_EQ(Selected(), (std::vector<Tav_ObrElem*>{a}));
    EXPECT_EQ(Undos(), 0);
}

TEST_F(EditorViewTest, ArrowKeysMoveTheFramesAndEnterTheElements)
{
    MenuBox* a = Put(1, CRect(10, 10, 40, 40));
    MenuBox* b = Put(2, CRect(60, 10, 90, 40));
    for (int key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Return})
        Key(key);   // nothing selected: nothing happens
    EXPECT_EQ(Undos(), 0);

    Click({20, 20});
    Click({70, 20}, Qt::ShiftModifier);
    for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up})
        Key(key);
    // Three steps right make 3; two down and one up make 1. One key is one pixel, and the steps
    // add up in the tool until Enter.
    EXPECT_EQ(Tool()->GetArrowOffset(), CPoint(3, 1));
    EXPECT_EQ(FrameOf(0), CRect(13, 11, 43, 41));
    EXPECT_EQ(a->GetRect(), CRect(10, 10, 40, 40));
    Key(Qt::Key_Return);
    EXPECT_EQ(a->GetRect(), CRect(13, 11, 43, 41));
    EXPECT_EQ(b->GetRect(), CRect(63, 11, 93, 41));
    // Six keys and two elements are still one edit, because the snapshot belongs to Enter.
    EXPECT_EQ(Undos(), 1);
    EXPECT_EQ(Tool()->GetArrowOffset(), CPoint());

    // A press before Enter drops the pending move.
    Key(Qt::Key_Left);
    Key(Qt::Key_Left);
    Click({20, 20});
    // The two steps left had moved the frame to x = 11; the click puts it back at the element's
    // 13, so the Enter below has nothing to apply.
    EXPECT_EQ(FrameOf(0), CRect(13, 11, 43, 41));
    Key(Qt::Key_Enter);
    EXPECT_EQ(a->GetRect(), CRect(13, 11, 43, 41));
    EXPECT_EQ(Undos(), 1);

    // The same through the keys' commands.
    view->EditorKey(Qt::Key_Up);
    view->EditorKey(Qt::Key_Return);
    EXPECT_EQ(a->GetRect(), CRect(13, 10, 43, 40));
    EXPECT_EQ(Undos(), 2);
    // In run time the same two commands leave the element and its position alone.
    view->OnModeChanged(1);
    view->EditorKey(Qt::Key_Up);
    view->EditorKey(Qt::Key_Return);
    EXPECT_EQ(a->GetRect(), CRect(13, 10, 43, 40));
}

TEST_F(EditorViewTest, RightClickOpensTheMenuOfEveryElementUnderThePoint)
{
    // Boxes 1 to 3 overlap at (40, 45) and are offered from the head of the list; box 4 lies
    // elsewhere. A menu that deletes, moves or adds an element changes the list being walked, and
    // the walk ends there: when the second box goes to the end, box 3 is no longer offered.
    const struct {
        const char* name;
        int acting;   // the tag whose menu does it
        std::function<void(MenuBox&, TestScreen&)> menu;
        std::vector<int> offered;
        std::vector<int> after;
    } cases[] = {
        {"each in turn", 0, nullptr, {1, 2, 3}, {1, 2, 3, 4}},
        {"the first deletes itself", 1, [](MenuBox& m, TestScreen& s) { s.Elements().Delete(&m); }, {1}, {2, 3, 4}},
        {"the second goes on top", 2,
         [](MenuBox& m, TestScreen& s) { s.Elements().AddTail(s.Elements().Detach(&m)); }, {1, 2}, {1, 3, 4, 2}},
        {"the first adds a copy", 1, [](MenuBox& m, TestScreen& s) { s.AddElement(m.Clone()); }, {1}, {1, 2, 3, 4, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        view->DeselectAll();
        screen.Elements().Clear();
        screen.modified = 0;
        doc->projectModified = 0;
        std::vector<int> offered;
        for (int tag : {1, 2, 3}) {
            MenuBox* box = Put(tag, CRect(10 * tag, 10 * tag, 60, 60));
            box->menuLog = &offered;
            // In the first row acting is 0, which no box has as its tag, so its empty function is
            // never installed or called. The handler refers to the row, which lives until the end
            // of the test.
            if (tag == c.acting)
                box->onMenu = [&c, this](MenuBox& m) { c.menu(m, screen); };
        }
        Put(4, CRect(80, 80, 100, 100))->menuLog = &offered;
        Click({35, 35});   // the first one is selected
        RightClick({40, 45});
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(screen.Tags(), c.after);
        // An opened menu is enough to count as a change: the first row alters nothing, and both
        // flags are set all the same.
        EXPECT_EQ(screen.modified, 1);
        EXPECT_EQ(doc->projectModified, 1);
        // Whatever the menus did, the selection holds only elements of the screen.
        for (Tav_ObrElem* selected : Selected()) {
            // Addresses alone are compared, so a pointer left over from a deleted element shows up
            // as a failure without being followed.
            bool inScreen = false;
            for (Tav_Element* item : screen.Elements())
                inScreen = inScreen || item == selected;
            EXPECT_TRUE(inScreen);
        }
    }

    // The elements are those under the press; the menus open where the button was released.
    std::vector<int> offered;
    // The handlers are removed, or the first box would add another copy. The copy itself needs the
    // log set here, because cloning does not carry it over.
    for (Tav_Element* item : screen.Elements()) {
        static_cast<MenuBox*>(item)->menuLog = &offered;
        static_cast<MenuBox*>(item)->onMenu = nullptr;
    }
    // The last case left a copy of the first element at its end.
    Mouse(QEvent::MouseButtonPress, {15, 15}, Qt::RightButton);
    // (15, 15) lies only in the first box and its copy, as the second box starts at 20. The
    // release point lies over nothing, yet both menus open there.
    Mouse(QEvent::MouseButtonRelease, {110, 5}, Qt::RightButton);
    EXPECT_EQ(offered, (std::vector<int>{1, 1}));
    EXPECT_EQ(static_cast<MenuBox*>(screen.Elements().Head())->menuAt, CPoint(110, 5));

    // Nothing under the point: no menu, nothing modified.
    screen.modified = 0;
    doc->projectModified = 0;
    RightClick({110, 5});
    EXPECT_EQ(screen.modified, 0);
    EXPECT_EQ(doc->projectModified, 0);

    // With an insert tool the right button only ends the placing.
    offered.clear();
    view->SetInsertTool(std::make_unique<CountingElement>(9));
    RightClick({40, 45});
    EXPECT_TRUE(offered.empty());
    // The view is back on its select tool, and none of the three boxes under the point was asked
    // for a menu.
    EXPECT_NE(Tool(), nullptr);
}

TEST_F(EditorViewTest, ClipboardCopyPasteCutAndDelete)
{
    MenuBox* a = Put(1, CRect(10, 10, 30, 30));
    MenuBox* b = Put(2, CRect(40, 10, 60, 30));
    MenuBox* c = Put(3, CRect(70, 10, 90, 30));
    c->uncopyable = true;
    EXPECT_FALSE(view->HasClipboard());
    view->EditPaste();   // nothing to paste
    EXPECT_EQ(Undos(), 0);

    // The second box is picked before the first, so that the pasted order can be told from the
    // order in the list.
    Click({45, 15});
    Click({15, 15}, Qt::ShiftModifier);
    view->EditCopy();
    EXPECT_TRUE(view->HasClipboard());
    EXPECT_EQ(Undos(), 0);
    for (int paste = 1; paste <= 2; ++paste) {
        SCOPED_TRACE(paste);
        view->EditPaste();
        EXPECT_EQ(Undos(), paste);
        ASSERT_EQ(Selected().size(), 2u);
        // In selection order, over the originals, new elements with new ids.
        EXPECT_EQ(static_cast<MenuBox*>(Selected()[0])->Tag(), 2);
        EXPECT_EQ(Selected()[0]->GetRect(), b->GetRect());
        EXPECT_EQ(Selected()[1]->GetRect(), a->GetRect());
        EXPECT_NE(Selected()[0], b);
        // Ids grow as they are given out, so a pasted element has a higher one than the last
        // element put on the screen before.
        EXPECT_GT(Selected()[0]->GetId(), c->GetId());
    }
    // Each paste appends its pair at the end, second box first, as it was selected.
    EXPECT_EQ(screen.Tags(), (std::vector<int>{1, 2, 3, 2, 1, 2, 1}));
    EXPECT_EQ(doc->projectModified, 1);

    // A copy that cannot be made ends the copy there.
    view->DeselectAll();
    // The one that cannot be copied is selected first, so the copying stops before anything is
    // taken. The earlier contents of the clipboard are gone as well.
    Click({75, 15});
    Click({15, 15}, Qt::ShiftModifier);
    ASSERT_EQ(Selected(), (std::vector<Tav_ObrElem*>{c, a}));
    view->EditCopy();
    EXPECT_FALSE(view->HasClipboard());
    c->uncopyable = false;   // so that the snapshots below keep it

    // Cut: one snapshot, the selection emptied, the clipboard takes them.
    view->DeselectAll();
    view->GetSelection().Add(b);
    view->GetSelection().Add(a);
    view->EditCut();
    // Two pastes and this cut. The originals leave the head of the list, and the four pasted boxes
    // stay.
    EXPECT_EQ(Undos(), 3);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(screen.Tags(), (std::vector<int>{3, 2, 1, 2, 1}));
    view->EditPaste();
    EXPECT_EQ(screen.Tags(), (std::vector<int>{3, 2, 1, 2, 1, 2, 1}));

    // Delete: one snapshot; undo brings them back.
    const std::vector<int> before = screen.Tags();
    // The last paste left its two copies selected, so those are what is deleted. The count of 5 is
    // made of three pastes, one cut and this.
    view->EditDelete();
    EXPECT_EQ(Undos(), 5);
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(screen.Tags(), (std::vector<int>{3, 2, 1, 2, 1}));
    // Undo exchanges the elements of the screen, so the selection must not keep pointers across
    // it.
    view->DeselectAll();
    ASSERT_TRUE(screen.GetUndo().Undo(screen));
    EXPECT_EQ(screen.Tags(), before);

    // The clipboard outlives the screen.
    view->SetScreen(nullptr);
    view->SetScreen(&screen);
    EXPECT_TRUE(view->HasClipboard());
}

TEST_F(EditorViewTest, PastedSymbolsTakeNewIdsFromTheScreensSection)
{
    SectionElementTypes types;
    TpObrazy section;
    // From here the view edits the section's screen, and ids for pasted elements have to come from
    // there.
    view->SetScreen(&section.Current());
    auto symbol = std::make_unique<SectionElement>(7, CRect(10, 10, 30, 30), ELEM_LIBOBJ);
    Tav_ObrElem* original = symbol.get();
    section.AddElement(std::move(symbol));
    EXPECT_EQ(original->GetId(), TpObrazy::kFirstElementId);
    view->GetSelection().Add(original);
    view->EditCopy();
    view->EditPaste();
    view->EditPaste();
    // The original has the first id, 2002. Each paste makes another copy of the clipboard with an
    // id of its own, 2003 and then 2004.
    EXPECT_EQ(SectionIds(section.Elements()), (std::vector<int>{2002, 2003, 2004}));
    EXPECT_EQ(section.GetUndoCount(), 2);
    EXPECT_EQ(section.IsModified(), 1);

    // The screen's ids run out: the copy that would get none is not pasted, and the message says
    // why; the copies before it stay.
    while (section.NewElementId() != TpObrazy::kLastElementId - 1) {
    }
    // The loop above used up ids until exactly one, the last, was left. The prompt has to exist
    // before the pastes, so that it receives the message of the one that fails.
    ScriptedPrompt prompt;
    view->DeselectAll();
    view->GetSelection().Add(original);
    view->EditCopy();
    ASSERT_TRUE(view->HasClipboard());
    view->EditPaste();   // takes the last id
    view->EditPaste();   // none left
    EXPECT_EQ(SectionIds(section.Elements()), (std::vector<int>{2002, 2003, 2004, TpObrazy::kLastElementId}));
    EXPECT_EQ(prompt.Texts(), QStringList{QString::fromUtf8(kNoElementIdsText)});
    // The section is a local object and is destroyed at the end of this test, while the view lives
    // on until TearDown, so the view is taken off it first.
    view->SetScreen(&screen);
}

TEST_F(EditorViewTest, ConditionsAreCopiedFromOneAndPastedIntoOthersAsOneEdit)
{
    MenuBox* a = Put(1, CRect(10, 10, 30, 30));
    MenuBox* b = Put(2, CRect(40, 10, 60, 30));
    MenuBox* c = Put(3, CRect(70, 10, 90, 30));
    a->AddCondition(false, 5);
    a->AddCondition(false, 6);
    a->AddCondition(true, 7);
    // The target has a condition of its own, which shows that pasting replaces the list instead of
    // adding to it.
    b->AddCondition(false, 9);

    view->GetSelection().Add(a);
    view->GetSelection().Add(b);
    view->CopyAnimations();   // two selected: nothing
    EXPECT_FALSE(view->HasAnimationClipboard());
    view->DeselectAll();
    view->GetSelection().Add(a);
    view->CopyAnimations();
    EXPECT_TRUE(view->HasAnimationClipboard());
    // The clipboard holds copies: a later change of a's list does not reach it.
    static_cast<Tav_Anim*>(a->GetAnimations()->Head())->SetPoint(50);

    view->DeselectAll();
    view->GetSelection().Add(b);
    view->GetSelection().Add(c);
    view->PasteAnimations();
    EXPECT_EQ(MenuBox::Points(b->GetAnimations()), (std::vector<int>{5, 6}));
    EXPECT_EQ(MenuBox::Points(b->GetAnimations2()), (std::vector<int>{7}));
    EXPECT_EQ(MenuBox::Points(c->GetAnimations()), (std::vector<int>{5, 6}));
    // Each target gets conditions of its own, so a later change in one box does not reach the
    // other.
    EXPECT_NE(b->GetAnimations()->Head(), c->GetAnimations()->Head());
    EXPECT_EQ(Undos(), 1);
    EXPECT_EQ(screen.modified, 1);
    EXPECT_EQ(doc->projectModified, 1);

    view->DeselectAll();
    ASSERT_TRUE(screen.GetUndo().Undo(screen));
    // The boxes are fetched again by position, because pointers taken before the undo cannot be
    // relied on after it.
    EXPECT_EQ(MenuBox::Points(screen.At(1)->GetAnimations()), (std::vector<int>{9}));
    EXPECT_EQ(MenuBox::Points(screen.At(2)->GetAnimations()), (std::vector<int>{}));
}

TEST_F(EditorViewTest, LockedElementsCannotBeSelectedUntilRestored)
{
    MenuBox* a = Put(1, CRect(10, 10, 30, 30));
    MenuBox* b = Put(2, CRect(40, 10, 60, 30));
    // The band starts on empty ground at (0, 0) and encloses both boxes.
    Drag({0, 0}, {100, 50});
    ASSERT_EQ(Selected().size(), 2u);
    EXPECT_FALSE(view->HasLockedElement());
    // Locks what is selected and then deselects it. Neither a click nor a rubber band can pick
    // these elements up until they are restored.
    view->DisableSelection();
    EXPECT_TRUE(Selected().empty());
    EXPECT_TRUE(a->IsSelectDisabled() && b->IsSelectDisabled());
    EXPECT_TRUE(view->HasLockedElement());
    Click({15, 15});
    Drag({0, 0}, {100, 50});
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(Undos(), 0);

    view->RestoreSelection();
    EXPECT_FALSE(view->HasLockedElement());
    Click({15, 15});
    EXPECT_EQ(Selected(), (std::vector<Tav_ObrElem*>{a}));

    // Restoring works in run time too.
    b->DisableSelect();
    // The lock was set on the element directly, so nothing has to be selected before the mode
    // changes.
    view->OnModeChanged(1);
    view->RestoreSelection();
    EXPECT_FALSE(b->IsSelectDisabled());
}

TEST_F(EditorViewTest, AlignmentFamilyMovesOnlyRectanglesAsOneEditEach)
{
    // It is the type code that makes this box count as a line; its class is the same as that of
    // the others.
    MenuBox* line = Put(1, CRect(0, 70, 100, 70), ELEM_LINIA);
    MenuBox* r1 = Put(2, CRect(30, 10, 50, 20));
    MenuBox* r2 = Put(3, CRect(60, 40, 90, 60));
    view->AlignSelection(Alignment::ALIGN_LEFT);   // nothing selected
    EXPECT_EQ(Undos(), 0);

    for (MenuBox* m : {line, r1, r2})
        view->GetSelection().Add(m);
    // The line's left edge at 0 does not count. The second rectangle goes to 30, the left of the
    // first, and keeps its width of 30.
    view->AlignSelection(Alignment::ALIGN_LEFT);
    EXPECT_EQ(r2->GetRect(), CRect(30, 40, 60, 60));
    EXPECT_EQ(line->GetRect(), CRect(0, 70, 100, 70));
    EXPECT_EQ(Undos(), 1);
    view->AlignSelection(Alignment::SIZE_SHORTEST);
    // The rectangles are 10 and 20 high, so 10 wins; the line's height of 0 is left out, or both
    // would have collapsed.
    EXPECT_EQ(r2->GetRect(), CRect(30, 40, 60, 50));
    EXPECT_EQ(r1->GetRect(), CRect(30, 10, 50, 20));
    EXPECT_EQ(Undos(), 2);
    // The frames follow their elements.
    EXPECT_EQ(FrameOf(2), r2->GetRect());

    // Two lines: nothing moves, the snapshot is taken all the same.
    MenuBox* line2 = Put(4, CRect(0, 90, 50, 95), ELEM_LINIA);
    view->DeselectAll();
    view->GetSelection().Add(line);
    view->GetSelection().Add(line2);
    view->AlignSelection(Alignment::ALIGN_TOP);
    EXPECT_EQ(Undos(), 3);
    EXPECT_EQ(line2->GetRect(), CRect(0, 90, 50, 95));
    // Common axis with fewer than two rectangles: a snapshot, nothing moved.
    view->CommonAxis(true);
    EXPECT_EQ(Undos(), 4);
    EXPECT_EQ(line2->GetRect(), CRect(0, 90, 50, 95));

    view->DeselectAll();
    view->GetSelection().Add(r1);
    view->GetSelection().Add(r2);
    view->CommonAxis(false);   // centres 15 and 45: axis 30
    // Both are 10 high by now, so each runs from 25 to 35 around the axis; x is left as it was.
    EXPECT_EQ(r1->GetRect(), CRect(30, 25, 50, 35));
    EXPECT_EQ(r2->GetRect(), CRect(30, 25, 60, 35));
    EXPECT_EQ(Undos(), 5);
}

TEST_F(EditorViewTest, EqualSpacingReordersTheSelection)
{
    MenuBox* low = Put(1, CRect(0, 100, 10, 110));
    MenuBox* line = Put(2, CRect(50, 0, 60, 100), ELEM_LINIA);
    MenuBox* top = Put(3, CRect(20, 0, 30, 10));
    MenuBox* middle = Put(4, CRect(40, 30, 50, 40));
    // The lowest box is added first and the line second, so the order after spacing cannot be
    // mistaken for the order of selecting.
    for (MenuBox* m : {low, line, top, middle})
        view->GetSelection().Add(m);
    view->SpaceSelection(Alignment::SPACE_VERTICAL);
    // Gap (110 - 0 - 30) / 2 = 40: the middle one goes to 50, the outer ones stay.
    EXPECT_EQ(middle->GetRect(), CRect(40, 50, 50, 60));
    EXPECT_EQ(top->GetRect(), CRect(20, 0, 30, 10));
    EXPECT_EQ(low->GetRect(), CRect(0, 100, 10, 110));
    EXPECT_EQ(Undos(), 1);
    // The line stays first; the spaced ones follow by top.
    EXPECT_EQ(Selected(), (std::vector<Tav_ObrElem*>{line, top, middle, low}));
    view->SpaceSelection(5);   // no spacing code
    EXPECT_EQ(Undos(), 1);
}

TEST_F(EditorViewTest, SelectAtUnlocksOnTheWayAndSelectsTheHit)
{
    MenuBox* before = Put(1, CRect(0, 0, 50, 50));
    MenuBox* hit = Put(2, CRect(10, 10, 40, 40), ELEM_WYSWIETLACZ);
    MenuBox* after = Put(3, CRect(10, 10, 40, 40), ELEM_WYSWIETLACZ);
    for (MenuBox* m : {before, hit, after})
        m->DisableSelect();
    view->GetSelection().Add(after);
    EXPECT_EQ(view->SelectAt(20, 20, ELEM_AKCJA), nullptr);
    // The search went through the whole list without finding the type and unlocked all three on
    // its way, which is why they are locked again for the next call.
    EXPECT_EQ(Selected(), (std::vector<Tav_ObrElem*>{after})) << "no hit: the selection stays";
    for (MenuBox* m : {before, hit, after})
        m->DisableSelect();
    // The list is searched from its head and the first match wins. The first box covers the point
    // but has another type, so it is only unlocked; the third matches too but is never reached and
    // keeps its lock.
    EXPECT_EQ(view->SelectAt(20, 20, ELEM_WYSWIETLACZ), hit);
    EXPECT_EQ(Selected(), (std::vector<Tav_ObrElem*>{hit}));
    EXPECT_FALSE(before->IsSelectDisabled());
    EXPECT_TRUE(after->IsSelectDisabled());
}

TEST_F(EditorViewTest, MovedOutlinesLeaveNoTraceOnTheWindow)
{
    // The window's own pixels, as the partial repaints left them (a grab of the widget would paint
    // all of it again).
    view->show();
    QApplication::processEvents();
    // Pixels can be read back only from a window that is really on the screen.
    ASSERT_TRUE(view->windowHandle() && view->windowHandle()->isExposed());
    // Pending paints are let through before the window is read. Both pictures are brought to one
    // format, because QImage treats images of different formats as different.
    auto shown = [this] {
        QApplication::processEvents();
        return view->screen()->grabWindow(view->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    };
    auto canvas = [this] { return view->Canvas().convertToFormat(QImage::Format_RGB32); };
    doc->snap = 1;
    Put(1, CRect(10, 10, 40, 40));
    Put(2, CRect(50, 50, 70, 70));
    ASSERT_EQ(shown(), canvas());

    Click({20, 20});
    Click({60, 60}, Qt::ShiftModifier);
    // The outlines are drawn on the window and not into the canvas. This also proves that the grab
    // can see them, without which the equalities below would mean little.
    EXPECT_NE(shown(), canvas());
    // The preview follows the raw mouse, the elements land on the grid: the frames jump on release.
    Press({20, 20});
    view->FirePressTimer();
    // Each position is really painted before the next move, so every one of these outlines has to
    // be wiped again.
    for (CPoint p : {CPoint(27, 23), CPoint(33, 31), CPoint(36, 37)}) {
        MoveTo(p);
        shown();
    }
    // The frames were last shown 16 and 17 pixels away; the release rounds (36, 37) to (40, 40),
    // so the elements land 20 away in both directions.
    Release({36, 37});
    shown();
    view->DeselectAll();
    EXPECT_EQ(shown(), canvas());

    // A rubber band pulled and let go.
    Press({100, 5});
    view->FirePressTimer();
    MoveTo({110, 90});
    shown();
    // The band flips to the left of its starting point, so the strip on the right that it had
    // covered must be restored.
    MoveTo({90, 40});
    shown();
    Release({90, 40});
    EXPECT_EQ(shown(), canvas());
}
