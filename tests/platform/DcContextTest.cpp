/*
 * Checks Dc and its value types (colours, rectangles, pens, brushes) from the outside, by return
 * values, by pixels and by the text of the call log. Pixel tests hand a lambda to DcCanvas::Draw,
 * which makes a Dc for that one call; the image is read back once the Dc is gone. Tests of state
 * and logging can use a Dc with no target at all. The target tests run drawing code on a widget, a
 * caller's QPainter, a pixmap and a printer, where the lifetime of the Dc matters: it must end
 * before the surface or painter is inspected.
 */
#include "DcCanvas.h"
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QTemporaryDir>
#include <QWidget>
#include <climits>
#include <gtest/gtest.h>

namespace {

// ---------------------------------------------------------------- value types

TEST(DcTypes, ColoursKeepTheirByteOrder)
{
    // A COLORREF keeps red in its lowest byte, so the hex digits read blue, green, red: 0x12,
    // 0x34, 0x56 becomes 0x563412. QColor takes red first, so the two conversions must swap the
    // order.
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), 0x563412u);
    EXPECT_EQ(GetRValue(0x563412), 0x12);
    EXPECT_EQ(GetGValue(0x563412), 0x34);
    EXPECT_EQ(GetBValue(0x563412), 0x56);
    EXPECT_EQ(Dc::ToQColor(0x563412), QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(Dc::FromQColor(QColor(0x12, 0x34, 0x56)), 0x563412u);
}

TEST(DcTypes, RectangleArithmetic)
{
    // The edges sum to -3, and -3 / 2 gives -1; rounding down, as a shift would, gives -2. For
    // positive edges both agree: (1 + 8) / 2 is 4.
    EXPECT_EQ(CRect(-3, -3, 0, 0).CenterPoint(), CPoint(-1, -1)) << "halves truncate toward zero";
    EXPECT_EQ(CRect(1, 2, 8, 9).CenterPoint(), CPoint(4, 5));
    EXPECT_EQ(CRect(8, 9, 1, 2).NormalizedRect(), CRect(1, 2, 8, 9));
    CRect r(0, 0, 10, 10);
    // The two-argument form moves opposite edges by the same amount, the four-argument form below
    // takes left, top, right, bottom separately: left 2 - 1 = 1, top 1 - 2 = -1, right 8 + 3 = 11,
    // bottom 9 + 4 = 13.
    r.DeflateRect(2, 1);
    EXPECT_EQ(r, CRect(2, 1, 8, 9));
    r.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(r, CRect(1, -1, 11, 13));
    r.OffsetRect(-1, 1);
    EXPECT_EQ(r, CRect(0, 0, 10, 14));
    EXPECT_TRUE(CRect(0, 0, 0, 5).IsRectEmpty());
    EXPECT_TRUE(CRect(5, 0, 1, 5).IsRectEmpty());
    EXPECT_TRUE(CRect(0, 0, 2, 2).PtInRect(CPoint(1, 1)));
    EXPECT_FALSE(CRect(0, 0, 2, 2).PtInRect(CPoint(2, 1))) << "right edge outside";
    EXPECT_EQ(CRect(0, 0, 4, 4).Intersect(CRect(2, 2, 6, 6)), CRect(2, 2, 4, 4));
    // The rectangles touch at x = 2, but the right edge is outside, so they share no pixel and the
    // result is the null rectangle.
    EXPECT_TRUE(CRect(0, 0, 2, 2).Intersect(CRect(2, 0, 4, 2)).IsRectNull());
    // QRect is built from position and size, CRect from edges: 4 - 1 = 3 wide and 7 - 2 = 5 high.
    EXPECT_EQ(CRect(1, 2, 4, 7).ToQRect(), QRect(1, 2, 3, 5));
    EXPECT_EQ(CRect::FromQRect(QRect(1, 2, 3, 5)), CRect(1, 2, 4, 7));
}

// Edges from a damaged file anywhere in the int range: sizes and centres come out without wrapping.
TEST(DcTypes, RectangleArithmeticAtTheEndsOfTheIntRange)
{
    const CRect whole(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    // The true width is 2^32 - 1, which no int can hold, so it is clamped; the reversed rectangle
    // below clamps to INT_MIN in the same way.
    EXPECT_EQ(whole.Width(), INT_MAX) << "held at the largest int";
    EXPECT_EQ(whole.Height(), INT_MAX);
    EXPECT_EQ(CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN).Width(), INT_MIN);
    // INT_MIN + INT_MAX is -1, and half of that truncates to 0.
    EXPECT_EQ(whole.CenterPoint(), CPoint(0, 0));
    // The sum of the edges must be formed in something wider than int: the middle is INT_MAX -
    // 1.5, which truncates to INT_MAX - 2.
    EXPECT_EQ(CRect(INT_MAX - 3, INT_MAX - 1, INT_MAX, INT_MAX).CenterPoint(), CPoint(INT_MAX - 2, INT_MAX - 1));
    EXPECT_EQ(CRect(INT_MIN, INT_MIN, INT_MIN + 3, INT_MIN + 1).CenterPoint(), CPoint(INT_MIN + 2, INT_MIN + 1))
        << "halves truncate toward zero";
    EXPECT_EQ(CRect(INT_MAX - 10, 0, INT_MAX, 7).Width(), 10);
}

TEST(DcTypes, PensFollowTheOldCreationRules)
{
    EXPECT_EQ(DcPen::Create(DcPen::PS_DOT, 3, 0).style, int(DcPen::PS_SOLID)) << "wide styled pens draw solid";
    EXPECT_EQ(DcPen::Create(DcPen::PS_DOT, 1, 0).style, int(DcPen::PS_DOT));
    // A negative width is held at 0 and is not turned into its absolute value.
    EXPECT_EQ(DcPen::Create(DcPen::PS_SOLID, -4, 0).width, 0);
    const DcPen pipe = DcPen::Ext(DcPen::PS_GEOMETRIC | DcPen::PS_ENDCAP_FLAT | DcPen::PS_JOIN_BEVEL, 6, Red);
    EXPECT_EQ(pipe.cap, DcPen::CapFlat);
    EXPECT_EQ(pipe.join, DcPen::JoinBevel);
    EXPECT_EQ(pipe.width, 6);
    EXPECT_EQ(DcPen::Ext(DcPen::PS_COSMETIC | DcPen::PS_DOT, 6, 0).width, 1) << "cosmetic pens are one pixel";
    EXPECT_EQ(DcPen::Solid(2, Red).cap, DcPen::CapRound);
}

// ---------------------------------------------------------------- state

TEST(DcState, StartsWithTheUsualDefaults)
{
    Dc dc;
    EXPECT_EQ(dc.GetPen(), DcPen::Black());
    EXPECT_EQ(dc.GetBrush(), DcBrush::White());
    EXPECT_EQ(dc.GetTextColor(), 0x000000u);
    EXPECT_EQ(dc.GetBkColor(), 0xFFFFFFu);
    EXPECT_EQ(dc.GetBkMode(), Dc::OPAQUE);
    EXPECT_EQ(dc.GetTextAlign(), Dc::TA_LEFT | Dc::TA_TOP);
    EXPECT_EQ(dc.GetROP2(), Dc::R2_COPYPEN);
    EXPECT_EQ(dc.GetPolyFillMode(), Dc::ALTERNATE);
    EXPECT_FALSE(dc.IsPrinting());
}

TEST(DcState, EverySelectionGivesBackWhatWasSelected)
{
    DcCanvas c(10, 4);
    c.Draw([](Dc& dc) {
        const DcPen oldPen = dc.SelectPen(DcPen::Solid(1, Red));
        EXPECT_EQ(oldPen, DcPen::Black());
        const DcBrush oldBrush = dc.SelectBrush(DcBrush::Solid(Blue));
        EXPECT_EQ(oldBrush, DcBrush::White());
        const LogFont oldFont = dc.SelectFont(LogFont::Make(20, QStringLiteral("Arial")));
        // Putting the old font back returns the one just selected, which shows that the 20-high
        // font really was in place.
        EXPECT_EQ(dc.SelectFont(oldFont).Height(), 20);
        EXPECT_EQ(dc.SetTextColor(Red), 0u);
        EXPECT_EQ(dc.SetTextColor(0), Red);
        EXPECT_EQ(dc.SetBkMode(Dc::TRANSPARENT), Dc::OPAQUE);
        // A refused value returns 0 and leaves the setting alone, so the getter must still give
        // the earlier mode. SetROP2 follows the same rule.
        EXPECT_EQ(dc.SetBkMode(7), 0) << "an unknown mode is refused";
        EXPECT_EQ(dc.GetBkMode(), Dc::TRANSPARENT);
        EXPECT_EQ(dc.SetROP2(99), 0);
        EXPECT_EQ(dc.GetROP2(), Dc::R2_COPYPEN);

        // Right and bottom are outside, so the outline covers columns and rows 0 to 3 and leaves a
        // 2 x 2 inside for the brush.
        dc.Rectangle(0, 0, 4, 4);        // red outline, blue inside
        dc.SelectPen(oldPen);
        dc.SelectBrush(oldBrush);
        dc.Rectangle(5, 0, 9, 4);        // black outline, white inside
    });
    EXPECT_EQ(c.Art().toStdString(), Rows({"rrrr.####.", "rbbr.#..#.", "rbbr.#..#.", "rrrr.####."}).toStdString());
}

TEST(DcState, RestoreGoesBackToTheSavedLevel)
{
    DcCanvas c(8, 8);
    c.Draw([](Dc& dc) {
        EXPECT_FALSE(dc.RestoreDC()) << "nothing saved";
        // SaveDC returns the number of the new level, counted from 1; RestoreDC accepts that
        // number.
        EXPECT_EQ(dc.SaveDC(), 1);
        dc.SelectBrush(DcBrush::Solid(Red));
        dc.IntersectClipRect(CRect(0, 0, 4, 8));
        EXPECT_EQ(dc.SaveDC(), 2);
        dc.SelectBrush(DcBrush::Solid(Blue));
        dc.SetTextColor(Blue);
        // Going back to level 1 also drops level 2, and brings back the brush, text colour and
        // clip from before the first save. Level 1 is used up by this, so the second RestoreDC(1)
        // fails.
        EXPECT_TRUE(dc.RestoreDC(1));   // both levels
        EXPECT_EQ(dc.GetBrush(), DcBrush::White());
        EXPECT_EQ(dc.GetTextColor(), 0u);
        EXPECT_FALSE(dc.RestoreDC(1));
        dc.FillSolidRect(CRect(0, 0, 8, 1), Red);   // not clipped any more
    });
    EXPECT_EQ(c.BoundsOf(Red), CRect(0, 0, 8, 1));
}

TEST(DcState, ClipRectanglesLimitEveryDrawingAndPixelReading)
{
    DcCanvas c(10, 10);
    c.Draw([](Dc& dc) {
        dc.IntersectClipRect(CRect(2, 2, 8, 8));
        // Clips add up: (2,2,8,8) and (0,0,6,6) leave (2,2,6,6), which is where the red must end
        // up.
        dc.IntersectClipRect(CRect(0, 0, 6, 6));
        dc.FillSolidRect(CRect(0, 0, 10, 10), Red);
        EXPECT_EQ(dc.GetPixel(3, 3), Red);
        EXPECT_EQ(dc.GetPixel(7, 7), CLR_INVALID) << "outside the clip";
        // A null rectangle removes the clip. Pixel (7, 7) can be read again and is still white,
        // since the red fill was clipped away from it.
        dc.SelectClipRect(nullptr);
        EXPECT_EQ(dc.GetPixel(7, 7), 0xFFFFFFu);
        EXPECT_EQ(dc.GetPixel(10, 0), CLR_INVALID) << "outside the image";
        const CRect band(0, 9, 10, 10);
        dc.SelectClipRect(&band);
        dc.FillSolidRect(CRect(0, 0, 10, 10), Blue);
    });
    EXPECT_EQ(c.BoundsOf(Red), CRect(2, 2, 6, 6));
    EXPECT_EQ(c.BoundsOf(Blue), CRect(0, 9, 10, 10));
}

// ---------------------------------------------------------------- call log

TEST(DcLog, RecordsEachDrawingCallWithItsArguments)
{
    QStringList log;
    Dc dc;
    // The Dc has no target here, so the log must be written even when there is nothing to draw on.
    dc.SetLog(&log);
    dc.SelectPen(DcPen::Solid(2, Red));
    dc.SelectPen(DcPen::Ext(DcPen::PS_GEOMETRIC | DcPen::PS_ENDCAP_FLAT, 3, 0));
    dc.SelectPen(DcPen::Null());
    dc.SelectBrush(DcBrush::Hatched(DcBrush::HS_BDIAGONAL, 0));
    dc.SelectBrush(DcBrush::Null());
    dc.SelectFont(LogFont::Make(-12, QStringLiteral("Arial"), LogFont::EASTEUROPE_CHARSET, 700));
    dc.MoveTo(1, 2);
    dc.LineTo(10, 20);
    dc.Polyline({{1, 1}, {2, 3}});
    dc.Rectangle(CRect(1, 2, 3, 4));
    dc.Chord(0, 0, 10, 10, 10, 5, 0, 5);
    dc.Pie(0, 0, 10, 10, 10, 5, 0, 5);
    dc.FillSolidRect(CRect(0, 0, 5, 5), 0xC0C0C0);
    dc.SetTextAlign(Dc::TA_CENTER | Dc::TA_BOTTOM);
    // The quote inside the text has to come out escaped in the log, or the end of the string
    // argument would be ambiguous.
    dc.TextOut(1, 2, QStringLiteral("a\"b"));
    const CRect box(0, 0, 9, 9);
    dc.ExtTextOut(3, 4, Dc::ETO_CLIPPED, &box, QStringLiteral("x"));
    CRect edge(0, 0, 10, 10);
    dc.DrawEdge(edge, Dc::EDGE_RAISED, Dc::BF_RECT);
    dc.DrawFrameControl(edge, Dc::DFC_BUTTON, Dc::DFCS_BUTTONPUSH | Dc::DFCS_PUSHED);
    // Calls that only measure or read add no entry, and neither does the LineTo made after the log
    // is taken away; the expected list ends at DrawFrameControl.
    dc.GetTextExtent(QStringLiteral("not logged"));
    dc.GetPixel(0, 0);
    dc.SetLog(nullptr);
    dc.LineTo(0, 0);

    // Colours are logged as COLORREF values, so Red reads 0x0000FF. Flags are logged as combined
    // decimals: DFCS_BUTTONPUSH | DFCS_PUSHED is 16 + 512 = 528.
    const QStringList expected = {
        "SelectPen(solid,2,0x0000FF)",
        "SelectPen(solid,3,0x000000,flat)",
        "SelectPen(null)",
        "SelectBrush(hatch3,0x000000)",
        "SelectBrush(null)",
        "SelectFont(-12,0,700,0,0,Arial)",
        "MoveTo(1,2)",
        "LineTo(10,20)",
        "Polyline(1,1,2,3)",
        "Rectangle(1,2,3,4)",
        "Chord(0,0,10,10,10,5,0,5)",
        "Pie(0,0,10,10,10,5,0,5)",
        "FillSolidRect(0,0,5,5,0xC0C0C0)",
        "SetTextAlign(14)",
        "TextOut(1,2,\"a\\\"b\")",
        "ExtTextOut(3,4,4,0,0,9,9,\"x\")",
        "DrawEdge(0,0,10,10,5,15)",
        "DrawFrameControl(0,0,10,10,4,528)",
    };
    EXPECT_EQ(log, expected);
}

TEST(DcLog, RecordsAndDrawsAtOnce)
{
    QStringList log;
    DcCanvas c(6, 3);
    c.Draw([&](Dc& dc) {
        dc.SetLog(&log);
        dc.MoveTo(0, 1);
        dc.LineTo(4, 1);
    });
    EXPECT_EQ(log, QStringList({"MoveTo(0,1)", "LineTo(4,1)"}));
    // LineTo leaves out its end point: pixels 0 to 3 are drawn, so the ink ends at right edge 4.
    EXPECT_EQ(c.Ink(), CRect(0, 1, 4, 2));
}

// ---------------------------------------------------------------- targets

class PaintedWidget : public QWidget {
public:
    bool viaPainter = false;
    // Starts as true so that a false seen after the grab proves paintEvent ran and set it.
    bool printingSeen = true;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (viaPainter) {
            QPainter p(this);
            p.setPen(Qt::green);
            p.setBrush(Qt::yellow);
            {
                // The inner block ends the Dc before the painter is checked, because the caller's
                // pen, brush, mode and clipping are expected back only once the Dc is destroyed.
                Dc dc(&p);
                printingSeen = dc.IsPrinting();
                dc.SelectBrush(DcBrush::Solid(Red));
                // The fill below must still give plain Blue at (2, 2): FillSolidRect is expected
                // to ignore the drawing mode.
                dc.SetROP2(Dc::R2_XORPEN);
                dc.IntersectClipRect(CRect(0, 0, 5, 5));
                dc.FillSolidRect(CRect(0, 0, 10, 10), Blue);
            }
            // The painter is handed back as it was.
            EXPECT_EQ(p.pen().color(), QColor(Qt::green));
            EXPECT_EQ(p.brush().color(), QColor(Qt::yellow));
            EXPECT_EQ(p.compositionMode(), QPainter::CompositionMode_SourceOver);
            EXPECT_FALSE(p.hasClipping());
            // This pixel lies outside the 5 x 5 clip set above, so it turns black only if that
            // clip is gone.
            p.fillRect(QRect(9, 9, 1, 1), Qt::black);
        } else {
            Dc dc(this);
            printingSeen = dc.IsPrinting();
            dc.FillSolidRect(CRect(0, 0, 10, 10), 0xFFFFFF);
            dc.SelectBrush(DcBrush::Solid(Red));
            dc.Rectangle(1, 1, 6, 6);
        }
    }
};

TEST(DcTargets, DrawsOnAWidget)
{
    PaintedWidget w;
    w.resize(10, 10);
    // grab() calls paintEvent before it returns, without the widget being shown, so printingSeen
    // can be read straight afterwards.
    QImage shot = w.grab().toImage();
    EXPECT_FALSE(w.printingSeen);
    EXPECT_EQ(Dc::FromQColor(shot.pixelColor(1, 1)), 0u);
    EXPECT_EQ(Dc::FromQColor(shot.pixelColor(3, 3)), Red);
    EXPECT_EQ(Dc::FromQColor(shot.pixelColor(6, 6)), 0xFFFFFFu);
}

TEST(DcTargets, DrawsThroughACallersPainterAndHandsItBack)
{
    PaintedWidget w;
    w.viaPainter = true;
    w.resize(10, 10);
    QImage shot = w.grab().toImage();
    EXPECT_EQ(Dc::FromQColor(shot.pixelColor(2, 2)), Blue);
    EXPECT_EQ(Dc::FromQColor(shot.pixelColor(9, 9)), 0u);
}

TEST(DcTargets, ImagesAndOtherRasterTargetsGetTheSamePixels)
{
    // Images take one-pixel lines straight into their memory; other targets through the painter.
    auto draw = [](Dc& dc) {
        dc.FillSolidRect(CRect(0, 0, 40, 30), 0xFFFFFF);
        // Half black and half white, so the XOR and NOT steps below are compared over both
        // backgrounds.
        dc.FillSolidRect(CRect(0, 0, 20, 30), 0);
        dc.SelectBrush(DcBrush::Solid(Red));
        dc.Ellipse(2, 2, 30, 20);
        dc.SelectPen(DcPen::Create(DcPen::PS_DASHDOT, 1, Blue));
        dc.Polyline({{0, 29}, {39, 0}, {39, 29}});
        dc.SetROP2(Dc::R2_XORPEN);
        dc.SelectPen(DcPen::Create(DcPen::PS_DOT, 1, 0xFFFFFF));
        dc.SelectBrush(DcBrush::Null());
        dc.Rectangle(5, 5, 35, 25);
        dc.SetROP2(Dc::R2_NOT);
        dc.MoveTo(0, 27);
        dc.LineTo(40, 27);
    };
    DcCanvas image(40, 30);
    image.Draw(draw);
    // A new pixmap has undefined contents; the comparison holds because the first fill in draw
    // covers all 40 x 30 pixels.
    QPixmap pixmap(40, 30);
    {
        Dc dc(&pixmap);
        draw(dc);
    }
    EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_RGB32), image.image);
}

TEST(DcTargets, PrintingCanBeAskedForOnAnImage)
{
    DcCanvas c(4, 4);
    bool printing = false;
    c.Draw([&](Dc& dc) { printing = dc.IsPrinting(); }, true);
    EXPECT_TRUE(printing);
}

TEST(DcTargets, GetPixelHasNothingToReadOnAPrinter)
{
    // Declared first so that it is destroyed last: the directory has to outlive the printer and
    // the Dc that may write the PDF into it.
    QTemporaryDir dir;
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("p.pdf")));
    Dc dc(&printer);
    EXPECT_EQ(dc.GetPixel(0, 0), CLR_INVALID);
}

// ---------------------------------------------------------------- pictures

QImage Checker()
{
    // Red on one diagonal and blue on the other, so a flipped or shifted picture gives different
    // text.
    QImage img(2, 2, QImage::Format_RGB32);
    img.setPixel(0, 0, qRgb(255, 0, 0));
    img.setPixel(1, 0, qRgb(0, 0, 255));
    img.setPixel(0, 1, qRgb(0, 0, 255));
    img.setPixel(1, 1, qRgb(255, 0, 0));
    return img;
}

TEST(DcImages, StretchesThePictureIntoTheRectangle)
{
    DcCanvas c(6, 5);
    // Each source pixel becomes a 2 x 2 block. Smoothing would mix red and blue and show up as
    // '?'.
    c.Draw([](Dc& dc) { dc.DrawImage(CRect(1, 1, 5, 5), Checker()); });
    EXPECT_EQ(c.Art().toStdString(), Rows({"......", ".rrbb.", ".rrbb.", ".bbrr.", ".bbrr."}).toStdString());

    DcCanvas part(4, 2);
    // The source rectangle takes only column 1, blue above red, and stretches it over four
    // columns.
    part.Draw([](Dc& dc) { dc.DrawImage(CRect(0, 0, 4, 2), Checker(), CRect(1, 0, 2, 2)); });
    EXPECT_EQ(part.Art().toStdString(), Rows({"bbbb", "rrrr"}).toStdString());
}

TEST(DcImages, BlendsByTheAlphaChannel)
{
    QImage half(1, 1, QImage::Format_ARGB32);
    half.setPixel(0, 0, qRgba(255, 0, 0, 128));
    DcCanvas c(2, 1);
    c.Draw([&](Dc& dc) { dc.DrawImage(CRect(0, 0, 2, 1), half); });
    const COLORREF mixed = c.At(0, 0);
    EXPECT_EQ(GetRValue(mixed), 255);
    // Red at alpha 128 over white keeps 127/255 of the white in green and blue, about 127; the
    // tolerance of 2 allows for rounding.
    EXPECT_NEAR(GetGValue(mixed), 127, 2);
    EXPECT_NEAR(GetBValue(mixed), 127, 2);
}

TEST(DcImages, ColourKeyLetsThePictureUnderneathShow)
{
    DcCanvas c(4, 4);
    // A black ground tells skipped pixels apart from ones painted white.
    c.image.fill(QColor(0, 0, 0));
    c.Draw([](Dc& dc) { dc.DrawImageKeyed(CRect(0, 0, 4, 4), Checker(), RGB(0, 0, 255)); });
    EXPECT_EQ(c.Art().toStdString(), Rows({"rr##", "rr##", "##rr", "##rr"}).toStdString());
}

TEST(DcImages, NothingForAnEmptyPictureOrRectangle)
{
    DcCanvas c(4, 4);
    c.Draw([](Dc& dc) {
        dc.DrawImage(CRect(0, 0, 4, 4), QImage());
        // Right and bottom lie before left and top. The rectangle counts as empty and is not
        // normalized, which would have painted from (1, 1) to (3, 3).
        dc.DrawImage(CRect(3, 3, 1, 1), Checker());
    });
    EXPECT_TRUE(c.Ink().IsRectNull());
}

}
