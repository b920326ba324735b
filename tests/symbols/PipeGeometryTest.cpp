/*
 * Pins down the pipe primitives from the shading arithmetic up to whole bends. Straight runs are
 * painted on a green image and read back as runs of colour, which shows what is finally visible
 * where fills and outlines overlap. Branches, elbow arms and arcs are checked through the recorded
 * calls instead, so their order and exact coordinates matter too. The Obiekt passed to the
 * primitives supplies the print coefficient that scales thicknesses and bands.
 */
#include "SymbolTestSupport.h"
#include "platform/Dc.h"
#include "symbols/Obiekt.h"
#include "symbols/PipeDraw.h"
#include <gtest/gtest.h>

namespace {

using SymbolTest::Only;

// ---------------------------------------------------------------- shading

TEST(PipeShading, ShadeColor)
{
    struct Case {
        COLORREF in;
        int step;
        COLORREF out;
    };
    // With six steps, step n keeps (8 - n)/8 of a channel, taken from the original colour and not
    // from the step before: 255*7/8 = 223 = 0xDF, 255*6/8 = 191 = 0xBF, 255*5/8 = 159 = 0x9F.
    const Case cases[] = {
        {0xFFFFFF, 1, 0xDFDFDF}, {0xFFFFFF, 2, 0xBFBFBF}, {0xFFFFFF, 3, 0x9F9F9F},
        {0x000000, 3, 0x000000}, {0x0000FF, 3, 0x00009F},
        // Each channel on its own, truncated: 0x30*7/8 = 0x2A, 0x20*7/8 = 0x1C, 0x10*7/8 = 0x0E.
        {0x302010, 1, 0x2A1C0E},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShadeColor(c.in, c.step, 6), c.out) << std::hex << c.in << " step " << c.step;
    // The nine-step shading of the tanks: step 1 keeps 10/11.
    EXPECT_EQ(ShadeColor(0x0000FF, 1, 9), 0x0000E7u);
}

TEST(PipeShading, EveryProfileRowFillsItsThickness)
{
    for (int w = 0; w <= 22; ++w) {
        int core, b1, b2, b3;
        GetPipeShading(w, core, b1, b2, b3);
        // The core counts once and each band twice, as the bands lie on both sides of it. A
        // profile that missed a pixel would leave a gap or spill over the edge.
        EXPECT_EQ(core + 2 * (b1 + b2 + b3), w) << w;
        EXPECT_GE(std::min({core, b1, b2, b3}), 0) << w;
    }
    struct Row {
        int w, core, b1, b2, b3;
    };
    for (Row r : {Row{5, 3, 1, 0, 0}, Row{10, 4, 1, 1, 1}, Row{11, 1, 1, 2, 2}, Row{23, 0, 0, 0, 0},
                  Row{-1, 0, 0, 0, 0}, Row{1000, 0, 0, 0, 0}}) {
        // The -9 values show that all four outputs are written, even for a width outside 0 to 22,
        // where zeros are expected.
        int core = -9, b1 = -9, b2 = -9, b3 = -9;
        GetPipeShading(r.w, core, b1, b2, b3);
        EXPECT_EQ(std::vector<int>({core, b1, b2, b3}), std::vector<int>({r.core, r.b1, r.b2, r.b3})) << r.w;
    }
}

// ---------------------------------------------------------------- straight runs, as painted

QImage Paint(const std::function<void(Dc&)>& draw, int w, int h, bool printing = false)
{
    QImage image(w, h, QImage::Format_RGB32);
    // Green is the paper: no pipe colour here uses it, so any 0x00FF00 read back is a pixel that
    // nothing painted.
    image.fill(Qt::green);
    Dc dc(&image, printing);
    draw(dc);
    return image;
}

TEST(PipeRun, BandsAcrossTheThickness)
{
    const Obiekt screen;
    struct Case {
        const char* what;
        int h;
        bool shading, outline;
        const char* rows;
    };
    // The rows are listed from the first edge to the last as colour*count. At 9 px the profile is
    // core 3 and bands 1, 1, 1; the outline does not add to the thickness but covers the outermost
    // band, which is why 0x9F9F9F gives way to black.
    const Case cases[] = {
        {"9 px shaded, outlined", 9, true, true,
         "0x000000*1 0xBFBFBF*1 0xDFDFDF*1 0xFFFFFF*3 0xDFDFDF*1 0xBFBFBF*1 0x000000*1"},
        {"9 px shaded", 9, true, false,
         "0x9F9F9F*1 0xBFBFBF*1 0xDFDFDF*1 0xFFFFFF*3 0xDFDFDF*1 0xBFBFBF*1 0x9F9F9F*1"},
        {"8 px: an even core sits on the centre row", 8, true, false,
         "0x9F9F9F*1 0xBFBFBF*1 0xDFDFDF*1 0xFFFFFF*2 0xDFDFDF*1 0xBFBFBF*1 0x9F9F9F*1"},
        {"5 px: profile 3, 1, 0, 0", 5, true, false, "0xDFDFDF*1 0xFFFFFF*3 0xDFDFDF*1"},
        {"10 px", 10, true, false,
         "0x9F9F9F*1 0xBFBFBF*1 0xDFDFDF*1 0xFFFFFF*4 0xDFDFDF*1 0xBFBFBF*1 0x9F9F9F*1"},
        {"unshaded, outlined", 7, false, true, "0x000000*1 0xFFFFFF*5 0x000000*1"},
        {"4 px: flat, no outline", 4, true, true, "0xFFFFFF*4"},
        {"3 px: flat", 3, true, true, "0xFFFFFF*3"},
        // The profile stops at 22 px: a thicker shaded run keeps only its outline.
        {"24 px shaded", 24, true, true, "0x000000*1 0x00FF00*22 0x000000*1"},
    };
    for (const Case& c : cases) {
        const QImage h = Paint([&](Dc& dc) { DrawPipeH(&dc, CRect(1, 1, 7, 1 + c.h), 0xFFFFFF, c.shading, c.outline, &screen); },
                               8, c.h + 2);
        EXPECT_EQ(SymbolTest::ColumnRuns(h, 3, 1, 1 + c.h), QString::fromLatin1(c.rows)) << c.what;
        // The image has a 1 px margin of paper, so this also catches paint outside the rectangle.
        // The 24 px case passes because its outline alone spans the full height.
        EXPECT_EQ(SymbolTest::InkBox(h, 0x00FF00), CRect(1, 1, 7, 1 + c.h)) << c.what;

        // The vertical run is the same across x.
        const QImage v = Paint([&](Dc& dc) { DrawPipeV(&dc, CRect(1, 1, 1 + c.h, 7), 0xFFFFFF, c.shading, c.outline, &screen); },
                               c.h + 3, 8);
        // Only c.h columns are read, and the image is one column wider than for the horizontal
        // run, because a flat vertical run paints one column past its rectangle.
        EXPECT_EQ(SymbolTest::RowRuns(v, 3, 1, 1 + c.h), QString::fromLatin1(c.rows)) << c.what;
    }
}

TEST(PipeRun, FlatVerticalRunCoversOneMoreColumn)
{
    const Obiekt screen;
    const QImage v = Paint([&](Dc& dc) { DrawPipeV(&dc, CRect(2, 1, 5, 6), 0xFFFFFF, true, true, &screen); }, 8, 8);
    // The rectangle is 3 px wide, x from 2 to 5, but the ink ends at 6. The horizontal run below,
    // of the same thickness, keeps to its rectangle.
    EXPECT_EQ(SymbolTest::InkBox(v, 0x00FF00), CRect(2, 1, 6, 6));
    const QImage h = Paint([&](Dc& dc) { DrawPipeH(&dc, CRect(1, 2, 6, 5), 0xFFFFFF, true, true, &screen); }, 8, 8);
    EXPECT_EQ(SymbolTest::InkBox(h, 0x00FF00), CRect(1, 2, 6, 5));
}

TEST(PipeRun, PrintingScalesBandsOfTheScreenThicknessAndOutline)
{
    Obiekt printer;
    printer.SetPrintCoefficient(2.0);
    // 18 device rows are 9 screen rows: profile 3, 1, 1, 1 doubled; the outline is 2 rows.
    const QImage h = Paint([&](Dc& dc) { DrawPipeH(&dc, CRect(0, 1, 6, 19), 0xFFFFFF, true, true, &printer); }, 6, 20,
                           true);
    EXPECT_EQ(SymbolTest::ColumnRuns(h, 2, 1, 19),
              QStringLiteral("0x000000*2 0xBFBFBF*2 0xDFDFDF*2 0xFFFFFF*6 0xDFDFDF*2 0xBFBFBF*2 0x000000*2"));
    // At c = 1.5 a 13 row run is looked up as 8 rows (2, 1, 1, 1) and scaled to 3, 1, 1, 1: the
    // core takes the 4 rows left over instead of paper showing inside the outline.
    Obiekt fractional;
    fractional.SetPrintCoefficient(1.5);
    const QImage f = Paint([&](Dc& dc) { DrawPipeH(&dc, CRect(0, 1, 6, 14), 0xFFFFFF, true, true, &fractional); }, 6,
                           15, true);
    // Scaled core and bands add up to 3 + 2*3 = 9 of the 13 rows; the remaining 4 make the core 7.
    // The outline scales to 1 row and covers the outer band.
    EXPECT_EQ(SymbolTest::ColumnRuns(f, 2, 1, 14),
              QStringLiteral("0x000000*1 0xBFBFBF*1 0xDFDFDF*1 0xFFFFFF*7 0xDFDFDF*1 0xBFBFBF*1 0x000000*1"));
    // The flat limit scales too: 8 device pixels are flat at c = 2.
    const QImage flat = Paint([&](Dc& dc) { DrawPipeH(&dc, CRect(0, 1, 6, 9), 0xFFFFFF, true, true, &printer); }, 6, 10,
                              true);
    // 8 / 2 = 4 screen pixels, the thickness that is still flat on screen, so neither bands nor
    // outline appear although both are asked for.
    EXPECT_EQ(SymbolTest::ColumnRuns(flat, 2, 1, 9), QStringLiteral("0xFFFFFF*8"));
}

// ---------------------------------------------------------------- branches and arms

TEST(PipeBranch, TeeBranchBandsReachIntoTheCrossingPipe)
{
    const Obiekt screen;
    // 9 px: core 3 reaches E = 6 past the joined end, band 1 3, band 2 2, band 3 1.
    const QStringList down = SymbolTest::RecordCalls(
        [&](Dc& dc) { DrawTeeBranchV(&dc, CRect(10, 0, 19, 20), 0xFFFFFF, true, true, 0, &screen); });
    // The joined end is y = 20, so the core runs to 26 and the band pairs to 23, 22 and 21.
    // Shorter reaches towards the outside let each band meet its counterpart in the crossing pipe.
    // The outline gets no reach: it stops at 20, where the crossing pipe opens.
    EXPECT_EQ(Only(down, {"FillSolidRect", "MoveTo", "LineTo"}),
              QStringList({"FillSolidRect(13,0,16,26,0xFFFFFF)", "FillSolidRect(12,0,13,23,0xDFDFDF)",
                           "FillSolidRect(16,0,17,23,0xDFDFDF)", "FillSolidRect(11,0,12,22,0xBFBFBF)",
                           "FillSolidRect(17,0,18,22,0xBFBFBF)", "FillSolidRect(10,0,11,21,0x9F9F9F)",
                           "FillSolidRect(18,0,19,21,0x9F9F9F)", "MoveTo(10,0)", "LineTo(10,20)", "MoveTo(18,0)",
                           "LineTo(18,20)"}));
    const QStringList left = SymbolTest::RecordCalls(
        [&](Dc& dc) { DrawTeeBranchH(&dc, CRect(10, 10, 20, 19), 0xFFFFFF, true, false, 1, &screen); });
    // Here the left end is the joined one, at x = 10, so the reaches are subtracted: the core
    // starts at 10 - 6 = 4 and the bands at 7, 8 and 9. The right end stays at 20 throughout.
    EXPECT_EQ(Only(left, {"FillSolidRect"}),
              QStringList({"FillSolidRect(4,13,20,16,0xFFFFFF)", "FillSolidRect(7,12,20,13,0xDFDFDF)",
                           "FillSolidRect(7,16,20,17,0xDFDFDF)", "FillSolidRect(8,11,20,12,0xBFBFBF)",
                           "FillSolidRect(8,17,20,18,0xBFBFBF)", "FillSolidRect(9,10,20,11,0x9F9F9F)",
                           "FillSolidRect(9,18,20,19,0x9F9F9F)"}));
}

TEST(PipeBranch, ElbowArmMitresIntoTheHorizontalArm)
{
    const Obiekt screen;
    // Kind 0 (corner bottom right): the left side is the inner one, the right side the outer.
    const QStringList log = SymbolTest::RecordCalls(
        [&](Dc& dc) { DrawElbowArmV(&dc, CRect(10, 0, 19, 20), 0xFFFFFF, true, 0, &screen); });
    // The two sides of a band differ here, unlike in a tee. From the end at y = 20 the inner side
    // reaches 3, 2 and 1 px, the outer side 7, 8 and 8, since the outer bands have to go round the
    // corner of the other arm.
    EXPECT_EQ(Only(log, {"FillSolidRect", "MoveTo"}),
              QStringList({"FillSolidRect(13,0,16,26,0xFFFFFF)", "FillSolidRect(12,0,13,23,0xDFDFDF)",
                           "FillSolidRect(16,0,17,27,0xDFDFDF)", "FillSolidRect(11,0,12,22,0xBFBFBF)",
                           "FillSolidRect(17,0,18,28,0xBFBFBF)", "FillSolidRect(10,0,11,21,0x9F9F9F)",
                           "FillSolidRect(18,0,19,28,0x9F9F9F)"}));
    // Kind 3 (corner top left): reaches go up, the right side is the inner one.
    const QStringList up = SymbolTest::RecordCalls(
        [&](Dc& dc) { DrawElbowArmV(&dc, CRect(10, 30, 19, 50), 0xFFFFFF, true, 3, &screen); });
    // mid(1, 2) skips the core and takes the first band pair. With the joined end at y = 30, the
    // outer left side starts at 30 - 7 = 23 and the inner right side at 30 - 3 = 27.
    EXPECT_EQ(Only(up, {"FillSolidRect"}).mid(1, 2),
              QStringList({"FillSolidRect(12,23,13,50,0xDFDFDF)", "FillSolidRect(16,27,17,50,0xDFDFDF)"}));
}

// ---------------------------------------------------------------- arcs and bends

TEST(PipeArc, NothingForNoCountOrNoWidth)
{
    for (const auto& [width, count] : {std::pair{0, 3}, std::pair{2, 0}, std::pair{-1, 1}}) {
        CRect r(0, 0, 20, 20);
        // Width and count are copied by name because C++17 does not let a lambda capture
        // structured bindings directly.
        const QStringList log = SymbolTest::RecordCalls(
            [&, width = width, count = count](Dc& dc) { DrawPipeArc(&dc, r, width, 0xFF, 0, count); });
        // An empty log means that not even a pen or brush was selected, and the caller's rectangle
        // must stay as it was.
        EXPECT_TRUE(log.isEmpty()) << width << " " << count;
        EXPECT_EQ(r, CRect(0, 0, 20, 20));
    }
}

TEST(PipeArc, QuadrantsAndShrinking)
{
    struct Case {
        int q;
        const char* first;
        const char* second;
    };
    // Each arc runs anticlockwise from the first point to the second. The centre is (10, 15), and
    // both points lie 2 px beyond its axes, so an arc covers slightly more than its quarter:
    // quadrant 0 goes from x = 8 on the bottom edge to y = 13 on the right one. The second arc
    // keeps the centre and only moves its box in by 1.
    const Case cases[] = {
        {0, "Arc(0,0,20,30,8,30,20,13)", "Arc(1,1,19,29,8,29,19,13)"},
        {1, "Arc(0,0,20,30,20,17,8,0)", "Arc(1,1,19,29,19,17,8,1)"},
        {2, "Arc(0,0,20,30,0,13,12,30)", "Arc(1,1,19,29,1,13,12,29)"},
        {3, "Arc(0,0,20,30,12,0,0,17)", "Arc(1,1,19,29,12,1,1,17)"},
    };
    for (const Case& c : cases) {
        CRect r(0, 0, 20, 30);
        const QStringList log = SymbolTest::RecordCalls([&](Dc& dc) { DrawPipeArc(&dc, r, 2, 0x0000FF, c.q, 2); });
        // Pen and brush are selected once for both arcs; the last two entries put back what the
        // context held before.
        EXPECT_EQ(log, QStringList({"SelectPen(solid,2,0x0000FF,flat)", "SelectBrush(solid,0x0000FF)",
                                    QString::fromLatin1(c.first), QString::fromLatin1(c.second),
                                    "SelectBrush(solid,0xFFFFFF)", "SelectPen(solid,1,0x000000)"}))
            << c.q;
        // The rectangle comes back drawn in by 1 px for each arc, here 2, so the next ring can
        // carry on from it.
        EXPECT_EQ(r, CRect(2, 2, 18, 28));
    }
}

TEST(PipeBend, RingsFromTheOutsideInwardThenBothEdges)
{
    const Obiekt screen;
    // 22 px wide: 1 + 2 + 3 + 3 + 4 + 3 + 3 + 2 + 1 arcs, then the two outline arcs.
    const QStringList log = SymbolTest::RecordCalls(
        [&](Dc& dc) { DrawPipeBend(&dc, CRect(38, 38, 76, 76), 0xFFFFFF, true, true, 22, &screen, 0); });
    const QStringList arcs = Only(log, {"Arc("});
    // This must stop the test on a mismatch, as the checks below index up to arcs[23].
    ASSERT_EQ(arcs.size(), 24);
    // The rectangle holds just the visible quarter. For quadrant 0 the full circle is centred on
    // its top left corner (38, 38), so the box grows up and left to 0,0,76,76.
    EXPECT_EQ(arcs[0], QStringLiteral("Arc(0,0,76,76,36,76,76,36)"));
    // The last of the 22 rings is drawn in by 21 px, and the inner edge then falls exactly on it.
    EXPECT_EQ(arcs[21], QStringLiteral("Arc(21,21,55,55,36,55,55,36)"));
    EXPECT_EQ(arcs[22], QStringLiteral("Arc(21,21,55,55,36,55,55,36)"));   // inner edge
    EXPECT_EQ(arcs[23], QStringLiteral("Arc(0,0,76,76,36,76,76,36)"));     // outer edge
    const QStringList pens = Only(log, {"SelectPen(solid,1,", "SelectPen(solid,2,"});
    EXPECT_EQ(pens.first(), QStringLiteral("SelectPen(solid,1,0x9F9F9F,flat)"));
    // DrawPipeArc puts the old pen back after its arcs, which takes index 1, so index 2 is the pen
    // of the second ring. Both rings belong to the darkest band, 3 px thick: one arc, then two.
    EXPECT_EQ(pens[2], QStringLiteral("SelectPen(solid,2,0x9F9F9F,flat)"));

    // Unshaded: the same rings all in the pipe colour; no other quadrant than 0..3.
    const QStringList plain = SymbolTest::RecordCalls(
        [&](Dc& dc) { DrawPipeBend(&dc, CRect(38, 38, 76, 76), 0xFFFFFF, false, false, 22, &screen, 0); });
    EXPECT_EQ(Only(plain, {"Arc("}).size(), 22);
    EXPECT_TRUE(Only(plain, {"SelectPen(solid,1,0x9", "SelectPen(solid,2,0x9"}).isEmpty());
    // A quadrant past 3 must draw nothing at all, the outline included.
    EXPECT_TRUE(SymbolTest::RecordCalls([&](Dc& dc) {
                    DrawPipeBend(&dc, CRect(38, 38, 76, 76), 0xFFFFFF, true, true, 22, &screen, 4);
                }).isEmpty());
}

TEST(PipePrimitives, LeavePenAndBrushAsFound)
{
    const Obiekt screen;
    const std::vector<std::function<void(Dc&)>> draws = {
        [&](Dc& dc) { DrawPipeH(&dc, CRect(0, 0, 30, 12), 0xFF, true, true, &screen); },
        [&](Dc& dc) { DrawPipeV(&dc, CRect(0, 0, 12, 30), 0xFF, true, true, &screen); },
        [&](Dc& dc) { CRect r(0, 0, 30, 30); DrawPipeArc(&dc, r, 2, 0xFF, 1, 3); },
        [&](Dc& dc) { DrawPipeBend(&dc, CRect(0, 0, 30, 30), 0xFF, true, true, 12, &screen, 2); },
        [&](Dc& dc) { DrawTeeBranchV(&dc, CRect(0, 0, 12, 30), 0xFF, true, true, 1, &screen); },
        [&](Dc& dc) { DrawTeeBranchH(&dc, CRect(0, 0, 30, 12), 0xFF, true, true, 0, &screen); },
        [&](Dc& dc) { DrawElbowArmV(&dc, CRect(0, 0, 12, 30), 0xFF, true, 2, &screen); },
    };
    QImage image(40, 40, QImage::Format_RGB32);
    for (size_t i = 0; i < draws.size(); ++i) {
        // Each primitive gets a fresh context, so one that fails to restore cannot affect the
        // next.
        Dc dc(&image);
        // Neither the pen nor the brush is the context's default. A primitive that selected the
        // default black pen and white brush at its end, instead of the ones it found, would fail
        // here.
        dc.SelectPen(DcPen::Solid(3, 0x123456));
        dc.SelectBrush(DcBrush::Hatched(DcBrush::HS_CROSS, 0x654321));
        draws[i](dc);
        EXPECT_EQ(dc.GetPen(), DcPen::Solid(3, 0x123456)) << i;
        EXPECT_EQ(dc.GetBrush(), DcBrush::Hatched(DcBrush::HS_CROSS, 0x654321)) << i;
    }
}

}
