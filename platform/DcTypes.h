#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>

// Colours as the project files keep them: 0x00BBGGRR. They become QColor only inside Dc.
using COLORREF = uint32_t;

constexpr COLORREF RGB(int r, int g, int b)
{
    return COLORREF(uint8_t(r)) | (COLORREF(uint8_t(g)) << 8) | (COLORREF(uint8_t(b)) << 16);
}
constexpr int GetRValue(COLORREF c) { return int(c & 0xFF); }
constexpr int GetGValue(COLORREF c) { return int((c >> 8) & 0xFF); }
constexpr int GetBValue(COLORREF c) { return int((c >> 16) & 0xFF); }

// What GetPixel answers where there is no pixel to read.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

struct CPoint {
    int x = 0;
    int y = 0;
    constexpr CPoint() = default;
    constexpr CPoint(int px, int py) : x(px), y(py) {}
    constexpr bool operator==(const CPoint&) const = default;
    constexpr CPoint operator+(const CPoint& o) const { return {x + o.x, y + o.y}; }
    constexpr CPoint operator-(const CPoint& o) const { return {x - o.x, y - o.y}; }
    QPoint ToQPoint() const { return QPoint(x, y); }
};

struct CSize {
    int cx = 0;
    int cy = 0;
    constexpr CSize() = default;
    constexpr CSize(int w, int h) : cx(w), cy(h) {}
    constexpr bool operator==(const CSize&) const = default;
};

// A 64-bit result held at the nearest end of the int range.
constexpr int SaturatedInt(int64_t v)
{
    return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : int(v);
}

// A product of a size and a scale, truncated toward zero and held at the nearest end of the int
// range; not a number gives 0.
constexpr int TruncatedInt(double v)
{
    return !(v == v) ? 0 : v <= double(INT32_MIN) ? INT32_MIN : v >= double(INT32_MAX) ? INT32_MAX : int(v);
}

// A rectangle in device pixels; right and bottom are outside it (they are the first column and row
// not covered), as every stored rectangle of the program counts them.
struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr CRect(const CPoint& topLeft, const CPoint& bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y) {}
    constexpr bool operator==(const CRect&) const = default;

    // Edges further apart than an int reaches (a damaged rectangle) give the nearest int.
    constexpr int Width() const { return SaturatedInt(int64_t(right) - left); }
    constexpr int Height() const { return SaturatedInt(int64_t(bottom) - top); }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    // ((left + right) / 2, (top + bottom) / 2), truncating toward zero.
    constexpr CPoint CenterPoint() const
    {
        return {int((int64_t(left) + right) / 2), int((int64_t(top) + bottom) / 2)};
    }
    // Nothing inside: width or height not above zero.
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr bool PtInRect(const CPoint& p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }

    constexpr void SetRect(int l, int t, int r, int b) { left = l; top = t; right = r; bottom = b; }
    constexpr void SetRectEmpty() { left = top = right = bottom = 0; }
    // Swaps reversed edges.
    constexpr void NormalizeRect()
    {
        if (left > right) { int t = left; left = right; right = t; }
        if (top > bottom) { int t = top; top = bottom; bottom = t; }
    }
    constexpr CRect NormalizedRect() const { CRect r = *this; r.NormalizeRect(); return r; }
    // Growing, shrinking and moving hold each edge at the nearest end of the int range.
    constexpr void InflateRect(int dx, int dy) { Grow(dx, dy, dx, dy); }
    constexpr void InflateRect(int d) { Grow(d, d, d, d); }
    constexpr void InflateRect(int l, int t, int r, int b) { Grow(l, t, r, b); }
    constexpr void DeflateRect(int dx, int dy) { Grow(-int64_t(dx), -int64_t(dy), -int64_t(dx), -int64_t(dy)); }
    constexpr void DeflateRect(int d) { DeflateRect(d, d); }
    constexpr void DeflateRect(int l, int t, int r, int b) { Grow(-int64_t(l), -int64_t(t), -int64_t(r), -int64_t(b)); }
    constexpr void OffsetRect(int dx, int dy) { Grow(-int64_t(dx), -int64_t(dy), dx, dy); }
    // The common part; an empty rectangle (all zero) when they do not overlap.
    constexpr CRect Intersect(const CRect& o) const
    {
        CRect r(left > o.left ? left : o.left, top > o.top ? top : o.top,
                right < o.right ? right : o.right, bottom < o.bottom ? bottom : o.bottom);
        if (r.IsRectEmpty())
            r.SetRectEmpty();
        return r;
    }

    // The same pixels as a QRect (whose right()/bottom() are inclusive).
    QRect ToQRect() const { return QRect(left, top, right - left, bottom - top); }
    static CRect FromQRect(const QRect& r) { return CRect(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()); }

private:
    constexpr void Grow(int64_t l, int64_t t, int64_t r, int64_t b)
    {
        left = SaturatedInt(left - l);
        top = SaturatedInt(top - t);
        right = SaturatedInt(right + r);
        bottom = SaturatedInt(bottom + b);
    }
};
