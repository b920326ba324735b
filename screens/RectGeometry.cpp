/*
 * Works out the editor's rectangle geometry without keeping any state. HandleAt names the grip
 * under a point, and ResizeByHandle takes such a code to move the matching edges. The remaining
 * functions serve the rubber band, bounding boxes and the grid snap.
 */
#include "screens/RectGeometry.h"
#include <algorithm>
#include <climits>
#include <cstdint>

namespace RectGeometry {

// All comparisons are strict: with left = 10 and right = 50 the grips cover x = 11 to 12 and 48 to
// 49. On a rectangle so narrow that both side grips overlap, the left one wins because it is
// tested first.
int HandleAt(const CRect& rect, const CPoint& p)
{
    const bool nearLeft = rect.left < p.x && p.x < rect.left + kHandleGrip;
    const bool nearRight = rect.right - kHandleGrip < p.x && p.x < rect.right;
    const bool nearTop = rect.top < p.y && p.y < rect.top + kHandleGrip;
    const bool nearBottom = rect.bottom - kHandleGrip < p.y && p.y < rect.bottom;
    if (nearLeft)
        return nearTop ? HANDLE_TOP_LEFT : nearBottom ? HANDLE_BOTTOM_LEFT : HANDLE_LEFT;
    if (nearRight)
        return nearBottom ? HANDLE_BOTTOM_RIGHT : nearTop ? HANDLE_TOP_RIGHT : HANDLE_RIGHT;
    return nearTop ? HANDLE_TOP : nearBottom ? HANDLE_BOTTOM : HANDLE_INSIDE;
}

CRect ResizeByHandle(const CRect& rect, int handle, const CPoint& p)
{
    CRect r = rect;
    switch (handle) {
    case HANDLE_BOTTOM: r.bottom = p.y; break;
    case HANDLE_LEFT: r.left = p.x; break;
    case HANDLE_BOTTOM_RIGHT: r.right = p.x; r.bottom = p.y; break;
    case HANDLE_BOTTOM_LEFT: r.left = p.x; r.bottom = p.y; break;
    case HANDLE_TOP: r.top = p.y; break;
    case HANDLE_RIGHT: r.right = p.x; break;
    case HANDLE_TOP_LEFT: r.left = p.x; r.top = p.y; break;
    case HANDLE_TOP_RIGHT: r.right = p.x; r.top = p.y; break;
    // Line ends return before NormalizeRect, since swapping the corners would lose which end is
    // the start.
    case HANDLE_LINE_START: r.left = p.x; r.top = p.y; return r;
    case HANDLE_LINE_END: r.right = p.x; r.bottom = p.y; return r;
    default: break;
    }
    r.NormalizeRect();
    return r;
}

bool CornersInside(const CRect& rect, const CRect& band)
{
    return band.PtInRect(rect.TopLeft()) && band.PtInRect(rect.BottomRight());
}

CRect Between(const CPoint& a, const CPoint& b)
{
    return CRect(a, b).NormalizedRect();
}

CRect Union(const CRect& a, const CRect& b)
{
    // Without this test an empty start value would pull the origin into the result: all zeros
    // joined with (10, 10, 20, 20) would give (0, 0, 20, 20).
    if (a.IsRectNull())
        return b.NormalizedRect();
    if (b.IsRectNull())
        return a.NormalizedRect();
    const CRect x = a.NormalizedRect();
    const CRect y = b.NormalizedRect();
    return CRect(std::min(x.left, y.left), std::min(x.top, y.top), std::max(x.right, y.right),
                 std::max(x.bottom, y.bottom));
}

namespace {
int SnapCoordinate(int v, int step)
{
    // With step 10, 15 leaves remainder 5, which is not above 5, and goes to 10; 16 leaves 6 and
    // goes to 20.
    int64_t q = v / step;
    const int64_t r = v - q * step;
    if (r > step / 2)
        ++q;
    // Rounding up near INT_MAX can pass the int range (2147483647 with step 10 gives 2147483650),
    // hence the 64-bit product and the clamp.
    return int(std::clamp<int64_t>(q * step, INT_MIN, INT_MAX));
}
}

CPoint SnapToGrid(const CPoint& p, int stepX, int stepY)
{
    // One step below 2 switches the snap off for both axes; this also keeps a zero step out of the
    // division.
    if (stepX < 2 || stepY < 2)
        return p;
    return {SnapCoordinate(p.x, stepX), SnapCoordinate(p.y, stepY)};
}

}
