#pragma once
#include "platform/DcTypes.h"

// Rectangle arithmetic of the editor: resize handles, the rubber band and bounding boxes. Pure
// functions; rectangles are right/bottom-exclusive as everywhere in the program and may come in
// reversed (right < left) where an element was dragged out that way.
namespace RectGeometry {

// Where a point lies on an element's rectangle, as the cursor and the resize drag know it.
enum Handle : int {
    HANDLE_NONE = 0,
    HANDLE_BOTTOM = 1,
    HANDLE_LEFT = 2,
    HANDLE_BOTTOM_RIGHT = 3,
    HANDLE_BOTTOM_LEFT = 4,
    HANDLE_INSIDE = 5,   // no handle: a drag moves
    HANDLE_TOP = 6,
    HANDLE_RIGHT = 7,
    HANDLE_TOP_LEFT = 8,
    HANDLE_TOP_RIGHT = 9,
    HANDLE_LINE_START = 10,   // a line's first end point
    HANDLE_LINE_END = 11,     // a line's second end point
};

// Width of the grip along each edge, inside the rectangle.
constexpr int kHandleGrip = 3;

// The handle of a rectangle-shaped element under p. The grip is strictly inside an edge: a point
// on the left edge itself (x == left) is not near the left. Points far outside give HANDLE_INSIDE.
int HandleAt(const CRect& rect, const CPoint& p);

// The rectangle a resize drag by the handle to p gives. Edge and corner handles normalise the
// result, so an edge dragged past the opposite one turns the rectangle over; the line end points
// (10 and 11) keep their order, so a line's direction may reverse. HANDLE_INSIDE and unknown
// codes move no edge (the rectangle only comes back in order).
CRect ResizeByHandle(const CRect& rect, int handle, const CPoint& p);

// The rubber-band rule: both the top-left and the bottom-right corner of rect lie in band (left
// and top inclusive, right and bottom exclusive).
bool CornersInside(const CRect& rect, const CRect& band);

// The rectangle between two points, ordered (the rubber band from the button-down point).
CRect Between(const CPoint& a, const CPoint& b);

// The smallest rectangle holding both, each taken in order; an all-zero rectangle adds nothing.
CRect Union(const CRect& a, const CRect& b);

// The editor's grid snap: each coordinate to the nearest multiple of its step, a remainder of
// exactly half a step going down: q = x / step (toward zero), r = x - q * step, q + 1 when
// r > step / 2. Steps below 2 leave the point as it is.
CPoint SnapToGrid(const CPoint& p, int stepX, int stepY);

}
