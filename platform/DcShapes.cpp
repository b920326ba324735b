// The context's lines, arcs, filled shapes and paths.
#include "Dc.h"
#include "DcPixels.h"
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

using namespace DcPixels;

// ---------------------------------------------------------------- lines

CPoint Dc::MoveTo(int x, int y)
{
    if (log_)
        Record(QStringLiteral("MoveTo(") + Ints({x, y}) + QLatin1Char(')'));
    // The record has the values as given. Limiting comes after it, so that later sums on the
    // coordinates cannot overflow an int.
    x = Lim(x);
    y = Lim(y);
    // Path points stay on integer pixel centres. UsePath adds the half-pixel shift when it fills,
    // so nothing may be shifted here. The current position moves as well, so a line drawn after
    // the path is dropped goes on from this point.
    if (inPath_)
        path_.moveTo(x, y);
    return std::exchange(state_.position, CPoint(x, y));
}

// Draws from the current position to the point and moves the position there, whether or not
// anything is painted. Inside a path the line is just collected and painted later by UsePath.
void Dc::LineTo(int x, int y)
{
    if (log_)
        Record(QStringLiteral("LineTo(") + Ints({x, y}) + QLatin1Char(')'));
    x = Lim(x);
    y = Lim(y);
    CPoint from = state_.position;
    state_.position = CPoint(x, y);
    if (inPath_) {
        // A MoveTo made before BeginPath is not in the path. Without this start Qt would begin the
        // line at (0,0) instead of at the current position.
        if (path_.elementCount() == 0)
            path_.moveTo(from.x, from.y);
        path_.lineTo(x, y);
        return;
    }
    CPoint pts[2] = {from, CPoint(x, y)};
    if (ThinPen()) {
        // The last two arguments mean an open line whose end pixel is left out, as GDI does. A
        // line from (0,0) to (5,0) sets x 0 to 4, so under a mixing mode the next LineTo can begin
        // at 5 without mixing that pixel twice.
        StrokeThinPolyline(pts, 2, false, true);
    } else {
        QPainterPath p;
        p.moveTo(from.x, from.y);
        p.lineTo(x, y);
        StrokeCentred(p);
    }
}

// Draws an open line through the points. Unlike LineTo it neither starts from the current position
// nor changes it, and fewer than two points draw nothing.
void Dc::Polyline(const CPoint* points, int count)
{
    if (log_)
        Record(QStringLiteral("Polyline(") + Points(points, count) + QLatin1Char(')'));
    if (count < 2)
        return;
    // From here on `points` refers to this limited copy, which therefore has to live until the end
    // of the method.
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
    // The box as given and the box of pixel centres differ by one pixel. With l = 0 and r = 10 the
    // ellipse spans 0 to 9 with its centre at 4.5, while the radials are measured from cx = 5 with
    // hw = 5.
    double cx = (double(l) + r) / 2.0;
    double cy = (double(t) + b) / 2.0;
    double hw = std::abs(double(r) - l) / 2.0;
    double hh = std::abs(double(b) - t) / 2.0;
    double a1 = RadialAngle(cx, cy, hw, hh, x1, y1);
    double a2 = RadialAngle(cx, cy, hw, hh, x2, y2);
    double sweep = a2 - a1;
    // Arcs run counter-clockwise from the first radial to the second. From 350 to 10 degrees the
    // difference is -340, and one turn added makes it 20. Equal radials give 0 and so become the
    // whole ellipse. The small tolerance keeps a rounding remainder from turning that into an
    // empty arc.
    while (sweep <= 1e-9)
        sweep += 360.0;
    while (sweep > 360.0)
        sweep -= 360.0;
    if (kind == 3) {
        // The pie starts at the centre, so arcTo itself adds the first straight edge to the arc's
        // start and closing the subpath adds the second one.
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
    // The end point is worked out on a path of its own, because closing a chord or pie moves the
    // current position of `path` away from the arc's end. It is rounded to the nearest pixel.
    if (endPoint) {
        QPainterPath end;
        end.arcMoveTo(box, a1 + sweep);
        QPointF e = end.currentPosition();
        *endPoint = CPoint(int(std::lround(e.x())), int(std::lround(e.y())));
    }
}

// Common body of the four arc shapes. `kind` indexes the names below and goes on to AddArcToPath
// with the same meaning, so the two must keep one order. Kind 1 alone reads and moves the current
// position.
void Dc::ArcShape(int kind, int l, int t, int r, int b, int x1, int y1, int x2, int y2)
{
    static const char* const names[] = {"Arc(", "ArcTo(", "Chord(", "Pie("};
    if (log_)
        Record(QLatin1String(names[kind]) + Ints({l, t, r, b, x1, y1, x2, y2}) + QLatin1Char(')'));
    LimitedBox(l, t, r, b);
    x1 = Lim(x1), y1 = Lim(y1), x2 = Lim(x2), y2 = Lim(y2);
    if (inPath_) {
        // As in LineTo, an empty path has to be given the current position first, or the joining
        // line would start at (0,0).
        if (kind == 1 && path_.elementCount() == 0)
            path_.moveTo(state_.position.x, state_.position.y);
        CPoint end;
        AddArcToPath(path_, kind, l, t, r, b, x1, y1, x2, y2, &end);
        if (kind == 1)
            state_.position = end;
        return;
    }
    // A box without a single pixel draws nothing, and an ArcTo then leaves the current position
    // where it was.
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
    // Chord and pie are closed and take both brush and pen. Arc and ArcTo are open lines and take
    // the pen alone.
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
    // For a wide pen the fill ends on the middle line of the stroke, and the stroke drawn
    // afterwards covers the fill's edge. The fill needs the shifted outline, while StrokeCentred
    // is given the unshifted one.
    if (!ThinPen()) {
        FillQtPath(outline.translated(Shift, Shift), state_.brush);
        StrokeCentred(outline);
        return;
    }
    // The fill runs through the very pixels of the outline, so it cannot show outside it.
    bool cut = false;
    // The outline is traced once into lists of pixels, and both the fill and the pen use them.
    // With a dashed pen the trace is asked to keep what the dash pattern needs.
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
        // Fewer than three pixels enclose no area. They are left out of the fill but stay in
        // `traces`, so PaintThin still draws them.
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
    // R2_COPYPEN overwrites and R2_NOP changes nothing, so a pixel drawn twice does no harm there.
    // Under R2_NOT a pixel inverted by the fill and again by the pen would be back at its old
    // colour and the outline would vanish.
    const bool mixing = raster_ && state_.rop2 != R2_COPYPEN && state_.rop2 != R2_NOP;
    if (!mixing) {
        FillQtPath(fill, state_.brush);
        return;
    }
    // As a region, a pixel that several traces pass through counts once.
    QRegion outlinePixels;
    for (const auto& pixels : traces)
        for (const QPoint& p : pixels)
            outlinePixels += QRect(p, QSize(1, 1));
    painter_->save();
    // Subtracting needs a region to start from. Without clipping a square from -2^24 to 2^24
    // stands for the whole plane. The save and restore around this bring back the clip set before.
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
            // These are pixel edges, so no shift is needed. With l = 0 and r = 10 the outline
            // takes columns 0 and 9, and the fill starts at 1 with width 8, covering 1 to 8. At a
            // width or height of 2 or less the outline is the whole shape.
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
        // Moves the middle line of the pen inwards by half its width. With l = 0, r = 10 and width
        // 4 the line runs from 1.5 to 7.5, and the stroke from -0.5 to 9.5, which is exactly the
        // pixels 0 to 9.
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
    // The sizes are the full width and height of the corner ellipse and their sign does not
    // matter. Qt wants radii, hence the halves below: w = 10 gives a radius of 5.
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
    // The ellipse runs from the centre of the first pixel to that of the last: l = 0 and r = 10
    // give a width of 9.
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
        // `at` is the start of the current polygon in the one shared list of points. A negative
        // count does not move it back.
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
    // The polygons share one path, so that the fill rule decides where they overlap, for example
    // whether an inner polygon is a hole.
    QPainterPath all;
    at = 0;
    for (int i = 0; i < polygonCount; ++i) {
        int n = counts[i];
        // A polygon of fewer than two points is skipped, but its points are still stepped over
        // below. With counts 1 and 4 the second polygon begins at index 1.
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
            // Closed and with no pixel skipped. The visible box keeps far-off edges from producing
            // pixels nobody sees.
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


void Dc::FillColor(const QRect& rect, COLORREF color)
{
    if (!Active() || rect.isEmpty())
        return;
    // True when the rectangle lies wholly inside the clip, so that clipping can change nothing in
    // it.
    const bool covered = ClipCovers(*painter_, raster_, baseClipped_, baseClip_, state_.clipped, state_.clip, rect);
    // Straight into the picture where the painter would only copy the colour there: a framed
    // display is eight one-pixel fills and a box, and a painter call costs more than the pixels.
    const QPainter::CompositionMode mode = painter_->compositionMode();
    QImage* image = (covered || !painter_->hasClipping()) &&
            (mode == QPainter::CompositionMode_SourceOver || mode == QPainter::CompositionMode_Source)
        ? PlainImage()
        : nullptr;
    if (image) {
        // The alpha is forced to full. An opaque colour gives the same pixel under SourceOver as
        // under Source, which is why both modes may come this way.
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
    // A new path throws away one that is still open or waiting to be used. inPath_ means that
    // drawing calls are being collected, havePath_ that a finished path waits for a fill or
    // stroke.
    path_ = QPainterPath();
    inPath_ = true;
    havePath_ = false;
}

void Dc::EndPath()
{
    if (log_)
        Record(QStringLiteral("EndPath()"));
    // Without an open path nothing changes, so a finished one stays usable.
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

// Uses up the path finished by EndPath: it is cleared afterwards, and a second call does nothing.
// To fill and stroke the same path both must be asked for in one call. The fill comes first, so
// that the pen lies over its edge.
void Dc::UsePath(bool fill, bool stroke)
{
    if (!havePath_)
        return;
    if (fill) {
        // The fill rule is the one in force now, not the one at BeginPath. It is set on a copy,
        // and path_ stays unshifted for the stroke.
        QPainterPath p = path_;
        p.setFillRule(FillRuleOf(state_.polyFillMode));
        FillQtPath(p.translated(Shift, Shift), state_.brush);
    }
    if (stroke)
        StrokeCentred(path_);
    havePath_ = false;
    path_ = QPainterPath();
}

