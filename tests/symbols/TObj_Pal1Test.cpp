/*
 * Draws symbol type 8 into a call log and compares the entire log, so order counts as much as
 * coordinates: pen, brush, nozzle, head, then the two closing selections.
 */
#include "SymbolTestSupport.h"
#include <gtest/gtest.h>

namespace {

TEST(TObj_Pal1, NozzleAndHeadInEachOrientation)
{
    struct Case {
        CRect rect;
        int vertical, leftOrDown;
        const char* nozzle;
        // The nozzle starts at the head's centre and ends at the far edge: with the head at 2..98
        // it spans x 50 to 198. The head comes second and so covers the nozzle's inner end.
        const char* head;
    };
    // 200 x 100 (and 100 x 200): u = 2, C = R shrunk by 2, D = 96.
    const Case cases[] = {
        {CRect(0, 0, 200, 100), 0, 0, "Rectangle(50,6,198,50)", "Ellipse(2,2,98,98)"},
        {CRect(0, 0, 200, 100), 0, 1, "Rectangle(2,6,150,50)", "Ellipse(102,2,198,98)"},
        {CRect(0, 0, 100, 200), 1, 0, "Rectangle(50,2,94,150)", "Ellipse(2,102,98,198)"},
        {CRect(0, 0, 100, 200), 1, 1, "Rectangle(6,50,50,198)", "Ellipse(2,2,98,98)"},
    };
    for (const Case& c : cases) {
        SymbolSetup s;
        s.type = 8;
        s.rect = c.rect;
        s.options = {{0, c.vertical}, {1, c.leftOrDown}};
        EXPECT_EQ(SymbolTest::Record(s),
                  (QStringList{"SelectPen(solid,2,0x000000)", "SelectBrush(solid,0x800000)", c.nozzle, c.head,
                               "SelectBrush(solid,0xFFFFFF)", "SelectPen(solid,1,0x000000)"}))
            << c.vertical << c.leftOrDown;
    }
}

// A 100-pixel square has u = 2; the thick outline doubles it.
TEST(TObj_Pal1, ThickOutline)
{
    SymbolSetup s;
    s.type = 8;
    s.rect = CRect(0, 0, 100, 100);
    s.options = {{2, 1}};
    // value(0) gives an empty string for an empty log, so the check fails without an out-of-range
    // access.
    EXPECT_EQ(SymbolTest::Record(s).value(0), QStringLiteral("SelectPen(solid,4,0x000000)"));
}

}
