#pragma once
// The drawing context's pixel work, shared by its files: GDI's pixel rules (line steps, dash
// patterns, outlines on pixel centres), direct writes into a picture, fonts, clip tests and the
// text of the drawing record. Not for use outside the context.
#include "DcTypes.h"
#include "LogFont.h"
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <vector>

class QPainter;
class QPaintDevice;

namespace DcPixels {

// Pixel centres lie on integer coordinates here and at +0.5 in QPainter. The shift is a little
// under a half, so that an edge running exactly through pixel centres keeps the pixels on its left
// and top side and leaves those on its right and bottom side, the rule every picture was made with.
constexpr double Shift = 0.5 - 1.0 / 64;
// Coordinates beyond this are taken as this: far outside any device, and every sum and
// difference of two of them still fits an int.
constexpr int Limit = 1 << 27;
// A multiple of the period of every dash pattern (6 and 24 pixels).
constexpr int64_t DashPeriods = 24;

// The drawing record's texts.
QString Hex(COLORREF c);
QString Ints(std::initializer_list<int> values);
QString Points(const CPoint* points, int count);
QString Quoted(const QString& text);

const std::vector<int>& DashPattern(int style);
bool PatternOn(const std::vector<int>& pattern, int index);

inline int Lim(int v) { return v < -Limit ? -Limit : (v > Limit ? Limit : v); }
inline CRect Lim(const CRect& r) { return CRect(Lim(r.left), Lim(r.top), Lim(r.right), Lim(r.bottom)); }
std::vector<CPoint> Lim(const CPoint* points, int count);
void LimitedBox(int& l, int& t, int& r, int& b);
QRectF PixelBox(int l, int t, int r, int b);
Qt::FillRule FillRuleOf(int polyFillMode);

void LinePixels(int x0, int y0, int x1, int y1, std::vector<QPoint>& out, const QRect* box = nullptr,
                bool keepDashes = false);
double RadialAngle(double cx, double cy, double halfW, double halfH, double x, double y);
void WriteBox(QImage& image, const QRect& rect, QRgb pixel);
void WriteRuns(QImage& image, const std::vector<QRect>& runs, QRgb color, int mode, const QRect& box);
std::vector<QPoint> PolylinePixels(const CPoint* points, int count, bool closed, bool skipLast, const QRect& box);
std::vector<std::vector<QPoint>> TracePath(const QPainterPath& path, const QRect& box, bool* cut, bool keepDashes);
QImage HatchTile(int hatch, const QColor& line, const QColor& gap);
QFont MakeFont(const LogFont& lf, QPaintDevice* device);

bool InOneRect(const QRegion& region, const QRect& box);
bool ClipCovers(const QPainter& painter, bool raster, bool baseClipped, const QRegion& base, bool clipped,
                const QRegion& own, const QRect& box);

// Clipping off for one drawing (back on when it goes).
class ClipOff {
public:
    ClipOff(QPainter& painter, bool off);
    ~ClipOff();
    ClipOff(const ClipOff&) = delete;
    ClipOff& operator=(const ClipOff&) = delete;

private:
    QPainter* painter_;
};

}
