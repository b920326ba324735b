#pragma once
#include "platform/DcTypes.h"
#include "platform/LogFont.h"
#include "symbols/CV2grafLib.h"
#include "symbols/Obiekt.h"
#include <QImage>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <utility>
#include <vector>

// Everything a library-symbol element pushes into the facade before a drawing.
struct SymbolSetup {
    int type = 0;
    CRect rect;
    COLORREF fore = 0x800000;
    COLORREF back = 0xC0C0C0;
    std::vector<std::pair<int, int>> options;        // option index, value
    std::vector<std::pair<int, COLORREF>> colors;    // extra colour index, colour
    std::vector<std::pair<int, QString>> texts;      // text index, text
    std::vector<std::pair<int, int>> tags;           // tag index, value
    std::optional<QString> caption;
    std::optional<LOGFONTA> font1;
    std::optional<LOGFONTA> font2;
    COLORREF font1Color = 0;
    COLORREF font2Color = 0;
    int mode = RYS_PELNY;
    // A print pass: the context prints and the facade gets the coefficient and offsets.
    bool printing = false;
    double coefficient = 1.0;
    int printOffX = 0;
    int printOffY = 0;
};

namespace SymbolTest {
// Pushes the setup into the facade in the order the program uses: type, print settings,
// rectangle, colours, caption, fonts, options, colours, texts, tags.
void Apply(CV2grafLib& lib, const SymbolSetup& setup);

// Draws the symbol through the facade into a fresh image of the given size filled with paper.
QImage Render(const SymbolSetup& setup, int width, int height, COLORREF paper = 0xFFFFFF);
// As Render, into an existing image (several symbols on one sheet).
void RenderInto(QImage& image, const SymbolSetup& setup);
// The drawing calls the symbol makes, as the recording context logs them.
QStringList Record(const SymbolSetup& setup);
// The calls of any drawing code on a recording context (printing or not).
template <typename F> QStringList RecordCalls(F&& draw, bool printing = false);

// Pictures side by side, top-aligned, with a gap of paper between them.
QImage Sheet(const std::vector<QImage>& pictures, int gap = 4, COLORREF paper = 0xFFFFFF);
// Rows of pictures (each row as Sheet), one under another with the same gap.
QImage Grid(const std::vector<std::vector<QImage>>& rows, int gap = 4, COLORREF paper = 0xFFFFFF);
// Stable text pictures: the Liberation fonts registered with Qt and "Arial" and "MS Sans Serif"
// mapped to Liberation Sans, whatever the desktop's font set-up says. Safe to call repeatedly.
void UseTestFonts();

COLORREF Pixel(const QImage& image, int x, int y);
// The colours down one column from y0 to y1 (exclusive), as "0xBBGGRR" entries with run lengths,
// e.g. "0x000000*1 0x9F9F9F*1 ...": compact expectations for band layouts.
QString ColumnRuns(const QImage& image, int x, int y0, int y1);
QString RowRuns(const QImage& image, int y, int x0, int x1);
// The bounding box of the pixels that are not the paper colour (empty when there are none).
CRect InkBox(const QImage& image, COLORREF paper = 0xFFFFFF);

// The logged calls that start with one of the prefixes.
QStringList Only(const QStringList& log, std::initializer_list<const char*> prefixes);
// The logged calls that draw: selections left out.
QStringList Shapes(const QStringList& log);
// Whether the log holds these calls in this order, others allowed between them.
bool HasInOrder(const QStringList& log, const QStringList& calls);
// Liberation Sans of this height, with the test fonts in use.
LogFont TestFont(int height);
}

// --- template ---
#include "platform/Dc.h"

template <typename F> QStringList SymbolTest::RecordCalls(F&& draw, bool printing)
{
    QImage scratch(1, 1, QImage::Format_RGB32);
    QStringList log;
    {
        Dc dc(&scratch, printing);
        dc.SetLog(&log);
        draw(dc);
    }
    return log;
}
