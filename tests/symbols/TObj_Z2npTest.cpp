/*
 * Checks how symbol type 20 is drawn, in two ways. The first test records the draw calls for four
 * layouts and looks for the expected ones in order; the second compares whole pictures, on screen
 * and in print, with stored golden images. Both build their layouts from option pairs of index and
 * value, where a missing pair stands for the default.
 */
#include "TObj_GoldenGrid.h"
#include <gtest/gtest.h>

// Pneumatic actuator (type 20); options 0 vertical, 1 box on the lower/left side.

namespace {

using GoldenGrid::Options;

TEST(TObj_Z2np, BoxBlocksAndFrameInEachLayout)
{
    struct Case {
        Options options;
        CRect rect;
        // Only a subsequence of the log: other calls may come between these without failing the
        // case. Each entry must match a whole logged call.
        QStringList calls;   // in drawing order
    };
    const Case cases[] = {
        // Stem down: q = 5, H = (5, 0, 95, 45), ribs every 9 px, ellipse of half-size 11 on H's centre.
        {{}, CRect(0, 0, 100, 60),
         {"RoundRect(5,0,95,45,4,4)", "MoveTo(5,9)", "LineTo(95,9)", "MoveTo(5,18)", "MoveTo(5,36)", "MoveTo(5,27)",
          "Ellipse(39,11,61,33)", "Rectangle(0,12,5,33)", "Rectangle(95,12,100,33)",
          "Polyline(23,45,23,60,77,60,77,44)"}},
        // Stem up.
        {{{1, 1}}, CRect(0, 0, 100, 60),
         {"RoundRect(5,15,95,60,4,4)", "Ellipse(39,26,61,48)", "Rectangle(0,27,5,48)", "Rectangle(95,27,100,48)",
          "Polyline(23,15,23,0,77,0,77,15)"}},
        // Stem left.
        {{{0, 1}}, CRect(0, 0, 60, 100),
         {"RoundRect(15,5,60,95,4,4)", "MoveTo(24,5)", "LineTo(24,95)", "Ellipse(26,39,48,61)",
          "Rectangle(27,0,48,5)", "Rectangle(27,95,48,100)", "Polyline(15,23,0,23,0,77,15,77)"}},
        // Stem right.
        {{{0, 1}, {1, 1}}, CRect(0, 0, 60, 100),
         {"RoundRect(0,5,45,95,4,4)", "Ellipse(11,39,33,61)", "Rectangle(12,0,33,5)", "Rectangle(12,95,33,100)",
          "Polyline(45,23,60,23,60,77,45,77)"}},
    };
    for (const Case& c : cases) {
        SymbolSetup s;
        s.type = 20;
        s.rect = c.rect;
        s.options = c.options;
        const QStringList log = SymbolTest::Record(s);
        int at = -1;
        for (const QString& call : c.calls) {
            // The search starts just past the last match, so a call that was drawn too early
            // counts as missing. indexOf then gives -1, which is never greater than at, even at
            // its starting value of -1.
            const int next = log.indexOf(call, at + 1);
            EXPECT_GT(next, at) << call.toStdString() << " missing or out of order in\n" << log.join('\n').toStdString();
            // After a miss the position stays put; taking over the -1 would restart the search at
            // the top and let later calls pass out of order.
            if (next > at)
                at = next;
        }
    }
}

TEST(TObj_Z2np, Golden)
{
    GoldenGrid::Look look;
    look.type = 20;
    look.fore = 0xB0B060;
    const std::vector<Options> horizontal = {{}, {{1, 1}}};
    const std::vector<Options> vertical = {{{0, 1}}, {{0, 1}, {1, 1}}};
    EXPECT_GOLDEN(GoldenGrid::ScreenGrid(look, horizontal, {{50, 30}, {100, 60}}), QStringLiteral("TObj_Z2np_h"));
    EXPECT_GOLDEN(GoldenGrid::ScreenGrid(look, vertical, {{30, 50}, {60, 100}}), QStringLiteral("TObj_Z2np_v"));
    // One inner list per orientation, with option 1 off and then on. Both layout lists above must
    // keep at least two entries for these indices.
    EXPECT_GOLDEN(SymbolTest::Grid({{GoldenGrid::PrintPicture(look, horizontal[0], {50, 30}),
                                     GoldenGrid::PrintPicture(look, horizontal[1], {50, 30})},
                                    {GoldenGrid::PrintPicture(look, vertical[0], {30, 50}),
                                     GoldenGrid::PrintPicture(look, vertical[1], {30, 50})}}),
                  QStringLiteral("TObj_Z2np_print"));
}

}
