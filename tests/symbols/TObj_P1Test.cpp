#include "SymbolTestSupport.h"
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QStringList Calls(const QStringList& log, const char* name)
{
    return log.filter(QRegularExpression(QStringLiteral("^") + QLatin1String(name) + QStringLiteral("\\(")));
}

SymbolSetup Pump(CRect rect, int vertical, int leftOrDown, int indented)
{
    SymbolSetup s;
    s.type = 5;
    s.rect = rect;
    s.options = {{0, vertical}, {1, leftOrDown}, {2, indented}};
    return s;
}

// 100 x 100: u = 2, the circle in (2,2,98,98), D = 96, so D/3 = 32, D/5 = 19, D/2 = 48,
// 2D/3 = 64, 9D/20 = 43 (not 9 * (D/20) = 36), 11D/20 = 52, and the indent D/20 = 4.
TEST(TObj_P1, ArrowInEachDirection)
{
    struct Case {
        int vertical, leftOrDown, indented;
        const char* polygon;
    };
    const Case cases[] = {
        {0, 0, 0, "Polygon(66,45,66,34,79,50,66,66,66,54,21,54,21,45)"},
        {0, 0, 1, "Polygon(70,45,66,34,79,50,66,66,70,54,21,54,21,45)"},
        {0, 1, 1, "Polygon(30,45,34,34,21,50,34,66,30,54,79,54,79,45)"},
        {1, 0, 1, "Polygon(45,30,34,34,50,21,66,34,54,30,54,79,45,79)"},
        {1, 1, 1, "Polygon(45,70,34,66,50,79,66,66,54,70,54,21,45,21)"},
        // Any non-zero value counts as on.
        {7, -1, 3, "Polygon(45,70,34,66,50,79,66,66,54,70,54,21,45,21)"},
    };
    for (const Case& c : cases) {
        const QStringList log = SymbolTest::Record(Pump(CRect(0, 0, 100, 100), c.vertical, c.leftOrDown, c.indented));
        EXPECT_EQ(log,
                  (QStringList{QStringLiteral("SelectPen(solid,4,0x000000)"), QStringLiteral("SelectBrush(solid,0x800000)"),
                               QStringLiteral("Ellipse(2,2,98,98)"), QStringLiteral("SelectPen(solid,1,0x000000)"),
                               QStringLiteral("SelectBrush(solid,0x000000)"), QString::fromLatin1(c.polygon),
                               QStringLiteral("SelectBrush(solid,0xFFFFFF)"), QStringLiteral("SelectPen(solid,1,0x000000)")}))
            << c.vertical << c.leftOrDown << c.indented;
    }
}

// A pump in a non-square rectangle keeps its circle round in the top-left square of the smaller
// side, rounded down to an even number; the unit follows that square.
TEST(TObj_P1, DrawsInTheTopLeftEvenSquare)
{
    struct Case {
        CRect rect;
        const char* ellipse;
        const char* pen;
    };
    const Case cases[] = {
        {CRect(10, 20, 71, 51), "Ellipse(11,21,39,49)", "SelectPen(solid,2,0x000000)"},     // 61 x 31: s = 30
        {CRect(10, 20, 41, 200), "Ellipse(11,21,39,49)", "SelectPen(solid,2,0x000000)"},    // 31 x 180: s = 30
        {CRect(0, 0, 301, 200), "Ellipse(3,3,197,197)", "SelectPen(solid,6,0x000000)"},     // s = 200, u = 3
    };
    for (const Case& c : cases) {
        const QStringList log = SymbolTest::Record(Pump(c.rect, 0, 0, 0));
        EXPECT_EQ(Calls(log, "Ellipse"), QStringList{QString::fromLatin1(c.ellipse)});
        EXPECT_EQ(log.value(0), QString::fromLatin1(c.pen));
    }
}

// 102 x 102: u = 2, D = 98, where each division taken as written differs from a split one:
// 2D/3 = 65 (not 2 * (D/3) = 64), 9D/20 = 44, 11D/20 = 53.
TEST(TObj_P1, DivisionsAsWritten)
{
    struct Case {
        int vertical;
        const char* polygon;
    };
    const Case cases[] = {
        {0, "Polygon(68,46,68,34,81,51,68,67,68,55,21,55,21,46)"},
        {1, "Polygon(46,34,34,34,51,21,67,34,55,34,55,81,46,81)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Calls(SymbolTest::Record(Pump(CRect(0, 0, 102, 102), c.vertical, 0, 0)), "Polygon"),
                  QStringList{QString::fromLatin1(c.polygon)})
            << c.vertical;
}

TEST(TObj_P1, PrintedPumpScalesWithItsRectangle)
{
    SymbolSetup s = Pump(CRect(0, 0, 50, 50), 0, 0, 0);
    s.printing = true;
    s.coefficient = 2.0;
    s.printOffX = 10;
    s.printOffY = 20;
    const QStringList log = SymbolTest::Record(s);
    // (10,20,110,120): s = 100, u = 2.
    EXPECT_EQ(Calls(log, "Ellipse"), QStringList{QStringLiteral("Ellipse(12,22,108,118)")});
    EXPECT_EQ(Calls(log, "Polygon"), QStringList{QStringLiteral("Polygon(76,65,76,54,89,70,76,86,76,74,31,74,31,65)")});
}

}
