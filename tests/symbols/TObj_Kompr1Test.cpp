/*
 * Records the drawing of the type 12 symbol under three values of option 0 and compares the full
 * call list with one expected list. The two pen widths are the sole difference between the cases;
 * geometry, shading and order must stay the same. Because whole lists are compared, an extra,
 * missing or reordered call fails, including the brush and pen selected at the end.
 */
#include "SymbolTestSupport.h"
#include <gtest/gtest.h>

namespace {

// 100 x 120: u = 2; cylinder (20,0,80,60) always shaded; six fins g = 60/6 = 10 apart, pulled in
// by d/5 at each end, with a pen twice the outline's width.
TEST(TObj_Kompr1, CylinderBaseShadingAndFins)
{
    struct Case {
        // Value of option 0. The 3 must give the same pens as 1, so the option works as zero or
        // non-zero, not as a width factor.
        int thick;
        const char* outlinePen;
        const char* finPen;
    };
    const Case cases[] = {
        {0, "SelectPen(solid,2,0x000000)", "SelectPen(solid,4,0x000000)"},
        {1, "SelectPen(solid,4,0x000000)", "SelectPen(solid,8,0x000000)"},
        {3, "SelectPen(solid,4,0x000000)", "SelectPen(solid,8,0x000000)"},
    };
    for (const Case& c : cases) {
        SymbolSetup s;
        s.type = 12;
        s.rect = CRect(0, 0, 100, 120);
        s.fore = 0x800000;
        s.options = {{0, c.thick}};
        // The bands: S = (21,1,78,58) whatever the outline, k = 57/7 = 8; 0x80 * 8/11, 9/11, 10/11.
        const QStringList expected{c.outlinePen,
                                   "SelectBrush(solid,0x800000)",
                                   "Rectangle(20,0,80,60)",
                                   "Rectangle(0,60,100,120)",
                                   "FillSolidRect(21,1,29,58,0x5D0000)",
                                   "FillSolidRect(29,1,37,58,0x680000)",
                                   "FillSolidRect(37,1,45,58,0x740000)",
                                   "FillSolidRect(70,1,78,58,0x5D0000)",
                                   "FillSolidRect(62,1,70,58,0x680000)",
                                   "FillSolidRect(54,1,62,58,0x740000)",
                                   c.finPen,
                                   "MoveTo(0,0)", "LineTo(100,0)",
                                   "MoveTo(2,10)", "LineTo(98,10)",
                                   "MoveTo(4,20)", "LineTo(96,20)",
                                   "MoveTo(6,30)", "LineTo(94,30)",
                                   "MoveTo(8,40)", "LineTo(92,40)",
                                   "MoveTo(10,50)", "LineTo(90,50)",
                                   "SelectBrush(solid,0xFFFFFF)",
                                   "SelectPen(solid,1,0x000000)"};
        EXPECT_EQ(SymbolTest::Record(s), expected) << c.thick;
    }
}

}
