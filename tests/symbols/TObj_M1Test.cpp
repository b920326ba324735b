#include "TObj_GoldenGrid.h"
#include "platform/Dc.h"
#include <gtest/gtest.h>

// Straight needle meter (type 0); options 0 vertical, 1 title, 2 scale, 3 scale texts.

namespace {

using GoldenGrid::Options;

constexpr COLORREF kPanel = 0xF0F0E0;

using SymbolTest::HasInOrder;
using SymbolTest::TestFont;

SymbolSetup Meter(CRect rect, const Options& options, int reading)
{
    SymbolSetup s;
    s.type = 0;
    s.rect = rect;
    s.fore = kPanel;
    s.back = 0xC0C0C0;
    s.options = options;
    s.tags = {{0, reading}};
    s.caption = QStringLiteral("Ciśnienie");
    s.font1 = TestFont(-12);
    s.font2 = TestFont(-10);
    s.font1Color = 0x000080;
    s.font2Color = 0x404040;
    return s;
}

// The first of the two polylines of the needle (the outline round its tip).
QString NeedleOf(const QStringList& log)
{
    for (const QString& call : log)
        if (call.startsWith(QLatin1String("Polyline(")))
            return call;
    return {};
}

TEST(TObj_M1, NeedleLandsOnTheScaleAndIsNotClamped)
{
    // 300 x 150 horizontal: d = 6, H = 138, panel (6, 6, 294, 98), inner (8, 8, 292, 96); pen 3;
    // scale from x 36 to 264 at y 54. 150 x 300 vertical: panel (6, 6, 144, 258), inner
    // (8, 8, 142, 256); scale at x 75 from y 232 (minimum) to 32.
    struct Case {
        Options options;
        CRect rect;
        int reading;
        const char* needle;
    };
    const Case cases[] = {
        {{}, CRect(0, 0, 300, 150), 0, "Polyline(35,10,35,42,36,45,36,10)"},
        {{}, CRect(0, 0, 300, 150), 500, "Polyline(149,10,149,42,150,45,150,10)"},
        {{}, CRect(0, 0, 300, 150), 1000, "Polyline(263,10,263,42,264,45,264,10)"},
        {{}, CRect(0, 0, 300, 150), 1200, "Polyline(308,10,308,42,309,45,309,10)"},
        {{}, CRect(0, 0, 300, 150), -100, "Polyline(13,10,13,42,14,45,14,10)"},
        {{{0, 1}}, CRect(0, 0, 150, 300), 0, "Polyline(10,231,64,231,66,232,10,232)"},
        {{{0, 1}}, CRect(0, 0, 150, 300), 500, "Polyline(10,131,64,131,66,132,10,132)"},
        {{{0, 1}}, CRect(0, 0, 150, 300), 1000, "Polyline(10,31,64,31,66,32,10,32)"},
        {{{0, 1}}, CRect(0, 0, 150, 300), 1100, "Polyline(10,11,64,11,66,12,10,12)"},
        // Any non-zero option value is on.
        {{{0, 2}}, CRect(0, 0, 150, 300), 500, "Polyline(10,131,64,131,66,132,10,132)"},
        // Without the scale texts the scale moves near the bottom (at y 77) or to the right (x 123).
        {{{3, 0}}, CRect(0, 0, 300, 150), 500, "Polyline(149,10,149,65,150,68,150,10)"},
        {{{0, 1}, {3, 0}}, CRect(0, 0, 150, 300), 500, "Polyline(10,131,112,131,114,132,10,132)"},
        // Without the scale the needle reaches 19 px further.
        {{{2, 0}}, CRect(0, 0, 300, 150), 0, "Polyline(35,10,35,61,36,64,36,10)"},
        {{{0, 1}, {2, 0}}, CRect(0, 0, 150, 300), 0, "Polyline(10,231,83,231,85,232,10,232)"},
        // Without the title the scale panel takes the whole height: H = 138, scale at y 77.
        {{{1, 0}}, CRect(0, 0, 300, 150), 1000, "Polyline(263,10,263,65,264,68,264,10)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NeedleOf(SymbolTest::Record(Meter(c.rect, c.options, c.reading))), QLatin1String(c.needle))
            << "reading " << c.reading << " options " << c.options.size();
}

TEST(TObj_M1, ScaleLineAndTicks)
{
    struct Case {
        Options options;
        CRect rect;
        QStringList calls;
    };
    const Case cases[] = {
        // Minimum, middle and maximum ticks under the needle positions; the end ticks are longer.
        {{}, CRect(0, 0, 300, 150),
         {"MoveTo(36,54)", "LineTo(264,54)", "MoveTo(36,54)", "LineTo(36,73)", "MoveTo(58,54)", "LineTo(58,67)",
          "MoveTo(150,54)", "LineTo(150,67)", "MoveTo(264,54)", "LineTo(264,73)"}},
        {{{3, 0}}, CRect(0, 0, 300, 150), {"MoveTo(36,77)", "LineTo(264,77)"}},
        // Vertical: all ticks W / 10 = 13 long.
        {{{0, 1}}, CRect(0, 0, 150, 300),
         {"MoveTo(75,32)", "LineTo(75,232)", "MoveTo(75,32)", "LineTo(88,32)", "MoveTo(75,132)", "LineTo(88,132)",
          "MoveTo(75,232)", "LineTo(88,232)"}},
        {{{0, 1}, {3, 0}}, CRect(0, 0, 150, 300), {"MoveTo(123,32)", "LineTo(123,232)"}},
    };
    for (const Case& c : cases) {
        const QStringList log = SymbolTest::Record(Meter(c.rect, c.options, 0));
        EXPECT_TRUE(HasInOrder(log, c.calls)) << log.join('\n').toStdString();
    }
}

// The cell height of a font as a context over an image measures it.
int CellHeight(const LogFont& font)
{
    QImage scratch(1, 1, QImage::Format_RGB32);
    Dc dc(&scratch);
    dc.SelectFont(font);
    return dc.GetTextMetrics().tmHeight;
}

TEST(TObj_M1, TextsArePlacedByTheCellHeightOfTheirFont)
{
    // 300 x 150 lying: H = 138, title band 46 px, scale at y 54 from x 36 to 264, inner panel
    // (8, 8, 292, 96). 150 x 300 standing: title band 36 px, scale at x 75 from y 232 up to 32,
    // texts at x 94. The printed case maps 150 x 75 at c = 2 onto the lying 300 x 150 and measures
    // its doubled fonts.
    struct Case {
        Options options;
        CRect rect;
        bool print;
        QString (*calls)(int t1, int t2);   // from the cell heights of the title and scale fonts
    };
    const auto lying = [](int t1, int t2) {
        return QStringLiteral("SetTextAlign(6)|ExtTextOut(150,%1,4,0,0,300,150,\"Ciśnienie\")|SetTextAlign(6)|"
                              "ExtTextOut(36,%2,4,8,8,292,96,\"0\")|ExtTextOut(150,%2,4,8,8,292,96,\"0.5\")|"
                              "ExtTextOut(264,%2,4,8,8,292,96,\"1.0\")")
            .arg(150 - 46 + (46 - t1) / 2)
            .arg(54 + 13 + (96 - t2 - 13 - 54) / 2);
    };
    const Case cases[] = {
        {{}, CRect(0, 0, 300, 150), false, lying},
        {{}, CRect(0, 0, 150, 75), true, lying},
        {{{0, 1}}, CRect(0, 0, 150, 300), false,
         [](int t1, int t2) {
             return QStringLiteral("SetTextAlign(6)|ExtTextOut(75,%1,4,0,0,150,300,\"Ciśnienie\")|SetTextAlign(0)|"
                                   "ExtTextOut(94,%2,4,8,8,142,256,\"0\")|ExtTextOut(94,%3,4,8,8,142,256,\"0.5\")|"
                                   "ExtTextOut(94,%4,4,8,8,142,256,\"1.0\")")
                 .arg(300 - 36 + (36 - t1) / 2)
                 .arg(232 - t2 / 2)
                 .arg(132 - t2 / 2)
                 .arg(32 - t2 / 2);
         }},
    };
    for (const Case& c : cases) {
        SymbolSetup s = Meter(c.rect, c.options, 0);
        const int scale = c.print ? 2 : 1;
        LogFont f1 = *s.font1;
        LogFont f2 = *s.font2;
        f1.SetHeight(f1.Height() * scale);
        f2.SetHeight(f2.Height() * scale);
        s.printing = c.print;
        s.coefficient = scale;
        const QStringList log = SymbolTest::Record(s);
        const QStringList expected = c.calls(CellHeight(f1), CellHeight(f2)).split('|');
        EXPECT_TRUE(HasInOrder(log, expected)) << expected.join('\n').toStdString() << "\nin\n"
                                               << log.join('\n').toStdString();
    }
}

TEST(TObj_M1, BorderIsAtLeastFour)
{
    struct Case {
        Options options;
        CRect rect;
        const char* raised;
        const char* sunken;   // the scale panel
    };
    const Case cases[] = {
        {{}, CRect(0, 0, 150, 80), "DrawEdge(0,0,150,80,5,15)", "DrawEdge(4,4,146,52,10,15)"},
        {{}, CRect(0, 0, 400, 100), "DrawEdge(0,0,400,100,5,15)", "DrawEdge(8,8,392,64,10,15)"},
        {{{0, 1}}, CRect(0, 0, 80, 150), "DrawEdge(0,0,80,150,5,15)", "DrawEdge(4,4,76,128,10,15)"},
        {{{0, 1}, {1, 0}}, CRect(10, 20, 90, 170), "DrawEdge(10,20,90,170,5,15)", "DrawEdge(14,24,86,166,10,15)"},
    };
    for (const Case& c : cases) {
        const QStringList log = SymbolTest::Record(Meter(c.rect, c.options, 0));
        EXPECT_TRUE(HasInOrder(log, {c.raised, c.sunken})) << log.join('\n').toStdString();
    }
}

TEST(TObj_M1, OnlyTheReadingTagExists)
{
    CV2grafLib lib;
    SymbolTest::Apply(lib, Meter(CRect(0, 0, 100, 60), {}, 0));
    lib.SetETagIdx(1);
    lib.SetETagValue(700);
    EXPECT_EQ(lib.GetETagValue(), 0);
    EXPECT_EQ(lib.GetETagName(), QStringLiteral("Wskazanie"));
    lib.SetETagIdx(0);
    EXPECT_EQ(lib.GetETagValue(), 0);
    lib.SetETagValue(420);
    EXPECT_EQ(lib.GetETagValue(), 420);
}

// A drawing after a first one at `before`, in `mode`.
QStringList RecordAfter(const Options& options, int before, int reading, int mode)
{
    CV2grafLib lib;
    SymbolSetup s = Meter(CRect(0, 0, 300, 150), options, before);
    SymbolTest::Apply(lib, s);
    QImage scratch(1, 1, QImage::Format_RGB32);
    {
        Dc dc(&scratch);
        lib.Draw(&dc, RYS_PELNY);
    }
    lib.SetETagIdx(0);
    lib.SetETagValue(reading);
    return SymbolTest::RecordCalls([&](Dc& dc) { lib.Draw(&dc, mode); });
}

TEST(TObj_M1, ChangesOnlyModeRepaintsTheNeedle)
{
    const QString background = QStringLiteral("FillSolidRect(0,0,300,150,0xC0C0C0)");
    const QString scaleLine = QStringLiteral("LineTo(264,54)");
    // Horizontal, 0 -> 500: the old needle's strip is filled with the panel colour, nothing else
    // but the needle and the texts is drawn.
    QStringList log = RecordAfter({}, 0, 500, RYS_ZMIANY);
    EXPECT_FALSE(log.contains(background));
    EXPECT_FALSE(log.contains(scaleLine));
    EXPECT_TRUE(HasInOrder(log, {"FillSolidRect(33,8,39,51,0xF0F0E0)", "Polyline(149,10,149,42,150,45,150,10)"}))
        << log.join('\n').toStdString();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& c) { return c.contains("Ciśnienie"); }));

    // Horizontal, reading unchanged: no needle at all, the texts are written again.
    log = RecordAfter({}, 500, 500, RYS_ZMIANY);
    EXPECT_TRUE(NeedleOf(log).isEmpty()) << log.join('\n').toStdString();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString& c) { return c.contains("Ciśnienie"); }));

    // Vertical, reading unchanged: the needle is erased and drawn in every mode.
    log = RecordAfter({{0, 1}}, 500, 500, RYS_ZMIANY);
    EXPECT_FALSE(NeedleOf(log).isEmpty());

    // A negative reading drawn last time leaves nothing to erase.
    log = RecordAfter({}, -5, 500, RYS_ZMIANY);
    EXPECT_FALSE(std::any_of(log.begin(), log.end(), [](const QString& c) { return c.startsWith("FillSolidRect"); }))
        << log.join('\n').toStdString();

    // Other mode values draw completely, but the horizontal needle only when the reading moved.
    log = RecordAfter({}, 500, 500, 7);
    EXPECT_TRUE(log.contains(background));
    EXPECT_TRUE(log.contains(scaleLine));
    EXPECT_TRUE(NeedleOf(log).isEmpty());
    log = RecordAfter({}, 400, 500, -1);
    EXPECT_FALSE(NeedleOf(log).isEmpty());
    EXPECT_TRUE(RecordAfter({}, 400, 500, 3).isEmpty());
}

// A changes-only repaint after a drawing at 200 gives the same picture as a complete drawing at 700.
TEST(TObj_M1, ChangesOnlyRepaintMatchesACompleteDrawing)
{
    for (const Options& options : std::vector<Options>{{}, {{0, 1}}, {{2, 0}}, {{0, 1}, {3, 0}}}) {
        const CRect rect = options.empty() || options[0].first != 0 ? CRect(2, 2, 202, 112) : CRect(2, 2, 112, 202);
        QImage repainted(rect.right + 2, rect.bottom + 2, QImage::Format_RGB32);
        repainted.fill(Qt::white);
        CV2grafLib lib;
        SymbolTest::Apply(lib, Meter(rect, options, 200));
        {
            Dc dc(&repainted);
            lib.Draw(&dc, RYS_PELNY);
            lib.SetETagIdx(0);
            lib.SetETagValue(700);
            lib.Draw(&dc, RYS_ZMIANY);
        }
        const QImage complete = SymbolTest::Render(Meter(rect, options, 700), rect.right + 2, rect.bottom + 2);
        EXPECT_TRUE(repainted == complete) << "options " << options.size();
    }
}

TEST(TObj_M1, PrintingKeepsTheStoredRectangleAndScalesTheFonts)
{
    CV2grafLib lib;
    SymbolSetup s = Meter(CRect(10, 10, 160, 90), {}, 300);
    s.printing = true;
    s.coefficient = 2.0;
    s.printOffX = 3;
    s.printOffY = 4;
    SymbolTest::Apply(lib, s);
    const auto print = [&] { return SymbolTest::RecordCalls([&](Dc& dc) { lib.Draw(&dc, RYS_PELNY); }, true); };
    const QStringList first = print();
    EXPECT_EQ(print(), first);   // a second print maps the same rectangle again, not its printed form
    EXPECT_EQ(lib.GetObjRect(), CRect(10, 10, 160, 90));
    EXPECT_TRUE(first.contains(QStringLiteral("DrawEdge(23,24,323,184,5,15)"))) << first.join('\n').toStdString();
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const QString& c) { return c.startsWith("SelectFont(-24,"); }));
    EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](const QString& c) { return c.startsWith("SelectFont(-20,"); }));
    // On screen afterwards: the rectangle as set.
    const QStringList screen = SymbolTest::RecordCalls([&](Dc& dc) { lib.Draw(&dc, RYS_PELNY); });
    EXPECT_TRUE(screen.contains(QStringLiteral("DrawEdge(10,10,160,90,5,15)")));
}

TEST(TObj_M1, BackgroundModeFillsTheWholeRectangle)
{
    SymbolSetup s = Meter(CRect(5, 6, 105, 66), {}, 0);
    s.mode = RYS_TLO;
    EXPECT_EQ(SymbolTest::Record(s), QStringList{QStringLiteral("FillSolidRect(5,6,105,66,0xC0C0C0)")});
}

TEST(TObj_M1, Golden)
{
    GoldenGrid::Look look;
    look.type = 0;
    look.fore = kPanel;
    look.back = 0xC0C0C0;
    int reading = 0;
    look.extra = [&reading](SymbolSetup& s) {
        s.caption = QStringLiteral("Ciśnienie");
        s.font1 = TestFont(-11);
        s.font2 = TestFont(-9);
        s.font1Color = 0x800000;
        s.font2Color = 0x000000;
        s.colors = {{0, 0x008000}, {1, 0x0000C0}};
        s.tags = {{0, reading}};
    };
    const std::vector<Options> horizontal = {{}, {{1, 0}}, {{2, 0}}, {{3, 0}}};
    const std::vector<Options> vertical = {{{0, 1}}, {{0, 1}, {1, 0}}, {{0, 1}, {2, 0}}, {{0, 1}, {3, 0}}};
    std::vector<std::vector<QImage>> rows;
    for (const auto& cases : {horizontal, vertical}) {
        for (const Options& o : cases) {
            const bool v = !o.empty() && o[0].first == 0;
            std::vector<QImage> row;
            reading = 0;
            row.push_back(GoldenGrid::Picture(look, o, v ? GoldenGrid::Size{50, 90} : GoldenGrid::Size{90, 50}));
            reading = 650;
            row.push_back(GoldenGrid::Picture(look, o, v ? GoldenGrid::Size{90, 160} : GoldenGrid::Size{160, 90}));
            reading = 1000;
            row.push_back(GoldenGrid::Picture(look, o, v ? GoldenGrid::Size{50, 90} : GoldenGrid::Size{90, 50}, RYS_TLO));
            rows.push_back(row);
        }
    }
    EXPECT_GOLDEN(SymbolTest::Grid(rows), QStringLiteral("TObj_M1"));
    reading = 350;
    EXPECT_GOLDEN(SymbolTest::Sheet({GoldenGrid::PrintPicture(look, {}, {90, 50}),
                                     GoldenGrid::PrintPicture(look, {{0, 1}}, {50, 90}),
                                     GoldenGrid::PrintPicture(look, {}, {90, 50}, RYS_TLO)}),
                  QStringLiteral("TObj_M1_print"));
}

}
