/*
 * Previews a move or resize on the frame's own rectangles and passes it to the wrapped element
 * only on request. MoveTrack and ResizeTrack change the preview alone; ApplyRect and MoveElement
 * change the element, and Sync fetches its shape again.
 */
#include "screens/Tav_Select.h"
#include "screens/EditorOverlay.h"
#include "screens/RectGeometry.h"

Tav_Select::Tav_Select(Tav_ObrElem* element)
    : Tav_ObrElem(ELEM_BRAK)
    , element_(element)
{
    if (element_) {
        shapeKind_ = element_->GetShapeKind();
        Sync();
    }
}

void Tav_Select::CopyFrom(const Tav_Element& other)
{
    Tav_ObrElem::CopyFrom(other);
    if (const auto* frame = dynamic_cast<const Tav_Select*>(&other); frame && frame != this) {
        // The copy points at the same element; the element itself is not cloned.
        element_ = frame->element_;
        frameRect_ = frame->frameRect_;
        shapeKind_ = frame->shapeKind_;
    }
}

void Tav_Select::Draw(Dc* dc, int hint)
{
    (void)hint;
    if (dc)
        DrawFrame(*dc);
}

bool Tav_Select::HitTest(const CPoint& p) const
{
    return element_ && element_->HitTest(p);
}

int Tav_Select::GetResizeHandle(const CPoint& p) const
{
    return element_ ? element_->GetResizeHandle(p) : int(RectGeometry::HANDLE_NONE);
}

void Tav_Select::DrawFrame(Dc& dc) const
{
    EditorOverlay::DrawSelectionFrame(dc, shapeKind_, frameRect_);
}

void Tav_Select::MoveTrack(int dx, int dy)
{
    // The steps add up, as each starts from the previous preview: two calls with dx 5 shift it by
    // 10.
    CRect track = GetTrackRect();
    track.OffsetRect(dx, dy);
    SetTrackRect(track);
    frameRect_ = track;
}

void Tav_Select::ResizeTrack(const CPoint& p, int handle)
{
    const CRect track = RectGeometry::ResizeByHandle(GetTrackRect(), handle, p);
    SetTrackRect(track);
    frameRect_ = track;
}

void Tav_Select::ApplyRect(int handle)
{
    (void)handle;
    if (element_)
        element_->SetRect(GetTrackRect());
    frameRect_ = GetTrackRect();
}

void Tav_Select::MoveElement(int dx, int dy)
{
    if (!element_)
        return;
    // Offset lets the element move data outside its rectangle, such as a text's anchor; Sync must
    // follow to pick up the result.
    element_->Offset(dx, dy);
    Sync();
}

void Tav_Select::Sync()
{
    if (!element_)
        return;
    const CRect shape = element_->GetShapeRect();
    SetRect(shape);
    frameRect_ = shape;
}
