#include "SymbolTestSupport.h"
#include <gtest/gtest.h>

namespace {

// Sunken in the on colour when on, raised in the off colour when off; the fore colour is unused.
TEST(TObj_Sw2, FaceAndEdge)
{
    struct Case {
        int reversed, state;
        QStringList log;
    };
    const QStringList on{"FillSolidRect(5,6,45,26,0x00FF00)", "DrawEdge(5,6,45,26,10,15)"};
    const QStringList off{"FillSolidRect(5,6,45,26,0x0000FF)", "DrawEdge(5,6,45,26,5,15)"};
    const Case cases[] = {
        {0, 1, on}, {0, 0, off}, {0, -100000, off}, {1, 0, on}, {1, -7, on}, {1, 1, off}, {2, 0, off}, {2, 1, off},
    };
    for (const Case& c : cases) {
        SymbolSetup s;
        s.type = 14;
        s.rect = CRect(5, 6, 45, 26);
        s.fore = 0x123456;
        s.options = {{0, c.reversed}};
        s.colors = {{0, 0x00FF00}, {1, 0x0000FF}};
        s.tags = {{0, c.state}};
        EXPECT_EQ(SymbolTest::Record(s), c.log) << c.reversed << " " << c.state;
    }
}

}
