#include "SymbolTestSupport.h"
#include "platform/Dc.h"
#include "symbols/CV2grafLib.h"
#include <gtest/gtest.h>

// What the draw modes and the print pass do to every equipment, switch, tank and machine symbol.

namespace {

const int kTypes[] = {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17};

SymbolSetup Sample(int type)
{
    SymbolSetup s;
    s.type = type;
    s.rect = CRect(10, 20, 130, 100);
    s.fore = 0x00C0FF;
    s.back = 0x336699;
    return s;
}

TEST(TObj_EquipmentModes, BackgroundFillsTheRectangleAndStops)
{
    for (int type : kTypes) {
        SymbolSetup s = Sample(type);
        s.mode = RYS_TLO;
        EXPECT_EQ(SymbolTest::Record(s), QStringList{QStringLiteral("FillSolidRect(10,20,130,100,0x336699)")}) << type;
    }
}

TEST(TObj_EquipmentModes, ModesOutsideTheTableDrawNothing)
{
    for (int type : kTypes) {
        for (int mode : {3, 4, 100, -1}) {
            SymbolSetup s = Sample(type);
            s.mode = mode;
            EXPECT_TRUE(SymbolTest::Record(s).isEmpty()) << type << " mode " << mode;
        }
    }
}

TEST(TObj_EquipmentModes, ChangesOnlyModeDrawsTheWholeSymbol)
{
    for (int type : kTypes) {
        SymbolSetup s = Sample(type);
        const QStringList full = SymbolTest::Record(s);
        s.mode = RYS_ZMIANY;
        EXPECT_EQ(SymbolTest::Record(s), full) << type;
        EXPECT_GT(full.size(), 1) << type;
    }
}

// The caller's pen and brush are back in the context after the symbol has drawn.
TEST(TObj_EquipmentModes, PenAndBrushAreRestored)
{
    const DcPen pen = DcPen::Create(DcPen::PS_DOT, 1, 0x010203);
    const DcBrush brush = DcBrush::Hatched(DcBrush::HS_CROSS, 0x040506);
    for (int type : kTypes) {
        CV2grafLib lib;
        SymbolTest::Apply(lib, Sample(type));
        QImage image(140, 110, QImage::Format_RGB32);
        Dc dc(&image);
        dc.SelectPen(pen);
        dc.SelectBrush(brush);
        lib.Draw(&dc, RYS_PELNY);
        EXPECT_EQ(dc.GetPen(), pen) << type;
        EXPECT_EQ(dc.GetBrush(), brush) << type;
    }
}

// When printing, the symbol draws in the mapped rectangle (the background as well) but keeps the
// rectangle it was given: the element reads it back for the next screen drawing.
TEST(TObj_EquipmentModes, PrintingMapsALocalCopyOfTheRectangle)
{
    for (int type : kTypes) {
        SymbolSetup s = Sample(type);
        s.printing = true;
        s.coefficient = 2.5;
        s.printOffX = 7;
        s.printOffY = -3;
        s.mode = RYS_TLO;
        EXPECT_EQ(SymbolTest::Record(s), QStringList{QStringLiteral("FillSolidRect(32,47,332,247,0x336699)")}) << type;

        s.mode = RYS_PELNY;
        CV2grafLib lib;
        SymbolTest::Apply(lib, s);
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            Dc dc(&image, true);
            lib.Draw(&dc, RYS_PELNY);
        }
        EXPECT_EQ(lib.GetObjRect(), CRect(10, 20, 130, 100)) << type;
        EXPECT_EQ(lib.GetActObjRect(), CRect(10, 20, 130, 100)) << type;
        // Everything drawn lies in the mapped rectangle (u = 3 there), give or take half the
        // widest pen centred on its edges: the compressor's top fin, 2u wide, with round caps.
        const CRect ink = SymbolTest::InkBox(image);
        EXPECT_GE(ink.left, 32 - 3) << type;
        EXPECT_GE(ink.top, 47 - 3) << type;
        EXPECT_LE(ink.right, 332 + 3) << type;
        EXPECT_LE(ink.bottom, 247 + 3) << type;
        EXPECT_FALSE(ink.IsRectEmpty()) << type;
    }
}

}
