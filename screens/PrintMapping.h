#pragma once
#include "platform/DcTypes.h"
#include <optional>

class Dc;
class QPaintDevice;

// What a print needs to know of the printer: the printable area in device pixels (HORZRES,
// VERTRES) and the device pixels per inch (LOGPIXELSX, LOGPIXELSY).
struct PrinterMetrics {
    int horzRes = 0;
    int vertRes = 0;
    int logPixelsX = 0;
    int logPixelsY = 0;

    static PrinterMetrics Of(const QPaintDevice& device);
    static PrinterMetrics Of(const Dc& dc);
};

// Where a print puts the screen's pixels on the page: x * scale + margin x, y * scale + margin y
// (the product truncated towards zero), in printer pixels from the top-left corner of the
// printable area. The view works out the mapping of each print of the screen and hands it to the
// document (its print scale and margins), through which the elements map what they print.
//
// A mapped point is held within +-kMaxMapped: whatever an element adds to it afterwards (half a
// text's height, a pen's width) stays within the int range, however far off the screen the point
// was or however large the scale.
struct PrintMapping {
    static constexpr int kMaxMapped = 1 << 29;

    double scale = 1.0;
    int marginX = 0;
    int marginY = 0;

    void Map(int& x, int& y) const;
    CPoint Map(const CPoint& p) const;
    // Both corners mapped.
    CRect Map(const CRect& r) const;
    // A size (pen width, font height) times the scale, truncated towards zero and held within the
    // int range.
    int Scale(int size) const;

    // The print of a screen: the client area (width x height pixels) fits into the printable area
    // less an inch across and an inch down, keeping its aspect ratio, half an inch in from the left
    // and from the top. Nothing for an empty client area or a printable area of an inch or less.
    static std::optional<PrintMapping> ForScreen(const PrinterMetrics& printer, int clientWidth, int clientHeight);
    // A composed print page of the given logical size: the same fit, but a whole inch from the top.
    // Nothing for a page of no size.
    static std::optional<PrintMapping> ForPage(const PrinterMetrics& printer, int pageWidth, int pageHeight);

    bool operator==(const PrintMapping&) const = default;

private:
    int MapOne(int v, int margin) const;
};
