#include "DcCanvas.h"
#include <gtest/gtest.h>

// Outlines far larger than the picture (a symbol scaled from a damaged screen file): one-pixel
// outlines are stepped only near the picture, so their cost follows the picture's size, and what
// the picture shows of them is what the whole outline would give.

namespace {

// More than any outline below needs near a 64 x 64 picture, and a thousandth of what stepping the
// whole of any of them would take.
constexpr int64_t NearThePicture = 20000;

// Circles of a radius in millions whose rightmost point lies in the picture: what shows of them is
// an upright line at x = 29 with the inside on its left.
TEST(DcLargeOutline, HugeCircleIsSteppedOnlyNearThePicture)
{
    for (int radius : {2000000, 5000000, 100000000}) {
        for (bool filled : {false, true}) {
            DcCanvas c(64, 64);
            int64_t traced = 0;
            c.Draw([&](Dc& dc) {
                dc.SelectPen(DcPen::Solid(1, Red));
                dc.SelectBrush(filled ? DcBrush::Solid(Blue) : DcBrush::Null());
                dc.Ellipse(30 - 2 * radius, -radius, 30, radius);
                traced = dc.TracedPixels();
            });
            EXPECT_LT(traced, NearThePicture) << radius;
            for (int y = 1; y < 63; ++y) {
                EXPECT_EQ(c.At(29, y), Red) << radius << " y " << y;
                EXPECT_EQ(c.At(40, y), 0xFFFFFFu) << radius << " y " << y;
                EXPECT_EQ(c.At(10, y), filled ? Blue : 0xFFFFFFu) << radius << " y " << y;
            }
            EXPECT_EQ(c.BoundsOf(Red), CRect(29, 0, 30, 64)) << radius;
        }
    }
}

// Every shape that traces a curve, far larger than the picture, with its edge across it.
TEST(DcLargeOutline, EveryCurvedShapeStaysNearThePicture)
{
    const int r = 3000000;
    const CRect box(30 - 2 * r, 32 - r, 30, 32 + r);
    const CPoint above(box.right, 0), below(box.right, 64);
    const std::function<void(Dc&)> shapes[] = {
        [&](Dc& dc) { dc.Arc(box, below, above); },
        [&](Dc& dc) { dc.Chord(box, above, below); },
        [&](Dc& dc) { dc.Pie(box, below, above); },
        [&](Dc& dc) { dc.RoundRect(box, CPoint(r, r)); },
        [&](Dc& dc) {
            dc.BeginPath();
            dc.Ellipse(box);
            dc.EndPath();
            dc.StrokePath();
        },
    };
    for (size_t i = 0; i < std::size(shapes); ++i) {
        DcCanvas c(64, 64);
        int64_t traced = 0;
        c.Draw([&](Dc& dc) {
            shapes[i](dc);
            traced = dc.TracedPixels();
        });
        EXPECT_GT(traced, 0) << i;
        EXPECT_LT(traced, NearThePicture) << i;
        EXPECT_EQ(c.At(29, 32), 0u) << i;
    }
}

// A dotted line a million pixels long keeps its dots where the line puts them: the steps left out
// before the picture are whole dash periods.
TEST(DcLargeOutline, LongStyledLineKeepsItsDashesWhereTheyWere)
{
    for (int style : {DcPen::PS_DOT, DcPen::PS_DASH, DcPen::PS_DASHDOT, DcPen::PS_DASHDOTDOT}) {
        // The long lines start a whole number of periods (24 pixels) before the picture.
        DcCanvas longLines(64, 4), shortLines(64, 4);
        int64_t traced = 0;
        longLines.Draw([&](Dc& dc) {
            dc.SelectPen(DcPen::Create(style, 1, 0));
            dc.MoveTo(-1000008, 1);
            dc.LineTo(1000000, 1);
            dc.MoveTo(3, -1000008);
            dc.LineTo(3, 1000000);
            traced = dc.TracedPixels();
        });
        shortLines.Draw([&](Dc& dc) {
            dc.SelectPen(DcPen::Create(style, 1, 0));
            dc.MoveTo(0, 1);
            dc.LineTo(100, 1);
            dc.MoveTo(3, 0);
            dc.LineTo(3, 100);
        });
        EXPECT_EQ(longLines.Art(), shortLines.Art()) << style;
        EXPECT_LT(traced, 400) << style;
    }
}

// The part a repaint redraws (a clip) gets the same pixels as a whole repaint, even for outlines
// that are stepped only near the picture.
TEST(DcLargeOutline, PartOfThePictureRedrawsTheSamePixels)
{
    // A circle round (-1000, -1000) through (25, 25).
    const CRect box(-2450, -2450, 450, 450);
    auto draw = [&](Dc& dc) {
        dc.SelectPen(DcPen::Create(DcPen::PS_DOT, 1, Red));
        dc.SelectBrush(DcBrush::Solid(Blue));
        dc.Ellipse(box);
        dc.Arc(box, CPoint(box.right, box.top), CPoint(box.right, box.bottom));
    };
    DcCanvas whole(100, 80), part(100, 80);
    whole.Draw(draw);
    part.Draw([&](Dc& dc) {
        dc.IntersectClipRect(CRect(50, 20, 80, 70));
        draw(dc);
    });
    for (int y = 20; y < 70; ++y)
        for (int x = 50; x < 80; ++x)
            EXPECT_EQ(part.At(x, y), whole.At(x, y)) << x << "," << y;
    EXPECT_GT(whole.Count(Red), 0);
}

}
