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

TEST(TObj_Pg, PiecesOfA100By200Pump)
{
    // k = 10, j = 20, body top 40, yb = 181, f = 20, g = 17, pen 2; outlet pipe 22 px from x 39
    // with flanges of 5; inner outline w / 6 = 16 either side of the centre, 20 px below its top.
    SymbolSetup s;
    s.type = 21;
    s.rect = CRect(0, 0, 100, 200);
    s.fore = kFore;
    const auto colour = [](COLORREF c) { return "0x" + QString::number(c, 16).rightJustified(6, '0').toUpper(); };
    const QStringList expected = {
        "SetPolyFillMode(1)",
        "FillPath()",
        "SelectPen(solid,2,0x000000)",
        "MoveTo(0,181)",
        "ArcTo(0,160,101,200,0,181,101,181)",
        "Polyline(100,181,100,50,90,40,10,40,0,50,0,181)",
        "Polyline(20,164,20,181,40,181,40,164,20,164)",
        "Polyline(80,164,80,181,60,181,60,164,80,164)",
        QStringLiteral("FillSolidRect(20,42,42,162,%1)").arg(colour(ShadeColor(kFore, 1, 9))),
        QStringLiteral("FillSolidRect(58,42,80,162,%1)").arg(colour(ShadeColor(kFore, 1, 9))),
        QStringLiteral("FillSolidRect(42,42,58,181,%1)").arg(colour(kFore)),
        "Rectangle(34,0,67,10)",
        "Rectangle(34,30,67,40)",
        "Polyline(34,57,34,77,66,77,66,57,34,57)",
    };
    const QStringList log = SymbolTest::Record(s);
    int at = -1;
    for (const QString& call : expected) {
        const int next = log.indexOf(call, at + 1);
        EXPECT_GT(next, at) << call.toStdString() << " missing or out of order in\n" << log.join('\n').toStdString();
        if (next > at)
            at = next;
    }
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
