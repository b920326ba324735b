#include "GoldenImage.h"
#include "SymbolTestSupport.h"
#include <gtest/gtest.h>

// Every object type with the defaults of a new symbol, side by side, on screen and printed at c = 2:
// a change in any symbol, in the shared pipe primitives or in the drawing context shows here.

namespace {

QImage Sheet(bool print)
{
    SymbolTest::UseTestFonts();
    constexpr int side = 56;
    constexpr int perRow = 6;
    const int scale = print ? 2 : 1;
    std::vector<std::vector<QImage>> rows;
    for (int type = 0; type < ObjectTable::ObjectCount; ++type) {
        if (type % perRow == 0)
            rows.emplace_back();
        SymbolSetup s;
        s.type = type;
        s.rect = CRect(2, 2, 2 + side, 2 + side);
        s.fore = 0x800000;
        s.back = 0xC0C0C0;
        s.caption = QStringLiteral("Aą");
        s.font1 = LogFont::Make(-10, QStringLiteral("Liberation Sans"));
        s.font2 = LogFont::Make(-9, QStringLiteral("Liberation Sans"));
        if (print) {
            s.printing = true;
            s.coefficient = 2.0;
        }
        rows.back().push_back(SymbolTest::Render(s, scale * (side + 4), scale * (side + 4)));
    }
    return SymbolTest::Grid(rows);
}

TEST(ContactSheet, EveryTypeWithItsDefaults)
{
    EXPECT_GOLDEN(Sheet(false), QStringLiteral("ContactSheet"));
    EXPECT_GOLDEN(Sheet(true), QStringLiteral("ContactSheet_print"));
}

}
