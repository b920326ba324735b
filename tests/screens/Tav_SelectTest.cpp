/*
 * Checks that a selection frame works on rectangles of its own and touches its element only on
 * request. ResizeTrack and MoveTrack shape a preview, Sync drops it by going back to the element's
 * rectangle, and ApplyRect or MoveElement carry a change over to the element. Hit tests follow the
 * element, which the frame merely points to. The outline has to undo itself when it is drawn a
 * second time.
 */
#include "CountingElement.h"
#include "screens/RectGeometry.h"
#include "screens/Tav_Select.h"
#include <QImage>
#include <QPainter>

using namespace RectGeometry;

using SelectFrameTest = CountedTest;

TEST_F(SelectFrameTest, ResizePreviewFollowsTheHandleAndLeavesTheElement)
{
    CountingElement box(1, CRect(10, 20, 110, 80));
    const struct {
        const char* name;
        int handle;
        // Fed to one frame in turn, so a later move starts from the preview before it: 110 to 150
        // becomes 130 to 150.
        std::vector<CPoint> moves;
        CRect track;
    } cases[] = {
        {"bottom-right corner", HANDLE_BOTTOM_RIGHT, {{50, 50}, {120, 90}}, {10, 20, 120, 90}},
        {"top edge", HANDLE_TOP, {{0, 30}}, {10, 30, 110, 80}},
        // The left edge past the right one: the rectangle turns over, the old right edge is left.
        {"left past right", HANDLE_LEFT, {{150, 0}}, {110, 20, 150, 80}},
        // Put in order after every move: the edge dragged back is the left one now.
        {"left past right and back", HANDLE_LEFT, {{150, 0}, {130, 0}}, {130, 20, 150, 80}},
        {"inside moves no edge", HANDLE_INSIDE, {{0, 0}}, {10, 20, 110, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Tav_Select frame(&box);
        for (const CPoint& p : c.moves)
            frame.ResizeTrack(p, c.handle);
        EXPECT_EQ(frame.GetTrackRect(), c.track);
        EXPECT_EQ(frame.GetFrameRect(), c.track);
        EXPECT_EQ(box.GetRect(), CRect(10, 20, 110, 80));
    }
}

TEST_F(SelectFrameTest, LineEndPointsKeepTheirOrder)
{
    // For a line, left and top are the first end and right and bottom the second, so a span such
    // as 10 to 0 carries the direction.
    CountingElement line(1, CRect(10, 10, 50, 30), ELEM_LINIA);
    Tav_Select frame(&line);
    EXPECT_FALSE(frame.IsRectShape());
    EXPECT_EQ(frame.GetShapeKind(), Tav_ObrElem::kShapeLine);
    // The second end dragged past the first: the direction reverses, nothing is put in order.
    frame.ResizeTrack({0, 0}, HANDLE_LINE_END);
    EXPECT_EQ(frame.GetFrameRect(), CRect(10, 10, 0, 0));
    frame.ResizeTrack({60, 5}, HANDLE_LINE_START);
    // The first end alone moved; (0, 0) is still the second end from the drag before.
    EXPECT_EQ(frame.GetFrameRect(), CRect(60, 5, 0, 0));
    frame.ApplyRect(HANDLE_LINE_START);
    EXPECT_EQ(line.GetRect(), CRect(60, 5, 0, 0));
}

TEST_F(SelectFrameTest, ApplyMoveAndSyncChangeTheElementOnlyWhenAsked)
{
    CountingElement box(1, CRect(10, 10, 40, 30));
    Tav_Select frame(&box);
    EXPECT_TRUE(frame.IsRectShape());
    // Moves add up in the preview: 5 + 1 across and 7 + 1 down turn 10, 10 into 16, 18.
    frame.MoveTrack(5, 7);
    frame.MoveTrack(1, 1);
    EXPECT_EQ(frame.GetFrameRect(), CRect(16, 18, 46, 38));
    EXPECT_EQ(box.GetRect(), CRect(10, 10, 40, 30));
    frame.Sync();   // a dropped preview
    EXPECT_EQ(frame.GetFrameRect(), CRect(10, 10, 40, 30));

    frame.MoveElement(-5, 20);
    EXPECT_EQ(box.GetRect(), CRect(5, 30, 35, 50));
    EXPECT_EQ(frame.GetFrameRect(), CRect(5, 30, 35, 50));
    EXPECT_EQ(frame.GetTrackRect(), CRect(5, 30, 35, 50));

    frame.SetTrackRect(CRect(0, 0, 8, 9));   // the display rectangle only
    EXPECT_EQ(frame.GetFrameRect(), CRect(5, 30, 35, 50));
    // The track rectangle is what gets applied, not the frame rectangle, which still holds 5, 30,
    // 35, 50 at this point.
    frame.ApplyRect(HANDLE_NONE);
    EXPECT_EQ(box.GetRect(), CRect(0, 0, 8, 9));
    EXPECT_EQ(frame.GetFrameRect(), CRect(0, 0, 8, 9));
}

TEST_F(SelectFrameTest, HitsAndHandlesAreTheElementsAndTheFrameNeverOwnsIt)
{
    auto box = std::make_unique<CountingElement>(1, CRect(10, 10, 40, 30));
    auto frame = std::make_unique<Tav_Select>(box.get());
    EXPECT_TRUE(frame->HitTest({20, 20}));
    EXPECT_EQ(frame->GetResizeHandle({11, 11}), HANDLE_TOP_LEFT);
    box->DisableSelect();
    EXPECT_FALSE(frame->HitTest({20, 20}));

    std::unique_ptr<Tav_ObrElem> copy = frame->Clone();
    auto* copied = dynamic_cast<Tav_Select*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->Element(), box.get());
    EXPECT_EQ(copied->GetFrameRect(), frame->GetFrameRect());
    EXPECT_EQ(CountingElement::Live(), 1);   // the clone did not copy the element
    frame.reset();
    copy.reset();
    EXPECT_EQ(CountingElement::Live(), 1);   // nor did destroying frames take it

    // Without an element there is nothing to hit or change; the last two calls pass by simply
    // returning.
    Tav_Select none(nullptr);
    EXPECT_FALSE(none.HitTest({0, 0}));
    EXPECT_EQ(none.GetResizeHandle({0, 0}), HANDLE_NONE);
    none.ApplyRect(HANDLE_NONE);
    none.MoveElement(1, 1);
}

TEST_F(SelectFrameTest, OutlineDrawnTwiceLeavesThePicture)
{
    for (auto [kind, rect] : {std::pair{ELEM_PROSTOKAT, CRect(10, 10, 40, 30)}, std::pair{ELEM_LINIA, CRect(5, 35, 45, 5)}}) {
        SCOPED_TRACE(kind);
        CountingElement element(1, rect, kind);
        Tav_Select frame(&element);
        QImage picture(50, 40, QImage::Format_RGB32);
        picture.fill(QColor(30, 120, 200));
        // The temporary painter ends with this statement, before the copy is taken. The line's
        // diagonal crosses the patch, so more than one background colour has to be restored.
        QPainter(&picture).fillRect(15, 15, 10, 10, QColor(250, 10, 10));
        const QImage before = picture.copy();
        {
            QPainter painter(&picture);
            Dc dc(&painter);
            // One pass goes through Draw and the other through DrawFrame, so the picture comes
            // back only if the second undoes exactly the pixels the first changed.
            frame.Draw(&dc, 0);
        }
        EXPECT_NE(picture, before);
        {
            QPainter painter(&picture);
            Dc dc(&painter);
            frame.DrawFrame(dc);
        }
        EXPECT_EQ(picture, before);
    }
}
