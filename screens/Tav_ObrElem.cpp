#include "screens/Tav_ObrElem.h"
#include "screens/EditorOverlay.h"
#include "screens/RectGeometry.h"

Tav_ObrElem::Tav_ObrElem(const Tav_ObrElem& other) : Tav_Element(other), typeCode_(other.typeCode_)
{
    CopyBase(other);
}

void Tav_ObrElem::CopyBase(const Tav_ObrElem& other)
{
    rect_ = other.rect_;
    trackRect_ = other.trackRect_;
    fileVersion_ = other.fileVersion_;
    selectLock_ = other.selectLock_;
    enabled_ = other.enabled_;
    visible_ = other.visible_;
    needsRedraw_ = true;
}

void Tav_ObrElem::CopyFrom(const Tav_Element& other)
{
    if (const auto* element = dynamic_cast<const Tav_ObrElem*>(&other); element && element != this)
        CopyBase(*element);
}

std::unique_ptr<Tav_ObrElem> Tav_ObrElem::Clone() const
{
    // NewInstance of an element is an element, so the base's copy is one too.
    return std::unique_ptr<Tav_ObrElem>(static_cast<Tav_ObrElem*>(Tav_Element::Clone().release()));
}

void Tav_ObrElem::SetRect(const CRect& rect)
{
    rect_ = rect;
    trackRect_ = rect;
}

void Tav_ObrElem::Offset(int dx, int dy)
{
    rect_.OffsetRect(dx, dy);
    trackRect_ = rect_;
}

bool Tav_ObrElem::HitTest(const CPoint& p) const
{
    return !selectLock_ && trackRect_.PtInRect(p);
}

bool Tav_ObrElem::IsInside(const CRect& band) const
{
    return !selectLock_ && RectGeometry::CornersInside(trackRect_, band);
}

int Tav_ObrElem::GetResizeHandle(const CPoint& p) const
{
    return RectGeometry::HandleAt(rect_, p);
}

void Tav_ObrElem::CreateBegin(const CPoint& p)
{
    rect_ = CRect(p, p);
    trackRect_ = rect_;
    placing_ = true;
}

void Tav_ObrElem::CreateTrack(const CPoint& p)
{
    if (!placing_)
        return;
    trackRect_.right = p.x;
    trackRect_.bottom = p.y;
}

void Tav_ObrElem::CreateEnd(const CPoint& p)
{
    (void)p;
    rect_ = trackRect_;
    placing_ = false;
}

void Tav_ObrElem::DrawTracking(Dc& dc) const
{
    EditorOverlay::DrawDottedFrame(dc, trackRect_);
}

int Tav_ObrElem::Load(Archive& ar)
{
    (void)ar;
    return 0;
}

int Tav_ObrElem::Save(Archive& ar)
{
    (void)ar;
    return 0;
}
