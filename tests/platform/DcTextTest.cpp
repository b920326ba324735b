/*
 * Checks text drawing by its measurements and by the pixels it leaves. Tests select a LogFont into
 * a Dc, read GetTextMetrics and GetTextExtent, and hold the drawn ink against those numbers, so
 * few absolute glyph sizes are needed. The last three tests guard the shortcuts for repeated and
 * clipped drawing: text drawn again must match its first drawing to the pixel and cause no new
 * layout, and a clip of many rectangles must not change the picture inside it.
 */
#include "DcCanvas.h"
#include "platform/DcTextCache.h"
#include <QPainter>
#include <vector>
#include <QPrinter>
#include <QTemporaryDir>
#include <QFileInfo>
#include <climits>
#include <gtest/gtest.h>

namespace {

// The sign of the height matters: positive asks for the whole cell, negative for the em height
// without the internal leading.
LogFont Arial(int height)
{
    return LogFont::Make(height, QStringLiteral("Arial"));
}

TEST(DcText, PositiveHeightIsTheCellHeight)
{
    Dc dc;
    for (int h = 6; h <= 48; ++h) {
        dc.SelectFont(Arial(h));
        const DcTextMetrics tm = dc.GetTextMetrics();
        // Ascent and descent are whole pixels each, so a cell one short is the nearest there is.
        EXPECT_LE(tm.tmHeight, h) << h;
        EXPECT_GE(tm.tmHeight, h - 1) << h;
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight) << h;
        // The height of a text's extent is the font's cell height, not that of the letters
        // measured.
        EXPECT_EQ(dc.GetTextExtent(QStringLiteral("W")).cy, tm.tmHeight) << h;
    }
}

TEST(DcText, NegativeHeightIsTheEmHeight)
{
    Dc dc;
    for (int h = 6; h <= 48; ++h) {
        dc.SelectFont(Arial(-h));
        const DcTextMetrics tm = dc.GetTextMetrics();
        // The cell less its internal leading is the em height, and here it must match exactly,
        // where a positive height allows one pixel less.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, h) << h;
        if (h >= 10)
            EXPECT_GT(tm.tmHeight, h) << "the cell adds the internal leading: " << h;
    }
}

TEST(DcText, ZeroHeightGivesAUsableDefault)
{
    Dc dc;
    // An empty record has height 0 and no face name, so both have to be filled in by defaults.
    dc.SelectFont(LogFont());
    EXPECT_GT(dc.GetTextMetrics().tmHeight, 8);
    EXPECT_GT(dc.GetTextExtent(QStringLiteral("Abc")).cx, 0);
}

// Heights, widths and escapements from a damaged record: huge fonts with sound metrics, found at
// once, and text turned by any angle.
TEST(DcText, WildSizesFromADamagedRecordGiveUsableMetrics)
{
    struct Case {
        int height;
        int width;
        int escapement = 0;
    };
    // INT_MIN is the hard one, since its positive counterpart does not fit an int; the last case
    // puts wild values into all three fields at once.
    const Case cases[] = {{3000000, 0}, {INT_MAX, 0},       {INT_MIN, 0},
                          {-3000000, 0}, {-12, INT_MIN},    {20000, 0},
                          {-12, 0, INT_MIN}, {INT_MIN, INT_MIN, INT_MAX}};
    for (const Case& c : cases) {
        DcCanvas canvas(20, 20);
        canvas.Draw([&](Dc& dc) {
            LogFont f = Arial(c.height);
            f.SetWidth(c.width);
            f.SetEscapement(c.escapement);
            dc.SelectFont(f);
            const DcTextMetrics tm = dc.GetTextMetrics();
            EXPECT_GT(tm.tmAscent, 0) << c.height << " " << c.width;
            EXPECT_GT(tm.tmDescent, 0) << c.height << " " << c.width;
            EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent) << c.height << " " << c.width;
            // Only a positive height limits the cell; a negative one gives the em height, which
            // the cell may exceed.
            if (c.height > 0)
                EXPECT_LE(tm.tmHeight, c.height) << c.height;
            EXPECT_GE(dc.GetTextExtent(QStringLiteral("W")).cx, 0) << c.height << " " << c.width;
            // No pixel is checked; the call just has to come back with such a font and angle.
            dc.TextOut(0, 0, QStringLiteral("W"));
        });
    }
}

// The name serves only the printed parameter; the test works from the flags alone.
struct AlignCase {
    const char* name;
    unsigned align;
};

void PrintTo(const AlignCase& c, std::ostream* os) { *os << c.name; }

class DcTextAlign : public ::testing::TestWithParam<AlignCase> {};

TEST_P(DcTextAlign, PlacesTheTextAroundTheReferencePoint)
{
    const unsigned align = GetParam().align;
    const int x = 60, y = 30;
    const QString text = QStringLiteral("WHW");   // no descender, ink from the baseline up
    DcCanvas c(120, 60);
    CSize extent;
    DcTextMetrics tm;
    // The extent and metrics are carried out of the lambda, because the expected place is worked
    // out from them after drawing.
    c.Draw([&](Dc& dc) {
        dc.SelectFont(Arial(20));
        dc.SetBkMode(Dc::TRANSPARENT);
        dc.SetTextAlign(align);
        extent = dc.GetTextExtent(text);
        tm = dc.GetTextMetrics();
        dc.TextOut(x, y, text);
    });
    const CRect ink = c.Ink();
    ASSERT_FALSE(ink.IsRectEmpty());

    int left = x;
    // TA_CENTER contains the bit of TA_RIGHT, so it has to be compared as a whole and asked for
    // first; otherwise centred text would be taken as right-aligned. With x = 60 and an extent of
    // 40, centred text starts at 40 and right-aligned text at 20.
    if ((align & Dc::TA_CENTER) == Dc::TA_CENTER)
        left = x - extent.cx / 2;
    else if (align & Dc::TA_RIGHT)
        left = x - extent.cx;
    EXPECT_GE(ink.left, left);
    EXPECT_LE(ink.right, left + extent.cx);
    EXPECT_LE(ink.left - left, 3) << "the ink starts at the left of the box";

    int baseline = y + tm.tmAscent;
    // TA_BASELINE contains the bit of TA_BOTTOM in the same way, so the order matters here too.
    if ((align & Dc::TA_BASELINE) == Dc::TA_BASELINE)
        baseline = y;
    else if (align & Dc::TA_BOTTOM)
        baseline = y - tm.tmDescent;
    // The bounds are exclusive at the bottom, so the last row with ink is the one just above the
    // baseline.
    EXPECT_EQ(ink.bottom, baseline) << "capitals stand on the baseline";
}

INSTANTIATE_TEST_SUITE_P(
    Flags, DcTextAlign,
    ::testing::Values(AlignCase{"left top", Dc::TA_LEFT | Dc::TA_TOP}, AlignCase{"centre top", Dc::TA_CENTER},
                      AlignCase{"right top", Dc::TA_RIGHT}, AlignCase{"left baseline", Dc::TA_BASELINE},
                      AlignCase{"centre baseline", Dc::TA_CENTER | Dc::TA_BASELINE},
                      AlignCase{"right bottom", Dc::TA_RIGHT | Dc::TA_BOTTOM},
                      AlignCase{"centre bottom", Dc::TA_CENTER | Dc::TA_BOTTOM}));

TEST(DcText, OpaqueModeFillsTheTextBoxWithTheBackgroundColour)
{
    DcCanvas opaque(80, 40), transparent(80, 40);
    CSize extent;
    // The background mode is deliberately not set in here: the second canvas sets it before
    // calling this, and the first one relies on the opaque default.
    auto draw = [&](Dc& dc) {
        dc.SelectFont(Arial(16));
        dc.SetBkColor(Red);
        dc.SetTextColor(0);
        extent = dc.GetTextExtent(QStringLiteral("Ab"));
        dc.TextOut(10, 5, QStringLiteral("Ab"));
    };
    opaque.Draw(draw);
    transparent.Draw([&](Dc& dc) { dc.SetBkMode(Dc::TRANSPARENT); draw(dc); });
    // The coloured box is exactly the measured extent, placed at the reference point.
    EXPECT_EQ(opaque.Ink(), CRect(10, 5, 10 + extent.cx, 5 + extent.cy));
    EXPECT_GT(opaque.Count(Red), 0);
    EXPECT_EQ(transparent.Count(Red), 0);
    EXPECT_GT(transparent.Count(0), 0);
}

TEST(DcText, ExtTextOutClipsToItsRectangleAndCanFillIt)
{
    const CRect box(20, 5, 40, 30);
    DcCanvas clipped(80, 40), filled(80, 40);
    clipped.Draw([&](Dc& dc) {
        dc.SelectFont(Arial(20));
        dc.SetBkMode(Dc::TRANSPARENT);
        // The text starts at 10, left of the box, and runs on past its right edge at 40, so both
        // sides have to be cut.
        dc.ExtTextOut(10, 8, Dc::ETO_CLIPPED, &box, QStringLiteral("WWWWWW"));
    });
    EXPECT_EQ(clipped.Ink().left, box.left);
    EXPECT_EQ(clipped.Ink().right, box.right);

    filled.Draw([&](Dc& dc) {
        dc.SetBkColor(Red);
        dc.SetBkMode(Dc::TRANSPARENT);
        // ETO_OPAQUE fills the rectangle even though the background mode is transparent. The
        // narrow letter leaves red on all four sides, so the red bounds are the whole box.
        dc.ExtTextOut(22, 8, Dc::ETO_OPAQUE | Dc::ETO_CLIPPED, &box, QStringLiteral("i"));
    });
    EXPECT_EQ(filled.BoundsOf(Red), box);
    EXPECT_EQ(filled.Ink(), box);
}

TEST(DcText, WeightItalicAndUnderlineChangeTheInk)
{
    // Draws the same word at the same place with any font, so the canvases differ only by the
    // font.
    auto ink = [](const LogFont& font) {
        DcCanvas c(120, 40);
        c.Draw([&](Dc& dc) {
            dc.SelectFont(font);
            dc.SetBkMode(Dc::TRANSPARENT);
            dc.TextOut(4, 4, QStringLiteral("Hello"));
        });
        return c;
    };
    LogFont plain = Arial(20);
    LogFont bold = plain;
    bold.SetWeight(LogFont::FW_BOLD);
    LogFont italic = plain;
    italic.SetItalic(1);
    LogFont underline = plain;
    underline.SetUnderline(1);

    const DcCanvas p = ink(plain);
    // Bold has to add more than a quarter of black pixels, which a mere rounding difference would
    // not reach.
    EXPECT_GT(ink(bold).Count(0), p.Count(0) * 5 / 4);
    EXPECT_NE(ink(italic).Art(), p.Art());
    const DcCanvas u = ink(underline);
    EXPECT_GT(u.Ink().bottom, p.Ink().bottom) << "the line lies below the baseline";
    // It runs unbroken under the whole word.
    const int row = u.Ink().bottom - 1;
    for (int x = p.Ink().left + 2; x < p.Ink().right - 2; ++x)
        EXPECT_EQ(u.At(x, row), 0u) << x;
}

TEST(DcText, UpdateCurrentPositionMovesAlongTheText)
{
    Dc dc;
    dc.SelectFont(Arial(14));
    const int w = dc.GetTextExtent(QStringLiteral("ab")).cx;
    // With this flag TextOut ignores its own coordinates and starts at the current position, then
    // moves it on by the text's width. Two texts give 10 + 2 * w, and the row stays 7.
    dc.SetTextAlign(Dc::TA_UPDATECP);
    dc.MoveTo(10, 7);
    dc.TextOut(0, 0, QStringLiteral("ab"));
    dc.TextOut(0, 0, QStringLiteral("ab"));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(10 + 2 * w, 7));
}

TEST(DcText, EscapementTurnsTheText)
{
    DcCanvas c(60, 120);
    c.Draw([](Dc& dc) {
        LogFont f = Arial(16);
        // Escapement counts tenths of a degree counter-clockwise, so 900 turns the text to run
        // straight up.
        f.SetEscapement(900);
        dc.SelectFont(f);
        dc.SetBkMode(Dc::TRANSPARENT);
        dc.TextOut(10, 100, QStringLiteral("WWWWW"));
    });
    EXPECT_GT(c.Ink().Height(), 2 * c.Ink().Width());
    EXPECT_LE(c.Ink().bottom, 101) << "upwards from the reference point";
}

TEST(DcText, PrinterTargetIsPrintingAndMeasuresInItsOwnPixels)
{
    // Declared before the printer, the directory outlives it and is removed with its file only at
    // the end.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("out.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file);
    {
        // The inner block ends the Dc, and with it the drawing on the printer, before the size of
        // the file is read.
        Dc dc(&printer);
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_FALSE(dc.IsRaster());
        EXPECT_GE(dc.LogPixelsY(), 300);
        dc.SelectFont(Arial(100));
        // A height of 100 means 100 of the printer's pixels; it is not scaled by the resolution.
        const DcTextMetrics tm = dc.GetTextMetrics();
        EXPECT_LE(tm.tmHeight, 100);
        EXPECT_GE(tm.tmHeight, 99);
        dc.SetROP2(Dc::R2_XORPEN);   // taken as plain drawing there
        dc.Rectangle(100, 100, 1000, 500);
        dc.TextOut(200, 200, QStringLiteral("Wydruk"));
    }
    EXPECT_GT(QFileInfo(file).size(), 0);
}


// A text drawn again comes from what its first drawing measured and laid out: the same pixels,
// whatever the font, alignment, background and clip, the painter's position included.
TEST(DcText, ATextDrawnAgainLooksExactlyAsTheFirstTime)
{
    struct FontCase {
        const char* what;
        LogFont font;
    };
    std::vector<FontCase> fonts;
    for (int h : {-8, -11, -13, 16, 23, -31})
        fonts.push_back({"Arial", Arial(h)});
    for (const char* face : {"MS Sans Serif", "Times New Roman", "Courier New"})
        fonts.push_back({face, LogFont::Make(-13, QString::fromLatin1(face))});
    LogFont bold = Arial(-14), italic = Arial(-14), underline = Arial(-14), struck = Arial(-14), wide = Arial(-14);
    bold.SetWeight(LogFont::FW_BOLD);
    italic.SetItalic(1);
    underline.SetUnderline(1);
    struck.SetStrikeOut(1);
    wide.SetWidth(12);
    fonts.insert(fonts.end(), {{"bold", bold}, {"italic", italic}, {"underline", underline}, {"struck", struck},
                               {"wide", wide}});
    const QString texts[] = {QStringLiteral("123.4"), QStringLiteral("-100000"), QStringLiteral("Żółć ąę ŚĆ"),
                             QStringLiteral("fi fl ffi"), QStringLiteral("WAV Tj"), QStringLiteral("???")};
    const unsigned aligns[] = {Dc::TA_LEFT | Dc::TA_TOP, Dc::TA_CENTER | Dc::TA_BOTTOM, Dc::TA_RIGHT | Dc::TA_BASELINE};
    for (const FontCase& f : fonts) {
        for (const QString& text : texts) {
            for (unsigned align : aligns) {
                for (int opaque : {0, 1}) {
                    SCOPED_TRACE(::testing::Message() << f.what << " " << f.font.Height() << " '" << text.toStdString()
                                                      << "' align " << align << " opaque " << opaque);
                    // The flags are added to the text so that each combination draws a string of
                    // its own, and its first drawing cannot profit from the one before.
                    const QString shown = text + QString::number(align) + QString::number(opaque);
                    const CRect box(15, 6, 95, 34);
                    auto draw = [&](Dc& dc) {
                        dc.SelectFont(f.font);
                        dc.SetTextAlign(align);
                        dc.SetBkMode(opaque ? Dc::OPAQUE : Dc::TRANSPARENT);
                        dc.SetBkColor(Red);
                        dc.SetTextColor(RGB(0, 0, 128));
                        dc.TextOut(60, 20, shown);
                        dc.ExtTextOut(60, 50, Dc::ETO_CLIPPED, &box, shown);
                    };
                    // The image is copied out before the temporary canvas goes at the end of the
                    // statement.
                    const QImage first = DcCanvas(130, 70).Draw(draw).image;
                    const QImage second = DcCanvas(130, 70).Draw(draw).image;
                    QImage third(130, 70, QImage::Format_RGB32);
                    third.fill(Qt::white);
                    {
                        // Through a painter the caller moved: the same text one pixel over.
                        QPainter painter(&third);
                        painter.translate(1, 0);
                        Dc dc(&painter);
                        draw(dc);
                    }
                    EXPECT_TRUE(first == second);
                    // The third picture lies one pixel further right, so its columns 1..129 are
                    // compared with columns 0..128 of the first.
                    EXPECT_TRUE(first.copy(0, 0, 129, 70) == third.copy(1, 0, 129, 70));
                }
            }
        }
    }
}

// A value display draws the same few texts paint after paint: each is measured and laid out once.
TEST(DcText, ATextDrawnAgainIsLaidOutNoMore)
{
    auto draw = [](Dc& dc) {
        dc.SelectFont(Arial(-13));
        dc.SetBkMode(Dc::TRANSPARENT);
        dc.SetTextAlign(Dc::TA_CENTER | Dc::TA_BOTTOM);
        const CSize zero = dc.GetTextExtent(QStringLiteral("0"));
        const CRect box(0, 0, 60, 30);
        // The text is aligned by its bottom, so half a line below the middle row 15 centres it in
        // the box.
        dc.ExtTextOut(30, 15 + zero.cy / 2, Dc::ETO_CLIPPED, &box, QStringLiteral("4711.5"));
    };
    DcCanvas(60, 30).Draw(draw);
    DcCanvas(60, 30).Draw(draw);
    // The counter is shared rather than kept per Dc, so only its change counts. The two paints
    // before it have done the measuring and layout; five more must add nothing.
    const int64_t laidOut = DcTextCache::Layouts();
    for (int paint = 0; paint < 5; ++paint)
        DcCanvas(60, 30).Draw(draw);
    EXPECT_EQ(DcTextCache::Layouts(), laidOut);
}


// A view repaints through a clip of many rectangles, and the context draws unclipped what lies
// inside one of them: the picture is exactly the unclipped one inside the clip and untouched
// outside, for boxes inside a rectangle, across two and across the clip's edge.
TEST(DcText, AClipOfManyRectanglesKeepsExactlyThePartInside)
{
    QRegion region;
    // Sixty rectangles stand 24 columns and 20 rows apart. Widths of 20, 24 and 28 leave a gap of
    // four, touch the next one or overlap it by four, and a height of 16 leaves a gap below.
    for (int i = 0; i < 60; ++i)
        region += QRect((i % 10) * 24 + 2, (i / 10) * 20 + 2, 20 + (i % 3) * 4, 16);
    auto draw = [](Dc& dc) {
        for (int pass = 0; pass < 2; ++pass) {   // the second from the texts' laid-out glyphs
            for (int i = 0; i < 40; ++i) {
                // Steps of 29 and 23 do not match the clip's 24 and 20, so the boxes fall on its
                // rectangles differently each time. The second round is shifted by one pixel.
                const int x = (i % 8) * 29 + 1 + pass, y = (i / 8) * 23 + 1;
                CRect box(x, y, x + 22 + (i % 4) * 5, y + 17);
                dc.FillSolidRect(box, RGB(i * 5, 200, 255 - i * 5));
                // DrawEdge works on a copy, so box keeps its full size for the text's clip below.
                CRect edge = box;
                dc.DrawEdge(edge, i % 2 ? Dc::EDGE_SUNKEN : Dc::EDGE_RAISED, Dc::BF_RECT);
                dc.SelectFont(LogFont::Make(-11, QStringLiteral("Arial")));
                dc.SetBkMode(i % 3 ? Dc::TRANSPARENT : Dc::OPAQUE);
                dc.SetBkColor(RGB(255, 255, 0));
                dc.SetTextAlign(Dc::TA_CENTER | Dc::TA_BOTTOM);
                dc.ExtTextOut((box.left + box.right) / 2, box.bottom - 2, Dc::ETO_CLIPPED, &box,
                              QString::number(i * 7 % 13) + QStringLiteral(".5"));
                dc.SetTextAlign(Dc::TA_LEFT | Dc::TA_TOP);
                // This letter has no rectangle of its own, so the painter's clip alone has to
                // limit it.
                dc.TextOut(box.left, box.top, QStringLiteral("W"));
            }
        }
    };
    const QImage whole = DcCanvas(250, 130).Draw(draw).image;
    QImage clipped(250, 130, QImage::Format_RGB32);
    clipped.fill(Qt::white);
    {
        QPainter painter(&clipped);
        // The clip belongs to the caller's painter and is set before the Dc is made, which
        // therefore has to respect it.
        painter.setClipRegion(region);
        Dc dc(&painter);
        draw(dc);
    }
    int wrong = 0;
    for (int y = 0; y < clipped.height(); ++y)
        for (int x = 0; x < clipped.width(); ++x) {
            const QRgb expected = region.contains(QPoint(x, y)) ? whole.pixel(x, y) : QColor(Qt::white).rgb();
            // Wrong pixels are added up and checked once, as a check on each would report
            // thousands of failures for one fault.
            wrong += clipped.pixel(x, y) != expected ? 1 : 0;
        }
    EXPECT_EQ(wrong, 0);
}

}
