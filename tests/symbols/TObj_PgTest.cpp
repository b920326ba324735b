#include "TObj_GoldenGrid.h"
#include "symbols/PipeDraw.h"
#include <gtest/gtest.h>

// Well pump (type 21); option 0 keeps the outlet pipe on top at its minimum width.

namespace {

using GoldenGrid::Options;

constexpr COLORREF kFore = 0xD09040;

QImage Pump(CRect rect, const Options& options, COLORREF paper, bool print = false)
{
    SymbolSetup s;
    s.type = 21;
    s.rect = rect;
    s.fore = kFore;
    s.options = options;
    if (print) {
        s.printing = true;
        s.coefficient = 2.0;
    }
    const int scale = print ? 2 : 1;
    return SymbolTest::Render(s, scale * rect.right + 4, scale * rect.bottom + 4, paper);
}

// Ink across one row.
int InkWidth(const QImage& image, int y)
{
    return SymbolTest::InkBox(image.copy(0, y, image.width(), 1)).Width();
}

TEST(TObj_Pg, OutletPipeWidth)
{
    struct Case {
        CRect rect;
        Options options;
        bool print;
        int row;     // between the two flanges
        int width;
    };
    const Case cases[] = {
        {CRect(0, 0, 20, 200), {}, false, 20, 11},     // half the body, but at least 11
        {CRect(0, 0, 100, 200), {}, false, 20, 22},    // half the body, at most 22
        {CRect(0, 0, 30, 200), {}, false, 20, 15},
        {CRect(0, 0, 100, 200), {{0, 1}}, false, 20, 11},
        {CRect(0, 0, 100, 200), {{0, -2}}, false, 20, 11},   // any non-zero value is on
        // Printed at c = 2 the limits scale with the rest of the picture.
        {CRect(0, 0, 100, 200), {}, true, 40, 44},
        {CRect(0, 0, 100, 200), {{0, 1}}, true, 40, 22},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InkWidth(Pump(c.rect, c.options, 0xFFFFFF, c.print), c.row), c.width)
            << c.rect.right << " wide, option " << c.options.size() << ", printed " << c.print;
}

TEST(TObj_Pg, BodyIsFilledWithItsSlotsOpenOnAnyBackground)
{
    // 100 x 200: top of the body 40, bottom of the side walls yb = 181, slots 20..40 and 60..80 wide
    // and 17 px high, panels 42..162 high; the rounded bottom reaches down to 200.
    const COLORREF body = ShadeColor(kFore, 2, 9);
    const COLORREF side = ShadeColor(kFore, 1, 9);
    for (COLORREF paper : {COLORREF(0xFFFFFF), COLORREF(0x000000), COLORREF(0x808080)}) {
        const QImage image = Pump(CRect(0, 0, 100, 200), {}, paper);
        struct Probe {
            int x, y;
            COLORREF color;
        };
        const Probe probes[] = {
            {10, 100, body},     // beside the panels
            {50, 190, body},     // in the rounded bottom
            {90, 175, body},
            {30, 100, side},     // left panel
            {70, 100, side},     // right panel
            {50, 100, kFore},    // middle panel
            {30, 176, paper},    // left slot
            {70, 176, paper},    // right slot
            {90, 30, paper},     // beside the outlet pipe
            {101, 100, paper},   // right of the body
            {99, 199, paper},    // outside the rounded bottom
        };
        for (const Probe& p : probes)
            EXPECT_EQ(SymbolTest::Pixel(image, p.x, p.y), p.color)
                << "paper " << std::hex << paper << " at " << std::dec << p.x << "," << p.y;
    }
}

TEST(TObj_Pg, Golden)
{
    GoldenGrid::Look look;
    look.type = 21;
    look.fore = kFore;
    EXPECT_GOLDEN(GoldenGrid::ScreenGrid(look, {{}, {{0, 1}}}, {{20, 50}, {50, 90}, {90, 120}}),
                  QStringLiteral("TObj_Pg"));
    // On black the body fill must stay inside its outline.
    EXPECT_GOLDEN(SymbolTest::Sheet({SymbolTest::Render(GoldenGrid::Setup(look, {}, CRect(2, 2, 52, 92), RYS_PELNY),
                                                        54, 94, 0x000000),
                                     GoldenGrid::PrintPicture(look, {}, {50, 90}),
                                     GoldenGrid::PrintPicture(look, {{0, 1}}, {50, 90}, RYS_TLO)}),
                  QStringLiteral("TObj_Pg_dark_print"));
}

}
