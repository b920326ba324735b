/*
 * Checks pixel by pixel what the Dc drawing calls paint. A test hands a lambda to a DcCanvas,
 * which runs it with a Dc over its image; the result is then compared as rows of letters or
 * questioned through At, Count, Ink and BoundsOf. Simple shapes, pens, brushes, hatches, edges and
 * mix modes sit in one table, while curves, arcs, huge coordinates and paths have tests of their
 * own. Boxes exclude their right and bottom edges throughout, and the expected numbers follow from
 * that.
 */
#include "DcCanvas.h"
#include <climits>
#include <gtest/gtest.h>

namespace {

// One row of the picture table: the canvas size, the calls to make and the picture they must
// leave. In the expected rows '.' is white, '#' black, 'r' red and 'b' blue; 'l' and 'g' are the
// lighter and darker colours of the edges.
struct PictureCase {
    const char* name;
    int width;
    int height;
    std::function<void(Dc&)> draw;
    QString expected;
    // The default lets a row end after its expected picture; only the hatch over blue gives
    // another colour.
    COLORREF background = 0xFFFFFF;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PictureCase. Without it a failing parameter would be printed as raw bytes.
void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.name; }

class DcPicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(DcPicture, CoversExactlyThesePixels)
{
    const PictureCase& c = GetParam();
    DcCanvas canvas(c.width, c.height);
    // The background has to be laid before Draw, as the transparent cases let it show through.
    canvas.image.fill(Dc::ToQColor(c.background));
    canvas.Draw(c.draw);
    // The whole picture is compared, so a pixel too many fails just as one too few does. The name
    // is added because googletest numbers the cases of a table by default.
    EXPECT_EQ(canvas.Art().toStdString(), c.expected.toStdString()) << c.name;
}

const PictureCase pictureCases[] = {
    {"FillSolidRect covers left..right-1 and top..bottom-1", 6, 4,
     [](Dc& dc) { dc.FillSolidRect(CRect(1, 1, 4, 3), 0); },
     Rows({"......", ".###..", ".###..", "......"})},
    {"FillSolidRect with reversed edges draws nothing", 6, 4,
     [](Dc& dc) { dc.FillSolidRect(CRect(4, 3, 1, 1), 0); },
     Rows({"......", "......", "......", "......"})},
    {"FillRect ignores the mix mode", 4, 3,
     [](Dc& dc) {
         // Mixed by exclusive-or, the second red would undo the first and leave white; two red
         // pixels prove that the mode was not applied.
         dc.SetROP2(Dc::R2_XORPEN);
         dc.FillRect(CRect(1, 1, 3, 2), DcBrush::Solid(Red));
         dc.FillRect(CRect(1, 1, 3, 2), DcBrush::Solid(Red));
     },
     Rows({"....", ".rr.", "...."})},
    {"LineTo leaves out its end point", 7, 3,
     [](Dc& dc) { dc.MoveTo(1, 1); dc.LineTo(5, 1); },
     Rows({".......", ".####..", "......."})},
    {"LineTo upwards", 4, 6,
     [](Dc& dc) { dc.MoveTo(2, 4); dc.LineTo(2, 0); },
     Rows({"....", "..#.", "..#.", "..#.", "..#.", "...."})},
    {"LineTo slanted, one pixel per column", 10, 6,
     [](Dc& dc) { dc.MoveTo(1, 1); dc.LineTo(8, 4); },
     Rows({"..........", ".##.......", "...##.....", ".....##...", ".......#..", ".........."})},
    {"LineTo moves the current position", 7, 3,
     [](Dc& dc) { dc.MoveTo(0, 1); dc.LineTo(3, 1); dc.LineTo(6, 1); },
     Rows({".......", "######.", "......."})},
    {"Polyline draws every corner once and not its last point", 7, 6,
     [](Dc& dc) { dc.Polyline({{1, 1}, {5, 1}, {5, 4}}); },
     Rows({".......", ".#####.", ".....#.", ".....#.", ".......", "......."})},
    {"Rectangle outlines within left..right-1 and fills inside", 9, 7,
     [](Dc& dc) { dc.SelectBrush(DcBrush::Solid(Red)); dc.Rectangle(1, 1, 7, 5); },
     Rows({".........", ".######..", ".#rrrr#..", ".#rrrr#..", ".######..", ".........", "........."})},
    {"Rectangle with reversed corners is the same rectangle", 9, 7,
     [](Dc& dc) { dc.SelectBrush(DcBrush::Solid(Red)); dc.Rectangle(7, 5, 1, 1); },
     Rows({".........", ".######..", ".#rrrr#..", ".#rrrr#..", ".######..", ".........", "........."})},
    {"Rectangle with a null pen is one pixel smaller", 9, 7,
     [](Dc& dc) { dc.SelectPen(DcPen::Null()); dc.SelectBrush(DcBrush::Solid(Red)); dc.Rectangle(1, 1, 7, 5); },
     Rows({".........", ".rrrrr...", ".rrrrr...", ".rrrrr...", ".........", ".........", "........."})},
    {"Rectangle with a null brush is only the outline", 6, 5,
     [](Dc& dc) { dc.SelectBrush(DcBrush::Null()); dc.Rectangle(1, 1, 5, 4); },
     Rows({"......", ".####.", ".#..#.", ".####.", "......"})},
    {"Rectangle one pixel wide", 5, 6,
     [](Dc& dc) { dc.Rectangle(2, 1, 3, 5); },
     Rows({".....", "..#..", "..#..", "..#..", "..#..", "....."})},
    {"Polygon with a null pen fills left and top edges but not right and bottom", 7, 6,
     [](Dc& dc) {
         // Without a pen, column 5 and row 4 stay empty: the fill covers columns 1..4 and rows
         // 1..3 of the polygon from (1,1) to (5,4).
         dc.SelectPen(DcPen::Null());
         dc.SelectBrush(DcBrush::Solid(Red));
         dc.Polygon({{1, 1}, {5, 1}, {5, 4}, {1, 4}});
     },
     Rows({".......", ".rrrr..", ".rrrr..", ".rrrr..", ".......", "......."})},
    {"Polygon outline passes through every vertex, fill stays inside", 12, 10,
     [](Dc& dc) { dc.SelectBrush(DcBrush::Solid(Red)); dc.Polygon({{1, 8}, {5, 1}, {10, 8}}); },
     Rows({"............", ".....#......", "....#r#.....", "....#r#.....", "...#rrr#....", "...#rrrr#...",
           "..#rrrrrr#..", "..#rrrrrr#..", ".##########.", "............"})},
    {"PolyPolygon by the alternate rule makes the inner square a hole", 9, 9,
     [](Dc& dc) {
         // One array holds both polygons and the counts cut it into two of four points. A pixel in
         // the inner square lies inside two outlines, an even number, so columns and rows 2..5
         // remain white.
         const CPoint pts[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
         const int counts[] = {4, 4};
         dc.SelectPen(DcPen::Null());
         dc.SelectBrush(DcBrush::Solid(Red));
         dc.PolyPolygon(pts, counts, 2);
     },
     Rows({"rrrrrrrr.", "rrrrrrrr.", "rr....rr.", "rr....rr.", "rr....rr.", "rr....rr.", "rrrrrrrr.", "rrrrrrrr.",
           "........."})},
    {"PolyPolygon by the winding rule fills the inner square of the same turn", 9, 9,
     [](Dc& dc) {
         // Both squares run right, down, left, so their turns add up to 2 inside the inner one;
         // not being zero, that counts as inside. Listing the inner square the other way round
         // would give 0 and a hole again.
         const CPoint pts[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {2, 2}, {6, 2}, {6, 6}, {2, 6}};
         const int counts[] = {4, 4};
         dc.SetPolyFillMode(Dc::WINDING);
         dc.SelectPen(DcPen::Null());
         dc.SelectBrush(DcBrush::Solid(Red));
         dc.PolyPolygon(pts, counts, 2);
     },
     Rows({"rrrrrrrr.", "rrrrrrrr.", "rrrrrrrr.", "rrrrrrrr.", "rrrrrrrr.", "rrrrrrrr.", "rrrrrrrr.", "rrrrrrrr.",
           "........."})},
    {"Dotted pen, transparent gaps", 16, 1,
     [](Dc& dc) {
         // Three pixels on and three off repeat every six: dots start at 0, 6 and 12, and pixel 15
         // is already the next gap.
         dc.SelectPen(DcPen::Create(DcPen::PS_DOT, 1, 0));
         dc.SetBkMode(Dc::TRANSPARENT);
         dc.MoveTo(0, 0);
         dc.LineTo(16, 0);
     },
     Rows({"###...###...###."})},
    {"Dotted pen, gaps in the background colour when opaque", 16, 1,
     [](Dc& dc) {
         dc.SelectPen(DcPen::Create(DcPen::PS_DOT, 1, 0));
         // No background mode is set here, so the case also rests on a new Dc being opaque.
         dc.SetBkColor(Red);
         dc.MoveTo(0, 0);
         dc.LineTo(16, 0);
     },
     Rows({"###rrr###rrr###r"})},
    {"Dashed pen", 26, 1,
     [](Dc& dc) {
         // A dash of 18 and a gap of 6 make a period of 24; the canvas is 26 wide to show the
         // first two pixels of the second dash.
         dc.SelectPen(DcPen::Create(DcPen::PS_DASH, 1, 0));
         dc.SetBkMode(Dc::TRANSPARENT);
         dc.MoveTo(0, 0);
         dc.LineTo(26, 0);
     },
     Rows({"##################......##"})},
    {"A dotted pen wider than one pixel draws solid", 8, 4,
     [](Dc& dc) {
         // The outline runs on columns 1..6 and rows 1..2. The two-pixel pen adds one column to
         // the left and one row above, without the outermost corner at (0,0).
         dc.SelectPen(DcPen::Create(DcPen::PS_DOT, 2, 0));
         dc.SetBkMode(Dc::TRANSPARENT);
         dc.SelectBrush(DcBrush::Null());
         dc.Rectangle(1, 1, 7, 3);
     },
     Rows({".######.", "#######.", "#######.", "........"})},
    {"Diagonal hatch, transparent, over the picture", 8, 4,
     [](Dc& dc) {
         dc.SetBkMode(Dc::TRANSPARENT);
         // Black falls where x + y is 7, one column further left in each row; the blue the canvas
         // was filled with stays between the lines.
         dc.FillRect(CRect(0, 0, 8, 4), DcBrush::Hatched(DcBrush::HS_BDIAGONAL, 0));
     },
     Rows({"bbbbbbb#", "bbbbbb#b", "bbbbb#bb", "bbbb#bbb"}), Blue},
    {"Diagonal hatch, opaque gaps in the background colour", 8, 3,
     [](Dc& dc) {
         dc.SetBkColor(Red);
         // Here the lines fall where x equals y, and the gaps are red because the mode was left
         // opaque.
         dc.FillRect(CRect(0, 0, 8, 3), DcBrush::Hatched(DcBrush::HS_FDIAGONAL, 0));
     },
     Rows({"#rrrrrrr", "r#rrrrrr", "rr#rrrrr"})},
    {"Raised edge with the face filled", 6, 5,
     [](Dc& dc) {
         CRect r(0, 0, 6, 5);
         // Two rings, one pixel each: light and black outside, white and grey inside. On this 6 by
         // 5 box only the pixels (2,2) and (3,2) are left for the face, which has the same letter
         // as the outer light side.
         dc.DrawEdge(r, Dc::EDGE_RAISED, Dc::BF_RECT | Dc::BF_MIDDLE);
     },
     Rows({"lllll#", "l...g#", "l.llg#", "lgggg#", "######"})},
    {"Sunken edge", 6, 5,
     [](Dc& dc) {
         CRect r(0, 0, 6, 5);
         // Without BF_MIDDLE the two inner pixels keep the canvas's white. The outer right and
         // bottom sides are white too, so they look unpainted in the rows.
         dc.DrawEdge(r, Dc::EDGE_SUNKEN, Dc::BF_RECT);
     },
     Rows({"ggggg.", "g###l.", "g#..l.", "gllll.", "......"})},
    {"Bump edge", 6, 5,
     [](Dc& dc) {
         CRect r(0, 0, 6, 5);
         // A bump joins the outer ring of the raised edge to the inner ring of the sunken one.
         dc.DrawEdge(r, Dc::EDGE_BUMP, Dc::BF_RECT);
     },
     Rows({"lllll#", "l###l#", "l#..l#", "lllll#", "######"})},
    {"Pushed button face", 6, 5,
     [](Dc& dc) {
         CRect r(0, 0, 6, 5);
         // The rings are those of the sunken edge, but the face is filled, so pixels (2,2) and
         // (3,2) turn from white to light.
         dc.DrawFrameControl(r, Dc::DFC_BUTTON, Dc::DFCS_BUTTONPUSH | Dc::DFCS_PUSHED);
     },
     Rows({"ggggg.", "g###l.", "g#lll.", "gllll.", "......"})},
    {"Exclusive-or rectangle inverts black and white", 10, 6,
     [](Dc& dc) {
         // The black half gives the white pen both grounds to work on: the outline comes out white
         // on columns 1..4 and black on columns 5..8.
         dc.FillSolidRect(CRect(0, 0, 5, 6), 0);
         dc.SetROP2(Dc::R2_XORPEN);
         dc.SelectPen(DcPen::White());
         dc.SelectBrush(DcBrush::Null());
         dc.Rectangle(1, 1, 9, 5);
     },
     Rows({"#####.....", "#....####.", "#.###...#.", "#.###...#.", "#....####.", "#####....."})},
    {"Exclusive-or drawn twice leaves the picture as it was", 10, 6,
     [](Dc& dc) {
         dc.FillSolidRect(CRect(0, 0, 5, 6), 0);
         dc.SetROP2(Dc::R2_XORPEN);
         dc.SelectPen(DcPen::Create(DcPen::PS_DOT, 1, 0xFFFFFF));
         dc.SelectBrush(DcBrush::Null());
         // Exclusive-or undoes itself only if both rounds mix the same pixels, so the dot pattern
         // has to start alike each time. The slanted line crosses the outline, which must cancel
         // out there as well.
         for (int i = 0; i < 2; ++i) {
             dc.Rectangle(1, 1, 9, 5);
             dc.MoveTo(0, 0);
             dc.LineTo(9, 5);
         }
     },
     Rows({"#####.....", "#####.....", "#####.....", "#####.....", "#####.....", "#####....."})},
    {"Inverting pen", 6, 3,
     [](Dc& dc) {
         dc.FillSolidRect(CRect(0, 0, 3, 3), 0);
         // This mode inverts what is on the canvas and takes no notice of the pen's colour: row 1
         // swaps its black and white halves.
         dc.SetROP2(Dc::R2_NOT);
         dc.MoveTo(0, 1);
         dc.LineTo(6, 1);
     },
     Rows({"###...", "...###", "###..."})},
    {"Nothing drawn under R2_NOP", 4, 3,
     [](Dc& dc) {
         dc.SetROP2(Dc::R2_NOP);
         dc.SelectBrush(DcBrush::Solid(Red));
         dc.Rectangle(0, 0, 4, 3);
     },
     Rows({"....", "....", "...."})},
    {"Wide flat-capped line ends at its end points", 10, 8,
     [](Dc& dc) {
         // Three pixels centred on row 4 give rows 3..5. The flat cap adds nothing to the length,
         // so columns 1..7 are painted and 8 is left out.
         dc.SelectPen(DcPen::Ext(DcPen::PS_GEOMETRIC | DcPen::PS_ENDCAP_FLAT, 3, 0));
         dc.MoveTo(1, 4);
         dc.LineTo(8, 4);
     },
     Rows({"..........", "..........", "..........", ".#######..", ".#######..", ".#######..", "..........",
           ".........."})},
    {"SetPixel", 3, 2,
     [](Dc& dc) { dc.SetPixel(1, 0, Red); dc.SetPixel(2, 1, 0); },
     Rows({".r.", "..#"})},
};

// Each row becomes a test of its own, so one wrong picture does not hide the others.
INSTANTIATE_TEST_SUITE_P(Rules, DcPicture, ::testing::ValuesIn(pictureCases));

// ---------------------------------------------------------------- curved shapes

struct BoxCase {
    // Right and bottom are exclusive: CRect(1, 1, 11, 8) is 10 pixels wide and 7 high.
    CRect box;
};

class DcEllipse : public ::testing::TestWithParam<BoxCase> {};

// Every brush pixel has outline pixels on both sides of it in its row and its column: the fill
// never leaks out of the outline.
void ExpectFillInsideOutline(const DcCanvas& c, COLORREF fill, COLORREF outline)
{
    const int w = c.image.width(), h = c.image.height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // A picture with no fill pixel at all passes, so a caller that needs some fill has to
            // count it as well, as the path test does.
            if (c.At(x, y) != fill)
                continue;
            bool left = false, right = false, up = false, down = false;
            for (int i = 0; i < x; ++i) left |= c.At(i, y) == outline;
            for (int i = x + 1; i < w; ++i) right |= c.At(i, y) == outline;
            for (int i = 0; i < y; ++i) up |= c.At(x, i) == outline;
            for (int i = y + 1; i < h; ++i) down |= c.At(x, i) == outline;
            // The assertion ends this helper at the first stray pixel, which avoids a flood of
            // messages, but the calling test goes on after it.
            ASSERT_TRUE(left && right && up && down) << "fill outside the outline at " << x << "," << y;
        }
    }
}

TEST_P(DcEllipse, OutlineTouchesTheBoxEdgesLeftToRightMinusOne)
{
    const CRect box = GetParam().box;
    // Three spare columns and rows let paint beyond the right and bottom edges be seen instead of
    // being cut off by the canvas.
    DcCanvas c(box.right + 3, box.bottom + 3);
    c.Draw([&](Dc& dc) { dc.SelectBrush(DcBrush::Solid(Red)); dc.Ellipse(box); });
    EXPECT_EQ(c.Ink(), box);
    // Ink takes in the red fill too; asking for black alone shows that the outline itself reaches
    // all four sides.
    EXPECT_EQ(c.BoundsOf(0), box);
    ExpectFillInsideOutline(c, Red, 0);
}

TEST_P(DcEllipse, WithANullPenIsOnePixelSmaller)
{
    const CRect box = GetParam().box;
    DcCanvas c(box.right + 3, box.bottom + 3);
    c.Draw([&](Dc& dc) { dc.SelectPen(DcPen::Null()); dc.SelectBrush(DcBrush::Solid(Red)); dc.Ellipse(box); });
    // The last column and row belong to the pen, so the first box shrinks from (1, 1, 11, 8) to
    // (1, 1, 10, 7).
    EXPECT_EQ(c.Ink(), CRect(box.left, box.top, box.right - 1, box.bottom - 1));
}

TEST_P(DcEllipse, RoundRectStaysInTheBoxAndKeepsItsFillInside)
{
    const CRect box = GetParam().box;
    DcCanvas c(box.right + 3, box.bottom + 3);
    // The corners are quarters of an ellipse 6 wide and 4 high. In the narrowest box, 7 pixels
    // wide, they leave almost no straight piece at the top and bottom.
    c.Draw([&](Dc& dc) { dc.SelectBrush(DcBrush::Solid(Red)); dc.RoundRect(box, CPoint(6, 4)); });
    EXPECT_EQ(c.Ink(), box);
    ExpectFillInsideOutline(c, Red, 0);
}

TEST_P(DcEllipse, WidePenIsCentredOnTheOneWideOutline)
{
    const CRect box = GetParam().box;
    DcCanvas c(box.right + 6, box.bottom + 6);
    c.Draw([&](Dc& dc) {
        dc.SelectPen(DcPen::Solid(3, 0));
        dc.SelectBrush(DcBrush::Solid(Red));
        // The box is moved by two because one case starts at (0, 0), where the pen's extra pixel
        // would fall off the canvas and go unnoticed.
        dc.Ellipse(box.left + 2, box.top + 2, box.right + 2, box.bottom + 2);
    });
    // A 3-pixel pen reaches one pixel beyond each side of the outline.
    EXPECT_EQ(c.Ink(), CRect(box.left + 1, box.top + 1, box.right + 3, box.bottom + 3));
}

// The boxes cover a flat one, a square at the origin, a long one and a tall one, with odd and even
// sides among them. Each of the four tests above runs on each box.
INSTANTIATE_TEST_SUITE_P(Boxes, DcEllipse,
                         ::testing::Values(BoxCase{CRect(1, 1, 11, 8)}, BoxCase{CRect(0, 0, 20, 20)},
                                           BoxCase{CRect(3, 2, 30, 12)}, BoxCase{CRect(2, 2, 9, 25)}));

TEST(DcShapes, WideRectangleOutlineIsCentredAndInsideFrameStaysInside)
{
    // The one-wide outline would lie on columns 2..10 and rows 2..9. Centred, a 3-pixel pen widens
    // that by one on every side; with PS_INSIDEFRAME all its width goes inwards and the outer size
    // stays.
    DcCanvas centred(14, 12), inside(14, 12);
    centred.Draw([](Dc& dc) { dc.SelectPen(DcPen::Solid(3, 0)); dc.Rectangle(2, 2, 11, 10); });
    inside.Draw([](Dc& dc) { dc.SelectPen(DcPen::Create(DcPen::PS_INSIDEFRAME, 3, 0)); dc.Rectangle(2, 2, 11, 10); });
    EXPECT_EQ(centred.Ink(), CRect(1, 1, 12, 11));
    EXPECT_EQ(inside.Ink(), CRect(2, 2, 11, 10));
    // Three-pixel bands on columns 2..4 and 8..10, rows 2..4 and 7..9; the white brush between.
    for (CPoint p : {CPoint(5, 5), CPoint(7, 6)})
        EXPECT_EQ(inside.At(p.x, p.y), 0xFFFFFFu) << p.x << "," << p.y;
    for (CPoint p : {CPoint(4, 5), CPoint(8, 6), CPoint(6, 4), CPoint(6, 7)})
        EXPECT_EQ(inside.At(p.x, p.y), 0u) << p.x << "," << p.y;
}

TEST(DcShapes, WideLineHasRoundCapsByDefault)
{
    DcCanvas round(24, 12), flat(24, 12);
    round.Draw([](Dc& dc) { dc.SelectPen(DcPen::Solid(5, 0)); dc.MoveTo(5, 5); dc.LineTo(15, 5); });
    flat.Draw([](Dc& dc) {
        dc.SelectPen(DcPen::Ext(DcPen::PS_GEOMETRIC | DcPen::PS_ENDCAP_FLAT, 5, 0));
        dc.MoveTo(5, 5);
        dc.LineTo(15, 5);
    });
    // Five pixels centred on row 5 are rows 3..7, and the flat line stops at column 14, before its
    // end point.
    EXPECT_EQ(flat.Ink(), CRect(5, 3, 15, 8));
    // Only the direction of the round caps' overhang is fixed here, not its exact size.
    EXPECT_LT(round.Ink().left, 5);
    EXPECT_GT(round.Ink().right, 15);
    EXPECT_EQ(round.At(3, 3), 0xFFFFFFu) << "a round cap leaves the corners out";
}

// ---------------------------------------------------------------- arcs from radial points

// A circle of 21 pixels: outline on columns and rows 0..20, centre pixel 10.
const CRect circle(0, 0, 21, 21);

TEST(DcArcs, RunCounterClockwiseFromTheFirstRadialToTheSecond)
{
    DcCanvas upper(22, 22), lower(22, 22);
    // Rows grow downwards, so counter-clockwise as seen on the screen leads from the right middle
    // over the top to the left middle. Swapping the two radials, as in the next call, gives the
    // lower half.
    upper.Draw([](Dc& dc) { dc.Arc(circle, CPoint(21, 10), CPoint(0, 10)); });
    lower.Draw([](Dc& dc) { dc.Arc(circle, CPoint(0, 10), CPoint(21, 10)); });
    EXPECT_EQ(upper.Ink().top, 0);
    // Both halves may use the middle row 10, so the limits of the two overlap by that one row.
    EXPECT_LE(upper.Ink().bottom, 11);
    EXPECT_GE(lower.Ink().top, 10);
    EXPECT_EQ(lower.Ink().bottom, 21);
    EXPECT_EQ(upper.Ink().left, 0);
    EXPECT_EQ(upper.Ink().right, 21);
}

TEST(DcArcs, EqualRadialsGiveTheWholeEllipse)
{
    DcCanvas arc(22, 22), ellipse(22, 22);
    arc.Draw([](Dc& dc) { dc.Arc(circle, CPoint(15, 2), CPoint(15, 2)); });
    ellipse.Draw([](Dc& dc) { dc.SelectBrush(DcBrush::Null()); dc.Ellipse(circle); });
    EXPECT_EQ(arc.Ink(), circle);
    // Equal bounds could still hide a gap in the outline; the same number of black pixels as the
    // full ellipse rules out a shortened arc.
    EXPECT_EQ(arc.Count(0), ellipse.Count(0));
}

TEST(DcArcs, RadialsAreRaysNotParametricAngles)
{
    // A 2:1 ellipse: the ray to the box corner meets it at 45 degrees of the normalised circle,
    // (cx + a cos 45, cy - b sin 45) = (34.1, 2.9); a parametric reading of the ray's own angle
    // (26.6 degrees) would end at (37.9, 5.5).
    Dc dc;
    // No canvas is needed, as ArcTo leaves the current position at the end of the arc and that
    // alone is checked.
    dc.MoveTo(0, 10);
    dc.ArcTo(0, 0, 41, 21, 0, 10, 41, 0);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(34, 3));
    // Counter-clockwise from the left middle through the bottom to the right middle.
    dc.ArcTo(0, 0, 41, 21, 0, 11, 41, 11);
    // The box ends at 41, but its last column is 40, and that is where the arc's right middle
    // lies.
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(40, 10));
}

TEST(DcArcs, ArcToDrawsTheLineToTheArcStart)
{
    DcCanvas c(30, 30);
    c.Draw([](Dc& dc) {
        // The box moved by five covers 5..25, and the arc is its upper half, starting at the right
        // middle. The line from (2, 27) must therefore cross below it, which is why ink is
        // expected at the start point and the top stays at row 5.
        dc.MoveTo(2, 27);
        dc.ArcTo(circle.left + 5, circle.top + 5, circle.right + 5, circle.bottom + 5, 26, 15, 5, 15);
    });
    EXPECT_EQ(c.At(2, 27), 0u);
    EXPECT_LE(c.Ink().bottom, 28);
    EXPECT_EQ(c.Ink().top, 5);
}

TEST(DcArcs, ChordOfTheUpperHalfFillsAboveItsLine)
{
    DcCanvas c(22, 22);
    c.Draw([](Dc& dc) { dc.SelectBrush(DcBrush::Solid(Red)); dc.Chord(circle, CPoint(21, 10), CPoint(0, 10)); });
    EXPECT_EQ(c.Ink(), CRect(0, 0, 21, 11));
    // The chord's straight line closes it along the middle row.
    for (int x = 1; x < 20; ++x)
        EXPECT_EQ(c.At(x, 10), 0u) << x;
    // The chord's line counts as outline here: without it the red pixels above would have no black
    // below them.
    ExpectFillInsideOutline(c, Red, 0);
}

TEST(DcArcs, PieOfAQuadrantRunsToTheCentre)
{
    DcCanvas c(22, 22);
    // From the right middle counter-clockwise to the top middle is the upper right quadrant,
    // columns 10..20 and rows 0..10, with the centre at its lower left corner.
    c.Draw([](Dc& dc) { dc.SelectBrush(DcBrush::Solid(Red)); dc.Pie(circle, CPoint(21, 10), CPoint(10, 0)); });
    EXPECT_EQ(c.Ink(), CRect(10, 0, 21, 11));
    EXPECT_EQ(c.At(10, 10), 0u) << "the centre";
    // Four columns right of the centre and four rows above it, well within the quadrant.
    EXPECT_EQ(c.At(14, 6), Red);
    ExpectFillInsideOutline(c, Red, 0);
}

TEST(DcArcs, ConcentricFlatCappedArcsLeaveNoGaps)
{
    // The way pipe bends are drawn: two-pixel arcs, the box shrinking by one each time.
    DcCanvas c(44, 44);
    c.Draw([](Dc& dc) {
        // The box is 82 pixels square around (1, 43), mostly off the canvas, so only the upper
        // right quadrant is in sight.
        CRect s(-40, 2, 42, 84);
        dc.SelectPen(DcPen::Ext(DcPen::PS_GEOMETRIC | DcPen::PS_ENDCAP_FLAT, 2, Red));
        for (int i = 0; i < 12; ++i) {
            CPoint mid = s.CenterPoint();
            dc.Arc(s, CPoint(s.right, mid.y), CPoint(mid.x, s.top));
            // All four sides move in by one, so the centre stays and the radius drops by one. With
            // a pen two pixels wide each arc overlaps the one before.
            s.DeflateRect(1);
        }
    });
    // Along the 45-degree ray every pixel between the outer and inner arc is painted.
    int firstInk = -1, lastInk = -1;
    for (int i = 0; i < 44; ++i) {
        // The samples climb to the right from just above the centre, one pixel in each direction
        // per step; i = 42 reaches the corner (43, 0).
        int x = 1 + i, y = 42 - i;
        if (x >= 44 || y < 0)
            break;
        if (c.At(x, y) == Red) {
            if (firstInk < 0)
                firstInk = i;
            lastInk = i;
        }
    }
    // Without any red pixel the loop below would have no meaningful range, so the test has to stop
    // here.
    ASSERT_GE(firstInk, 0);
    for (int i = firstInk; i <= lastInk; ++i)
        EXPECT_EQ(c.At(1 + i, 42 - i), Red) << "gap at " << i;
    // Twelve arcs one pixel apart make a band about 13 pixels wide: 9 pixels along the diagonal.
    EXPECT_GE(lastInk - firstInk, 7);
}

TEST(DcShapes, UnderExclusiveOrNoPixelOfAFilledShapeIsMixedTwice)
{
    auto shapes = [](Dc& dc) {
        // The mode, pen and brush are set inside the lambda, so running it twice on one Dc repeats
        // the same state.
        dc.SetROP2(Dc::R2_XORPEN);
        dc.SelectPen(DcPen::White());
        dc.SelectBrush(DcBrush::Solid(Red));
        dc.Rectangle(1, 1, 9, 7);
        dc.Ellipse(10, 1, 24, 12);
        dc.Polygon({{1, 20}, {8, 9}, {14, 22}});
        dc.Chord(15, 12, 29, 26, 29, 19, 15, 19);
        dc.RoundRect(30, 1, 44, 14, 6, 6);
        // The inner quadrilateral has the same turn as the outer one, so under the alternate rule
        // it is a hole with an outline of its own.
        const CPoint pts[] = {{30, 16}, {44, 16}, {44, 28}, {30, 28}, {33, 19}, {40, 19}, {40, 25}, {33, 25}};
        const int counts[] = {4, 4};
        dc.PolyPolygon(pts, counts, 2);
    };
    DcCanvas once(46, 30);
    once.image.fill(Qt::black);
    once.Draw(shapes);
    // White outline and red inside over black: a pixel mixed by both would be neither.
    EXPECT_EQ(once.Count(0xFFFFFF) + once.Count(Red) + once.Count(0), 46 * 30) << once.Art().toStdString();
    // An empty black canvas would satisfy the sum above, so a fair amount of red is asked for too.
    EXPECT_GT(once.Count(Red), 100);

    DcCanvas twice(46, 30);
    twice.image.fill(Qt::black);
    twice.Draw([&](Dc& dc) { shapes(dc); shapes(dc); });
    // Over black, a second identical round has to bring every one of the 1380 pixels back to
    // black.
    EXPECT_EQ(twice.Count(0), 46 * 30);
}

TEST(DcShapes, HugeCoordinatesAreDrawnWhereTheyCanBeSeen)
{
    // Coordinates from a damaged file: drawing them must neither hang nor wrap around.
    DcCanvas c(12, 12);
    c.Draw([](Dc& dc) {
        // The two ends are 4,000,000,000 apart, more than an int can hold, so their distance must
        // not be worked out in int.
        dc.MoveTo(-2000000000, 2);
        dc.LineTo(2000000000, 2);
        dc.MoveTo(5, INT_MIN);
        dc.LineTo(5, INT_MAX);
        dc.SelectPen(DcPen::Solid(1, Red));
        dc.SelectBrush(DcBrush::Null());
        dc.Ellipse(-1000000000, -1000000000, 1000000000, 1000000000);
        // The width from INT_MIN to INT_MAX does not fit an int either, yet only the twelve
        // visible columns of row 10 matter.
        dc.FillSolidRect(CRect(INT_MIN, 10, INT_MAX, 11), Blue);
    });
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(c.At(x, 2), 0u) << x;
        EXPECT_EQ(c.At(x, 10), Blue) << x;
    }
    // Row 2 belongs to the horizontal line and row 10 was painted blue afterwards, so the vertical
    // line is checked between them.
    for (int y = 3; y < 10; ++y)
        EXPECT_EQ(c.At(5, y), 0u) << y;
    EXPECT_EQ(c.Count(Red), 0) << "the ellipse passes far outside";
}

// ---------------------------------------------------------------- paths

TEST(DcPaths, ClosedPathFillsByTheOddEvenRuleWithHoles)
{
    DcCanvas c(20, 20);
    c.Draw([](Dc& dc) {
        dc.SelectPen(DcPen::Null());
        dc.SelectBrush(DcBrush::Solid(Red));
        dc.BeginPath();
        dc.MoveTo(2, 10);
        dc.ArcTo(2, 4, 19, 17, 2, 10, 19, 10);   // lower half from left to right
        // The outline goes on from the arc's right end, up and over the top and back to the left
        // middle, closing the half ellipse into one figure.
        dc.Polyline({{18, 10}, {18, 2}, {2, 2}, {2, 10}});
        dc.CloseFigure();
        // The rectangle becomes a second figure in the same path. A pixel in it lies inside both,
        // an even number, and stays white.
        dc.Rectangle(6, 4, 9, 8);                  // a slot
        dc.EndPath();
        dc.FillPath();
    });
    EXPECT_EQ(c.At(4, 4), Red);
    EXPECT_EQ(c.At(10, 14), Red) << "inside the half ellipse";
    EXPECT_EQ(c.At(7, 5), 0xFFFFFFu) << "the slot is a hole";
    EXPECT_EQ(c.At(2, 18), 0xFFFFFFu);
    EXPECT_EQ(c.Ink().top, 2);
    EXPECT_LE(c.Ink().bottom, 17);
}

TEST(DcPaths, CallsInsideAPathDrawNothingUntilItIsFilledOrStroked)
{
    DcCanvas c(12, 12);
    c.Draw([](Dc& dc) {
        dc.BeginPath();
        dc.MoveTo(1, 1);
        dc.LineTo(10, 1);
        dc.LineTo(10, 10);
        dc.CloseFigure();
        dc.EndPath();
    });
    // EndPath only finishes collecting; without a fill or stroke call the canvas must still be
    // untouched.
    EXPECT_TRUE(c.Ink().IsRectNull());

    DcCanvas s(12, 12);
    s.Draw([](Dc& dc) {
        dc.SelectBrush(DcBrush::Solid(Red));
        dc.BeginPath();
        dc.Polygon({{1, 1}, {10, 1}, {10, 10}});
        dc.EndPath();
        dc.StrokeAndFillPath();
        dc.StrokeAndFillPath();   // the path is used up
    });
    // A polygon's outline includes its vertices, so it reaches column and row 10 and the exclusive
    // bounds are 11.
    EXPECT_EQ(s.BoundsOf(0), CRect(1, 1, 11, 11));
    EXPECT_GT(s.Count(Red), 0);
    ExpectFillInsideOutline(s, Red, 0);
}

}
