#include "CountingElement.h"
#include "screens/RectGeometry.h"

using namespace RectGeometry;

TEST(RectGeometry, HandleUnderAPointOfARectangle)
{
    const CRect r(10, 20, 110, 80);
    const struct {
        CPoint p;
        int handle;
    } cases[] = {
        {{11, 21}, HANDLE_TOP_LEFT},        // one pixel inside the corner
        {{10, 21}, HANDLE_TOP},             // on the left edge itself: not near the left
        {{12, 50}, HANDLE_LEFT},
        {{13, 50}, HANDLE_INSIDE},          // the grip is two pixels wide inside the edge
        {{11, 79}, HANDLE_BOTTOM_LEFT},
        {{109, 79}, HANDLE_BOTTOM_RIGHT},
        {{108, 22}, HANDLE_TOP_RIGHT},
        {{109, 50}, HANDLE_RIGHT},
        {{110, 50}, HANDLE_INSIDE},         // right edge is outside the rectangle
        {{60, 21}, HANDLE_TOP},
        {{60, 78}, HANDLE_BOTTOM},
        {{60, 50}, HANDLE_INSIDE},
        {{500, 500}, HANDLE_INSIDE},        // far outside
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.p));
        EXPECT_EQ(HandleAt(r, c.p), c.handle);
    }
}

TEST(RectGeometry, ResizeByEachHandle)
{
    const CRect r(10, 20, 110, 80);
    const struct {
        int handle;
        CPoint p;
        CRect result;
    } cases[] = {
        {HANDLE_BOTTOM, {0, 90}, {10, 20, 110, 90}},
        {HANDLE_LEFT, {5, 0}, {5, 20, 110, 80}},
        {HANDLE_BOTTOM_RIGHT, {120, 85}, {10, 20, 120, 85}},
        {HANDLE_BOTTOM_LEFT, {0, 85}, {0, 20, 110, 85}},
        {HANDLE_TOP, {0, 30}, {10, 30, 110, 80}},
        {HANDLE_RIGHT, {50, 0}, {10, 20, 50, 80}},
        {HANDLE_TOP_LEFT, {12, 22}, {12, 22, 110, 80}},
        {HANDLE_TOP_RIGHT, {100, 10}, {10, 10, 100, 80}},
        // The left edge dragged past the right one turns the rectangle over.
        {HANDLE_LEFT, {150, 0}, {110, 20, 150, 80}},
        {HANDLE_TOP, {0, 100}, {10, 80, 110, 100}},
        // No edge moves.
        {HANDLE_INSIDE, {0, 0}, {10, 20, 110, 80}},
        {0, {0, 0}, {10, 20, 110, 80}},
        {12, {0, 0}, {10, 20, 110, 80}},
        // A line's end points keep their order: its direction may reverse.
        {HANDLE_LINE_START, {200, 100}, {200, 100, 110, 80}},
        {HANDLE_LINE_END, {0, 0}, {10, 20, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "handle " << c.handle << " to " << testing::PrintToString(c.p));
        EXPECT_EQ(ResizeByHandle(r, c.handle, c.p), c.result);
    }
    // Handles other than the line ends put a reversed rectangle in order.
    EXPECT_EQ(ResizeByHandle(CRect(50, 50, 10, 10), HANDLE_INSIDE, {0, 0}), CRect(10, 10, 50, 50));
}

TEST(RectGeometry, BandBetweenPointsCornersInsideAndUnion)
{
    EXPECT_EQ(Between({50, 10}, {20, 40}), CRect(20, 10, 50, 40));
    const CRect band(0, 0, 100, 100);
    EXPECT_TRUE(CornersInside(CRect(0, 0, 99, 99), band));
    EXPECT_FALSE(CornersInside(CRect(0, 0, 100, 99), band));
    EXPECT_FALSE(CornersInside(CRect(-1, 0, 50, 50), band));

    EXPECT_EQ(Union(CRect(), CRect(30, 40, 10, 20)), CRect(10, 20, 30, 40));
    EXPECT_EQ(Union(CRect(0, 5, 10, 15), CRect()), CRect(0, 5, 10, 15));
    EXPECT_EQ(Union(CRect(0, 5, 10, 15), CRect(20, 0, 15, 8)), CRect(0, 0, 20, 15));
}

TEST(RectGeometry, GridSnapRoundsHalfAStepDown)
{
    const struct {
        CPoint p;
        int stepX, stepY;
        CPoint snapped;
    } cases[] = {
        {{13, 14}, 10, 10, {10, 10}},
        {{37, 46}, 10, 10, {40, 50}},
        {{15, 16}, 10, 10, {10, 20}},     // a remainder of exactly half a step goes down
        {{0, 9}, 10, 10, {0, 10}},
        {{24, 24}, 8, 5, {24, 25}},       // each axis with its own step
        {{13, 13}, 3, 3, {12, 12}},       // step 3: half is 1, remainder 1 stays
        {{14, 14}, 3, 3, {15, 15}},
        {{-7, -13}, 10, 10, {0, -10}},    // left of the view: the quotient goes toward zero
        {{-16, -4}, 10, 10, {-10, 0}},
        {{13, 14}, 1, 10, {13, 14}},      // a step below 2 snaps nothing
        {{13, 14}, 10, 0, {13, 14}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << testing::PrintToString(c.p) << " by " << c.stepX << "," << c.stepY);
        EXPECT_EQ(SnapToGrid(c.p, c.stepX, c.stepY), c.snapped);
    }
}
