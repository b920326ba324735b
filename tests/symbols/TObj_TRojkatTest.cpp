/*
 * Records symbol type 17 and checks its triangle, whose base fills one side of the rectangle and
 * whose apex is the middle of the opposite side.
 */
#include "SymbolTestSupport.h"
#include <gtest/gtest.h>

namespace {

TEST(TObj_TRojkat, PointsInEachDirection)
{
    struct Case {
        int horizontal, downOrLeft;
        // Base corners first, apex last: 0, 0 puts the base on y = 80 and the apex at (60,20). The
        // 5, -2 row shows that non-zero values other than 1 also switch an option on.
        const char* polygon;
    };
    // (10,20,110,80): centre (60,50).
    const Case cases[] = {
        {0, 0, "Polygon(10,80,110,80,60,20)"},
        {0, 1, "Polygon(10,20,110,20,60,80)"},
        {1, 0, "Polygon(10,20,10,80,110,50)"},
        {1, 1, "Polygon(110,20,110,80,10,50)"},
        {5, -2, "Polygon(110,20,110,80,10,50)"},
    };
    for (const Case& c : cases) {
        SymbolSetup s;
        s.type = 17;
        s.rect = CRect(10, 20, 110, 80);
        s.options = {{1, c.horizontal}, {2, c.downOrLeft}};
        // Colour 0 reaches the outline only; the expected brush stays 0x800000.
        s.colors = {{0, 0x0000FF}};
        EXPECT_EQ(SymbolTest::Record(s),
                  (QStringList{"SelectPen(solid,1,0x0000FF)", "SelectBrush(solid,0x800000)", c.polygon,
                               "SelectBrush(solid,0xFFFFFF)", "SelectPen(solid,1,0x000000)"}))
            << c.horizontal << c.downOrLeft;
    }
}

TEST(TObj_TRojkat, ThickContour)
{
    SymbolSetup s;
    s.type = 17;
    s.rect = CRect(0, 0, 100, 100);
    s.options = {{0, 1}};
    EXPECT_EQ(SymbolTest::Record(s).value(0), QStringLiteral("SelectPen(solid,4,0x000000)"));
}

}
