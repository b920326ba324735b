#include "SymbolTestSupport.h"
#include "platform/Dc.h"
#include "symbols/ObjectTable.h"
#include <climits>
#include <cmath>
#include <gtest/gtest.h>

// Values a damaged screen file hands the facade unchecked: rectangles at the ends of the int range,
// print coefficients and offsets far past any printer, options, tags, colours and fonts of any
// value. Every symbol draws something of them on a small picture, without undefined arithmetic
// (the sanitizer build checks that) and with work that follows the picture's size, not the
// symbol's.

namespace {

// Ten times what any symbol steps near a 48 x 48 picture, a thirtieth of one outline a million
// pixels across stepped whole.
constexpr int64_t BoundedWork = 100000;

struct Hostile {
    const char* name;
    CRect rect;
    bool printing;
    double coefficient;
    int offX, offY;
};

const Hostile kHostile[] = {
    {"whole int range", CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), false, 1.0, 0, 0},
    {"reversed int range", CRect(INT_MAX, INT_MAX, INT_MIN, INT_MIN), false, 1.0, 0, 0},
    {"at the positive end", CRect(INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX), false, 1.0, 0, 0},
    {"a million wide", CRect(-1000000, 10, 1000000, 30), false, 1.0, 0, 0},
    {"a million high", CRect(10, -1000000, 30, 1000000), false, 1.0, 0, 0},
    {"millions round the picture", CRect(-5000000, -5000000, 40, 40), false, 1.0, 0, 0},
    {"printed huge", CRect(-20, -20, 60, 60), true, 1e300, 0, 0},
    {"printed tiny", CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), true, 1e-300, 0, 0},
    {"printed past the offsets", CRect(INT_MIN, 0, INT_MAX, 40), true, 3.0, INT_MAX, INT_MIN},
    {"printed not a number", CRect(0, 0, 40, 40), true, std::nan(""), INT_MIN, INT_MAX},
};

SymbolSetup HostileSetup(int type, const Hostile& h, int value)
{
    SymbolSetup s;
    s.type = type;
    s.rect = h.rect;
    s.printing = h.printing;
    s.coefficient = h.coefficient;
    s.printOffX = h.offX;
    s.printOffY = h.offY;
    s.fore = 0xFFFFFFFF;
    s.back = 0xFF00FF00;
    for (int i = 0; i < 8; ++i) {
        s.options.push_back({i, value});
        s.colors.push_back({i, COLORREF(value)});
        s.texts.push_back({i, QStringLiteral("WWWWWWWWWWWWWWWW")});
        s.tags.push_back({i, value});
    }
    LogFont font = LogFont::Make(value, QStringLiteral("Arial"));
    font.SetWidth(value);
    font.SetEscapement(value);
    font.SetWeight(value);
    s.font1 = font;
    s.font2 = font;
    s.caption = QStringLiteral("Tytuł");
    return s;
}

TEST(SymbolHostileValues, EverySymbolDrawsThemWithBoundedWork)
{
    QImage image(48, 48, QImage::Format_RGB32);
    for (int type = 0; type < ObjectTable::ObjectCount; ++type)
        for (const Hostile& h : kHostile)
            for (int value : {INT_MIN, -1, INT_MAX})
                for (int mode : {RYS_PELNY, RYS_ZMIANY, RYS_TLO}) {
                    image.fill(Qt::white);
                    CV2grafLib lib;
                    SymbolTest::Apply(lib, HostileSetup(type, h, value));
                    Dc dc(&image, h.printing);
                    lib.Draw(&dc, mode);
                    // The meters repaint what changed since the first drawing.
                    lib.SetETagIdx(0);
                    lib.SetETagValue(value / 2);
                    lib.Draw(&dc, RYS_ZMIANY);
                    EXPECT_LT(dc.TracedPixels(), BoundedWork) << type << " " << h.name << " " << value << " " << mode;
                }
}

// A rectangle past the bounds is held at them, not dropped: the symbols that paint their whole
// rectangle as background still cover the picture, on the screen and printed.
TEST(SymbolHostileValues, HeldRectangleStillCoversThePicture)
{
    const int wholeRectBackground[] = {0, 1, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17, 19, 20, 21};
    for (int type : wholeRectBackground)
        for (const Hostile& h : {kHostile[0], kHostile[6],
                                 Hostile{"printed whole range", CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), true, 1e300,
                                         INT_MAX, INT_MIN}}) {
            SymbolSetup s;
            s.type = type;
            s.rect = h.rect;
            s.printing = h.printing;
            s.coefficient = h.coefficient;
            s.printOffX = h.offX;
            s.printOffY = h.offY;
            s.back = 0x00FF00;
            s.mode = RYS_TLO;
            const QImage picture = SymbolTest::Render(s, 48, 48);
            EXPECT_EQ(SymbolTest::InkBox(picture, 0x00FF00), CRect()) << type << " " << h.name;
        }
}

// The symbols themselves take any coefficient above zero (only the facade bounds it). A straight
// pipe across the whole int range, printed at 2^-31 (a hair's breadth per screen pixel), comes out
// one printed pixel thick, 2^31 screen pixels by the coefficient: past the shading table, which is
// looked up without the quotient ever becoming an int.
TEST(SymbolHostileValues, PipeThicknessFromATinyCoefficient)
{
    CV2grafLib lib;
    lib.SetObjectType(2);
    lib.Current()->SetRect(CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX));
    lib.Current()->SetPrintCoefficient(std::ldexp(1.0, -31));
    CRect printed = lib.Current()->GetActObjRect();
    lib.Current()->PrintRect(printed);
    ASSERT_EQ(printed.Height(), 1);
    const QStringList calls = SymbolTest::RecordCalls([&](Dc& dc) { lib.Draw(&dc, RYS_PELNY); }, true);
    EXPECT_TRUE(calls.isEmpty()) << "no bands for a thickness past the table: "
                                 << calls.join(QLatin1Char(' ')).toStdString();
}

}
