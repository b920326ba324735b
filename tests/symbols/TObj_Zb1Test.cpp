#include "SymbolTestSupport.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using SymbolTest::Shapes;

SymbolSetup Tank(CRect rect, int horizontal, int shading = 0)
{
    SymbolSetup s;
    s.type = 9;
    s.rect = rect;
    s.fore = 0xFFFFFF;
    s.options = {{0, horizontal}, {2, shading}};
    return s;
}

TEST(TObj_Zb1, DomesAndBody)
{
    struct Case {
        CRect rect;
        int horizontal;
        QStringList shapes;
    };
    const Case cases[] = {
        // Standing 60 x 120: a = W/6 = 10.
        {CRect(0, 0, 60, 120), 0,
         {"Chord(0,0,60,20,60,10,0,10)", "Chord(0,100,60,120,0,111,60,111)", "Rectangle(0,10,60,111)"}},
        // Standing 120 x 30: W/6 = 20 would leave no body; capped at (H - 2)/2 = 14.
        {CRect(0, 0, 120, 30), 0,
         {"Chord(0,0,120,28,120,14,0,14)", "Chord(0,2,120,30,0,17,120,17)", "Rectangle(0,14,120,17)"}},
        // Lying 120 x 60: a = H/6 = 10.
        {CRect(0, 0, 120, 60), 1,
         {"Chord(0,0,20,60,10,0,10,60)", "Chord(100,0,120,60,111,60,111,0)", "Rectangle(10,0,111,60)"}},
        // Lying 30 x 120: capped at (W - 2)/2 = 14.
        {CRect(0, 0, 30, 120), 1,
         {"Chord(0,0,28,120,14,0,14,120)", "Chord(2,0,30,120,17,120,17,0)", "Rectangle(14,0,17,120)"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Shapes(SymbolTest::Record(Tank(c.rect, c.horizontal))), c.shapes) << c.horizontal;
}

// The bands lie inside the outline: S = A moved in by u - u/2 at the top left and by u/2 + 1 at
// the bottom right; k = a seventh of S; colours 8/11, 9/11, 10/11 of white from the edge in.
TEST(TObj_Zb1, ShadingBands)
{
    struct Case {
        CRect rect;
        int horizontal;
        QStringList bands;
    };
    const Case cases[] = {
        // u = 1, A = (0,10,60,111): S = (1,11,59,110), k = 8.
        {CRect(0, 0, 60, 120), 0,
         {"FillSolidRect(1,11,9,110,0xB9B9B9)", "FillSolidRect(9,11,17,110,0xD0D0D0)",
          "FillSolidRect(17,11,25,110,0xE7E7E7)", "FillSolidRect(51,11,59,110,0xB9B9B9)",
          "FillSolidRect(43,11,51,110,0xD0D0D0)", "FillSolidRect(35,11,43,110,0xE7E7E7)"}},
        // u = 3, A = (0,33,200,268): S = (2,35,198,266), k = 28.
        {CRect(0, 0, 200, 300), 0,
         {"FillSolidRect(2,35,30,266,0xB9B9B9)", "FillSolidRect(30,35,58,266,0xD0D0D0)",
          "FillSolidRect(58,35,86,266,0xE7E7E7)", "FillSolidRect(170,35,198,266,0xB9B9B9)",
          "FillSolidRect(142,35,170,266,0xD0D0D0)", "FillSolidRect(114,35,142,266,0xE7E7E7)"}},
        // Lying, u = 1, A = (10,0,111,60): S = (11,1,110,59), k = 8; top bands, then bottom.
        {CRect(0, 0, 120, 60), 1,
         {"FillSolidRect(11,1,110,9,0xB9B9B9)", "FillSolidRect(11,9,110,17,0xD0D0D0)",
          "FillSolidRect(11,17,110,25,0xE7E7E7)", "FillSolidRect(11,51,110,59,0xB9B9B9)",
          "FillSolidRect(11,43,110,51,0xD0D0D0)", "FillSolidRect(11,35,110,43,0xE7E7E7)"}},
    };
    for (const Case& c : cases) {
        const QStringList log = SymbolTest::Record(Tank(c.rect, c.horizontal, 1));
        EXPECT_EQ(log.filter(QStringLiteral("FillSolidRect")), c.bands) << c.horizontal;
        // The bands come after the body they shade.
        EXPECT_GT(log.indexOf(c.bands.first()), log.indexOf(QRegularExpression(QStringLiteral("^Rectangle"))));
    }
}

// Shading acts only for exactly 1; the thick outline for any non-zero value, without moving the
// bands.
TEST(TObj_Zb1, OptionValues)
{
    const QStringList plain = SymbolTest::Record(Tank(CRect(0, 0, 60, 120), 0, 0));
    for (int v : {2, -1, 100})
        EXPECT_EQ(SymbolTest::Record(Tank(CRect(0, 0, 60, 120), 0, v)), plain) << v;

    SymbolSetup thick = Tank(CRect(0, 0, 60, 120), 0, 1);
    thick.options.push_back({1, -4});
    const QStringList log = SymbolTest::Record(thick);
    EXPECT_EQ(log.value(0), QStringLiteral("SelectPen(solid,2,0x000000)"));
    EXPECT_EQ(log.filter(QStringLiteral("FillSolidRect")),
              SymbolTest::Record(Tank(CRect(0, 0, 60, 120), 0, 1)).filter(QStringLiteral("FillSolidRect")));
    // Lying for any non-zero value.
    EXPECT_EQ(Shapes(SymbolTest::Record(Tank(CRect(0, 0, 120, 60), 9))),
              Shapes(SymbolTest::Record(Tank(CRect(0, 0, 120, 60), 1))));
}

}
