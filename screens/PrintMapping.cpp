/*
 * Computes how screen or page coordinates land on a printer's page. PrinterMetrics reads the
 * device, Fit turns it into one scale and two margins, and the Map overloads apply these to points
 * and rectangles. ForScreen and ForPage differ only in the top margin they hand to Fit.
 */
#include "screens/PrintMapping.h"
#include "platform/Dc.h"
#include <QPaintDevice>
#include <algorithm>

namespace {
// The smaller of the two ratios is used for both axes, so the whole area fits undistorted. At 300
// pixels per inch, a 2400 x 3200 printable area leaves 2100 x 2900; a 1050 x 1000 window then gets
// min(2.0, 2.9) = 2.0.
std::optional<PrintMapping> Fit(const PrinterMetrics& printer, int width, int height, int marginX, int marginY)
{
    const int usableX = printer.horzRes - printer.logPixelsX;
    const int usableY = printer.vertRes - printer.logPixelsY;
    // A window of no size, or a page without room for the margins, has no scale to give.
    if (width <= 0 || height <= 0 || usableX <= 0 || usableY <= 0)
        return std::nullopt;
    PrintMapping mapping;
    mapping.scale = std::min(double(usableX) / width, double(usableY) / height);
    mapping.marginX = marginX;
    mapping.marginY = marginY;
    return mapping;
}
}

PrinterMetrics PrinterMetrics::Of(const QPaintDevice& device)
{
    return {device.width(), device.height(), device.logicalDpiX(), device.logicalDpiY()};
}

PrinterMetrics PrinterMetrics::Of(const Dc& dc)
{
    const CSize size = dc.DeviceSize();
    return {size.cx, size.cy, dc.LogPixelsX(), dc.LogPixelsY()};
}

int PrintMapping::MapOne(int v, int margin) const
{
    // The product is truncated before the margin is added: v = 5, scale 1.5 and margin 150 give 7
    // + 150 = 157. The sum is made in 64 bits so that it cannot overflow before the clamp.
    const int64_t mapped = int64_t(TruncatedInt(v * scale)) + margin;
    return int(std::clamp<int64_t>(mapped, -kMaxMapped, kMaxMapped));
}

void PrintMapping::Map(int& x, int& y) const
{
    x = MapOne(x, marginX);
    y = MapOne(y, marginY);
}

CPoint PrintMapping::Map(const CPoint& p) const
{
    CPoint mapped = p;
    Map(mapped.x, mapped.y);
    return mapped;
}

CRect PrintMapping::Map(const CRect& r) const
{
    const CPoint topLeft = Map(CPoint(r.left, r.top));
    const CPoint bottomRight = Map(CPoint(r.right, r.bottom));
    return CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

int PrintMapping::Scale(int size) const { return TruncatedInt(size * scale); }

std::optional<PrintMapping> PrintMapping::ForScreen(const PrinterMetrics& printer, int clientWidth, int clientHeight)
{
    return Fit(printer, clientWidth, clientHeight, printer.logPixelsX / 2, printer.logPixelsY / 2);
}

std::optional<PrintMapping> PrintMapping::ForPage(const PrinterMetrics& printer, int pageWidth, int pageHeight)
{
    return Fit(printer, pageWidth, pageHeight, printer.logPixelsX / 2, printer.logPixelsY);
}
