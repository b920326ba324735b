#include "SymbolTestSupport.h"
#include <gtest/gtest.h>

namespace {

using SymbolTest::Shapes;

SymbolSetup Motor(CRect rect, int leftward, int shading = 0)
{
    SymbolSetup s;
    s.type = 11;
    s.rect = rect;
    s.fore = 0xFFFFFF;
    s.options = {{1, leftward}, {2, shading}};
    return s;
}

// 120 x 60: u = 1, y1 = 10, y2 = 60 - 50/6 = 52, Hb = 42, e = 3, cap a = 10, centre y 30.
TEST(TObj_Sil1, PartsInBothDirections)
{
    struct Case {
        CRect rect;
        int leftward;
        QStringList shapes;
    };
    const Case cases[] = {
        // Shaft to the right: body (10,10,113,52), Wb = 103, xA = 61.
        {CRect(0, 0, 120, 60), 0,
         {"Chord(0,10,20,52,10,10,10,52)", "Rectangle(10,10,113,52)", "Rectangle(113,13,117,49)",
          "Rectangle(117,27,120,33)", "Rectangle(44,0,78,10)", "Polygon(35,52,27,60,96,60,88,52)"}},
        // Shaft to the left: body (7,10,110,52), xA = 58.
        {CRect(0, 0, 120, 60), 1,
         {"Chord(100,10,120,52,110,52,110,10)", "Rectangle(7,10,110,52)", "Rectangle(3,13,7,49)",
          "Rectangle(0,27,3,33)", "Rectangle(41,0,75,10)", "Polygon(32,52,24,60,93,60,85,52)"}},
        // Narrow, 20 x 120: H/6 = 20 is capped at (W - 2)/2 = 9; y1 = 20, y2 = 120 - 100/6 = 104,
        // Hb = 84, e = 7, centre y 60; body (9,20,6,104) is inverted, its Wb = -3 and xA = 7.
        {CRect(0, 0, 20, 120), 0,
         {"Chord(0,20,18,104,9,20,9,104)", "Rectangle(9,20,6,104)", "Rectangle(6,27,13,97)",
          "Rectangle(13,53,20,67)", "Rectangle(7,0,7,20)", "Polygon(9,104,9,120,6,120,6,104)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shapes(SymbolTest::Record(Motor(c.rect, c.leftward))), c.shapes) << c.leftward;
}

// Top and bottom bands of the body, only for exactly 1, after the foot.
TEST(TObj_Sil1, Shading)
{
    const QStringList log = SymbolTest::Record(Motor(CRect(0, 0, 120, 60), 0, 1));
    // S = (11,11,112,51), k = 40/7 = 5.
    const QStringList bands{"FillSolidRect(11,11,112,16,0xB9B9B9)", "FillSolidRect(11,16,112,21,0xD0D0D0)",
                            "FillSolidRect(11,21,112,26,0xE7E7E7)", "FillSolidRect(11,46,112,51,0xB9B9B9)",
                            "FillSolidRect(11,41,112,46,0xD0D0D0)", "FillSolidRect(11,36,112,41,0xE7E7E7)"};
    EXPECT_EQ(Shapes(log).mid(6), bands);
    EXPECT_EQ(SymbolTest::Record(Motor(CRect(0, 0, 120, 60), 0, 2)), SymbolTest::Record(Motor(CRect(0, 0, 120, 60), 0, 0)));
    // Leftward for any non-zero value.
    EXPECT_EQ(SymbolTest::Record(Motor(CRect(0, 0, 120, 60), -1)), SymbolTest::Record(Motor(CRect(0, 0, 120, 60), 1)));
}

}
