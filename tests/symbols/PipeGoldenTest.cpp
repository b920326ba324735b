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

namespace {

// TObj_R1k options: 0 left, 1 up, 2 square, 3 outline, 4 shading, 5 thin.
const std::vector<Options> kElbowCases = {
    {{0, 0}, {1, 1}},
    {{0, 0}, {1, 0}},
    {{0, 1}, {1, 1}},
    {{0, 1}, {1, 0}},
    {{0, 0}, {1, 1}, {2, 1}},
    {{0, 0}, {1, 0}, {2, 1}},
    {{0, 1}, {1, 1}, {2, 1}},
    {{0, 1}, {1, 0}, {2, 1}},
    {{3, 0}},
    {{4, 0}},
    {{5, 1}},
    {{2, 1}, {3, 0}},
    {{2, 1}, {4, 0}},
    {{2, 1}, {5, 1}},
};

TEST(PipeGolden, Elbow)
{
    EXPECT_GOLDEN(ScreenGrid(3, kElbowCases, {{60, 60}, {30, 31}, {10, 10}}), QStringLiteral("TObj_R1k"));
    EXPECT_GOLDEN(PrintGrid(3, kElbowCases, {30, 31}), QStringLiteral("TObj_R1k_print"));
}

// TObj_R1T options: 0 vertical, 1 down/right, 2 welded, 3 outline, 4 shading, 5 thin, 6 reduced.
const std::vector<Options> kTeeCases = {
    {{0, 0}, {1, 1}},
    {{0, 0}, {1, 0}},
    {{0, 1}, {1, 1}},
    {{0, 1}, {1, 0}},
    {{0, 0}, {1, 1}, {2, 1}},
    {{0, 0}, {1, 0}, {2, 1}},
    {{0, 1}, {1, 1}, {2, 1}},
    {{0, 1}, {1, 0}, {2, 1}},
    {{3, 0}},
    {{4, 0}},
    {{5, 1}},
    {{6, 1}},
    {{5, 1}, {6, 1}},
};

TEST(PipeGolden, Tee)
{
    EXPECT_GOLDEN(ScreenGrid(4, kTeeCases, {{50, 50}, {30, 24}, {16, 12}}), QStringLiteral("TObj_R1T"));
    EXPECT_GOLDEN(PrintGrid(4, kTeeCases, {30, 24}), QStringLiteral("TObj_R1T_print"));
}

// TObj_R4 options: 0 outline, 1 shading, 2 thin.
const std::vector<Options> kCrossCases = {
    {},
    {{0, 0}},
    {{1, 0}},
    {{0, 0}, {1, 0}},
    {{2, 1}},
    {{2, 1}, {0, 0}},
};

TEST(PipeGolden, Cross)
{
    EXPECT_GOLDEN(ScreenGrid(16, kCrossCases, {{50, 50}, {31, 25}, {12, 12}}), QStringLiteral("TObj_R4"));
    EXPECT_GOLDEN(PrintGrid(16, kCrossCases, {31, 25}), QStringLiteral("TObj_R4_print"));
}

}
