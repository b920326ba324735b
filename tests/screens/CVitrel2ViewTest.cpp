/*
 * Drives the screen view with synthetic Qt mouse and key events and checks what reaches the
 * selection, the elements, the undo list and the painted pixels. The fixture owns a screen of
 * counting elements and a view that points at it, and each test fills the screen, sends events and
 * reads the results back. The press delay never runs by itself: a test that needs it over fires it
 * between the press and the first move. Mode 0 is the editor, where tools get the events, and mode
 * 1 is run time.
 */
#include "CountingElement.h"
#include "screens/CVitrel2View.h"
#include "screens/InsertTool.h"
#include "screens/SelectTool.h"
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>

namespace {
// A COLORREF holds its bytes as 0xBBGGRR, so 0xFF0000 is blue, not red.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kGreen = 0x00FF00;

COLORREF PixelOf(const QImage& image, int x, int y)
{
    return Dc::FromQColor(image.pixelColor(x, y));
}

// A tool that notes what the view tells it.
class NotingTool : public EditorTool {
public:
    explicit NotingTool(QStringList& notes) : notes_(notes) {}
    ~NotingTool() override { notes_ << "destroyed"; }
    void Activate(EditorHost& host) override { EditorTool::Activate(host); notes_ << "activated"; }
    void Deactivate() override { EditorTool::Deactivate(); notes_ << "deactivated"; }
    void Press(const CPoint& p, Qt::KeyboardModifiers) override { notes_ << QString("press %1,%2").arg(p.x).arg(p.y); }
    void Move(const CPoint&, Qt::KeyboardModifiers) override {}
    void Release(const CPoint&, Qt::KeyboardModifiers) override
    {
        notes_ << "release";
        // The host is told while this object's own method is still running. Were the tool
        // destroyed inside the call, the next line would write through a dead object, so the notes
        // record the order.
        host_->ToolDone();
        notes_ << "still here";
    }
    void PaintOverlay(Dc&) const override {}

private:
    // The destructor writes here too, so the list must outlive the tool. A test that keeps its
    // list as a local has to get the tool out of the view before its body ends.
    QStringList& notes_;
};
}

class ViewTest : public CountedTest {
protected:
    void SetUp() override
    {
        CountedTest::SetUp();
        view = std::make_unique<CVitrel2View>();
        view->resize(120, 100);
        view->SetScreen(&screen);
        // The press delay runs out when a test says so.
        view->SetManualPressTimer(true);
    }
    // The order matters. The view goes first because it points at the screen and its elements. The
    // list and the undo copies must be emptied here, since the screen member itself dies only
    // after TearDown and the base class expects no live element by then.
    void TearDown() override
    {
        view.reset();
        screen.Elements().Clear();
        screen.GetUndo().Clear();
        CountedTest::TearDown();
    }

    void Mouse(QEvent::Type type, CPoint p, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPointF local(p.x, p.y);
        // Follows Qt's convention: a release no longer lists its button among those held, and a
        // move names no button of its own but still reports the held one.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
        QMouseEvent event(type, local, view->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : button,
                          held, modifiers);
        // sendEvent delivers at once, so the event may live on the stack and a test can check the
        // effects as soon as this returns.
        QCoreApplication::sendEvent(view.get(), &event);
    }
    void Click(CPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        Mouse(QEvent::MouseButtonPress, p, Qt::LeftButton, modifiers);
        Mouse(QEvent::MouseButtonRelease, p, Qt::LeftButton, modifiers);
    }
    // A press held past the press delay, a move and the release.
    void DragFromTo(CPoint from, CPoint to)
    {
        Mouse(QEvent::MouseButtonPress, from);
        view->FirePressTimer();
        Mouse(QEvent::MouseMove, to);
        Mouse(QEvent::MouseButtonRelease, to);
    }
    void Key(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    }
    // The tests compare this vector whole, so the order of selection counts as well as its
    // members.
    std::vector<Tav_ObrElem*> Selected() const { return view->GetSelection().Elements(); }

    // Declared before the view, so it is destroyed after it even if TearDown did not get to reset
    // the view.
    TestScreen screen;
    std::unique_ptr<CVitrel2View> view;
};

TEST_F(ViewTest, ToolsSwapAndATooldoneWaitsForItsCallToReturn)
{
    QStringList notes;
    view->SetTool(std::make_unique<NotingTool>(notes));
    Click({7, 8});
    // The tool asked to go while releasing; it went only after its call returned.
    EXPECT_EQ(notes, (QStringList{"activated", "press 7,8", "release", "still here", "deactivated", "destroyed"}));
    EXPECT_NE(dynamic_cast<SelectTool*>(view->GetTool()), nullptr);

    // An insert tool's element goes with the tool when another tool takes the slot.
    view->SetInsertTool(std::make_unique<CountingElement>(9));
    ASSERT_NE(dynamic_cast<InsertTool*>(view->GetTool()), nullptr);
    EXPECT_EQ(CountingElement::Live(), 1);
    // Null does not leave the slot empty: the select tool comes back, as the last check shows.
    view->SetTool(nullptr);
    EXPECT_EQ(CountingElement::Live(), 0);
    EXPECT_NE(dynamic_cast<SelectTool*>(view->GetTool()), nullptr);
}

TEST_F(ViewTest, InsertToolPlacesItsOwnElementAsOneEdit)
{
    auto element = std::make_unique<CountingElement>(9);
    // Kept from before the move, only to compare addresses once the screen owns the element.
    const Tav_ObrElem* placed = element.get();
    view->SetInsertTool(std::move(element));
    Mouse(QEvent::MouseButtonPress, {60, 40});
    Mouse(QEvent::MouseMove, {30, 25});
    Mouse(QEvent::MouseButtonRelease, {10, 10});   // no move event at the very end

    ASSERT_EQ(screen.Elements().Count(), 1);
    EXPECT_EQ(screen.At(0), placed);   // the element itself, not a copy
    EXPECT_EQ(CountingElement::Tally().copied, 0);
    // The press gives the first corner and the last move the second; the release point (10, 10) is
    // ignored. The rectangle is not normalized, so left 60 stays greater than right 30.
    EXPECT_EQ(screen.At(0)->GetRect(), CRect(60, 40, 30, 25));   // corners as dragged
    // TestScreen numbers added elements from 2002; the 9 given above is only the tag.
    EXPECT_EQ(screen.At(0)->GetId(), 2002);
    EXPECT_EQ(screen.modified, 1);
    EXPECT_EQ(screen.GetUndo().GetUndoCount(), 1);
    EXPECT_NE(dynamic_cast<SelectTool*>(view->GetTool()), nullptr);

    // The selection holds plain pointers, and undo replaces the screen's elements, so it is
    // emptied first.
    view->DeselectAll();
    ASSERT_TRUE(screen.GetUndo().Undo(screen));
    EXPECT_EQ(screen.Elements().Count(), 0);
    EXPECT_EQ(CountingElement::Live(), 1);   // only its copy on the redo list
    EXPECT_EQ(screen.GetUndo().GetRedoCount(), 1);
}

TEST_F(ViewTest, RightClickEscapeOrModeChangeDropsThePlacing)
{
    const struct {
        const char* name;
        std::function<void()> cancel;
    } cases[] = {
        {"right click", [this] { Mouse(QEvent::MouseButtonRelease, {30, 30}, Qt::RightButton); }},
        {"escape", [this] { Key(Qt::Key_Escape); }},
        {"run time", [this] { view->OnModeChanged(1); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the editor, so no case depends on the mode the one before it left behind.
        view->OnModeChanged(0);
        view->SetInsertTool(std::make_unique<CountingElement>(9));
        Mouse(QEvent::MouseButtonPress, {10, 10});
        Mouse(QEvent::MouseMove, {30, 30});
        c.cancel();
        EXPECT_EQ(CountingElement::Live(), 0);
        EXPECT_NE(dynamic_cast<SelectTool*>(view->GetTool()), nullptr);
        // The left button is still down when the placing is cancelled; its late release must not
        // add an element or an undo step.
        Mouse(QEvent::MouseButtonRelease, {30, 30});
        EXPECT_EQ(screen.Elements().Count(), 0);
        EXPECT_EQ(screen.GetUndo().GetUndoCount(), 0);
    }
}

TEST_F(ViewTest, ClickShiftClickAndRubberBandSelect)
{
    CountingElement* a = screen.Put(1, CRect(10, 10, 40, 40));
    CountingElement* b = screen.Put(2, CRect(60, 10, 90, 40));
    CountingElement* locked = screen.Put(3, CRect(10, 60, 40, 90));
    locked->DisableSelect();

    Click({20, 20});
    EXPECT_EQ(Selected(), (std::vector<Tav_ObrElem*>{a}));
    Click({70, 20});
    EXPECT_EQ(Selected(), (std::vector<Tav_ObrElem*>{b}));
    // Shift adds to the end, giving b before a, while the rubber band below yields the screen's
    // order, a before b.
    Click({20, 20}, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<Tav_ObrElem*>{b, a}));
    Click({25, 25}, Qt::ShiftModifier);   // already selected: nothing changes
    EXPECT_EQ(Selected(), (std::vector<Tav_ObrElem*>{b, a}));
    Click({20, 70});                     // the locked element is not there for the editor
    EXPECT_TRUE(Selected().empty());

    DragFromTo({0, 0}, {95, 95});        // wholly inside: a and b; never the locked one
    EXPECT_EQ(Selected(), (std::vector<Tav_ObrElem*>{a, b}));
    DragFromTo({0, 0}, {80, 95});        // b only partly inside
    EXPECT_EQ(Selected(), (std::vector<Tav_ObrElem*>{a}));
    EXPECT_EQ(screen.GetUndo().GetUndoCount(), 0);
}

TEST_F(ViewTest, LinesAndTextsWinOverWhatTheyLieOn)
{
    CountingElement* text = screen.Put(1, CRect(10, 10, 50, 20), ELEM_TEKST);
    screen.Put(2, CRect(0, 0, 100, 100));
    // Both elements contain (20, 15). The text is expected although the rectangle was added later
    // and covers it whole.
    Click({20, 15});
    EXPECT_EQ(Selected(), (std::vector<Tav_ObrElem*>{text}));
}

TEST_F(ViewTest, DragMovesTheSelectionOnReleaseAsOneEdit)
{
    CountingElement* a = screen.Put(1, CRect(10, 10, 40, 40));
    CountingElement* b = screen.Put(2, CRect(60, 10, 90, 40));
    Click({20, 20});
    Click({70, 20}, Qt::ShiftModifier);
    // A plain click on one of several selected elements keeps them all selected; the drag below
    // relies on this to move b along with a.
    Click({20, 20});   // a click that does not move changes nothing
    EXPECT_EQ(screen.GetUndo().GetUndoCount(), 0);

    Mouse(QEvent::MouseButtonPress, {20, 20});
    view->FirePressTimer();
    Mouse(QEvent::MouseMove, {22, 24});
    EXPECT_EQ(a->GetRect(), CRect(10, 10, 40, 40));   // only the outlines follow the mouse
    Mouse(QEvent::MouseMove, {25, 30});
    Mouse(QEvent::MouseButtonRelease, {25, 30});
    // The shift is release minus press, (25 - 20, 30 - 20) = (5, 10), applied to both elements.
    EXPECT_EQ(a->GetRect(), CRect(15, 20, 45, 50));
    EXPECT_EQ(b->GetRect(), CRect(65, 20, 95, 50));
    EXPECT_EQ(screen.GetUndo().GetUndoCount(), 1);
    EXPECT_EQ(Selected().size(), 2u);

    view->DeselectAll();
    ASSERT_TRUE(screen.GetUndo().Undo(screen));
    // Read through the screen and not through a and b, which may no longer exist after the undo.
    EXPECT_EQ(screen.Rects(), (std::vector<CRect>{{10, 10, 40, 40}, {60, 10, 90, 40}}));
}

TEST_F(ViewTest, AGripResizesOneSelectedElementAndMovesSeveral)
{
    CountingElement* a = screen.Put(1, CRect(10, 10, 40, 40));
    CountingElement* b = screen.Put(2, CRect(60, 10, 90, 40));
    Click({20, 20});
    DragFromTo({39, 39}, {70, 80});   // the bottom-right grip
    // The corner lands on the pointer itself: adding the mouse's travel of (31, 41) to (40, 40)
    // would have given (71, 81).
    EXPECT_EQ(a->GetRect(), CRect(10, 10, 70, 80));
    EXPECT_EQ(screen.GetUndo().GetUndoCount(), 1);

    Click({70, 20}, Qt::ShiftModifier);
    DragFromTo({69, 79}, {74, 84});   // the same grip with two selected: a move
    // Here the travel of (5, 5) shifts every side of both elements, so their sizes stay.
    EXPECT_EQ(a->GetRect(), CRect(15, 15, 75, 85));
    EXPECT_EQ(b->GetRect(), CRect(65, 15, 95, 45));

    // Esc drops a drag under way; nothing is applied.
    Mouse(QEvent::MouseButtonPress, {20, 20});
    view->FirePressTimer();
    Mouse(QEvent::MouseMove, {50, 50});
    Key(Qt::Key_Escape);
    Mouse(QEvent::MouseButtonRelease, {50, 50});
    EXPECT_EQ(a->GetRect(), CRect(15, 15, 75, 85));
    // One step for the resize and one for the move; the dropped drag adds none.
    EXPECT_EQ(screen.GetUndo().GetUndoCount(), 2);
}

TEST_F(ViewTest, RunTimeGivesTheToolsNothing)
{
    screen.Put(1, CRect(10, 10, 40, 40));
    view->OnModeChanged(1);
    Click({20, 20});
    DragFromTo({20, 20}, {30, 30});
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(screen.At(0)->GetRect(), CRect(10, 10, 40, 40));
}

TEST_F(ViewTest, OverlayIsPaintedOverTheCanvasAndNeverIntoIt)
{
    screen.background = kWhite;
    screen.Put(1, CRect(20, 20, 60, 60), ELEM_PROSTOKAT, kBlue);
    const QImage before = view->grab().toImage();
    // A deep copy, the reference for the later checks that selecting and pulling a band leave the
    // canvas as it was.
    const QImage canvas = view->Canvas().copy();
    EXPECT_EQ(PixelOf(canvas, 40, 40), kBlue);
    EXPECT_EQ(PixelOf(canvas, 40, 10), kWhite);
    EXPECT_EQ(PixelOf(before, 40, 19), kWhite);   // nothing selected: the window shows the canvas

    Click({40, 40});
    const QImage selected = view->grab().toImage();
    // The 3-pixel frame on the top edge inverts both sides of it; the inside and the rest stay.
    EXPECT_EQ(PixelOf(selected, 40, 19), 0x000000u);
    // Inverting blue 0xFF0000 gives 0x00FFFF, just as white one pixel higher turns to 0.
    EXPECT_EQ(PixelOf(selected, 40, 20), kBlue ^ 0xFFFFFFu);
    EXPECT_EQ(PixelOf(selected, 40, 40), kBlue);
    EXPECT_EQ(PixelOf(selected, 40, 10), kWhite);
    EXPECT_EQ(view->Canvas(), canvas);

    // The rubber band shows while it is pulled and is gone after, without a trace in the canvas.
    auto bandPixels = [](const QImage& image) {
        // Counts black pixels along the band's top edge, y = 70, over 40 columns. The ground there
        // is white, so an inverted pixel reads as 0; a solid line would give 40.
        int dark = 0;
        for (int x = 70; x < 110; ++x)
            dark += PixelOf(image, x, 70) == 0x000000u;
        return dark;
    };
    Mouse(QEvent::MouseButtonPress, {70, 70});
    view->FirePressTimer();
    Mouse(QEvent::MouseMove, {110, 95});
    const QImage pulling = view->grab().toImage();
    EXPECT_GT(bandPixels(pulling), 5);
    EXPECT_LT(bandPixels(pulling), 40);   // dotted
    EXPECT_EQ(view->Canvas(), canvas);
    Mouse(QEvent::MouseButtonRelease, {110, 95});
    EXPECT_EQ(bandPixels(view->grab().toImage()), 0);
    EXPECT_EQ(view->Canvas(), canvas);
}

TEST_F(ViewTest, PeriodicRunTimeRefreshLeavesThePictureToTheElements)
{
    CountingElement* a = screen.Put(1, CRect(10, 10, 30, 30), ELEM_PROSTOKAT, kBlue);
    CountingElement* b = screen.Put(2, CRect(50, 10, 70, 30), ELEM_PROSTOKAT, kBlue);
    view->OnModeChanged(1);
    // Painting now puts the blue fills into the canvas. SetFill only stores a colour and tells the
    // view nothing, so the old picture stays until something redraws it.
    view->grab();
    a->SetFill(kGreen);
    b->SetFill(kGreen);
    view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
    EXPECT_EQ(PixelOf(view->grab().toImage(), 20, 20), kBlue);
    view->InvalidateCanvas(a->GetRect());   // what an element does when it changed
    QImage shown = view->grab().toImage();
    EXPECT_EQ(PixelOf(shown, 20, 20), kGreen);
    // Only a's rectangle was invalidated, so b still shows its old blue although its fill is
    // green.
    EXPECT_EQ(PixelOf(shown, 60, 20), kBlue);
    view->OnUpdate(CVitrel2View::HINT_PELNY);
    EXPECT_EQ(PixelOf(view->grab().toImage(), 60, 20), kGreen);

    // In the editor every update redraws the picture.
    view->OnModeChanged(0);
    view->grab();
    b->SetFill(kBlue);
    // The same hint that left the picture alone at run time.
    view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
    EXPECT_EQ(PixelOf(view->grab().toImage(), 60, 20), kBlue);
}
