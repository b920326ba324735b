#pragma once
#include "screens/Tav_ObrElem.h"

// The editor's selection frame: wraps one selected element of the current screen while it is
// selected, shows it as an inverted outline, and carries the move and resize previews until they
// are applied to the element.
//
// The display (track) rectangle is the rectangle the element will get; the frame rectangle is
// where the outline is drawn. For a line both hold its end points in drawing order and are never
// put in order. The frame is in no list and no file, and it does not own its element: destroying
// it leaves the element alone. Drawing uses only the frame's own rectangles, so an outline can be
// painted even while a menu of its element is open.
class Tav_Select : public Tav_ObrElem {
public:
    // A frame of the element (null: a frame of nothing, which hits nothing).
    explicit Tav_Select(Tav_ObrElem* element);

    Tav_Select* NewInstance() override { return new Tav_Select(nullptr); }
    // The base fields, the element, the frame rectangle and the shape kind.
    void CopyFrom(const Tav_Element& other) override;
    // The outline; the hint is not used.
    void Draw(Dc* dc, int hint) override;
    // The element's.
    bool HitTest(const CPoint& p) const override;
    int GetResizeHandle(const CPoint& p) const override;
    // The element's shape kind as it was when the frame was made.
    int GetShapeKind() const override { return shapeKind_; }

    Tav_ObrElem* Element() const { return element_; }
    const CRect& GetFrameRect() const { return frameRect_; }
    // The inverted 3-pixel outline of the frame rectangle (a line between the end points of a
    // line). Drawing it twice at one place leaves the picture as it was.
    void DrawFrame(Dc& dc) const;
    // Move preview: the display rectangle moves by (dx, dy) and the outline follows it.
    void MoveTrack(int dx, int dy);
    // Resize preview: the handle's edges go to p (RectGeometry::ResizeByHandle; a line's end point
    // handles keep the end points' order, every other code puts the rectangle in order).
    void ResizeTrack(const CPoint& p, int handle);
    // The element takes the display rectangle (SetRect); the outline stays there. The handle does
    // not change the result.
    void ApplyRect(int handle);
    // The element moves by (dx, dy) (Offset); both rectangles then follow the element's shape.
    void MoveElement(int dx, int dy);
    // Both rectangles back to the element's shape (a preview dropped).
    void Sync();
    // A rectangle shape (kinds 1 and 2): the ones the alignment family takes.
    bool IsRectShape() const { return shapeKind_ == 1 || shapeKind_ == kShapeRect; }

private:
    Tav_ObrElem* element_;
    CRect frameRect_;
    int shapeKind_ = kShapeRect;
};
