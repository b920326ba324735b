#include "CountingElement.h"
#include "screens/Alignment.h"

using namespace Alignment;
using Rects = std::vector<CRect>;

TEST(Alignment, AlignAndSizeByCode)
{
    const Rects three = {{10, 20, 40, 30}, {50, 5, 60, 45}, {0, 60, 30, 100}};
    const struct {
        const char* name;
        int code;
        Rects input;
        Rects result;
    } cases[] = {
        {"top", ALIGN_TOP, three, {{10, 5, 40, 15}, {50, 5, 60, 45}, {0, 5, 30, 45}}},
        {"bottom", ALIGN_BOTTOM, three, {{10, 90, 40, 100}, {50, 60, 60, 100}, {0, 60, 30, 100}}},
        {"left", ALIGN_LEFT, three, {{0, 20, 30, 30}, {0, 5, 10, 45}, {0, 60, 30, 100}}},
        {"right", ALIGN_RIGHT, three, {{30, 20, 60, 30}, {50, 5, 60, 45}, {30, 60, 60, 100}}},
        {"tallest", SIZE_TALLEST, three, {{10, 20, 40, 60}, {50, 5, 60, 45}, {0, 60, 30, 100}}},
        {"shortest", SIZE_SHORTEST, three, {{10, 20, 40, 30}, {50, 5, 60, 15}, {0, 60, 30, 70}}},
        {"widest", SIZE_WIDEST, three, {{10, 20, 40, 30}, {50, 5, 80, 45}, {0, 60, 30, 100}}},
        {"narrowest", SIZE_NARROWEST, three, {{10, 20, 20, 30}, {50, 5, 60, 45}, {0, 60, 10, 100}}},
        {"spacing codes are not alignments", SPACE_VERTICAL, three, three},
        {"unknown code", -1, three, three},
        {"one rectangle stays", ALIGN_LEFT, {{10, 20, 40, 30}}, {{10, 20, 40, 30}}},
        // The targets keep their old bounds: tops go no lower than 20000, rights no further left
        // than 0.
        {"top bound", ALIGN_TOP, {{0, 30000, 10, 30010}, {0, 25000, 10, 25010}}, {{0, 20000, 10, 20010}, {0, 20000, 10, 20010}}},
        {"right bound", ALIGN_RIGHT, {{-50, 0, -20, 10}, {-40, 0, -30, 10}}, {{-30, 0, 0, 10}, {-10, 0, 0, 10}}},
        // A reversed rectangle has a negative height; the tallest is taken from the others.
        {"reversed", SIZE_TALLEST, {{0, 50, 10, 20}, {0, 0, 10, 10}}, {{0, 50, 10, 60}, {0, 0, 10, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Align(c.input, c.code), c.result);
    }
}

TEST(Alignment, EqualSpacing)
{
    const struct {
        const char* name;
        bool vertical;
        Rects input;
        Rects result;
    } cases[] = {
        // gap (110 - 0 - 30) / 2 = 40: the middle one moves to 50, the outer ones stay.
        {"vertical", true, {{0, 0, 10, 10}, {0, 30, 10, 40}, {0, 100, 10, 110}},
         {{0, 0, 10, 10}, {0, 50, 10, 60}, {0, 100, 10, 110}}},
        // Given out of order: walked by left, handed back in the given order.
        {"horizontal, unsorted", false, {{100, 0, 110, 5}, {0, 0, 10, 5}, {30, 0, 40, 5}},
         {{100, 0, 110, 5}, {0, 0, 10, 5}, {50, 0, 60, 5}}},
        // Overlapping: gap (25 - 0 - 30) / 2 = -2 (toward zero from -2.5).
        {"overlap", true, {{0, 0, 5, 10}, {0, 5, 5, 15}, {0, 15, 5, 25}},
         {{0, 0, 5, 10}, {0, 8, 5, 18}, {0, 16, 5, 26}}},
        // Reversed rectangles are put in order first.
        {"reversed", true, {{0, 10, 10, 0}, {0, 100, 10, 90}, {0, 20, 10, 30}},
         {{0, 0, 10, 10}, {0, 90, 10, 100}, {0, 45, 10, 55}}},
        {"one", true, {{0, 10, 10, 0}}, {{0, 0, 10, 10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Space(c.input, c.vertical), c.result);
    }
    // Equal keys keep the given order.
    EXPECT_EQ(SpacingOrder({{0, 40, 1, 50}, {0, 10, 1, 20}, {0, 40, 1, 50}, {0, 10, 1, 20}}, true),
              (std::vector<int>{1, 3, 0, 2}));
}

TEST(Alignment, CommonAxis)
{
    // Centres 15, 50 and 99 (left + width / 2): axis 164 / 3 = 54.
    const Rects input = {{10, 0, 20, 10}, {40, 30, 60, 50}, {90, 5, 109, 7}};
    EXPECT_EQ(CommonAxis(input, true), (Rects{{49, 0, 59, 10}, {44, 30, 64, 50}, {45, 5, 64, 7}}));
    // Centres 5, 40 and 6: axis 17.
    EXPECT_EQ(CommonAxis(input, false), (Rects{{10, 12, 20, 22}, {40, 7, 60, 27}, {90, 16, 109, 18}}));
    // A reversed rectangle moves by what its ordered form needs.
    EXPECT_EQ(CommonAxis({{20, 0, 0, 10}, {40, 0, 60, 10}}, true), (Rects{{40, 0, 20, 10}, {20, 0, 40, 10}}));
    const Rects one = {{10, 0, 20, 10}};
    EXPECT_EQ(CommonAxis(one, true), one);
}
