#include "TObj_GoldenGrid.h"
#include <climits>
#include <gtest/gtest.h>

// The flow meter (type 22) and the inline valve (type 18) share their options and their size
// limit: 0 vertical, 1 stem on the lower/left side, 2 shading, 3 thin.

namespace {

using GoldenGrid::Options;

struct LimitCase {
    int type;
    Options options;
    CRect set;
    CRect actual;
};

TEST(TObj_FI1, CrossSizeIsLimitedInTheLyingDirectionOnly)
{
    const LimitCase cases[] = {
        {22, {}, CRect(0, 0, 200, 100), CRect(0, 0, 200, 55)},
        {22, {{3, 1}}, CRect(0, 0, 200, 100), CRect(0, 0, 200, 27)},
        {22, {}, CRect(10, 10, 210, 50), CRect(10, 10, 210, 50)},
        {22, {{0, 1}, {3, 1}}, CRect(0, 0, 100, 20), CRect(0, 0, 27, 20)},
        {22, {{0, 1}}, CRect(0, 0, 40, 300), CRect(0, 0, 40, 300)},
        {22, {{0, 1}}, CRect(5, 5, 105, 300), CRect(5, 5, 60, 300)},
        // Any non-zero value is on.
        {22, {{0, 7}, {3, -1}}, CRect(0, 0, 100, 20), CRect(0, 0, 27, 20)},
        {18, {}, CRect(0, 0, 200, 100), CRect(0, 0, 200, 55)},
        {18, {{3, 1}}, CRect(0, 0, 200, 100), CRect(0, 0, 200, 27)},
        {18, {{0, 1}, {3, 1}}, CRect(0, 0, 100, 20), CRect(0, 0, 27, 20)},
        {18, {{0, 1}}, CRect(0, 0, 40, 300), CRect(0, 0, 40, 300)},
    };
    for (const LimitCase& c : cases) {
        CV2grafLib lib;
        SymbolSetup s;
        s.type = c.type;
        s.rect = c.set;
        s.options = c.options;
        SymbolTest::Apply(lib, s);
        EXPECT_EQ(lib.GetActObjRect(), c.actual) << "type " << c.type << " set " << c.set.right << "x" << c.set.bottom;
        EXPECT_EQ(lib.GetObjRect(), c.set);
    }
}

TEST(TObj_FI1, HorizontalMeterIsDrawnInTheLimitedHeight)
{
    // 200 x 100 is drawn 55 px tall: u = 11, a 2 px pen; thin: 27 px, u = 5.
    SymbolSetup s;
    s.type = 22;
    s.rect = CRect(0, 0, 200, 100);
    const QStringList log = SymbolTest::Record(s);
    EXPECT_TRUE(log.contains(QStringLiteral("SelectPen(solid,2,0x000000)"))) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Rectangle(0,11,11,55)")));    // end block A
    EXPECT_TRUE(log.contains(QStringLiteral("Rectangle(189,11,200,55)"))); // end block B
    EXPECT_TRUE(log.contains(QStringLiteral("Rectangle(95,0,105,22)")));   // stem

    s.options = {{3, 1}};
    const QStringList thin = SymbolTest::Record(s);
    EXPECT_TRUE(thin.contains(QStringLiteral("Rectangle(0,5,5,27)"))) << thin.join('\n').toStdString();
    EXPECT_TRUE(thin.contains(QStringLiteral("Rectangle(195,5,200,27)")));
}

TEST(TObj_FI1, PiecesInTheFourLayouts)
{
    // u = 10 in each: 100 x 50 lying, 50 x 100 standing. The end block A, the stem D and the two
    // lines closing the centre band E.
    struct Case {
        Options options;
        CRect rect;
        QStringList calls;
    };
    const Case cases[] = {
        {{}, CRect(0, 0, 100, 50),
         {"Rectangle(0,10,10,50)", "Rectangle(90,10,100,50)", "Rectangle(45,0,55,20)", "MoveTo(40,15)",
          "LineTo(40,45)", "MoveTo(60,15)", "LineTo(60,45)"}},
        {{{1, 1}}, CRect(0, 0, 100, 50),
         {"Rectangle(0,0,10,40)", "Rectangle(90,0,100,40)", "Rectangle(45,30,55,50)", "MoveTo(40,5)", "LineTo(40,35)",
          "MoveTo(60,5)", "LineTo(60,35)"}},
        {{{0, 1}}, CRect(0, 0, 50, 100),
         {"Rectangle(0,0,40,10)", "Rectangle(0,90,40,100)", "Rectangle(30,45,50,55)", "MoveTo(5,40)", "LineTo(35,40)",
          "MoveTo(5,60)", "LineTo(35,60)"}},
        {{{0, 1}, {1, 1}}, CRect(0, 0, 50, 100),
         {"Rectangle(10,0,50,10)", "Rectangle(10,90,50,100)", "Rectangle(0,45,20,55)", "MoveTo(15,40)",
          "LineTo(45,40)", "MoveTo(15,60)", "LineTo(45,60)"}},
    };
    for (const Case& c : cases) {
        SymbolSetup s;
        s.type = 22;
        s.rect = c.rect;
        s.options = c.options;
        const QStringList log = SymbolTest::Record(s);
        int at = -1;
        for (const QString& call : c.calls) {
            const int next = log.indexOf(call, at + 1);
            EXPECT_GT(next, at) << call.toStdString() << " missing or out of order in\n" << log.join('\n').toStdString();
            if (next > at)
                at = next;
        }
    }
}

TEST(TObj_FI1, WhichPipePiecesFollowTheShadingOption)
{
    // 100 x 35 lying and 35 x 100 standing: u = 7. An unshaded piece is one flat fill of its whole
    // rectangle; a shaded one is painted in bands. The lying meter's centre band and the valve's
    // crossing band are shaded whatever the option says; the standing meter's band follows it.
    struct Case {
        int type;
        Options options;
        CRect rect;
        const char* body;      // the body pipe
        const char* band;      // the centre band (meter) or the band across the body (valve)
        bool bodyFlat;
        bool bandFlat;
    };
    const Case cases[] = {
        {22, {}, CRect(0, 0, 100, 35), "FillSolidRect(7,14,93,28,0x800000)", "FillSolidRect(43,11,57,31,0x800000)",
         false, false},
        {22, {{2, 0}}, CRect(0, 0, 100, 35), "FillSolidRect(7,14,93,28,0x800000)",
         "FillSolidRect(43,11,57,31,0x800000)", true, false},
        {22, {{0, 1}}, CRect(0, 0, 35, 100), "FillSolidRect(7,7,21,93,0x800000)", "FillSolidRect(4,43,24,57,0x800000)",
         false, false},
        {22, {{0, 1}, {2, 0}}, CRect(0, 0, 35, 100), "FillSolidRect(7,7,21,93,0x800000)",
         "FillSolidRect(4,43,24,57,0x800000)", true, true},
        {18, {{2, 0}}, CRect(0, 0, 100, 35), "FillSolidRect(7,14,93,28,0x800000)",
         "FillSolidRect(43,14,57,28,0x800000)", true, false},
        {18, {{0, 1}, {2, 0}}, CRect(0, 0, 35, 100), "FillSolidRect(7,7,21,93,0x800000)",
         "FillSolidRect(7,43,21,57,0x800000)", true, false},
    };
    for (const Case& c : cases) {
        SymbolSetup s;
        s.type = c.type;
        s.rect = c.rect;
        s.options = c.options;
        const QStringList log = SymbolTest::Record(s);
        EXPECT_EQ(log.contains(QLatin1String(c.body)), c.bodyFlat) << c.type << " " << c.body << "\n"
                                                                    << log.join('\n').toStdString();
        EXPECT_EQ(log.contains(QLatin1String(c.band)), c.bandFlat) << c.type << " " << c.band;
    }
}

TEST(TObj_FI1, BackgroundModeFillsTheRectangleAsSet)
{
    for (int type : {22, 18}) {
        SymbolSetup s;
        s.type = type;
        s.rect = CRect(3, 4, 203, 104);
        s.back = 0x123456;
        s.mode = RYS_TLO;
        EXPECT_EQ(SymbolTest::Record(s), QStringList{QStringLiteral("FillSolidRect(3,4,203,104,0x123456)")});

        // Printed: mapped as a whole, still not limited.
        s.printing = true;
        s.coefficient = 2.0;
        s.printOffX = 10;
        s.printOffY = 20;
        EXPECT_EQ(SymbolTest::Record(s), QStringList{QStringLiteral("FillSolidRect(16,28,416,228,0x123456)")});
    }
}

TEST(TObj_FI1, UnknownModesDrawNothing)
{
    for (int type : {22, 18})
        for (int mode : {3, 4, 100, -1, INT_MIN}) {
            SymbolSetup s;
            s.type = type;
            s.rect = CRect(0, 0, 100, 50);
            s.mode = mode;
            EXPECT_TRUE(SymbolTest::Record(s).isEmpty()) << type << " mode " << mode;
        }
}

TEST(TObj_FI1, PrintingMapsTheLimitedRectangle)
{
    // The limit applies to the rectangle as set; the mapping then doubles it: 110 px tall, u = 22.
    SymbolSetup s;
    s.type = 22;
    s.rect = CRect(0, 0, 200, 100);
    s.printing = true;
    s.coefficient = 2.0;
    const QStringList log = SymbolTest::Record(s);
    EXPECT_TRUE(log.contains(QStringLiteral("Rectangle(0,22,22,110)"))) << log.join('\n').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("SelectPen(solid,3,0x000000)")));
}

TEST(TObj_FI1, Golden)
{
    const std::vector<Options> kHorizontal = {{}, {{1, 1}}, {{2, 0}}, {{1, 1}, {2, 0}}, {{3, 1}}};
    const std::vector<Options> kVertical = {{{0, 1}}, {{0, 1}, {1, 1}}, {{0, 1}, {2, 0}}, {{0, 1}, {3, 1}}};
    GoldenGrid::Look look;
    look.type = 22;
    EXPECT_GOLDEN(GoldenGrid::ScreenGrid(look, kHorizontal, {{60, 25}, {110, 70}}), QStringLiteral("TObj_FI1_h"));
    EXPECT_GOLDEN(GoldenGrid::ScreenGrid(look, kVertical, {{25, 60}, {70, 110}}), QStringLiteral("TObj_FI1_v"));
    std::vector<Options> printed = kHorizontal;
    printed.insert(printed.end(), kVertical.begin(), kVertical.end());
    EXPECT_GOLDEN(GoldenGrid::PrintGrid(look, printed, {50, 50}), QStringLiteral("TObj_FI1_print"));
}

}
