#include "GoldenImage.h"
#include "SymbolTestSupport.h"
#include <gtest/gtest.h>

// Every pipe symbol in its option cases, at a few sizes, in the background mode and printed at
// c = 2, compared with the kept pictures.

namespace {

constexpr COLORREF kPipe = 0xE0A060;   // light blue, so the darkened bands stand apart
constexpr COLORREF kBack = 0x80C0C0;

using Options = std::vector<std::pair<int, int>>;

struct Size {
    int w;
    int h;
};

// One picture: the symbol at (2, 2) in a 4 px paper frame (so what it paints outside its
// rectangle shows).
QImage Picture(int type, const Options& options, Size size, int mode = RYS_PELNY)
{
    SymbolSetup s;
    s.type = type;
    s.rect = CRect(2, 2, 2 + size.w, 2 + size.h);
    s.fore = kPipe;
    s.back = kBack;
    s.options = options;
    s.mode = mode;
    return SymbolTest::Render(s, size.w + 4, size.h + 4);
}

// Printed at c = 2 with an offset of (1, 2).
QImage PrintPicture(int type, const Options& options, Size size, int mode = RYS_PELNY)
{
    SymbolSetup s;
    s.type = type;
    s.rect = CRect(1, 1, 1 + size.w, 1 + size.h);
    s.fore = kPipe;
    s.back = kBack;
    s.options = options;
    s.mode = mode;
    s.printing = true;
    s.coefficient = 2.0;
    s.printOffX = 1;
    s.printOffY = 2;
    return SymbolTest::Render(s, 2 * size.w + 6, 2 * size.h + 6);
}

// Rows: option cases; columns: the sizes, then the background mode at the first size.
QImage ScreenGrid(int type, const std::vector<Options>& cases, const std::vector<Size>& sizes)
{
    std::vector<std::vector<QImage>> rows;
    for (const Options& o : cases) {
        std::vector<QImage> row;
        for (Size s : sizes)
            row.push_back(Picture(type, o, s));
        row.push_back(Picture(type, o, sizes.front(), RYS_TLO));
        rows.push_back(row);
    }
    return SymbolTest::Grid(rows);
}

QImage PrintGrid(int type, const std::vector<Options>& cases, Size size)
{
    std::vector<std::vector<QImage>> rows;
    for (const Options& o : cases)
        rows.push_back({PrintPicture(type, o, size), PrintPicture(type, o, size, RYS_TLO)});
    return SymbolTest::Grid(rows);
}

// TObj_R1 options: 0 vertical, 1 outline, 2 shading, 3 thin.
const std::vector<Options> kStraightCases = {
    {},
    {{1, 0}},
    {{2, 0}},
    {{1, 0}, {2, 0}},
    {{3, 1}},
    {{0, 1}},
    {{0, 1}, {1, 0}},
    {{0, 1}, {3, 1}},
};

TEST(PipeGolden, StraightPipe)
{
    EXPECT_GOLDEN(ScreenGrid(2, kStraightCases, {{30, 30}, {24, 9}, {24, 4}}), QStringLiteral("TObj_R1"));
    EXPECT_GOLDEN(PrintGrid(2, kStraightCases, {14, 9}), QStringLiteral("TObj_R1_print"));
}

}
