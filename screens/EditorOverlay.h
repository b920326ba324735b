#pragma once
#include "platform/DcTypes.h"

class Dc;

// What the editor draws over the screen's picture: the view paints these last, over its canvas,
// so they never become part of the picture and need no erasing. Both invert what lies under them,
// so they show on any background, and drawing one twice at a place leaves the place as it was.
namespace EditorOverlay {

// The rubber band and the outline of an element being placed: a dotted one-pixel frame (taken in
// order, so a rectangle dragged leftwards shows too).
void DrawDottedFrame(Dc& dc, const CRect& rect);

// A selected element's outline: a 3-pixel frame centred on the edges of a rectangle shape (which
// covers the grips just inside its edges), or a 3-pixel line between the end points of a line
// shape. The frame of a rectangle is filled as four bands, each pixel once, which is the picture a
// 3-pixel pen gives along the closed outline at a fraction of its cost.
void DrawSelectionFrame(Dc& dc, int shapeKind, const CRect& frame);

// The pixels each of them may touch (right and bottom exclusive), to repaint after it moved.
CRect DottedFrameArea(const CRect& rect);
CRect SelectionFrameArea(int shapeKind, const CRect& frame);

}
