#include "SymbolTestSupport.h"
#include <climits>
#include <gtest/gtest.h>

namespace {

using SymbolTest::Shapes;

SymbolSetup Damper(int vertical, int drive, int value)
{
    SymbolSetup s;
    s.type = 7;
    s.rect = CRect(0, 0, 200, 100);
    s.options = {{0, vertical}, {2, drive}};
    s.tags = {{0, value}};
    return s;
}

// 200 x 100: u = 2, C = (2,2,198,98), W = 196, H = 96, centre (100,50).
TEST(TObj_K1, BodyBladeAndDrive)
{
    struct Case {
        int vertical, drive, value;
        QStringList shapes;
    };
    const Case cases[] = {
        // Blade area (21,4,179,96): W/10 in from the sides, u from top and bottom.
        {0, 0, 1, {"Polygon(2,2,198,2,198,98,2,98)", "MoveTo(21,50)", "LineTo(179,50)", "Ellipse(94,44,108,58)"}},
        {0, 0, 0, {"Polygon(2,2,198,2,198,98,2,98)", "MoveTo(179,4)", "LineTo(21,96)", "Ellipse(94,44,108,58)"}},
        // Drive above: g = (2H)/5 = 38, body from c.y + u; drive sign q = 38/6 = 6.
        {0, 1, 1,
         {"Polygon(2,52,198,52,198,98,2,98)", "MoveTo(100,40)", "LineTo(100,75)", "MoveTo(21,75)", "LineTo(179,75)",
          "Ellipse(94,69,108,83)", "Ellipse(81,2,119,40)", "Polyline(100,21,106,15,106,27)",
          "Polyline(100,21,94,15,94,27)"}},
        // Vertical: blade area (4,11,196,89), H/10 in from top and bottom.
        {1, 0, 1, {"Polygon(2,2,198,2,198,98,2,98)", "MoveTo(100,11)", "LineTo(100,89)", "Ellipse(94,44,108,58)"}},
        {1, 0, -1, {"Polygon(2,2,198,2,198,98,2,98)", "MoveTo(4,11)", "LineTo(196,89)", "Ellipse(94,44,108,58)"}},
        // Drive on the left: g = (2W)/5 = 78; q = 78/6 = 13.
        {1, 1, 0,
         {"Polygon(102,2,198,2,198,98,102,98)", "MoveTo(80,50)", "LineTo(150,50)", "MoveTo(104,11)", "LineTo(196,89)",
          "Ellipse(144,44,158,58)", "Ellipse(2,11,80,89)", "Polyline(41,50,54,37,54,63)", "Polyline(41,50,28,37,28,63)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shapes(SymbolTest::Record(Damper(c.vertical, c.drive, c.value))), c.shapes)
            << c.vertical << c.drive << c.value;
}

// Open only for values above 0: no value (-100000), 0 and negative values show it closed.
TEST(TObj_K1, OpenOnlyAboveZero)
{
    const QStringList open = SymbolTest::Record(Damper(0, 0, 1));
    const QStringList closed = SymbolTest::Record(Damper(0, 0, 0));
    ASSERT_NE(open, closed);
    for (int v : {2, 1000, INT32_MAX})
        EXPECT_EQ(SymbolTest::Record(Damper(0, 0, v)), open) << v;
    for (int v : {-1, -100000, INT32_MIN})
        EXPECT_EQ(SymbolTest::Record(Damper(0, 0, v)), closed) << v;
}

TEST(TObj_K1, ThickOutlineAndBrushes)
{
    SymbolSetup s = Damper(0, 1, 1);
    s.back = 0x00FFFF;
    s.options.push_back({1, 1});
    const QStringList log = SymbolTest::Record(s);
    EXPECT_EQ(log.filter(QStringLiteral("Select")),
              (QStringList{"SelectPen(solid,4,0x000000)", "SelectBrush(solid,0x800000)", "SelectBrush(solid,0x00FFFF)",
                           "SelectBrush(solid,0xFFFFFF)", "SelectPen(solid,1,0x000000)"}));
}

// 203 x 102: C = (2,2,201,100), W = 199, H = 98, centre (101,51); the drive is (2H)/5 = 39 (not
// 2 * (H/5) = 38) across above the body, (2W)/5 = 79 (not 78) beside it.
TEST(TObj_K1, DriveDivisionAsWritten)
{
    for (int vertical : {0, 1}) {
        SymbolSetup s = Damper(vertical, 1, 1);
        s.rect = CRect(0, 0, 203, 102);
        EXPECT_EQ(SymbolTest::Record(s).filter(QStringLiteral("Ellipse")).value(1),
                  vertical ? QStringLiteral("Ellipse(2,12,81,90)") : QStringLiteral("Ellipse(82,2,120,41)"))
            << vertical;
    }
}

}
