/*
 * Holds the pipe symbols, types 2, 3, 4 and 16, to their exact captions, sizes, colours and
 * drawing calls. Pipe() builds the usual setup, and the support functions push it into a new
 * facade, so what one drawing sets cannot leak into the next. Expectations are read either from
 * rendered pixels (InkBox, ColumnRuns) or from the logged calls narrowed by Only(); the captions
 * test asks the facade directly. Two widths recur in the numbers: a pipe is at most 22 screen
 * pixels thick, or 11 with its thin option, and less where the rectangle leaves no room.
 */
#include "SymbolTestSupport.h"
#include "platform/Dc.h"
#include <gtest/gtest.h>

namespace {

using SymbolTest::Only;

// Options are index and value pairs that Apply() sets in list order, so a test can push further
// pairs onto the result before drawing it.
SymbolSetup Pipe(int type, CRect rect, std::vector<std::pair<int, int>> options = {})
{
    SymbolSetup s;
    s.type = type;
    s.rect = rect;
    // White makes an unshaded fill read 0xFFFFFF in the logs, and green marks background painting.
    // Neither equals the 0x0000FF paper of the pixel tests, so InkBox() can tell pipe from paper.
    s.fore = 0xFFFFFF;
    s.back = 0x00FF00;
    s.options = std::move(options);
    return s;
}

// One facade serves the four types in turn, so this also shows that SetObjectType() replaces the
// captions of the type before: the count goes from 4 to 6, 7 and then 3.
TEST(PipeSymbols, OptionCaptionsCountsAndColourNames)
{
    struct Case {
        int type;
        std::vector<const char16_t*> options;
    };
    // A caption's position is its option index, the number the other tests put first in their
    // pairs: for type 2, {0, 1} turns on the first caption and {3, 1} the last.
    const Case cases[] = {
        {2, {u"Pionowo", u"Obrys", u"Cieniowanie", u"Mała grubość"}},
        {3, {u"W lewo", u"W górę", u"Ostre zagięcia", u"Obrys", u"Cieniowanie", u"Mała średnica"}},
        {4, {u"Pionowo", u"W dół / w prawo", u"Połączenia spawane", u"Obrys", u"Cieniowanie", u"Mała średnica",
             u"Zredukowany odpływ"}},
        {16, {u"Obrys", u"Cieniowanie", u"Mała średnica"}},
    };
    CV2grafLib lib;
    for (const Case& c : cases) {
        lib.SetObjectType(c.type);
        // Stops the test on a wrong count, because the loop would otherwise select indexes the
        // type does not have.
        ASSERT_EQ(lib.GetEOptionCnt(), int(c.options.size())) << c.type;
        for (int i = 0; i < int(c.options.size()); ++i) {
            lib.SetEOptionIdx(i);
            EXPECT_EQ(lib.GetEOptionName(), QString::fromUtf16(c.options[i])) << c.type << " " << i;
        }
        EXPECT_EQ(lib.GetEColorCnt() + lib.GetETextCnt() + lib.GetETagCnt(), 0) << c.type;
        EXPECT_EQ(lib.GetColorFgName(), QStringLiteral("Kolor rury"));
        EXPECT_EQ(lib.GetColorBgName(), QStringLiteral("Kolor tła"));
        EXPECT_EQ(lib.GetFont1Name(), QString());
        EXPECT_EQ(lib.GetFont2Name(), QString());
    }
}

TEST(PipeSymbols, StraightPipeThicknessIsLimited)
{
    struct Case {
        CRect rect;
        std::vector<std::pair<int, int>> options;
        CRect act;
    };
    // The limit keeps the left and top edges and moves the far one: height 30 becomes 22, so
    // bottom is 10 + 22 = 32, or 10 + 11 = 21 when thin. A height of 15 is under the limit and
    // stays. Vertical pipes limit the width in the same way.
    const Case cases[] = {
        {CRect(10, 10, 60, 40), {}, CRect(10, 10, 60, 32)},
        {CRect(10, 10, 60, 40), {{3, 1}}, CRect(10, 10, 60, 21)},
        {CRect(10, 10, 60, 25), {}, CRect(10, 10, 60, 25)},
        {CRect(10, 10, 60, 40), {{0, 1}}, CRect(10, 10, 32, 40)},
        {CRect(10, 10, 60, 40), {{0, 1}, {3, 1}}, CRect(10, 10, 21, 40)},
        // Any non-zero value turns an option on.
        {CRect(10, 10, 60, 40), {{0, 2}}, CRect(10, 10, 32, 40)},
    };
    for (const Case& c : cases) {
        CV2grafLib lib;
        SymbolTest::Apply(lib, Pipe(2, c.rect, c.options));
        // The limit shows in the reported and drawn rectangle only; the one that was set must come
        // back unchanged.
        EXPECT_EQ(lib.GetActObjRect(), c.act);
        EXPECT_EQ(lib.GetObjRect(), c.rect);
        // The drawing covers exactly that rectangle.
        const QImage image = SymbolTest::Render(Pipe(2, c.rect, c.options), 70, 50, 0x0000FF);
        // InkBox() gives exclusive right and bottom edges, as CRect does, and the 70 x 50 picture
        // leaves paper beyond the pipe, so a pixel too many would show.
        EXPECT_EQ(SymbolTest::InkBox(image, 0x0000FF), c.act);
    }
}

TEST(PipeSymbols, StraightPipePrintedAtTwiceTheScale)
{
    // Printing maps each coordinate to twice its value plus the offset: left 1 * 2 + 3 = 5, top 1
    // * 2 + 4 = 6, right 11 * 2 + 3 = 25, bottom 10 * 2 + 4 = 24.
    SymbolSetup s = Pipe(2, CRect(1, 1, 11, 10));
    s.printing = true;
    s.coefficient = 2.0;
    s.printOffX = 3;
    s.printOffY = 4;
    const QImage image = SymbolTest::Render(s, 30, 30, 0x0000FF);
    EXPECT_EQ(SymbolTest::InkBox(image, 0x0000FF), CRect(5, 6, 25, 24));
    // The pipe is 9 screen rows thick and prints as 18, with its bands doubled too: six bands of 2
    // rows and a middle one of 6.
    EXPECT_EQ(SymbolTest::ColumnRuns(image, 10, 6, 24),
              QStringLiteral("0x000000*2 0xBFBFBF*2 0xDFDFDF*2 0xFFFFFF*6 0xDFDFDF*2 0xBFBFBF*2 0x000000*2"));
}

// The rounded elbow's pieces, drawn without shading and outline so that each arm is one fill and
// the bend's first arc shows the square of its circle.
TEST(PipeSymbols, RoundedElbowGeometry)
{
    struct Case {
        const char* what;
        CRect rect;
        std::vector<std::pair<int, int>> options;   // left, up, thin
        const char* firstArc;
        const char* h;
        const char* v;
        int arcs;   // = the pipe width
    };
    // In the first case both arms are 76 - 54 = 22 thick, and the arc's square ends at the same
    // 76. The other corners mirror this within 100, so 54..76 becomes 24..46. The vertical arm is
    // not an exact mirror: going up it ends at 47, going down it starts at 54, not 53.
    const Case cases[] = {
        {"100 x 100, corner bottom right", CRect(0, 0, 100, 100), {{0, 0}, {1, 1}},
         "Arc(0,0,76,76,36,76,76,36)", "FillSolidRect(0,54,46,76,0xFFFFFF)", "FillSolidRect(54,0,76,47,0xFFFFFF)", 22},
        {"100 x 100, corner top right", CRect(0, 0, 100, 100), {{0, 0}, {1, 0}},
         "Arc(0,24,76,100,76,64,36,24)", "FillSolidRect(0,24,46,46,0xFFFFFF)", "FillSolidRect(54,54,76,100,0xFFFFFF)", 22},
        {"100 x 100, corner bottom left", CRect(0, 0, 100, 100), {{0, 1}, {1, 1}},
         "Arc(24,0,100,76,24,36,64,76)", "FillSolidRect(54,54,100,76,0xFFFFFF)", "FillSolidRect(24,0,46,46,0xFFFFFF)", 22},
        {"100 x 100, corner top left", CRect(0, 0, 100, 100), {{0, 1}, {1, 0}},
         "Arc(24,24,100,100,64,24,24,64)", "FillSolidRect(54,24,100,46,0xFFFFFF)", "FillSolidRect(24,54,46,100,0xFFFFFF)", 22},
        {"100 x 100 thin: a 26 px square", CRect(0, 0, 100, 100), {{5, 1}},
         "Arc(25,25,63,63,42,63,63,42)", "FillSolidRect(0,52,48,63,0xFFFFFF)", "FillSolidRect(52,0,63,49,0xFFFFFF)", 11},
        {"30 x 31: s 30, pw 12, rr 4", CRect(0, 0, 30, 31), {},
         "Arc(-10,-10,30,30,8,30,30,8)", "FillSolidRect(0,18,12,30,0xFFFFFF)", "FillSolidRect(18,0,30,13,0xFFFFFF)", 12},
    };
    for (const Case& c : cases) {
        SymbolSetup s = Pipe(3, c.rect, c.options);
        // The indexes differ by type: outline and shading are 3 and 4 here, but 1 and 2 for the
        // straight pipe and 0 and 1 for the cross.
        s.options.push_back({3, 0});
        s.options.push_back({4, 0});
        const QStringList log = SymbolTest::Record(s);
        const QStringList arcs = Only(log, {"Arc("});
        // Asserted, not expected, because arcs.first() needs a non-empty list. The bend has one
        // arc per pixel of pipe width, so the count checks the width as well.
        ASSERT_EQ(arcs.size(), c.arcs) << c.what;
        EXPECT_EQ(arcs.first(), QString::fromLatin1(c.firstArc)) << c.what;
        EXPECT_EQ(Only(log, {"FillSolidRect"}), QStringList({c.h, c.v})) << c.what;
    }
}

// An elbow with no room for a rounded bend must still be drawn, with fills or lines and without a
// single arc, even though option 2 for sharp bends is not set.
TEST(PipeSymbols, SmallElbowFallsBackToTheSquareCorner)
{
    struct Case {
        const char* what;
        CRect rect;
        bool printing;
        double coefficient;
    };
    const Case cases[] = {
        {"10 x 10: rr 1", CRect(0, 0, 10, 10), false, 1.0},
        {"60 x 10", CRect(0, 0, 60, 10), false, 1.0},
        // W and R scaled to 0: their sum would divide by zero.
        {"printed at c = 0.01", CRect(0, 0, 100, 100), true, 0.01},
    };
    for (const Case& c : cases) {
        SymbolSetup s = Pipe(3, c.rect);
        s.printing = c.printing;
        s.coefficient = c.coefficient;
        const QStringList log = SymbolTest::Record(s);
        EXPECT_TRUE(Only(log, {"Arc("}).isEmpty()) << c.what;
        EXPECT_FALSE(Only(log, {"FillSolidRect", "LineTo"}).isEmpty()) << c.what;
    }
    // A coefficient of 0 is taken as 1: the rounded bend of the screen.
    SymbolSetup zero = Pipe(3, CRect(0, 0, 100, 100));
    // With printing on, a coefficient of 0 must not shrink the elbow to nothing: the first arc
    // equals the one RoundedElbowGeometry expects for an unscaled 100 x 100 elbow with its corner
    // at the bottom right.
    zero.printing = true;
    zero.coefficient = 0.0;
    EXPECT_EQ(Only(SymbolTest::Record(zero), {"Arc("}).first(), QStringLiteral("Arc(0,0,76,76,36,76,76,36)"));
}

// The inner edge is at 40 - 22 = 18 and the horizontal arm starts at row 30 - 22 = 8. LineTo()
// leaves out its end point, so LineTo(18,9) still paints row 8. Printed at 2, that row starts at
// 16 and the line ends at 17. Only the vertical edges are logged as lines.
TEST(PipeSymbols, SquareElbowOutlines)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> options;   // left, up
        bool printing;
        QStringList lines;
    };
    // 40 x 30: t = 22. The inner edge runs one row into the arm, the outer one the whole arm.
    const Case cases[] = {
        {"corner bottom right", {{0, 0}, {1, 1}}, false,
         {"MoveTo(18,0)", "LineTo(18,9)", "MoveTo(39,0)", "LineTo(39,30)"}},
        {"corner top right", {{0, 0}, {1, 0}}, false,
         {"MoveTo(18,21)", "LineTo(18,30)", "MoveTo(39,0)", "LineTo(39,30)"}},
        {"corner bottom left", {{0, 1}, {1, 1}}, false,
         {"MoveTo(21,0)", "LineTo(21,9)", "MoveTo(0,0)", "LineTo(0,30)"}},
        {"corner top left", {{0, 1}, {1, 0}}, false,
         {"MoveTo(21,21)", "LineTo(21,30)", "MoveTo(0,0)", "LineTo(0,30)"}},
        // Printed at c = 2 the right edge sits 2 device pixels in.
        {"printed, corner bottom right", {{0, 0}, {1, 1}}, true,
         {"MoveTo(36,0)", "LineTo(36,17)", "MoveTo(78,0)", "LineTo(78,60)"}},
    };
    for (const Case& c : cases) {
        SymbolSetup s = Pipe(3, CRect(0, 0, 40, 30), c.options);
        s.options.push_back({2, 1});
        s.printing = c.printing;
        // Apply() passes the coefficient on only when printing is set, so the screen cases stay at
        // scale 1.
        s.coefficient = 2.0;
        EXPECT_EQ(Only(SymbolTest::Record(s), {"MoveTo", "LineTo"}), c.lines) << c.what;
    }
}

TEST(PipeSymbols, TeeBranchAndWeldSeam)
{
    struct Case {
        const char* what;
        CRect rect;
        std::vector<std::pair<int, int>> options;   // vertical, down/right
        const char* arc;
    };
    // In the first case the branch is centred at (60 - 22) / 2 = 19 and the run starts at row 40 -
    // 22 = 18. The seam is half of a 22 x 22 circle centred on that row, from 18 - 11 = 7 to 18 +
    // 11 = 29. Putting the run on the opposite side swaps the arc's end points, which takes the
    // other half.
    const Case cases[] = {
        {"run along the bottom, branch up", CRect(0, 0, 60, 40), {{0, 0}, {1, 1}}, "Arc(19,7,41,29,19,18,41,18)"},
        {"run along the top, branch down", CRect(0, 0, 60, 40), {{0, 0}, {1, 0}}, "Arc(19,11,41,33,41,22,19,22)"},
        {"run along the left, branch right", CRect(0, 0, 40, 60), {{0, 1}, {1, 1}}, "Arc(11,19,33,41,22,19,22,41)"},
        {"run along the right, branch left", CRect(0, 0, 40, 60), {{0, 1}, {1, 0}}, "Arc(7,19,29,41,18,41,18,19)"},
    };
    for (const Case& c : cases) {
        SymbolSetup s = Pipe(4, c.rect, c.options);
        s.options.push_back({2, 1});
        const QStringList log = SymbolTest::Record(s);
        EXPECT_EQ(Only(log, {"Arc("}), QStringList({c.arc})) << c.what;
        // The seam is drawn last, with the stock pen, and the pen is given back.
        EXPECT_EQ(log.mid(log.size() - 3),
                  QStringList({"SelectPen(solid,1,0x000000)", c.arc, "SelectPen(solid,1,0x000000)"}))
            << c.what;
    }
}

TEST(PipeSymbols, ReducedThinTeeBranchIsFivePixels)
{
    // Index 4 turns shading off, 5 makes the pipe thin and 6 reduces the branch. The fill covers
    // columns 28 to 31, its right edge being exclusive, and the line at 32 makes the fifth. Both
    // lines stop before row 40 - 11 = 29, where the run begins.
    SymbolSetup s = Pipe(4, CRect(0, 0, 60, 40), {{4, 0}, {5, 1}, {6, 1}});
    const QStringList log = SymbolTest::Record(s);
    // Main run 11 rows at the bottom; the branch columns 28..32 with its outline on both sides.
    EXPECT_EQ(Only(log, {"FillSolidRect(28", "MoveTo", "LineTo"}),
              QStringList({"FillSolidRect(28,0,32,29,0xFFFFFF)", "MoveTo(28,0)", "LineTo(28,29)", "MoveTo(32,0)",
                           "LineTo(32,29)"}));
}

// The background mode paints each piece widened by one pixel to the right and down (the straight
// horizontal pipe and the tee's vertical run excepted, as they always were).
TEST(PipeSymbols, BackgroundFills)
{
    struct Case {
        const char* what;
        SymbolSetup setup;
        QStringList fills;
    };
    // The vertical pipe is 22 x 30 and is painted 23 x 31. Widened pieces overlap their
    // neighbours: the horizontal tee's branch ends at 19 while its run starts at 18.
    const Case cases[] = {
        {"straight, horizontal", Pipe(2, CRect(0, 0, 40, 30)), {"FillSolidRect(0,0,40,22,0x00FF00)"}},
        {"straight, vertical", Pipe(2, CRect(0, 0, 40, 30), {{0, 1}}), {"FillSolidRect(0,0,23,31,0x00FF00)"}},
        {"square elbow", Pipe(3, CRect(0, 0, 40, 30), {{2, 1}}),
         {"FillSolidRect(0,8,41,31,0x00FF00)", "FillSolidRect(18,0,41,9,0x00FF00)"}},
        {"tee, horizontal run", Pipe(4, CRect(0, 0, 60, 40)),
         {"FillSolidRect(0,18,61,41,0x00FF00)", "FillSolidRect(19,0,42,19,0x00FF00)"}},
        {"tee, vertical run", Pipe(4, CRect(0, 0, 40, 60), {{0, 1}}),
         {"FillSolidRect(0,0,22,61,0x00FF00)", "FillSolidRect(22,19,41,42,0x00FF00)"}},
        {"cross", Pipe(16, CRect(0, 0, 50, 50)),
         {"FillSolidRect(0,14,51,37,0x00FF00)", "FillSolidRect(14,0,37,15,0x00FF00)",
          "FillSolidRect(14,36,37,51,0x00FF00)"}},
    };
    // Taken by value because the mode is changed before recording. The whole log is compared, so
    // even a pen selection or an extra fill would fail.
    for (Case c : cases) {
        c.setup.mode = RYS_TLO;
        EXPECT_EQ(SymbolTest::Record(c.setup), c.fills) << c.what;
    }
    // The rounded elbow paints its three pieces in the back colour, unshaded and without outline.
    SymbolSetup elbow = Pipe(3, CRect(0, 0, 100, 100));
    elbow.mode = RYS_TLO;
    const QStringList log = SymbolTest::Record(elbow);
    EXPECT_EQ(Only(log, {"FillSolidRect"}),
              QStringList({"FillSolidRect(0,54,46,76,0x00FF00)", "FillSolidRect(54,0,76,47,0x00FF00)"}));
    EXPECT_EQ(Only(log, {"Arc("}).size(), 22);
    EXPECT_TRUE(Only(log, {"SelectPen(solid,1,0x000000,flat)"}).isEmpty());
}

TEST(PipeSymbols, ModesOutsideTheTableDrawNothing)
{
    for (int type : {2, 3, 4, 16})
        for (int mode : {3, 7, -1}) {
            SymbolSetup s = Pipe(type, CRect(0, 0, 50, 50));
            s.mode = mode;
            // The log must be empty, so not even a pen or brush may be selected before the mode is
            // rejected.
            EXPECT_TRUE(SymbolTest::Record(s).isEmpty()) << type << " mode " << mode;
            // The changes-only mode is a full drawing for pipes.
            s.mode = RYS_ZMIANY;
            SymbolSetup full = s;
            full.mode = RYS_PELNY;
            EXPECT_EQ(SymbolTest::Record(s), SymbolTest::Record(full)) << type;
        }
}

TEST(PipeSymbols, CrossRunAndBranches)
{
    // Options 0 and 1 are the outline and shading of the cross. The run takes rows (50 - 22) / 2 =
    // 14 to 36; the branches stop at 14 and start again at 36, so here, unlike in the background
    // mode, the three fills touch without overlapping.
    const QStringList log = SymbolTest::Record(Pipe(16, CRect(0, 0, 50, 50), {{0, 0}, {1, 0}}));
    EXPECT_EQ(Only(log, {"FillSolidRect"}),
              QStringList({"FillSolidRect(0,14,50,36,0xFFFFFF)", "FillSolidRect(14,0,36,14,0xFFFFFF)",
                           "FillSolidRect(14,36,36,50,0xFFFFFF)"}));
}

}

namespace {

// Whatever rectangle an element holds (empty, reversed, far off), the pipes draw without failing
// and inside the image's bounds.
TEST(PipeSymbols, DegenerateRectanglesAreHarmless)
{
    const CRect rects[] = {CRect(), CRect(10, 10, 10, 10), CRect(30, 30, 5, 5), CRect(-40, -40, -10, -10),
                           CRect(0, 0, 1, 200), CRect(0, 0, 200, 1)};
    // Nothing is compared: getting through the 4 x 6 x 3 combinations, each in two modes, is the
    // result. The pair {2, 1} means something different for each type: shading, sharp bends, weld
    // seam and small diameter.
    for (int type : {2, 3, 4, 16})
        for (const CRect& r : rects)
            for (auto [options, printing, c] : {std::tuple{std::vector<std::pair<int, int>>{}, false, 1.0},
                                                std::tuple{std::vector<std::pair<int, int>>{{0, 1}, {2, 1}}, false, 1.0},
                                                std::tuple{std::vector<std::pair<int, int>>{}, true, 3.0}}) {
                SymbolSetup s;
                s.type = type;
                s.rect = r;
                s.options = options;
                s.printing = printing;
                s.coefficient = c;
                SymbolTest::Render(s, 60, 60);
                s.mode = RYS_TLO;
                SymbolTest::Render(s, 60, 60);
            }
}

}
