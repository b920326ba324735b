#pragma once
#include "platform/DcTypes.h"

class Dc;

// What the editor draws over the screen's picture: the view paints these last, over its canvas,
// so they never become part of the picture and need no erasing. Both invert what lies under them,
// so they show on any background.
namespace EditorOverlay {

// The rubber band and the outline of an element being placed: a dotted one-pixel frame (taken in
// order, so a rectangle dragged leftwards shows too).
void DrawDottedFrame(Dc& dc, const CRect& rect);

// A selected element's outline: a 3-pixel frame around a rectangle shape (which covers the grips
// just inside its edges), or a 3-pixel line between the end points of a line shape.
void DrawSelectionFrame(Dc& dc, int shapeKind, const CRect& frame);

}
