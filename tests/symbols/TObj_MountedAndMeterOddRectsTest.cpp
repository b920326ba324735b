#include "SymbolTestSupport.h"
#include "platform/Dc.h"
#include <climits>
#include <gtest/gtest.h>

// Rectangles the editor can produce or a damaged screen file can hold (empty, one pixel, reversed,
// very long) and readings far off the scale: the pipe-mounted symbols and the meters draw
// whatever they make of them without touching memory outside the picture (their speed is
// measured in tests/bench/SymbolBench.cpp).

namespace {

TEST(TObj_MountedAndMeterOddRects, DrawWithoutFault)
{
    const CRect rects[] = {CRect(0, 0, 0, 0), CRect(5, 5, 6, 6), CRect(40, 30, 3, 2), CRect(-50, -40, 10, 20),
                           CRect(0, 0, 3000, 20), CRect(0, 0, 20, 3000)};
    const int readings[] = {INT_MIN, -100000, INT_MAX};
    QImage image(64, 64, QImage::Format_RGB32);
    for (int type : {0, 1, 18, 19, 20, 21, 22})
        for (const CRect& rect : rects)
            for (bool vertical : {false, true})
                for (int reading : readings)
                    for (int mode : {RYS_PELNY, RYS_ZMIANY, RYS_TLO}) {
                        SymbolSetup s;
                        s.type = type;
                        s.rect = rect;
                        s.options = {{0, vertical ? 1 : 0}, {3, 1}};
                        s.tags = {{0, reading}, {1, reading}, {2, -(reading / 2)}};
                        s.mode = mode;
                        SymbolTest::RenderInto(image, s);
                        s.printing = true;
                        s.coefficient = 3.0;
                        SymbolTest::RenderInto(image, s);
                    }
}

}
