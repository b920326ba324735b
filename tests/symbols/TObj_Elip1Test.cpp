/*
 * Checks the complete call log of symbol type 15, an ellipse, for its pen width, its colours and
 * the pen and brush it leaves selected.
 */
#include "SymbolTestSupport.h"
#include <gtest/gtest.h>

namespace {

TEST(TObj_Elip1, FilledWithTheForeColourOutlinedInTheContourColour)
{
    struct Case {
        int thick;
        bool setContour;
        const char* pen;
    };
    // Option 0 acts as a switch: 0 gives a pen of width 2, while 1 and -3 both give 4.
    const Case cases[] = {
        {0, true, "SelectPen(solid,2,0x00FF00)"},
        {1, true, "SelectPen(solid,4,0x00FF00)"},
        {-3, true, "SelectPen(solid,4,0x00FF00)"},
        // Not set yet (the picker's preview): black.
        {0, false, "SelectPen(solid,2,0x000000)"},
    };
    for (const Case& c : cases) {
        SymbolSetup s;
        s.type = 15;
        s.rect = CRect(0, 0, 120, 80);
        s.fore = 0x123456;
        s.options = {{0, c.thick}};
        if (c.setContour)
            s.colors = {{0, 0x00FF00}};
        EXPECT_EQ(SymbolTest::Record(s),
                  (QStringList{c.pen, "SelectBrush(solid,0x123456)", "Ellipse(0,0,120,80)", "SelectBrush(solid,0xFFFFFF)",
                               "SelectPen(solid,1,0x000000)"}))
            << c.thick;
    }
}

}
