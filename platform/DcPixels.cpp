#include "DcPixels.h"
#include "Dc.h"
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

namespace DcPixels {



QString Hex(COLORREF c)
{
    return QStringLiteral("0x") + QString::number(c & 0xFFFFFF, 16).toUpper().rightJustified(6, QLatin1Char('0'));
}

QString Ints(std::initializer_list<int> values)
{
    QStringList parts;
    for (int v : values)
        parts << QString::number(v);
    return parts.join(QLatin1Char(','));
}

QString Points(const CPoint* points, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QString::number(points[i].x) << QString::number(points[i].y);
    return parts.join(QLatin1Char(','));
}

QString Quoted(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// Dash patterns of one-pixel styled pens, in pixels: on, off, on, off...
const std::vector<int>& DashPattern(int style)
{
    static const std::vector<int> none;
    static const std::vector<int> dash{18, 6};
    static const std::vector<int> dot{3, 3};
    static const std::vector<int> dashDot{9, 6, 3, 6};
    static const std::vector<int> dashDotDot{9, 3, 3, 3, 3, 3};
    switch (style) {
    case DcPen::PS_DASH: return dash;
    case DcPen::PS_DOT: return dot;
    case DcPen::PS_DASHDOT: return dashDot;
    case DcPen::PS_DASHDOTDOT: return dashDotDot;
    default: return none;
    }
}

bool PatternOn(const std::vector<int>& pattern, int index)
{
    if (pattern.empty())
        return true;
    int period = 0;
    for (int v : pattern)
        period += v;
    int at = index % period;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (at < pattern[i])
            return i % 2 == 0;
        at -= pattern[i];
    }
    return true;
}

// A bounding box as GDI takes it: coordinates within reach, corners in either order.
void LimitedBox(int& l, int& t, int& r, int& b)
{
    l = Lim(l), t = Lim(t), r = Lim(r), b = Lim(b);
    if (l > r)
        std::swap(l, r);
    if (t > b)
        std::swap(t, b);
}
// The box of a shape on pixel centres: GDI leaves the right and bottom edges out.
QRectF PixelBox(int l, int t, int r, int b)
{
    return QRectF(QPointF(l, t), QPointF(r - 1, b - 1));
}
// Polygons and paths fill by the alternate rule unless the context is set to winding.
Qt::FillRule FillRuleOf(int polyFillMode)
{
    return polyFillMode == Dc::WINDING ? Qt::WindingFill : Qt::OddEvenFill;
}
std::vector<CPoint> Lim(const CPoint* points, int count)
{
    std::vector<CPoint> out;
    out.reserve(size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        out.emplace_back(Lim(points[i].x), Lim(points[i].y));
    return out;
}


// The pixels of a one-pixel line from (x0, y0) towards (x1, y1), the end pixel left out: along the
// longer axis one pixel per step, the other coordinate rounded to the nearest pixel (halves away
// from the start). With a box, a line that leaves it is stepped only near the box: the pixels it
// keeps are the same as without the box, and those it leaves out all lie outside it. With
// keepDashes the steps left out at either end are whole dash periods, so the dashes drawn after
// them stay where they would be.
void LinePixels(int x0, int y0, int x1, int y1, std::vector<QPoint>& out, const QRect* box,
                bool keepDashes)
{
    const int64_t dx = int64_t(x1) - x0;
    const int64_t dy = int64_t(y1) - y0;
    const int64_t adx = dx < 0 ? -dx : dx;
    const int64_t ady = dy < 0 ? -dy : dy;
    const int sx = dx < 0 ? -1 : 1;
    const int sy = dy < 0 ? -1 : 1;
    const int64_t n = std::max(adx, ady);
    int64_t from = 0, to = n;
    if (box && !(box->contains(x0, y0) && box->contains(x1, y1))) {
        double lo = 0, hi = double(n);
        auto limitAxis = [&](double p0, double d, double minV, double maxV) {
            if (d == 0) {
                if (p0 < minV || p0 > maxV)
                    hi = -1;
                return;
            }
            double t1 = (minV - p0) * double(n) / d, t2 = (maxV - p0) * double(n) / d;
            if (t1 > t2)
                std::swap(t1, t2);
            lo = std::max(lo, t1);
            hi = std::min(hi, t2);
        };
        limitAxis(x0, double(dx), box->left() - 2.0, box->right() + 2.0);
        limitAxis(y0, double(dy), box->top() - 2.0, box->bottom() + 2.0);
        int64_t first = n, last = n;
        if (hi >= lo) {
            first = std::clamp<int64_t>(int64_t(std::floor(lo)) - 2, 0, n);
            last = std::clamp<int64_t>(int64_t(std::ceil(hi)) + 2, first, n);
        }
        const int64_t period = keepDashes ? DashPeriods : 1;
        from = first - first % period;
        to = n - (n - last) / period * period;
    }
    if (adx >= ady) {
        for (int64_t i = from; i < to; ++i) {
            int64_t minor = (2 * i * ady + adx) / (2 * adx);
            out.emplace_back(int(x0 + sx * i), int(y0 + sy * minor));
        }
    } else {
        for (int64_t i = from; i < to; ++i) {
            int64_t minor = (2 * i * adx + ady) / (2 * ady);
            out.emplace_back(int(x0 + sx * minor), int(y0 + sy * i));
        }
    }
}

// Radial point -> angle in degrees (counter-clockwise from the positive x axis, screen y down) on
// the ellipse normalised to a circle, which is the parametric angle QPainterPath::arcTo takes.
double RadialAngle(double cx, double cy, double halfW, double halfH, double x, double y)
{
    double nx = halfW > 0 ? (x - cx) / halfW : (x - cx);
    double ny = halfH > 0 ? (cy - y) / halfH : (cy - y);
    if (nx == 0 && ny == 0)
        return 0;
    return std::atan2(ny, nx) * 180.0 / M_PI;
}

// One-pixel-high runs written into a 32-bit picture, with the mix mode, inside box.
// The box (within the picture) in one colour.
void WriteBox(QImage& image, const QRect& rect, QRgb pixel)
{
    const QRect box = rect.intersected(image.rect());
    if (box.isEmpty())
        return;
    // The painter holds this very buffer: write into it as it does, without detaching.
    uchar* bits = const_cast<uchar*>(image.constBits());
    const qsizetype stride = image.bytesPerLine();
    for (int y = box.top(); y <= box.bottom(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + box.left(), box.width(), pixel);
}

void WriteRuns(QImage& image, const std::vector<QRect>& runs, QRgb color, int mode, const QRect& box)
{
    if (runs.empty() || box.isEmpty())
        return;
    // The painter holds this very buffer: write into it as it does, without detaching.
    uchar* bits = const_cast<uchar*>(image.constBits());
    const qsizetype stride = image.bytesPerLine();
    const QRgb rgb = color & 0xFFFFFF;
    for (const QRect& run : runs) {
        const int y = run.top();
        if (y < box.top() || y > box.bottom())
            continue;
        const int x0 = std::max(run.left(), box.left());
        const int x1 = std::min(run.right(), box.right());
        QRgb* line = reinterpret_cast<QRgb*>(bits + y * stride);
        for (int x = x0; x <= x1; ++x) {
            switch (mode) {
            case Dc::R2_XORPEN: line[x] ^= rgb; break;
            case Dc::R2_NOTXORPEN: line[x] ^= ~rgb & 0xFFFFFF; break;
            case Dc::R2_NOT: line[x] ^= 0xFFFFFF; break;
            default: line[x] = 0xFF000000 | rgb; break;
            }
        }
    }
}

std::vector<QPoint> PolylinePixels(const CPoint* points, int count, bool closed, bool skipLast, const QRect& box)
{
    std::vector<QPoint> pixels;
    for (int i = 0; i + 1 < count; ++i)
        LinePixels(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y, pixels, &box, true);
    if (closed && count > 1)
        LinePixels(points[count - 1].x, points[count - 1].y, points[0].x, points[0].y, pixels, &box, true);
    else if (!skipLast && count > 0)
        pixels.emplace_back(points[count - 1].x, points[count - 1].y);
    return pixels;
}

// The pixels a one-pixel pen covers along a path on pixel centres: the path is flattened finely,
// each point taken to its nearest pixel, neighbours joined by straight steps, and a pixel that only
// turns a corner between two touching pixels is left out, so curves stay one pixel thin. A closed
// figure covers every pixel once; an open one ends on its last point.
// A figure that reaches outside box is traced only near it, so the work follows the size of the
// box and not of the figure; *cut is then set. Each line of such a figure keeps its own pixels
// inside the box, and the box is taken large enough around the target that the thinning of what
// the target shows is not changed either. With keepDashes the lines keep their dashes as well;
// only where the thinning of a curve outside the box would have left out pixels can they shift.
std::vector<std::vector<QPoint>> TracePath(const QPainterPath& path, const QRect& box, bool* cut, bool keepDashes)
{
    constexpr double Fine = 16.0;
    std::vector<std::vector<QPoint>> traces;
    // Ends of straight pieces are corners the picture must keep (sorted, to be looked up).
    auto before = [](const QPoint& a, const QPoint& b) { return a.x() != b.x() ? a.x() < b.x() : a.y() < b.y(); };
    std::vector<QPoint> corners;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo() || e.isLineTo())
            corners.emplace_back(int(std::floor(e.x + 0.5)), int(std::floor(e.y + 0.5)));
    }
    std::sort(corners.begin(), corners.end(), before);
    const QList<QPolygonF> polygons = path.toSubpathPolygons(QTransform::fromScale(Fine, Fine));
    for (const QPolygonF& poly : polygons) {
        if (poly.isEmpty())
            continue;
        std::vector<QPoint> vertices;
        bool inside = true;
        for (const QPointF& f : poly) {
            QPoint v(int(std::floor(f.x() / Fine + 0.5)), int(std::floor(f.y() / Fine + 0.5)));
            if (vertices.empty() || vertices.back() != v) {
                vertices.push_back(v);
                inside = inside && box.contains(v);
            }
        }
        const bool closed = vertices.size() > 2 && vertices.front() == vertices.back();
        if (closed)
            vertices.pop_back();
        const QRect* limit = inside ? nullptr : &box;
        if (!inside && cut)
            *cut = true;
        std::vector<QPoint> pixels;
        for (size_t i = 0; i + 1 < vertices.size(); ++i)
            LinePixels(vertices[i].x(), vertices[i].y(), vertices[i + 1].x(), vertices[i + 1].y(), pixels, limit,
                       keepDashes);
        if (closed)
            LinePixels(vertices.back().x(), vertices.back().y(), vertices.front().x(), vertices.front().y(), pixels,
                       limit, keepDashes);
        else
            pixels.push_back(vertices.back());
        if (pixels.empty())
            continue;
        // A pixel between two diagonal neighbours only thickens the curve.
        auto diagonal = [](const QPoint& a, const QPoint& b) {
            return std::abs(a.x() - b.x()) == 1 && std::abs(a.y() - b.y()) == 1;
        };
        std::vector<QPoint> thin;
        thin.reserve(pixels.size());
        for (size_t i = 0; i < pixels.size(); ++i) {
            bool ends = !closed && (i == 0 || i + 1 == pixels.size());
            if (!ends && pixels.size() > 3 && !std::binary_search(corners.begin(), corners.end(), pixels[i], before)) {
                const QPoint& prev = thin.empty() ? pixels.back() : thin.back();
                const QPoint& next = i + 1 < pixels.size() ? pixels[i + 1] : (thin.empty() ? pixels.front() : thin.front());
                if (diagonal(prev, next))
                    continue;
            }
            if (thin.empty() || thin.back() != pixels[i])
                thin.push_back(pixels[i]);
        }
        if (closed && thin.size() > 1 && thin.front() == thin.back())
            thin.pop_back();
        traces.push_back(std::move(thin));
    }
    return traces;
}

QImage HatchTile(int hatch, const QColor& line, const QColor& gap)
{
    QImage tile(8, 8, QImage::Format_ARGB32);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            bool horizontal = y == 7;
            bool vertical = x == 7;
            bool fdiag = ((x - y) & 7) == 0;
            bool bdiag = ((x + y) & 7) == 7;
            bool on = false;
            switch (hatch) {
            case DcBrush::HS_HORIZONTAL: on = horizontal; break;
            case DcBrush::HS_VERTICAL: on = vertical; break;
            case DcBrush::HS_FDIAGONAL: on = fdiag; break;
            case DcBrush::HS_BDIAGONAL: on = bdiag; break;
            case DcBrush::HS_CROSS: on = horizontal || vertical; break;
            case DcBrush::HS_DIAGCROSS: on = fdiag || bdiag; break;
            default: on = horizontal; break;
            }
            tile.setPixel(x, y, on ? line.rgba() : gap.rgba());
        }
    }
    return tile;
}

// LOGFONT-style record -> QFont at the pixel size that gives the record's height on a device of
// the given resolution. Kept across contexts: a screen draws the same few fonts again and again.
struct FontKey {
    std::array<uint8_t, LogFont::Size> bytes;
    int dpiX;
    int dpiY;
    bool operator<(const FontKey& o) const
    {
        return std::tie(bytes, dpiX, dpiY) < std::tie(o.bytes, o.dpiX, o.dpiY);
    }
};

constexpr int DefaultCellHeight = 13;
// The largest em size asked of Qt: its metrics turn negative somewhere above 16000 pixels, and a
// height from a damaged record must neither do that nor take seconds of searching.
constexpr int MaxEmPixels = 8192;

QFont MakeFont(const LogFont& lf, QPaintDevice* device)
{
    static std::map<FontKey, QFont> cache;
    FontKey key{lf.Raw(), device->logicalDpiX(), device->logicalDpiY()};
    auto it = cache.find(key);
    if (it != cache.end())
        return it->second;

    QFont font;
    QString face = lf.FaceName();
    font.setFamily(face.isEmpty() ? QStringLiteral("MS Sans Serif") : face);
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::PreferMatch));
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setKerning(false);
    int weight = lf.Weight();
    font.setWeight(QFont::Weight(weight <= 0 ? 400 : std::clamp(weight, 1, 1000)));
    font.setItalic(lf.Italic() != 0);
    font.setUnderline(lf.Underline() != 0);
    font.setStrikeOut(lf.StrikeOut() != 0);

    int height = lf.Height();
    if (height == 0)
        height = DefaultCellHeight;
    if (height < 0) {
        // Em height.
        font.setPixelSize(int(std::min<int64_t>(-int64_t(height), MaxEmPixels)));
    } else {
        // Cell height: the largest em size whose ascent + descent does not exceed it.
        const int reference = 1000;
        font.setPixelSize(reference);
        QFontMetricsF ref(font, device);
        double cell = ref.ascent() + ref.descent();
        double guess = cell > 0 ? double(height) * reference / cell : double(height);
        int em = int(std::clamp(std::round(guess), 1.0, double(MaxEmPixels)));
        font.setPixelSize(em);
        while (em > 1 && QFontMetrics(font, device).height() > height) {
            --em;
            font.setPixelSize(em);
        }
        while (em < MaxEmPixels) {
            QFont bigger = font;
            bigger.setPixelSize(em + 1);
            if (QFontMetrics(bigger, device).height() > height)
                break;
            ++em;
            font = bigger;
        }
    }
    if (lf.Width() != 0) {
        int natural = QFontMetrics(font, device).averageCharWidth();
        const double w = std::abs(double(lf.Width()));
        if (natural > 0)
            font.setStretch(int(std::clamp(std::round(w * 100.0 / natural), 1.0, 4000.0)));
    }
    if (cache.size() > 256)
        cache.clear();
    cache.emplace(key, font);
    return font;
}


// True when the box lies in one rectangle of the region. A region's rectangles come in bands from
// the top, left to right within a band: a search, not a walk through a view's hundreds of them.
bool InOneRect(const QRegion& region, const QRect& box)
{
    const QRect* first = region.cbegin();
    const QRect* last = region.cend();
    // The band that begins last at or above the box's top, then its last rectangle that begins at
    // or left of the box's left.
    const QRect* bandEnd = std::upper_bound(first, last, box.top(), [](int top, const QRect& r) { return top < r.top(); });
    if (bandEnd == first)
        return false;
    const int bandTop = (bandEnd - 1)->top();
    const QRect* bandBegin = std::lower_bound(first, bandEnd, bandTop, [](const QRect& r, int top) { return r.top() < top; });
    const QRect* after = std::upper_bound(bandBegin, bandEnd, box.left(), [](int left, const QRect& r) { return left < r.left(); });
    if (after == bandBegin)
        return false;
    const QRect& r = *(after - 1);
    return box.left() >= r.left() && box.right() <= r.right() && box.top() >= r.top() && box.bottom() <= r.bottom();
}

// Drawing within the box would not touch the clip: the painter may draw it unclipped (a clip of
// many rectangles makes every fill and glyph cost several times more).
bool ClipCovers(const QPainter& painter, bool raster, bool baseClipped, const QRegion& base, bool clipped,
                const QRegion& own, const QRect& box)
{
    // Nothing to gain without a clip, and a clip not set through the context is left alone; a
    // printer or a PDF gets its clip as it was set.
    if (!raster || !painter.hasClipping() || (!baseClipped && !clipped))
        return false;
    return (!baseClipped || InOneRect(base, box)) && (!clipped || InOneRect(own, box));
}

}

DcPixels::ClipOff::ClipOff(QPainter& painter, bool off) : painter_(off ? &painter : nullptr)
{
    if (painter_)
        painter_->setClipping(false);
}

DcPixels::ClipOff::~ClipOff()
{
    if (painter_)
        painter_->setClipping(true);
}
