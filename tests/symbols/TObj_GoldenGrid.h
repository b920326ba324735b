#pragma once
#include "GoldenImage.h"
#include "SymbolTestSupport.h"
#include <functional>
#include <vector>

// Pictures of one symbol type in its option cases for the golden comparisons of the pipe-mounted
// symbols and the meters: each picture has the symbol at (2, 2) in a 4 px paper frame, so what it
// paints outside its rectangle shows.
namespace GoldenGrid {

using Options = std::vector<std::pair<int, int>>;

struct Size {
    int w;
    int h;
};

// What the pictures of one type share besides the options and the size.
struct Look {
    int type = 0;
    COLORREF fore = 0x40A0E0;
    COLORREF back = 0x80C0C0;
    std::function<void(SymbolSetup&)> extra;   // fonts, texts, tags...
};

inline SymbolSetup Setup(const Look& look, const Options& options, CRect rect, int mode)
{
    SymbolSetup s;
    s.type = look.type;
    s.rect = rect;
    s.fore = look.fore;
    s.back = look.back;
    s.options = options;
    s.mode = mode;
    if (look.extra)
        look.extra(s);
    return s;
}

inline QImage Picture(const Look& look, const Options& options, Size size, int mode = RYS_PELNY)
{
    return SymbolTest::Render(Setup(look, options, CRect(2, 2, 2 + size.w, 2 + size.h), mode), size.w + 4,
                              size.h + 4);
}

// Printed at c = 2 with an offset of (1, 2).
inline QImage PrintPicture(const Look& look, const Options& options, Size size, int mode = RYS_PELNY)
{
    SymbolSetup s = Setup(look, options, CRect(1, 1, 1 + size.w, 1 + size.h), mode);
    s.printing = true;
    s.coefficient = 2.0;
    s.printOffX = 1;
    s.printOffY = 2;
    return SymbolTest::Render(s, 2 * size.w + 6, 2 * size.h + 6);
}

// Rows: option cases; columns: the sizes, then the background mode at the last size.
inline QImage ScreenGrid(const Look& look, const std::vector<Options>& cases, const std::vector<Size>& sizes)
{
    std::vector<std::vector<QImage>> rows;
    for (const Options& o : cases) {
        std::vector<QImage> row;
        for (Size s : sizes)
            row.push_back(Picture(look, o, s));
        row.push_back(Picture(look, o, sizes.back(), RYS_TLO));
        rows.push_back(row);
    }
    return SymbolTest::Grid(rows);
}

// Rows: option cases; columns: the print pass, then its background mode.
inline QImage PrintGrid(const Look& look, const std::vector<Options>& cases, Size size)
{
    std::vector<std::vector<QImage>> rows;
    for (const Options& o : cases)
        rows.push_back({PrintPicture(look, o, size), PrintPicture(look, o, size, RYS_TLO)});
    return SymbolTest::Grid(rows);
}

}
