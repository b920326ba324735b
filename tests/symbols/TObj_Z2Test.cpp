#include "TObj_GoldenGrid.h"
#include <gtest/gtest.h>

// Inline valve (type 18); options 0 vertical, 1 stem on the lower/left side, 2 shading, 3 thin.

namespace {

using GoldenGrid::Options;

TEST(TObj_Z2, StemAndHalfEllipsesFollowTheSide)
{
    // 40 x 100 vertical: u = 8, m = 2, cy = 50; body pipe Rm.
    struct Case {
        Options options;
        const char* stem;
        const char* halfAtPipe;   // U: the half-ellipse drawn at the body pipe's edge
        const char* otherHalf;    // T4
    };
    const Case cases[] = {
        // Stem right; U's left half at the pipe's left edge (Rm = (8, 8, 24, 92)).
        {{{0, 1}}, "Rectangle(24,48,40,52)", "Chord(4,42,13,58,9,42,9,58)", "Chord(16,42,32,58,24,58,24,42)"},
        // Stem left; U's right half at the pipe's right edge (Rm = (16, 8, 32, 92)).
        {{{0, 1}, {1, 1}}, "Rectangle(0,48,16,52)", "Chord(27,42,36,58,31,58,31,42)", "Chord(8,42,24,58,16,42,16,58)"},
    };
    for (const Case& c : cases) {
        SymbolSetup s;
        s.type = 18;
        s.rect = CRect(0, 0, 40, 100);
        s.options = c.options;
        const QStringList log = SymbolTest::Record(s);
        EXPECT_TRUE(log.contains(QLatin1String(c.stem))) << log.join('\n').toStdString();
        EXPECT_TRUE(log.contains(QLatin1String(c.halfAtPipe))) << c.halfAtPipe;
        EXPECT_TRUE(log.contains(QLatin1String(c.otherHalf))) << c.otherHalf;
    }
}

TEST(TObj_Z2, HorizontalHalvesSitAboveAndBelowThePipe)
{
    // 100 x 50: u = 10, m = 3, cx = 50; Rm = (10, 20, 90, 40) with the stem up.
    struct Case {
        Options options;
        QStringList inOrder;   // the stem, then the two chords in drawing order
    };
    const Case cases[] = {
        {{}, {"Rectangle(47,0,53,20)", "Chord(40,10,60,30,60,20,40,20)", "Chord(40,35,60,45,40,40,60,40)"}},
        {{{1, 1}}, {"Rectangle(47,30,53,50)", "Chord(40,5,60,16,60,10,40,10)", "Chord(40,21,60,40,40,30,60,30)"}},
    };
    for (const Case& c : cases) {
        SymbolSetup s;
        s.type = 18;
        s.rect = CRect(0, 0, 100, 50);
        s.options = c.options;
        const QStringList log = SymbolTest::Record(s);
        int at = -1;
        for (const QString& call : c.inOrder) {
            const int next = log.indexOf(call);
            EXPECT_GT(next, at) << call.toStdString() << "\n" << log.join('\n').toStdString();
            at = next;
        }
    }
}

TEST(TObj_Z2, Golden)
{
    const std::vector<Options> kHorizontal = {{}, {{1, 1}}, {{2, 0}}, {{3, 1}}};
    const std::vector<Options> kVertical = {{{0, 1}}, {{0, 1}, {1, 1}}, {{0, 1}, {2, 0}}, {{0, 1}, {3, 1}}};
    GoldenGrid::Look look;
    look.type = 18;
    look.fore = 0x3050D0;
    EXPECT_GOLDEN(GoldenGrid::ScreenGrid(look, kHorizontal, {{60, 25}, {110, 70}}), QStringLiteral("TObj_Z2_h"));
    EXPECT_GOLDEN(GoldenGrid::ScreenGrid(look, kVertical, {{25, 60}, {70, 110}}), QStringLiteral("TObj_Z2_v"));
    std::vector<Options> printed = kHorizontal;
    printed.insert(printed.end(), kVertical.begin(), kVertical.end());
    EXPECT_GOLDEN(GoldenGrid::PrintGrid(look, printed, {50, 50}), QStringLiteral("TObj_Z2_print"));
}

}
