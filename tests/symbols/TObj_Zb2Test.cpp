/*
 * Checks the draw calls of symbol type 10, an open-topped vessel drawn as one polygon. One test
 * compares the full log for several sizes and wall options, the other only the pen chosen for the
 * thick outline.
 */
#include "SymbolTestSupport.h"
#include <gtest/gtest.h>

namespace {

TEST(TObj_Zb2, WallsAndFloor)
{
    struct Case {
        CRect rect;
        int wideWall;
        // Eight points: down the outer left side, along the bottom at bottom - 1, up the right,
        // then back along the inside. The floor is as thick as the walls: for t = 2 the inner
        // floor lies at 49 - 2 = 47.
        const char* polygon;
    };
    const Case cases[] = {
        // 30 wide: W/20 = 1, at least 2; doubled only for exactly 1.
        {CRect(0, 0, 30, 50), 0, "Polygon(0,0,0,49,30,49,30,0,28,0,28,47,2,47,2,0)"},
        {CRect(0, 0, 30, 50), 1, "Polygon(0,0,0,49,30,49,30,0,26,0,26,45,4,45,4,0)"},
        {CRect(0, 0, 30, 50), 2, "Polygon(0,0,0,49,30,49,30,0,28,0,28,47,2,47,2,0)"},
        // 100 wide: t = 5, 10 when wide.
        {CRect(10, 20, 110, 80), 0, "Polygon(10,20,10,79,110,79,110,20,105,20,105,74,15,74,15,20)"},
        {CRect(10, 20, 110, 80), 1, "Polygon(10,20,10,79,110,79,110,20,100,20,100,69,20,69,20,20)"},
    };
    for (const Case& c : cases) {
        SymbolSetup s;
        s.type = 10;
        s.rect = c.rect;
        s.options = {{1, c.wideWall}};
        // The whole log is compared, so an extra or reordered call fails too.
        EXPECT_EQ(SymbolTest::Record(s),
                  (QStringList{"SelectPen(solid,1,0x000000)", "SelectBrush(solid,0x800000)", c.polygon,
                               "SelectBrush(solid,0xFFFFFF)", "SelectPen(solid,1,0x000000)"}))
            << c.wideWall;
    }
}

TEST(TObj_Zb2, ThickOutline)
{
    SymbolSetup s;
    s.type = 10;
    s.rect = CRect(0, 0, 300, 100);
    // The expected pen is 2 * u wide, here 6.
    s.options = {{0, 1}};
    // u = 400/200 + 1 = 3.
    EXPECT_EQ(SymbolTest::Record(s).value(0), QStringLiteral("SelectPen(solid,6,0x000000)"));
}

}
