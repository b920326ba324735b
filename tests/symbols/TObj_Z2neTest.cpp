#include "TObj_GoldenGrid.h"
#include "platform/Dc.h"
#include <gtest/gtest.h>

// Electric actuator (type 19); options 0 vertical, 1 box on the lower/left side. The draw-mode
// and print checks below also cover the pneumatic actuator (20) and the well pump (21).

namespace {

using GoldenGrid::Options;

struct PieceCase {
    Options options;
    CRect rect;
    QStringList calls;   // among the drawing calls, in this order
};

void ExpectInOrder(const QStringList& log, const QStringList& calls)
{
    int at = -1;
    for (const QString& call : calls) {
        const int next = log.indexOf(call, at + 1);
        EXPECT_GT(next, at) << call.toStdString() << " missing or out of order in\n" << log.join('\n').toStdString();
        if (next > at)
            at = next;
    }
}

TEST(TObj_Z2ne, BoxFrameAndStemSideInEachLayout)
{
    const PieceCase cases[] = {
        // Stem down: x3 = 60, v = 6, H = (L, T+6, L+60, T+45); frame M = (12, 45, 48, 60).
        {{}, CRect(0, 0, 90, 60),
         {"SelectPen(solid,1,0x000000)", "RoundRect(0,6,60,45,4,4)", "Rectangle(6,0,54,7)",
          "Polyline(12,45,12,60,48,60,48,44)"}},
        // Stem up: H = (0, 15, 60, 54), the strip at the bottom, frame M = (12, 0, 48, 15).
        {{{1, 1}}, CRect(0, 0, 90, 60),
         {"RoundRect(0,15,60,54,4,4)", "Rectangle(6,53,54,60)", "Polyline(12,15,12,0,48,0,48,15)"}},
        // Stem left: y3 = 60, v = 6, H = (15, 0, 54, 60), strip on the right, frame M = (0, 12, 15, 48).
        {{{0, 1}}, CRect(0, 0, 60, 90),
         {"RoundRect(15,0,54,60,4,4)", "Rectangle(53,6,60,54)", "Polyline(15,12,0,12,0,48,15,48)"}},
        // Stem right: H = (6, 0, 45, 60), strip on the left, frame M = (45, 12, 60, 48).
        {{{0, 1}, {1, 1}}, CRect(0, 0, 60, 90),
         {"RoundRect(6,0,45,60,4,4)", "Rectangle(0,6,7,54)", "Polyline(45,12,60,12,60,48,45,48)"}},
        // Offset rectangle: everything moves with it.
        {{}, CRect(100, 200, 190, 260),
         {"RoundRect(100,206,160,245,4,4)", "Polyline(112,245,112,260,148,260,148,244)"}},
    };
    for (const PieceCase& c : cases) {
        SymbolSetup s;
        s.type = 19;
        s.rect = c.rect;
        s.options = c.options;
        ExpectInOrder(SymbolTest::Record(s), c.calls);
    }
}

TEST(TObj_Z2ne, StripHatchedPipeAndStemInEachLayout)
{
    // 90 x 60 lying, 60 x 90 standing (v = 6, c = 6): the two lines across the strip N, the hatched
    // pipe K (too thick for bands: its outline only) with its end line and three hatch lines, and
    // the stem S (15 px, through the middle of the frame) by its outline, next to the frame path.
    const PieceCase cases[] = {
        // Stem down: N = (6, 0, 54, 7), K = (60, 13, 90, 38), S = (23, 45, 38, 60).
        {{}, CRect(0, 0, 90, 60),
         {"MoveTo(12,0)", "LineTo(12,7)", "MoveTo(47,0)", "LineTo(47,7)", "FillSolidRect(60,13,90,14,0x000000)",
          "FillSolidRect(60,37,90,38,0x000000)", "MoveTo(90,13)", "LineTo(90,38)", "MoveTo(60,19)", "LineTo(90,19)",
          "MoveTo(60,25)", "LineTo(90,25)", "MoveTo(60,31)", "LineTo(90,31)", "Polyline(12,45,12,60,48,60,48,44)",
          "FillSolidRect(23,45,24,60,0x000000)", "FillSolidRect(37,45,38,60,0x000000)"}},
        // Stem up: K = (60, 22, 90, 47), S = (23, 0, 38, 15); the stem before the frame.
        {{{1, 1}}, CRect(0, 0, 90, 60),
         {"MoveTo(90,22)", "LineTo(90,47)", "MoveTo(60,28)", "MoveTo(60,34)", "MoveTo(60,40)",
          "FillSolidRect(23,0,24,15,0x000000)", "FillSolidRect(37,0,38,15,0x000000)",
          "Polyline(12,15,12,0,48,0,48,15)"}},
        // Stem left: N = (53, 6, 60, 54), K = (22, 60, 47, 90), S = (0, 23, 15, 38).
        {{{0, 1}}, CRect(0, 0, 60, 90),
         {"MoveTo(53,12)", "LineTo(60,12)", "MoveTo(53,47)", "LineTo(60,47)", "FillSolidRect(22,60,23,90,0x000000)",
          "FillSolidRect(46,60,47,90,0x000000)", "MoveTo(22,90)", "LineTo(47,90)", "MoveTo(28,60)", "LineTo(28,90)",
          "MoveTo(34,60)", "MoveTo(40,60)", "FillSolidRect(0,23,15,24,0x000000)", "FillSolidRect(0,37,15,38,0x000000)",
          "Polyline(15,12,0,12,0,48,15,48)"}},
        // Stem right: K = (13, 60, 38, 90), S = (45, 23, 60, 38).
        {{{0, 1}, {1, 1}}, CRect(0, 0, 60, 90),
         {"MoveTo(13,90)", "LineTo(38,90)", "MoveTo(19,60)", "MoveTo(25,60)", "MoveTo(31,60)",
          "FillSolidRect(45,23,60,24,0x000000)", "FillSolidRect(45,37,60,38,0x000000)",
          "Polyline(45,12,60,12,60,48,45,48)"}},
    };
    for (const PieceCase& c : cases) {
        SymbolSetup s;
        s.type = 19;
        s.rect = c.rect;
        s.options = c.options;
        ExpectInOrder(SymbolTest::Record(s), c.calls);
    }
}

TEST(TObj_Z2ne, OctagonAndScrewsOfTheCover)
{
    // Screws of radius 2 at 1 px in from the octagon's corners (pen 1).
    const PieceCase cases[] = {
        // Stem down: x1 = 6, y1 = 12, x2 = 53, y2 = 38, c = 6.
        {{}, CRect(0, 0, 90, 60),
         {"Polyline(12,12,6,18,6,32,12,38,47,38,53,32,53,18,47,12,12,12)", "Arc(5,11,9,15,9,13,9,13)",
          "Arc(5,35,9,39,9,37,9,37)", "Arc(50,11,54,15,54,13,54,13)", "Arc(50,35,54,39,54,37,54,37)"}},
        // Stem up: y1 = H.top - 1 + v = 20, y2 = 48, c = 7.
        {{{1, 1}}, CRect(0, 0, 90, 60),
         {"Polyline(13,20,6,27,6,41,13,48,46,48,53,41,53,27,46,20,13,20)", "Arc(5,19,9,23,9,21,9,21)",
          "Arc(50,45,54,49,54,47,54,47)"}},
        // Stem left: x1 = 21, y1 = 6, x2 = 48, y2 = 54, c = 6.
        {{{0, 1}}, CRect(0, 0, 60, 90),
         {"Polyline(27,6,21,12,21,48,27,54,42,54,48,48,48,12,42,6,27,6)", "Arc(20,5,24,9,24,7,24,7)",
          "Arc(45,51,49,55,49,53,49,53)"}},
        // Stem right: x1 = 12, x2 = 39.
        {{{0, 1}, {1, 1}}, CRect(0, 0, 60, 90),
         {"Polyline(18,6,12,12,12,48,18,54,33,54,39,48,39,12,33,6,18,6)", "Arc(11,5,15,9,15,7,15,7)",
          "Arc(36,51,40,55,40,53,40,53)"}},
    };
    for (const PieceCase& c : cases) {
        SymbolSetup s;
        s.type = 19;
        s.rect = c.rect;
        s.options = c.options;
        ExpectInOrder(SymbolTest::Record(s), c.calls);
    }
}

TEST(TObj_Z2ne, DrawModesAndPrintMapping)
{
    for (int type : {19, 20, 21}) {
        SymbolSetup s;
        s.type = type;
        s.rect = CRect(3, 4, 93, 64);
        s.back = 0x0A0B0C;
        for (int mode : {3, 4, 99, -1, -1000}) {
            s.mode = mode;
            EXPECT_TRUE(SymbolTest::Record(s).isEmpty()) << type << " mode " << mode;
        }
        s.mode = RYS_TLO;
        EXPECT_EQ(SymbolTest::Record(s), QStringList{QStringLiteral("FillSolidRect(3,4,93,64,0x0A0B0C)")});
        s.printing = true;
        s.coefficient = 2.0;
        s.printOffX = 5;
        s.printOffY = 7;
        EXPECT_EQ(SymbolTest::Record(s), QStringList{QStringLiteral("FillSolidRect(11,15,191,135,0x0A0B0C)")});
        // Mode RYS_ZMIANY draws completely, like RYS_PELNY.
        s.printing = false;
        s.mode = RYS_ZMIANY;
        const QStringList changes = SymbolTest::Record(s);
        s.mode = RYS_PELNY;
        EXPECT_EQ(changes, SymbolTest::Record(s)) << type;
    }
}

TEST(TObj_Z2ne, PrintedDrawingIsTheScreenDrawingMapped)
{
    // At c = 2 the pen is computed from the mapped rectangle: 180 x 120 gives 2 px.
    SymbolSetup s;
    s.type = 19;
    s.rect = CRect(0, 0, 90, 60);
    s.printing = true;
    s.coefficient = 2.0;
    ExpectInOrder(SymbolTest::Record(s), {"SelectPen(solid,2,0x000000)", "RoundRect(0,12,120,90,8,8)"});
}

TEST(TObj_Z2ne, PenBrushAndFontAreGivenBack)
{
    for (int type : {18, 19, 20, 21, 22, 0, 1}) {
        CV2grafLib lib;
        SymbolSetup s;
        s.type = type;
        s.rect = CRect(0, 0, 120, 90);
        SymbolTest::Apply(lib, s);
        QImage image(130, 100, QImage::Format_RGB32);
        Dc dc(&image);
        const DcPen pen = DcPen::Solid(3, 0x112233);
        const DcBrush brush = DcBrush::Hatched(DcBrush::HS_CROSS, 0x445566);
        const LogFont font = LogFont::Make(-20, QStringLiteral("Arial"));
        dc.SelectPen(pen);
        dc.SelectBrush(brush);
        dc.SelectFont(font);
        lib.Draw(&dc, RYS_PELNY);
        EXPECT_EQ(dc.GetPen(), pen) << type;
        EXPECT_EQ(dc.GetBrush(), brush) << type;
        EXPECT_EQ(dc.GetFont(), font) << type;
    }
}

TEST(TObj_Z2ne, Golden)
{
    GoldenGrid::Look look;
    look.type = 19;
    look.fore = 0x60B060;
    const std::vector<Options> horizontal = {{}, {{1, 1}}};
    const std::vector<Options> vertical = {{{0, 1}}, {{0, 1}, {1, 1}}};
    EXPECT_GOLDEN(GoldenGrid::ScreenGrid(look, horizontal, {{45, 30}, {90, 60}}), QStringLiteral("TObj_Z2ne_h"));
    EXPECT_GOLDEN(GoldenGrid::ScreenGrid(look, vertical, {{30, 45}, {60, 90}}), QStringLiteral("TObj_Z2ne_v"));
    EXPECT_GOLDEN(SymbolTest::Grid({{GoldenGrid::PrintPicture(look, horizontal[0], {45, 30}),
                                     GoldenGrid::PrintPicture(look, horizontal[1], {45, 30})},
                                    {GoldenGrid::PrintPicture(look, vertical[0], {30, 45}),
                                     GoldenGrid::PrintPicture(look, vertical[1], {30, 45})}}),
                  QStringLiteral("TObj_Z2ne_print"));
}

}
