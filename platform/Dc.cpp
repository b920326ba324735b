/*
 * Draws in the manner of a GDI device context through a QPainter. The selecting and setting
 * methods keep their values in state_ and hand back the previous ones; a drawing method turns pen,
 * brush and mix mode into painter settings when it runs, between ApplyRop and ResetRop. The clip
 * is the exception and goes to the painter at once through ApplyClip. Outlines of pens up to one
 * pixel wide are traced into pixels and painted by PaintThin, wider ones are stroked by Qt. With
 * no active painter the state still changes, but nothing is drawn.
 */
#include "Dc.h"
#include "DcPixels.h"
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace DcPixels;

// ---------------------------------------------------------------- pens and brushes

DcPen DcPen::Create(int style, int width, COLORREF color)
{
    DcPen pen;
    // An unknown style becomes solid, a negative width 0, and the colour keeps its low 24 bits.
    pen.style = (style >= PS_SOLID && style <= PS_INSIDEFRAME) ? style : PS_SOLID;
    pen.width = width < 0 ? 0 : width;
    pen.color = color & 0xFFFFFF;
    // Dashes last only up to width 1: PS_DASH with width 3 gives a solid pen 3 wide.
    if (pen.width > 1 && pen.style >= PS_DASH && pen.style <= PS_DASHDOTDOT)
        pen.style = PS_SOLID;
    return pen;
}

DcPen DcPen::Ext(int flags, int width, COLORREF color)
{
    // The width counts only with PS_GEOMETRIC; without it the pen is 1 wide whatever was asked.
    // The rule of Create still holds, so a geometric dashed pen of width 3 comes out solid, though
    // with the cap and join chosen below.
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
    // The clamp keeps the index inside names even for a style that did not pass through Create.
    QString s = QString::fromLatin1(names[std::clamp(style, 0, 6)]);
    if (style == PS_NULL)
        return s;
    s += QLatin1Char(',') + QString::number(width) + QLatin1Char(',') + Hex(color);
    // Round cap and round join are left out of the text, so a pen without a suffix has both.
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
    // A borrowed painter is saved here and restored in the destructor, so its owner gets the old
    // settings back. Its clip at this moment becomes baseClip_, and ApplyClip keeps the drawing
    // inside it.
    if (painter_->isActive()) {
        painter_->save();
        baseClipped_ = painter_->hasClipping();
        if (baseClipped_)
            baseClip_ = painter_->clipRegion();
        QPaintDevice* device = painter_->device();
        printing_ = printing || (device && device->devType() == QInternal::Printer);
        raster_ = painter_->paintEngine() && painter_->paintEngine()->type() == QPaintEngine::Raster;
        // Pixels are written directly through image_, which needs painter and image coordinates to
        // agree; hence the identity transform.
        if (device && device->devType() == QInternal::Image && painter_->transform().isIdentity())
            image_ = static_cast<QImage*>(device);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
}

Dc::Dc()
{
    // A one-pixel target of its own keeps the painter active when no device is given.
    ownImage_ = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
    ownImage_->fill(Qt::white);
    painter_ = new QPainter;
    ownsPainter_ = true;
    Begin(ownImage_.get(), false);
}

void Dc::Begin(QPaintDevice* device, bool printing)
{
    // On a null device or a failed begin the painter stays inactive, which Active() reports and
    // the drawing methods test before touching it.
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
    // This body runs before the members are destroyed, so the painter ends while ownImage_ still
    // exists; a QPainter must not outlive its device.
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
    // A refused mode returns 0 and changes nothing, though a log already has the call; SetROP2 and
    // SetPolyFillMode work the same way.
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
    // The number returned is the 1-based place of this copy in saved_, the level RestoreDC takes.
    return int(saved_.size());
}

bool Dc::RestoreDC(int level)
{
    if (log_)
        Record(QStringLiteral("RestoreDC(%1)").arg(level));
    int count = int(saved_.size());
    // A negative level counts back from the latest save: with three saved, -1 gives 3 + 1 - 1 = 3
    // and -3 gives 1. Zero, or a level past either end, is refused with the state unchanged.
    if (level < 0)
        level = count + 1 + level;
    if (level < 1 || level > count)
        return false;
    // Restoring a level drops it and those above it: level 1 of three leaves saved_ empty. The
    // copy has to be taken before the resize that removes it.
    state_ = saved_[size_t(level - 1)];
    saved_.resize(size_t(level - 1));
    // Pen and brush are read from state_ at the next drawing, but the painter holds the clip
    // itself and would keep the old one.
    ApplyClip();
    return true;
}

void Dc::ApplyClip()
{
    if (!Active())
        return;
    // The flag, not the region, tells whether there is a clip: two disjoint rectangles intersect
    // to an empty region, and then nothing may be drawn.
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
    // With no clip yet the rectangle becomes the clip itself, since intersecting it with an empty
    // region would leave nothing.
    state_.clip = state_.clipped ? state_.clip.intersected(r) : r;
    state_.clipped = true;
    ApplyClip();
}

void Dc::SelectClipRect(const CRect* rect)
{
    if (!rect) {
        if (log_)
            Record(QStringLiteral("SelectClipRect()"));
        // Null lifts only the clip set through this class; ApplyClip then falls back to the one
        // the borrowed painter came with.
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
    // False means there is nothing to draw and the composition mode is untouched. After true the
    // caller has to call ResetRop, or the mode would carry over into later drawing. Black and
    // white work by replacing the caller's colour, so this must run before the colour goes into a
    // pen or brush.
    int rop = state_.rop2;
    if (rop == R2_NOP)
        return false;
    // Raster operations depend on the paint engine; on one other than raster, each mode but R2_NOP
    // paints the given colour plainly.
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
        // The spaces between hatch lines are filled only in OPAQUE mode; otherwise alpha 0 lets
        // the ground show through.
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
    // ApplyRop may have turned the colour black or white, and MakeBrush reads it from the brush,
    // so it goes back into a copy.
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
    // Undoing the transform gives the target in drawing coordinates. At a scale of 2 a target of
    // 800 by 600 is 400 by 300 there, and the margin on each side makes it 2448 by 2348. A
    // transform that cannot be inverted leaves the device rectangle as it is.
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
    // Unlike TraceBox this adds no margin and shrinks to the clip, whose region the painter also
    // gives in drawing coordinates.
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
    // Counts the work of tracing, so repeated pixels are included, and so are those that R2_NOP
    // then leaves undrawn.
    for (const auto& pixels : traces)
        tracedPixels_ += int64_t(pixels.size());
    const std::vector<int>& pattern = DashPattern(state_.pen.style);
    QColor on = ToQColor(state_.pen.color);
    QColor off = ToQColor(state_.bkColor);
    bool drawGaps = !pattern.empty() && state_.bkMode == OPAQUE;
    if (!ApplyRop(on))
        return;
    // ApplyRop was given only the dash colour; under black or white the gaps have to take it too.
    if (state_.rop2 == R2_BLACK || state_.rop2 == R2_WHITE)
        off = on;
    // A closed or back-tracking outline must not mix a pixel twice.
    bool dedupe = state_.rop2 != R2_COPYPEN && raster_;
    std::vector<std::pair<QPoint, bool>> styled;
    // One counter runs through all the traces, so the dashes carry on from one to the next; it
    // also advances over gaps that are not painted.
    int index = 0;
    for (const auto& pixels : traces) {
        for (const QPoint& p : pixels) {
            bool isOn = PatternOn(pattern, index++);
            if (isOn || drawGaps)
                styled.emplace_back(p, isOn);
        }
    }
    if (dedupe) {
        // Under R2_XORPEN a pixel painted twice would return to what it was. Sorting brings equal
        // points together, and being stable it keeps them in traced order, so unique leaves the
        // first visit with its dash or gap state.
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
        // A run goes on while row, dash state and direction stay the same. Pixels 3, 4, 5, 4 of
        // one row give a rectangle at 3 of width 3 and another at 4 of width 1. The test for j ==
        // i + 1 comes first because a run of one pixel has no direction yet, and j - 2 would lie
        // before the run.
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
        // Direct writing goes past the painter, so the clip has to be applied by hand. WriteRuns
        // takes a single box, which is why a clip of several rectangles is left to the painter
        // below.
        const QRegion clip = painter_->hasClipping() ? painter_->clipRegion().intersected(bounds) : QRegion(bounds);
        if (clip.rectCount() <= 1) {
            const QRect box = clip.boundingRect();
            int mode = state_.rop2;
            // The colours already are black or white by now, so a plain copy does the rest.
            if (mode == R2_BLACK || mode == R2_WHITE)
                mode = R2_COPYPEN;
            WriteRuns(*image_, onRuns, on.rgb(), mode, box);
            WriteRuns(*image_, offRuns, off.rgb(), mode, box);
            ResetRop();
            return;
        }
    }
    // Without a pen each rectangle covers just its own pixels; an outline would make it larger.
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
    // The thin case must return before ApplyRop is called here, since PaintThin calls both it and
    // ResetRop.
    if (p.width <= 1) {
        PaintThin(TracePath(path, TraceBox(), nullptr, !DashPattern(p.style).empty()));
        return;
    }
    QColor color = ToQColor(p.color);
    if (!ApplyRop(color))
        return;
    // Built after ApplyRop, which may have changed the colour. No dash style is set: Create has
    // made wide dashed pens solid.
    QPen pen(color, p.width);
    pen.setCapStyle(p.cap == DcPen::CapFlat ? Qt::FlatCap : p.cap == DcPen::CapSquare ? Qt::SquareCap : Qt::RoundCap);
    pen.setJoinStyle(p.join == DcPen::JoinBevel ? Qt::BevelJoin : p.join == DcPen::JoinMiter ? Qt::MiterJoin : Qt::RoundJoin);
    painter_->setBrush(Qt::NoBrush);
    painter_->setPen(pen);
    painter_->drawPath(path.translated(Shift, Shift));
    painter_->setPen(Qt::NoPen);
    ResetRop();
}

QImage* Dc::PlainImage() const
{
    // A pointer comes back only when one drawing unit is one image pixel, at full opacity and in a
    // 32-bit format with colours stored directly. The clip is not among the conditions, so whoever
    // writes through the pointer has to keep to it; null means drawing through the painter.
    if (!image_ || !painter_->transform().isIdentity() || image_->devicePixelRatio() != 1.0 || painter_->opacity() != 1.0)
        return nullptr;
    const QImage::Format format = image_->format();
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied
        ? image_
        : nullptr;
}
