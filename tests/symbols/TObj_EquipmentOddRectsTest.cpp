#include "SymbolTestSupport.h"
#include <climits>
#include <gtest/gtest.h>

// Rectangles the editor can produce or a damaged screen file can hold (empty, one pixel, reversed,
// negative, very long) with every option on or off and tag values at the ends of the range: the
// equipment, switch, tank and machine symbols draw whatever they make of them without touching
// memory outside the picture (their speed is measured in tests/bench/SymbolBench.cpp).

namespace {

TEST(TObj_EquipmentOddRects, DrawWithoutFault)
{
    const CRect rects[] = {CRect(0, 0, 0, 0),      CRect(5, 5, 6, 6),     CRect(5, 5, 7, 8),
                           CRect(40, 30, 3, 2),    CRect(-50, -40, 10, 20), CRect(0, 0, 3000, 20),
                           CRect(0, 0, 20, 3000),  CRect(10, 10, 10, 60)};
    const int values[] = {0, 1, -1, INT_MIN, INT_MAX};
    QImage image(64, 64, QImage::Format_RGB32);
    for (int type : {5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17})
        for (const CRect& rect : rects)
            for (int value : values)
                for (int mode : {RYS_PELNY, RYS_TLO}) {
                    SymbolSetup s;
                    s.type = type;
                    s.rect = rect;
                    for (int i = 0; i < 6; ++i)
                        s.options.push_back({i, value});
                    s.tags = {{0, value}};
                    s.mode = mode;
                    SymbolTest::RenderInto(image, s);
                    s.printing = true;
                    s.coefficient = 3.0;
                    s.printOffX = -7;
                    s.printOffY = 5;
                    SymbolTest::RenderInto(image, s);
                }
}

}
