#include "Dc.h"
#include "DcTextCache.h"
#include <QFontMetrics>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>
#include <utility>

namespace {

// Pixel centres lie on integer coordinates here and at +0.5 in QPainter. The shift is a little
// under a half, so that an edge running exactly through pixel centres keeps the pixels on its left
// and top side and leaves those on its right and bottom side, the rule every picture was made with.
constexpr double Shift = 0.5 - 1.0 / 64;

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

// Coordinates beyond this are taken as this: far outside any device, and every sum and
// difference of two of them still fits an int.
constexpr int Limit = 1 << 27;
int Lim(int v) { return std::clamp(v, -Limit, Limit); }
CRect Lim(const CRect& r) { return CRect(Lim(r.left), Lim(r.top), Lim(r.right), Lim(r.bottom)); }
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

// A multiple of the period of every dash pattern (6 and 24 pixels).
constexpr int64_t DashPeriods = 24;

// The pixels of a one-pixel line from (x0, y0) towards (x1, y1), the end pixel left out: along the
// longer axis one pixel per step, the other coordinate rounded to the nearest pixel (halves away
// from the start). With a box, a line that leaves it is stepped only near the box: the pixels it
// keeps are the same as without the box, and those it leaves out all lie outside it. With
// keepDashes the steps left out at either end are whole dash periods, so the dashes drawn after
// them stay where they would be.
void LinePixels(int x0, int y0, int x1, int y1, std::vector<QPoint>& out, const QRect* box = nullptr,
                bool keepDashes = false)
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

}

// ---------------------------------------------------------------- pens and brushes

DcPen DcPen::Create(int style, int width, COLORREF color)
{
    DcPen pen;
    pen.style = (style >= PS_SOLID && style <= PS_INSIDEFRAME) ? style : PS_SOLID;
    pen.width = width < 0 ? 0 : width;
    pen.color = color & 0xFFFFFF;
    if (pen.width > 1 && pen.style >= PS_DASH && pen.style <= PS_DASHDOTDOT)
        pen.style = PS_SOLID;
    return pen;
}

DcPen DcPen::Ext(int flags, int width, COLORREF color)
{
    DcPen pen = Create(flags & 0xF, (flags & PS_GEOMETRIC) ? width : 1, color);
    if (flags & PS_GEOMETRIC) {
        switch (flags & 0xF00) {
        case PS_ENDCAP_SQUARE: pen.cap = CapSquare; break;
        case PS_ENDCAP_FLAT: pen.cap = CapFlat; break;
        default: pen.cap = CapRound; break;
        }
        switch (flags & 0xF000) {
        case PS_JOIN_BEVEL: pen.join = JoinBevel; break;
        case PS_JOIN_MITER: pen.join = JoinMiter; break;
        default: pen.join = JoinRound; break;
        }
    }
    return pen;
}

QString DcPen::Describe() const
{
    static const char* const names[] = {"solid", "dash", "dot", "dashdot", "dashdotdot", "null", "insideframe"};
    QString s = QString::fromLatin1(names[std::clamp(style, 0, 6)]);
    if (style == PS_NULL)
        return s;
    s += QLatin1Char(',') + QString::number(width) + QLatin1Char(',') + Hex(color);
    if (cap == CapFlat)
        s += QStringLiteral(",flat");
    else if (cap == CapSquare)
        s += QStringLiteral(",square");
    if (join == JoinBevel)
        s += QStringLiteral(",bevel");
    else if (join == JoinMiter)
        s += QStringLiteral(",miter");
    return s;
}

QString DcBrush::Describe() const
{
    switch (style) {
    case BS_NULL: return QStringLiteral("null");
    case BS_HATCHED: return QStringLiteral("hatch") + QString::number(hatch) + QLatin1Char(',') + Hex(color);
    default: return QStringLiteral("solid,") + Hex(color);
    }
}

// ---------------------------------------------------------------- construction

Dc::Dc(QPaintDevice* device, bool printing)
{
    painter_ = new QPainter;
    ownsPainter_ = true;
    Begin(device, printing);
}

Dc::Dc(QPainter* painter, bool printing)
{
    painter_ = painter;
    ownsPainter_ = false;
    if (painter_->isActive()) {
        painter_->save();
        baseClipped_ = painter_->hasClipping();
        if (baseClipped_)
            baseClip_ = painter_->clipRegion();
        QPaintDevice* device = painter_->device();
        printing_ = printing || (device && device->devType() == QInternal::Printer);
        raster_ = painter_->paintEngine() && painter_->paintEngine()->type() == QPaintEngine::Raster;
        if (device && device->devType() == QInternal::Image && painter_->transform().isIdentity())
            image_ = static_cast<QImage*>(device);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
}

Dc::Dc()
{
    ownImage_ = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    ownImage_->fill(Qt::white);
    painter_ = new QPainter;
    ownsPainter_ = true;
    Begin(ownImage_.get(), false);
}

void Dc::Begin(QPaintDevice* device, bool printing)
{
    if (!device || !painter_->begin(device))
        return;
    printing_ = printing || device->devType() == QInternal::Printer;
    raster_ = painter_->paintEngine() && painter_->paintEngine()->type() == QPaintEngine::Raster;
    if (device->devType() == QInternal::Image)
        image_ = static_cast<QImage*>(device);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::TextAntialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

Dc::~Dc()
{
    if (ownsPainter_) {
        if (painter_->isActive())
            painter_->end();
        delete painter_;
    } else if (painter_->isActive()) {
        painter_->restore();
    }
}

bool Dc::Active() const { return painter_ && painter_->isActive(); }

void Dc::Record(const QString& entry)
{
    if (log_)
        log_->append(entry);
}

int Dc::LogPixelsX() const { return Active() ? painter_->device()->logicalDpiX() : 96; }
int Dc::LogPixelsY() const { return Active() ? painter_->device()->logicalDpiY() : 96; }

CSize Dc::DeviceSize() const
{
    if (!Active())
        return {};
    return {painter_->device()->width(), painter_->device()->height()};
}

// ---------------------------------------------------------------- state

DcPen Dc::SelectPen(const DcPen& pen)
{
    if (log_)   // the entry is built only for a log
        Record(QStringLiteral("SelectPen(") + pen.Describe() + QLatin1Char(')'));
    return std::exchange(state_.pen, pen);
}

DcBrush Dc::SelectBrush(const DcBrush& brush)
{
    if (log_)
        Record(QStringLiteral("SelectBrush(") + brush.Describe() + QLatin1Char(')'));
    return std::exchange(state_.brush, brush);
}

LogFont Dc::SelectFont(const LogFont& font)
{
    if (log_)
        Record(QStringLiteral("SelectFont(") +
               Ints({font.Height(), font.Width(), font.Weight(), font.Italic(), font.Underline()}) +
               QLatin1Char(',') + font.FaceName() + QLatin1Char(')'));
    return std::exchange(state_.font, font);
}

COLORREF Dc::SetTextColor(COLORREF color)
{
    if (log_)
        Record(QStringLiteral("SetTextColor(") + Hex(color) + QLatin1Char(')'));
    return std::exchange(state_.textColor, color & 0xFFFFFF);
}

COLORREF Dc::SetBkColor(COLORREF color)
{
    if (log_)
        Record(QStringLiteral("SetBkColor(") + Hex(color) + QLatin1Char(')'));
    return std::exchange(state_.bkColor, color & 0xFFFFFF);
}

int Dc::SetBkMode(int mode)
{
    if (log_)
        Record(QStringLiteral("SetBkMode(%1)").arg(mode));
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return std::exchange(state_.bkMode, mode);
}

unsigned Dc::SetTextAlign(unsigned flags)
{
    if (log_)
        Record(QStringLiteral("SetTextAlign(%1)").arg(flags));
    return std::exchange(state_.textAlign, flags);
}

int Dc::SetROP2(int mode)
{
    if (log_)
        Record(QStringLiteral("SetROP2(%1)").arg(mode));
    if (mode < R2_BLACK || mode > R2_WHITE)
        return 0;
    return std::exchange(state_.rop2, mode);
}

int Dc::SetPolyFillMode(int mode)
{
    if (log_)
        Record(QStringLiteral("SetPolyFillMode(%1)").arg(mode));
    if (mode != ALTERNATE && mode != WINDING)
        return 0;
    return std::exchange(state_.polyFillMode, mode);
}

int Dc::SaveDC()
{
    if (log_)
        Record(QStringLiteral("SaveDC()"));
    saved_.push_back(state_);
    return int(saved_.size());
}

bool Dc::RestoreDC(int level)
{
    if (log_)
        Record(QStringLiteral("RestoreDC(%1)").arg(level));
    int count = int(saved_.size());
    if (level < 0)
        level = count + 1 + level;
    if (level < 1 || level > count)
        return false;
    state_ = saved_[size_t(level - 1)];
    saved_.resize(size_t(level - 1));
    ApplyClip();
    return true;
}

void Dc::ApplyClip()
{
    if (!Active())
        return;
    if (!state_.clipped) {
        if (baseClipped_)
            painter_->setClipRegion(baseClip_);
        else
            painter_->setClipping(false);
        return;
    }
    painter_->setClipRegion(baseClipped_ ? state_.clip.intersected(baseClip_) : state_.clip);
}

void Dc::IntersectClipRect(const CRect& given)
{
    if (log_)
        Record(QStringLiteral("IntersectClipRect(") + Ints({given.left, given.top, given.right, given.bottom}) + QLatin1Char(')'));
    const CRect rect = Lim(given);
    QRegion r(rect.NormalizedRect().ToQRect());
    state_.clip = state_.clipped ? state_.clip.intersected(r) : r;
    state_.clipped = true;
    ApplyClip();
}

void Dc::SelectClipRect(const CRect* rect)
{
    if (!rect) {
        if (log_)
            Record(QStringLiteral("SelectClipRect()"));
        state_.clipped = false;
        state_.clip = QRegion();
    } else {
        if (log_)
            Record(QStringLiteral("SelectClipRect(") + Ints({rect->left, rect->top, rect->right, rect->bottom}) + QLatin1Char(')'));
        state_.clipped = true;
        state_.clip = QRegion(Lim(*rect).NormalizedRect().ToQRect());
    }
    ApplyClip();
}

// ---------------------------------------------------------------- drawing helpers

bool Dc::ApplyRop(QColor& color)
{
    int rop = state_.rop2;
    if (rop == R2_NOP)
        return false;
    if (!raster_) {
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        return true;
    }
    switch (rop) {
    case R2_BLACK: color = Qt::black; painter_->setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    case R2_WHITE: color = Qt::white; painter_->setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    case R2_XORPEN: painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case R2_NOTXORPEN: painter_->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
    case R2_NOT: painter_->setCompositionMode(QPainter::RasterOp_NotDestination); break;
    default: painter_->setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    }
    return true;
}

void Dc::ResetRop()
{
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

QBrush Dc::MakeBrush(const DcBrush& brush) const
{
    switch (brush.style) {
    case DcBrush::BS_NULL: return QBrush(Qt::NoBrush);
    case DcBrush::BS_HATCHED: {
        QColor gap = state_.bkMode == OPAQUE ? ToQColor(state_.bkColor) : QColor(0, 0, 0, 0);
        return QBrush(HatchTile(brush.hatch, ToQColor(brush.color), gap));
    }
    default: return QBrush(ToQColor(brush.color));
    }
}

void Dc::FillQtPath(const QPainterPath& path, const DcBrush& brush)
{
    if (brush.IsNull() || !Active())
        return;
    QColor color = ToQColor(brush.color);
    if (!ApplyRop(color))
        return;
    DcBrush b = brush;
    b.color = FromQColor(color);
    painter_->fillPath(path, MakeBrush(b));
    ResetRop();
}

bool Dc::ThinPen() const { return state_.pen.width <= 1; }

// How far around the target an outline is traced whole; beyond it only near the target. Curves
// are thinned pixel by pixel along their length, and this keeps what the target shows as it
// would be with the whole outline traced.
constexpr int TraceMargin = 1024;

QRect Dc::TraceBox() const
{
    if (!Active())
        return QRect();
    QRect device(0, 0, painter_->device()->width(), painter_->device()->height());
    bool invertible = false;
    const QTransform back = painter_->transform().inverted(&invertible);
    const QRect box = invertible ? back.mapRect(device) : device;
    return box.adjusted(-TraceMargin, -TraceMargin, TraceMargin, TraceMargin);
}

QRect Dc::VisibleBox() const
{
    if (!Active())
        return QRect();
    QRect device(0, 0, painter_->device()->width(), painter_->device()->height());
    bool invertible = false;
    const QTransform back = painter_->transform().inverted(&invertible);
    QRect box = invertible ? back.mapRect(device) : device;
    if (painter_->hasClipping())
        box = box.intersected(painter_->clipRegion().boundingRect());
    return box;
}

void Dc::StrokeThinPolyline(const CPoint* points, int count, bool closed, bool skipLast)
{
    if (!Active() || state_.pen.IsNull() || count < 2)
        return;
    PaintThin({PolylinePixels(points, count, closed, skipLast, VisibleBox())});
}

void Dc::PaintThin(const std::vector<std::vector<QPoint>>& traces)
{
    if (!Active() || state_.pen.IsNull())
        return;
    for (const auto& pixels : traces)
        tracedPixels_ += int64_t(pixels.size());
    const std::vector<int>& pattern = DashPattern(state_.pen.style);
    QColor on = ToQColor(state_.pen.color);
    QColor off = ToQColor(state_.bkColor);
    bool drawGaps = !pattern.empty() && state_.bkMode == OPAQUE;
    if (!ApplyRop(on))
        return;
    if (state_.rop2 == R2_BLACK || state_.rop2 == R2_WHITE)
        off = on;
    // A closed or back-tracking outline must not mix a pixel twice.
    bool dedupe = state_.rop2 != R2_COPYPEN && raster_;
    std::vector<std::pair<QPoint, bool>> styled;
    int index = 0;
    for (const auto& pixels : traces) {
        for (const QPoint& p : pixels) {
            bool isOn = PatternOn(pattern, index++);
            if (isOn || drawGaps)
                styled.emplace_back(p, isOn);
        }
    }
    if (dedupe) {
        std::stable_sort(styled.begin(), styled.end(), [](const auto& a, const auto& b) {
            return a.first.y() != b.first.y() ? a.first.y() < b.first.y() : a.first.x() < b.first.x();
        });
        styled.erase(std::unique(styled.begin(), styled.end(),
                                 [](const auto& a, const auto& b) { return a.first == b.first; }),
                     styled.end());
    }
    // Runs of neighbouring pixels in one row become one rectangle; all drawn in two calls.
    std::vector<QRect> onRuns, offRuns;
    size_t i = 0;
    while (i < styled.size()) {
        const QPoint first = styled[i].first;
        int x0 = first.x(), x1 = first.x();
        size_t j = i + 1;
        while (j < styled.size() && styled[j].first.y() == first.y() && styled[j].second == styled[i].second &&
               std::abs(styled[j].first.x() - styled[j - 1].first.x()) == 1 &&
               (j == i + 1 || styled[j].first.x() - styled[j - 1].first.x() ==
                                  styled[j - 1].first.x() - styled[j - 2].first.x())) {
            x0 = std::min(x0, styled[j].first.x());
            x1 = std::max(x1, styled[j].first.x());
            ++j;
        }
        (styled[i].second ? onRuns : offRuns).emplace_back(x0, first.y(), x1 - x0 + 1, 1);
        i = j;
    }
    // Straight into the picture where that is plain: many short runs cost a painter call each.
    if (image_ && painter_->transform().isIdentity() &&
        (image_->format() == QImage::Format_RGB32 || image_->format() == QImage::Format_ARGB32 ||
         image_->format() == QImage::Format_ARGB32_Premultiplied)) {
        const QRect bounds = image_->rect();
        const QRegion clip = painter_->hasClipping() ? painter_->clipRegion().intersected(bounds) : QRegion(bounds);
        if (clip.rectCount() <= 1) {
            const QRect box = clip.boundingRect();
            int mode = state_.rop2;
            if (mode == R2_BLACK || mode == R2_WHITE)
                mode = R2_COPYPEN;
            WriteRuns(*image_, onRuns, on.rgb(), mode, box);
            WriteRuns(*image_, offRuns, off.rgb(), mode, box);
            ResetRop();
            return;
        }
    }
    painter_->setPen(Qt::NoPen);
    if (!onRuns.empty()) {
        painter_->setBrush(on);
        painter_->drawRects(onRuns.data(), int(onRuns.size()));
    }
    if (!offRuns.empty()) {
        painter_->setBrush(off);
        painter_->drawRects(offRuns.data(), int(offRuns.size()));
    }
    painter_->setBrush(Qt::NoBrush);
    ResetRop();
}

void Dc::StrokeCentred(const QPainterPath& path)
{
    const DcPen& p = state_.pen;
    if (!Active() || p.IsNull())
        return;
    if (p.width <= 1) {
        PaintThin(TracePath(path, TraceBox(), nullptr, !DashPattern(p.style).empty()));
        return;
    }
    QColor color = ToQColor(p.color);
    if (!ApplyRop(color))
        return;
    QPen pen(color, p.width);
    pen.setCapStyle(p.cap == DcPen::CapFlat ? Qt::FlatCap : p.cap == DcPen::CapSquare ? Qt::SquareCap : Qt::RoundCap);
    pen.setJoinStyle(p.join == DcPen::JoinBevel ? Qt::BevelJoin : p.join == DcPen::JoinMiter ? Qt::MiterJoin : Qt::RoundJoin);
    painter_->setBrush(Qt::NoBrush);
    painter_->setPen(pen);
    painter_->drawPath(path.translated(Shift, Shift));
    painter_->setPen(Qt::NoPen);
    ResetRop();
}

// ---------------------------------------------------------------- lines

CPoint Dc::MoveTo(int x, int y)
{
    if (log_)
        Record(QStringLiteral("MoveTo(") + Ints({x, y}) + QLatin1Char(')'));
    x = Lim(x);
    y = Lim(y);
    if (inPath_)
        path_.moveTo(x, y);
    return std::exchange(state_.position, CPoint(x, y));
}

void Dc::LineTo(int x, int y)
{
    if (log_)
        Record(QStringLiteral("LineTo(") + Ints({x, y}) + QLatin1Char(')'));
    x = Lim(x);
    y = Lim(y);
    CPoint from = state_.position;
    state_.position = CPoint(x, y);
    if (inPath_) {
        if (path_.elementCount() == 0)
            path_.moveTo(from.x, from.y);
        path_.lineTo(x, y);
        return;
    }
    CPoint pts[2] = {from, CPoint(x, y)};
    if (ThinPen()) {
        StrokeThinPolyline(pts, 2, false, true);
    } else {
        QPainterPath p;
        p.moveTo(from.x, from.y);
        p.lineTo(x, y);
        StrokeCentred(p);
    }
}

void Dc::Polyline(const CPoint* points, int count)
{
    if (log_)
        Record(QStringLiteral("Polyline(") + Points(points, count) + QLatin1Char(')'));
    if (count < 2)
        return;
    const std::vector<CPoint> safe = Lim(points, count);
    points = safe.data();
    if (inPath_) {
        path_.moveTo(points[0].x, points[0].y);
        for (int i = 1; i < count; ++i)
            path_.lineTo(points[i].x, points[i].y);
        return;
    }
    if (ThinPen()) {
        StrokeThinPolyline(points, count, false, true);
    } else {
        QPainterPath p;
        p.moveTo(points[0].x, points[0].y);
        for (int i = 1; i < count; ++i)
            p.lineTo(points[i].x, points[i].y);
        StrokeCentred(p);
    }
}

// kind: 0 arc, 1 arc-to (line from the current point first), 2 chord, 3 pie. The ellipse runs
// through the pixels l..r-1 and t..b-1 (drawn on pixel centres); the radials are taken from the
// centre of the box as given, so points on its middle lines give exact halves and quarters.
void Dc::AddArcToPath(QPainterPath& path, int kind, int l, int t, int r, int b, int x1, int y1, int x2, int y2,
                      CPoint* endPoint) const
{
    QRectF box = PixelBox(l, t, r, b);
    box = box.normalized();
    double cx = (double(l) + r) / 2.0;
    double cy = (double(t) + b) / 2.0;
    double hw = std::abs(double(r) - l) / 2.0;
    double hh = std::abs(double(b) - t) / 2.0;
    double a1 = RadialAngle(cx, cy, hw, hh, x1, y1);
    double a2 = RadialAngle(cx, cy, hw, hh, x2, y2);
    double sweep = a2 - a1;
    while (sweep <= 1e-9)
        sweep += 360.0;
    while (sweep > 360.0)
        sweep -= 360.0;
    if (kind == 3) {
        path.moveTo(box.center());
        path.arcTo(box, a1, sweep);
        path.closeSubpath();
    } else {
        if (kind == 1)
            path.arcTo(box, a1, 0);   // straight line from the current point to the arc's start
        else
            path.arcMoveTo(box, a1);
        path.arcTo(box, a1, sweep);
        if (kind == 2)
            path.closeSubpath();
    }
    if (endPoint) {
        QPainterPath end;
        end.arcMoveTo(box, a1 + sweep);
        QPointF e = end.currentPosition();
        *endPoint = CPoint(int(std::lround(e.x())), int(std::lround(e.y())));
    }
}

void Dc::ArcShape(int kind, int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    static const char* const names[] = {"Arc(", "ArcTo(", "Chord(", "Pie("};
    if (log_)
        Record(QLatin1String(names[kind]) + Ints({l, t, r, b, x1, y1, x2, y2}) + QLatin1Char(')'));
    LimitedBox(l, t, r, b);
    x1 = Lim(x1), y1 = Lim(y1), x2 = Lim(x2), y2 = Lim(y2);
    if (inPath_) {
        if (kind == 1 && path_.elementCount() == 0)
            path_.moveTo(state_.position.x, state_.position.y);
        CPoint end;
        AddArcToPath(path_, kind, l, t, r, b, x1, y1, x2, y2, &end);
        if (kind == 1)
            state_.position = end;
        return;
    }
    if (r - l < 1 || b - t < 1) {
        return;
    }
    QPainterPath outline;
    CPoint end;
    if (kind == 1)
        outline.moveTo(state_.position.x, state_.position.y);
    AddArcToPath(outline, kind, l, t, r, b, x1, y1, x2, y2, &end);
    if (kind == 1)
        state_.position = end;
    if (kind >= 2) {
        ShapeOutline(outline);
    } else {
        StrokeCentred(outline);
    }
}

void Dc::Arc(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { ArcShape(0, l, t, r, b, x1, y1, x2, y2); }
void Dc::Arc(const CRect& box, const CPoint& s, const CPoint& e) { Arc(box.left, box.top, box.right, box.bottom, s.x, s.y, e.x, e.y); }
void Dc::ArcTo(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { ArcShape(1, l, t, r, b, x1, y1, x2, y2); }
void Dc::ArcTo(const CRect& box, const CPoint& s, const CPoint& e) { ArcTo(box.left, box.top, box.right, box.bottom, s.x, s.y, e.x, e.y); }
void Dc::Chord(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { ArcShape(2, l, t, r, b, x1, y1, x2, y2); }
void Dc::Chord(const CRect& box, const CPoint& s, const CPoint& e) { Chord(box.left, box.top, box.right, box.bottom, s.x, s.y, e.x, e.y); }
void Dc::Pie(int l, int t, int r, int b, int x1, int y1, int x2, int y2) { ArcShape(3, l, t, r, b, x1, y1, x2, y2); }
void Dc::Pie(const CRect& box, const CPoint& s, const CPoint& e) { Pie(box.left, box.top, box.right, box.bottom, s.x, s.y, e.x, e.y); }

// ---------------------------------------------------------------- filled shapes

// Fills the inside of the outline (on pixel centres) with the brush, then strokes it with the
// pen. With a null pen the shape is the same outline laid on pixel edges: one pixel smaller in
// width and height, whole rows and columns at its extremes.
void Dc::ShapeOutline(const QPainterPath& outline)
{
    if (state_.pen.IsNull()) {
        FillQtPath(outline, state_.brush);
        return;
    }
    if (!ThinPen()) {
        FillQtPath(outline.translated(Shift, Shift), state_.brush);
        StrokeCentred(outline);
        return;
    }
    // The fill runs through the very pixels of the outline, so it cannot show outside it.
    bool cut = false;
    const std::vector<std::vector<QPoint>> traces =
        TracePath(outline, TraceBox(), &cut, !DashPattern(state_.pen.style).empty());
    if (cut) {
        // Only part of a huge outline was traced: fill by the outline itself.
        FillExceptOutline(outline.translated(Shift, Shift), traces);
        PaintThin(traces);
        return;
    }
    QPainterPath inside;
    inside.setFillRule(Qt::OddEvenFill);
    for (const auto& pixels : traces) {
        if (pixels.size() < 3)
            continue;
        inside.moveTo(pixels.front());
        for (size_t i = 1; i < pixels.size(); ++i)
            inside.lineTo(pixels[i]);
        inside.closeSubpath();
    }
    FillExceptOutline(inside.translated(Shift, Shift), traces);
    PaintThin(traces);
}

// Fills with the brush; under a mixing mode the pixels of the one-pixel outline are left to the
// pen alone, so that no pixel is mixed twice.
void Dc::FillExceptOutline(const QPainterPath& fill, const std::vector<std::vector<QPoint>>& traces)
{
    if (state_.brush.IsNull() || !Active())
        return;
    const bool mixing = raster_ && state_.rop2 != R2_COPYPEN && state_.rop2 != R2_NOP;
    if (!mixing) {
        FillQtPath(fill, state_.brush);
        return;
    }
    QRegion outlinePixels;
    for (const auto& pixels : traces)
        for (const QPoint& p : pixels)
            outlinePixels += QRect(p, QSize(1, 1));
    painter_->save();
    const QRegion all = painter_->hasClipping() ? painter_->clipRegion()
                                                : QRegion(-(1 << 24), -(1 << 24), 1 << 25, 1 << 25);
    painter_->setClipRegion(all.subtracted(outlinePixels));
    FillQtPath(fill, state_.brush);
    painter_->restore();
}

void Dc::Rectangle(int l, int t, int r, int b)
{
    if (log_)
        Record(QStringLiteral("Rectangle(") + Ints({l, t, r, b}) + QLatin1Char(')'));
    LimitedBox(l, t, r, b);
    const QRectF box = PixelBox(l, t, r, b);
    if (inPath_) {
        path_.addRect(box);
        return;
    }
    if (!Active() || r - l < 1 || b - t < 1)
        return;
    const DcPen& pen = state_.pen;
    QPainterPath frame;
    frame.addRect(box);
    if (pen.IsNull()) {
        ShapeOutline(frame);
        return;
    }
    if (pen.width <= 1) {
        // The inside only: under a mixing mode no pixel may be drawn twice.
        if (r - l > 2 && b - t > 2) {
            QPainterPath inside;
            inside.addRect(QRectF(l + 1, t + 1, r - l - 2, b - t - 2));
            FillQtPath(inside, state_.brush);
        }
        CPoint pts[4] = {{l, t}, {r - 1, t}, {r - 1, b - 1}, {l, b - 1}};
        StrokeThinPolyline(pts, 4, true, false);
        return;
    }
    if (pen.style == DcPen::PS_INSIDEFRAME) {
        // The outer edge of the pen on the rectangle's edge.
        double d = pen.width / 2.0;
        QPainterPath inside;
        inside.addRect(QRectF(QPointF(l - 0.5 + d, t - 0.5 + d), QPointF(r - 0.5 - d, b - 0.5 - d)));
        ShapeOutline(inside);
        return;
    }
    ShapeOutline(frame);
}

void Dc::RoundRect(int l, int t, int r, int b, int w, int h)
{
    if (log_)
        Record(QStringLiteral("RoundRect(") + Ints({l, t, r, b, w, h}) + QLatin1Char(')'));
    LimitedBox(l, t, r, b);
    const QRectF box = PixelBox(l, t, r, b);
    w = std::abs(w);
    h = std::abs(h);
    if (inPath_) {
        path_.addRoundedRect(box, w / 2.0, h / 2.0);
        return;
    }
    if (!Active() || r - l < 1 || b - t < 1)
        return;
    QPainterPath outline;
    outline.addRoundedRect(box, w / 2.0, h / 2.0);
    ShapeOutline(outline);
}

void Dc::Ellipse(int l, int t, int r, int b)
{
    if (log_)
        Record(QStringLiteral("Ellipse(") + Ints({l, t, r, b}) + QLatin1Char(')'));
    LimitedBox(l, t, r, b);
    const QRectF box = PixelBox(l, t, r, b);
    if (inPath_) {
        path_.addEllipse(box);
        return;
    }
    if (!Active() || r - l < 1 || b - t < 1)
        return;
    QPainterPath outline;
    outline.addEllipse(box);
    ShapeOutline(outline);
}

void Dc::Polygon(const CPoint* points, int count)
{
    if (log_)
        Record(QStringLiteral("Polygon(") + Points(points, count) + QLatin1Char(')'));
    if (count < 2)
        return;
    FillPolygons(points, &count, 1);
}

void Dc::PolyPolygon(const CPoint* points, const int* counts, int polygonCount)
{
    QStringList parts;
    int at = 0;
    for (int i = 0; i < polygonCount; ++i) {
        parts << Points(points + at, counts[i]);
        at += std::max(counts[i], 0);
    }
    if (log_)
        Record(QStringLiteral("PolyPolygon(") + parts.join(QLatin1Char('|')) + QLatin1Char(')'));
    FillPolygons(points, counts, polygonCount);
}

void Dc::FillPolygons(const CPoint* points, const int* counts, int polygonCount)
{
    int at = 0;
    for (int i = 0; i < polygonCount; ++i)
        at += std::max(counts[i], 0);
    const std::vector<CPoint> safe = Lim(points, at);
    points = safe.data();
    QPainterPath all;
    at = 0;
    for (int i = 0; i < polygonCount; ++i) {
        int n = counts[i];
        if (n >= 2) {
            all.moveTo(points[at].x, points[at].y);
            for (int k = 1; k < n; ++k)
                all.lineTo(points[at + k].x, points[at + k].y);
            all.closeSubpath();
        }
        at += std::max(n, 0);
    }
    if (inPath_) {
        path_.addPath(all);
        return;
    }
    if (!Active())
        return;
    all.setFillRule(FillRuleOf(state_.polyFillMode));
    if (ThinPen() && !state_.pen.IsNull()) {
        std::vector<std::vector<QPoint>> traces;
        at = 0;
        for (int i = 0; i < polygonCount; ++i) {
            if (counts[i] >= 2)
                traces.push_back(PolylinePixels(points + at, counts[i], true, false, VisibleBox()));
            at += std::max(counts[i], 0);
        }
        FillExceptOutline(all.translated(Shift, Shift), traces);
        PaintThin(traces);
        return;
    }
    FillQtPath(all.translated(Shift, Shift), state_.brush);
    StrokeCentred(all);
}

namespace {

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

// Clipping off for one drawing (back on when it goes).
class ClipOff {
public:
    ClipOff(QPainter& painter, bool off) : painter_(off ? &painter : nullptr)
    {
        if (painter_)
            painter_->setClipping(false);
    }
    ~ClipOff()
    {
        if (painter_)
            painter_->setClipping(true);
    }
    ClipOff(const ClipOff&) = delete;
    ClipOff& operator=(const ClipOff&) = delete;

private:
    QPainter* painter_;
};

}

QImage* Dc::PlainImage() const
{
    if (!image_ || !painter_->transform().isIdentity() || image_->devicePixelRatio() != 1.0 || painter_->opacity() != 1.0)
        return nullptr;
    const QImage::Format format = image_->format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied
        ? image_
        : nullptr;
}

void Dc::FillColor(const QRect& rect, COLORREF color)
{
    if (!Active() || rect.isEmpty())
        return;
    const bool covered = ClipCovers(*painter_, raster_, baseClipped_, baseClip_, state_.clipped, state_.clip, rect);
    // Straight into the picture where the painter would only copy the colour there: a framed
    // display is eight one-pixel fills and a box, and a painter call costs more than the pixels.
    const QPainter::CompositionMode mode = painter_->compositionMode();
    QImage* image = (covered || !painter_->hasClipping()) &&
            (mode == QPainter::CompositionMode_SourceOver || mode == QPainter::CompositionMode_Source)
        ? PlainImage()
        : nullptr;
    if (image) {
        WriteBox(*image, rect, 0xFF000000 | ToQColor(color).rgb());
        return;
    }
    const ClipOff unclipped(*painter_, covered);
    painter_->fillRect(rect, ToQColor(color));
}

void Dc::FillRect(const CRect& given, const DcBrush& brush)
{
    if (log_)
        Record(QStringLiteral("FillRect(") + Ints({given.left, given.top, given.right, given.bottom}) + QLatin1Char(',') +
               brush.Describe() + QLatin1Char(')'));
    const CRect rect = Lim(given);
    if (!Active() || rect.IsRectEmpty() || brush.IsNull())
        return;
    painter_->fillRect(rect.ToQRect(), MakeBrush(brush));
}

void Dc::FillSolidRect(const CRect& given, COLORREF color)
{
    if (log_)
        Record(QStringLiteral("FillSolidRect(") + Ints({given.left, given.top, given.right, given.bottom}) + QLatin1Char(',') +
               Hex(color) + QLatin1Char(')'));
    const CRect rect = Lim(given);
    if (rect.IsRectEmpty())
        return;
    FillColor(rect.ToQRect(), color);
}

// ---------------------------------------------------------------- paths

void Dc::BeginPath()
{
    if (log_)
        Record(QStringLiteral("BeginPath()"));
    path_ = QPainterPath();
    inPath_ = true;
    havePath_ = false;
}

void Dc::EndPath()
{
    if (log_)
        Record(QStringLiteral("EndPath()"));
    if (!inPath_)
        return;
    inPath_ = false;
    havePath_ = true;
}

void Dc::CloseFigure()
{
    if (log_)
        Record(QStringLiteral("CloseFigure()"));
    if (inPath_)
        path_.closeSubpath();
}

void Dc::AbortPath()
{
    if (log_)
        Record(QStringLiteral("AbortPath()"));
    inPath_ = false;
    havePath_ = false;
    path_ = QPainterPath();
}

void Dc::FillPath()
{
    if (log_)
        Record(QStringLiteral("FillPath()"));
    UsePath(true, false);
}

void Dc::StrokePath()
{
    if (log_)
        Record(QStringLiteral("StrokePath()"));
    UsePath(false, true);
}

void Dc::StrokeAndFillPath()
{
    if (log_)
        Record(QStringLiteral("StrokeAndFillPath()"));
    UsePath(true, true);
}

void Dc::UsePath(bool fill, bool stroke)
{
    if (!havePath_)
        return;
    if (fill) {
        QPainterPath p = path_;
        p.setFillRule(FillRuleOf(state_.polyFillMode));
        FillQtPath(p.translated(Shift, Shift), state_.brush);
    }
    if (stroke)
        StrokeCentred(path_);
    havePath_ = false;
    path_ = QPainterPath();
}

// ---------------------------------------------------------------- text

namespace {

// The common case of a repeated text: when all it draws lies inside its clip rectangle, no clip
// is set (against a paint region of many rectangles that costs more than the text), nor is the
// painter's state saved: the font and pen stay for the next text.
bool DrawRepeatedText(QPainter& painter, QImage* plain, DcTextCache::Font& font, const QString& text,
                      const QStaticText& glyphs, QPoint topLeft, int width, const CRect* clip, const QColor* background,
                      const QColor& colour, const std::function<bool(const QRect&)>& clipCovers)
{
    const QRect fill(topLeft, QSize(width, font.Height()));
    const QRect ink = font.InkBound(text).translated(topLeft.x(), topLeft.y() + font.Ascent());
    if (ink.isEmpty())
        return false;
    QRect reach = ink;
    if (background && !fill.isEmpty())
        reach |= fill;
    if (clip && !clip->NormalizedRect().ToQRect().contains(reach))
        return false;
    const bool covered = clipCovers(reach);
    // Glyphs without antialiasing set whole pixels to the pen's colour: those pixels are known
    // from an earlier drawing and written straight into the picture.
    if (plain && (covered || !painter.hasClipping()) && !(painter.renderHints() & QPainter::TextAntialiasing)) {
        if (const std::vector<DcTextCache::Font::Run>* pixels = font.GlyphPixels(text, *plain)) {
            if (background)
                WriteBox(*plain, fill, 0xFF000000 | background->rgb());
            const QRgb pixel = 0xFF000000 | colour.rgb();
            const QRect bounds = plain->rect();
            uchar* bits = const_cast<uchar*>(plain->constBits());
            const qsizetype stride = plain->bytesPerLine();
            for (const DcTextCache::Font::Run& run : *pixels) {
                const int y = topLeft.y() + run.y;
                const int x0 = std::max(topLeft.x() + run.x, bounds.left());
                const int x1 = std::min(topLeft.x() + run.x + run.length - 1, bounds.right());
                if (y < bounds.top() || y > bounds.bottom() || x0 > x1)
                    continue;
                std::fill_n(reinterpret_cast<QRgb*>(bits + y * stride) + x0, x1 - x0 + 1, pixel);
            }
            return true;
        }
    }
    const ClipOff unclipped(painter, covered);
    const QPainter::CompositionMode mode = painter.compositionMode();
    if (mode != QPainter::CompositionMode_SourceOver)
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (background)
        painter.fillRect(fill, *background);
    if (painter.font() != font.QtFont())
        painter.setFont(font.QtFont());
    // Every drawing of the context sets its own pen: the text's may stay for the next text.
    const QPen& pen = painter.pen();
    if (pen.style() != Qt::SolidLine || pen.color() != colour)
        painter.setPen(colour);
    painter.drawStaticText(topLeft, glyphs);
    if (mode != QPainter::CompositionMode_SourceOver)
        painter.setCompositionMode(mode);
    return true;
}

}

QFont Dc::CurrentQFont()
{
    return MakeFont(state_.font, painter_->device());
}

void Dc::DrawTextAt(int x, int y, const QString& text, const CRect* clip)
{
    if (!Active())
        return;
    // The font, its metrics and the text's width come from what earlier paints measured.
    const std::shared_ptr<DcTextCache::Font> font = DcTextCache::Find(state_.font, painter_->device(), MakeFont);
    const unsigned align = state_.textAlign;
    // Measuring shapes the text as drawing does: only when the alignment, the current position or
    // an opaque background needs the width.
    const bool needWidth = (align & TA_CENTER) != TA_LEFT || (align & TA_UPDATECP) || state_.bkMode == OPAQUE;
    const int width = needWidth ? font->Width(text) : 0;
    const int height = font->Height();
    const int ascent = font->Ascent();
    int px = x, py = y;
    if (align & TA_UPDATECP) {
        px = state_.position.x;
        py = state_.position.y;
    }
    int left = 0;
    switch (align & TA_CENTER) {
    case TA_RIGHT: left = -width; break;
    case TA_CENTER: left = -(width / 2); break;
    default: left = 0; break;
    }
    int top = 0;
    switch (align & TA_BASELINE) {
    case TA_BASELINE: top = -ascent; break;
    case TA_BOTTOM: top = -height; break;
    default: top = 0; break;
    }
    if (align & TA_UPDATECP) {
        if ((align & TA_CENTER) == TA_LEFT)
            state_.position.x = px + width;
        else if ((align & TA_CENTER) == TA_RIGHT)
            state_.position.x = px - width;
    }

    const int escapement = state_.font.Escapement();
    // A text drawn before is drawn from its glyphs laid out once, on raster targets only (a printer
    // or a PDF gets text as text) and level.
    const QStaticText* glyphs = raster_ && !printing_ && escapement == 0 ? font->RepeatedGlyphs(text) : nullptr;
    if (glyphs) {
        const QColor background = ToQColor(state_.bkColor);
        const auto clipCovers = [this](const QRect& box) {
            return ClipCovers(*painter_, raster_, baseClipped_, baseClip_, state_.clipped, state_.clip, box);
        };
        if (DrawRepeatedText(*painter_, PlainImage(), *font, text, *glyphs, QPoint(px + left, py + top), width, clip,
                             state_.bkMode == OPAQUE ? &background : nullptr, ToQColor(state_.textColor), clipCovers))
            return;
    }

    painter_->save();
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (clip) {
        // A box inside the clip is the clip: set alone it spares intersecting a region of many
        // rectangles.
        const QRect box = clip->NormalizedRect().ToQRect();
        const bool inside = ClipCovers(*painter_, raster_, baseClipped_, baseClip_, state_.clipped, state_.clip, box);
        painter_->setClipRect(box, inside ? Qt::ReplaceClip : Qt::IntersectClip);
    }
    painter_->translate(px, py);
    if (escapement != 0)
        painter_->rotate(-double(escapement) / 10.0);
    if (state_.bkMode == OPAQUE)
        painter_->fillRect(QRect(left, top, width, height), ToQColor(state_.bkColor));
    painter_->setFont(font->QtFont());
    painter_->setPen(ToQColor(state_.textColor));
    if (glyphs)
        painter_->drawStaticText(QPoint(left, top), *glyphs);
    else
        painter_->drawText(QPoint(left, top + ascent), text);
    painter_->restore();
}

void Dc::TextOut(int x, int y, const QString& text)
{
    if (log_)
        Record(QStringLiteral("TextOut(") + Ints({x, y}) + QLatin1Char(',') + Quoted(text) + QLatin1Char(')'));
    DrawTextAt(Lim(x), Lim(y), text, nullptr);
}

void Dc::ExtTextOut(int x, int y, unsigned options, const CRect* rect, const QString& text)
{
    if (log_ && rect)
        Record(QStringLiteral("ExtTextOut(") + Ints({x, y, int(options), rect->left, rect->top, rect->right, rect->bottom}) +
               QLatin1Char(',') + Quoted(text) + QLatin1Char(')'));
    else if (log_)
        Record(QStringLiteral("ExtTextOut(") + Ints({x, y, int(options)}) + QLatin1Char(',') + Quoted(text) + QLatin1Char(')'));
    if (!Active())
        return;
    const CRect box = rect ? Lim(*rect).NormalizedRect() : CRect();
    if (rect && (options & ETO_OPAQUE))
        FillColor(box.ToQRect(), state_.bkColor);
    DrawTextAt(Lim(x), Lim(y), text, rect && (options & ETO_CLIPPED) ? &box : nullptr);
}

CSize Dc::GetTextExtent(const QString& text)
{
    if (!Active())
        return {};
    const std::shared_ptr<DcTextCache::Font> font = DcTextCache::Find(state_.font, painter_->device(), MakeFont);
    return {font->Width(text), font->Height()};
}

DcTextMetrics Dc::GetTextMetrics()
{
    DcTextMetrics tm;
    if (!Active())
        return tm;
    const std::shared_ptr<DcTextCache::Font> font = DcTextCache::Find(state_.font, painter_->device(), MakeFont);
    const QFontMetrics& fm = font->Metrics();
    tm.tmHeight = fm.height();
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmInternalLeading = std::max(0, fm.height() - font->QtFont().pixelSize());
    tm.tmExternalLeading = std::max(0, fm.leading());
    tm.tmAveCharWidth = fm.averageCharWidth();
    tm.tmMaxCharWidth = fm.maxWidth();
    return tm;
}

// ---------------------------------------------------------------- edges

void Dc::DrawBorder(CRect& rect, unsigned sides, COLORREF lightColor, COLORREF darkColor)
{
    const CRect r = rect;
    if (r.IsRectEmpty())
        return;
    // The four sides lie in the rectangle: the clip is looked at once for them.
    const ClipOff unclipped(*painter_, Active()
                                           && ClipCovers(*painter_, raster_, baseClipped_, baseClip_, state_.clipped, state_.clip,
                                                         r.NormalizedRect().ToQRect()));
    // Light: top row and left column; dark: right column and bottom row with their corners.
    if (sides & BF_TOP)
        FillColor(QRect(r.left, r.top, r.Width() - ((sides & BF_RIGHT) ? 1 : 0), 1), lightColor);
    if (sides & BF_LEFT)
        FillColor(QRect(r.left, r.top, 1, r.Height() - ((sides & BF_BOTTOM) ? 1 : 0)), lightColor);
    if (sides & BF_RIGHT)
        FillColor(QRect(r.right - 1, r.top, 1, r.Height()), darkColor);
    if (sides & BF_BOTTOM)
        FillColor(QRect(r.left, r.bottom - 1, r.Width(), 1), darkColor);
    if (sides & BF_LEFT)
        ++rect.left;
    if (sides & BF_TOP)
        ++rect.top;
    if (sides & BF_RIGHT)
        --rect.right;
    if (sides & BF_BOTTOM)
        --rect.bottom;
}

bool Dc::DrawEdge(CRect& rect, unsigned edge, unsigned flags)
{
    if (log_)
        Record(QStringLiteral("DrawEdge(") + Ints({rect.left, rect.top, rect.right, rect.bottom, int(edge), int(flags)}) +
               QLatin1Char(')'));
    unsigned outer = edge & (BDR_RAISEDOUTER | BDR_SUNKENOUTER);
    unsigned inner = edge & (BDR_RAISEDINNER | BDR_SUNKENINNER);
    if (outer == (BDR_RAISEDOUTER | BDR_SUNKENOUTER) || inner == (BDR_RAISEDINNER | BDR_SUNKENINNER))
        return false;
    if (!outer && !inner)
        return false;
    CRect r = Lim(rect).NormalizedRect();
    unsigned sides = flags & BF_RECT;
    if (Active()) {
        painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (outer == BDR_RAISEDOUTER)
            DrawBorder(r, sides, COLOR_3DLIGHT, COLOR_3DDKSHADOW);
        else if (outer == BDR_SUNKENOUTER)
            DrawBorder(r, sides, COLOR_3DSHADOW, COLOR_3DHILIGHT);
        if (inner == BDR_RAISEDINNER)
            DrawBorder(r, sides, COLOR_3DHILIGHT, COLOR_3DSHADOW);
        else if (inner == BDR_SUNKENINNER)
            DrawBorder(r, sides, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
        if ((flags & BF_MIDDLE) && !r.IsRectEmpty())
            FillColor(r.ToQRect(), COLOR_3DFACE);
    } else {
        CRect ignore = r;
        if (outer)
            DrawBorder(ignore, sides, 0, 0);
        if (inner)
            DrawBorder(ignore, sides, 0, 0);
        r = ignore;
    }
    if (flags & BF_ADJUST)
        rect = r;
    return true;
}

bool Dc::DrawFrameControl(CRect& rect, unsigned type, unsigned state)
{
    if (log_)
        Record(QStringLiteral("DrawFrameControl(") + Ints({rect.left, rect.top, rect.right, rect.bottom, int(type), int(state)}) +
               QLatin1Char(')'));
    if (type != DFC_BUTTON || (state & 0xFF) != DFCS_BUTTONPUSH)
        return false;
    QStringList* log = std::exchange(log_, nullptr);
    CRect r = rect;
    bool ok = DrawEdge(r, (state & DFCS_PUSHED) ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
    log_ = log;
    return ok;
}

// ---------------------------------------------------------------- pictures and pixels

void Dc::DrawImage(const CRect& given, const QImage& image)
{
    if (log_)
        Record(QStringLiteral("DrawImage(") + Ints({given.left, given.top, given.right, given.bottom}) +
               QStringLiteral(",%1x%2)").arg(image.width()).arg(image.height()));
    const CRect dest = Lim(given);
    if (!Active() || image.isNull() || dest.IsRectEmpty())
        return;
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->drawImage(QRectF(dest.ToQRect()), image, QRectF(image.rect()));
}

void Dc::DrawImage(const CRect& given, const QImage& image, const CRect& src)
{
    if (log_)
        Record(QStringLiteral("DrawImage(") + Ints({given.left, given.top, given.right, given.bottom}) +
               QStringLiteral(",%1x%2,").arg(image.width()).arg(image.height()) +
               Ints({src.left, src.top, src.right, src.bottom}) + QLatin1Char(')'));
    const CRect dest = Lim(given);
    if (!Active() || image.isNull() || dest.IsRectEmpty() || src.IsRectEmpty())
        return;
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->drawImage(QRectF(dest.ToQRect()), image, QRectF(src.ToQRect()));
}

void Dc::DrawImageKeyed(const CRect& given, const QImage& image, COLORREF key)
{
    if (log_)
        Record(QStringLiteral("DrawImageKeyed(") + Ints({given.left, given.top, given.right, given.bottom}) +
               QStringLiteral(",%1x%2,").arg(image.width()).arg(image.height()) + Hex(key) + QLatin1Char(')'));
    const CRect dest = Lim(given);
    if (!Active() || image.isNull() || dest.IsRectEmpty())
        return;
    QImage keyed = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb k = qRgb(GetRValue(key), GetGValue(key), GetBValue(key)) & 0xFFFFFF;
    for (int y = 0; y < keyed.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & 0xFFFFFF) == k)
                line[x] = 0;
    }
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->drawImage(QRectF(dest.ToQRect()), keyed, QRectF(keyed.rect()));
}

COLORREF Dc::SetPixel(int x, int y, COLORREF color)
{
    if (log_)
        Record(QStringLiteral("SetPixel(") + Ints({x, y}) + QLatin1Char(',') + Hex(color) + QLatin1Char(')'));
    if (!Active())
        return CLR_INVALID;
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter_->fillRect(QRect(x, y, 1, 1), ToQColor(color));
    return color & 0xFFFFFF;
}

COLORREF Dc::GetPixel(int x, int y) const
{
    if (!Active() || !image_ || !image_->valid(x, y))
        return CLR_INVALID;
    if (state_.clipped && !state_.clip.contains(QPoint(x, y)))
        return CLR_INVALID;
    if (baseClipped_ && !baseClip_.contains(QPoint(x, y)))
        return CLR_INVALID;
    return FromQColor(QColor::fromRgb(image_->pixel(x, y)));
}
