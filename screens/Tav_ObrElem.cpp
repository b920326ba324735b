/*
 * Holds the state that screen elements share, namely two rectangles, a lock and the shown flags,
 * and gives neutral answers for operations that a derived class does not take over. Copying goes
 * through CopyBase, from the copy constructor as well as from CopyFrom. Placing runs CreateBegin,
 * CreateTrack, CreateEnd: the drag changes only the track rectangle, and the end makes it the
 * element's place. Hit tests read the track rectangle, while resize handles and overlap tests read
 * the element's own.
 */
#include "screens/Tav_ObrElem.h"
#include "core/ElementList.h"
#include "core/TagFind.h"
#include "screens/EditorOverlay.h"
#include "screens/RectGeometry.h"

Tav_ObrElem::Tav_ObrElem(const Tav_ObrElem& other) : Tav_Element(other), typeCode_(other.typeCode_)
{
    CopyBase(other);
}

// The type code, the element id and the placing flag are left out, so a target keeps its own kind
// and identity. The target is marked for redraw, whatever the source's flag says.
void Tav_ObrElem::CopyBase(const Tav_ObrElem& other)
{
    rect_ = other.rect_;
    trackRect_ = other.trackRect_;
    fileVersion_ = other.fileVersion_;
    selectLock_ = other.selectLock_;
    enabled_ = other.enabled_;
    visible_ = other.visible_;
    reserved_ = other.reserved_;
    needsRedraw_ = true;
}

void Tav_ObrElem::CopyFrom(const Tav_Element& other)
{
    // The pointer form of the cast gives null for an element of another family, so such a source
    // changes nothing, and neither does the element itself.
    if (const auto* element = dynamic_cast<const Tav_ObrElem*>(&other); element && element != this)
        CopyBase(*element);
}

std::unique_ptr<Tav_ObrElem> Tav_ObrElem::Clone() const
{
    // NewInstance of an element is an element, so the base's copy is one too.
    return std::unique_ptr<Tav_ObrElem>(static_cast<Tav_ObrElem*>(Tav_Element::Clone().release()));
}

void Tav_ObrElem::Update(CVitrel2View* view, int hint)
{
    (void)view;
    (void)hint;
}

int Tav_ObrElem::OnClick(int x, int y, int trigger)
{
    (void)x;
    (void)y;
    (void)trigger;
    return 0;
}

void Tav_ObrElem::OnMouseUp(int keyFlags, int x, int y)
{
    (void)keyFlags;
    (void)x;
    (void)y;
}

void Tav_ObrElem::OnDblClick(int x, int y)
{
    (void)x;
    (void)y;
}

bool Tav_ObrElem::IsHot(int x, int y) const
{
    (void)x;
    (void)y;
    return false;
}

int Tav_ObrElem::GetHint(QString& text) const
{
    // Cleared so that a text from an element asked earlier does not stay in the caller's string.
    text.clear();
    return 1;
}

int Tav_ObrElem::OnControlCommand(int controlId)
{
    (void)controlId;
    return 0;
}

void Tav_ObrElem::VisitScriptRefs(const std::function<void(int32_t& script)>& visit) { (void)visit; }

void Tav_ObrElem::FindPoint(ElementList& hits, int32_t address, int screen)
{
    (void)hits;
    (void)address;
    (void)screen;
}

void Tav_ObrElem::ContextMenu(int x, int y)
{
    (void)x;
    (void)y;
}

bool Tav_ObrElem::IntersectsRect(const CRect& rect)
{
    if (!enabled_ || !visible_)
        return false;
    // Stored back, because a drag to the left leaves the rectangle reversed: left 30 and right 10
    // become 10 and 30. A disabled or invisible element returns before this and keeps its order.
    rect_.NormalizeRect();
    return !rect_.Intersect(rect.NormalizedRect()).IsRectEmpty();
}

void Tav_ObrElem::SetAnimations(const ElementList* list) { (void)list; }
void Tav_ObrElem::SetAnimations2(const ElementList* list) { (void)list; }
ElementList* Tav_ObrElem::GetAnimations() { return nullptr; }
ElementList* Tav_ObrElem::GetAnimations2() { return nullptr; }

void Tav_ObrElem::OnEditChange() {}
void Tav_ObrElem::SetFocus() {}
int Tav_ObrElem::CanTakeFocus() const { return 0; }
int Tav_ObrElem::GetTabOrder() const { return -1; }
void Tav_ObrElem::Paste() {}
void Tav_ObrElem::Cut() {}
void Tav_ObrElem::Copy() {}
void Tav_ObrElem::Undo() {}
void Tav_ObrElem::Clear() {}
void Tav_ObrElem::OnKey(int virtualKey) { (void)virtualKey; }
void Tav_ObrElem::OnFocus(int gained) { (void)gained; }
int Tav_ObrElem::HasFocus() const { return 0; }

void Tav_ObrElem::SetRect(const CRect& rect)
{
    rect_ = rect;
    trackRect_ = rect;
}

void Tav_ObrElem::Offset(int dx, int dy)
{
    rect_.OffsetRect(dx, dy);
    // Any difference between the two rectangles ends here, so a class whose track rectangle
    // differs on purpose needs its own Offset.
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
    // With p at (10, 10) and a drag to (50, 30), the track rectangle becomes 10, 10, 50, 30 while
    // this one stays empty at (10, 10) until CreateEnd.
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
    // The last tracked corner counts, not the release point, so without a CreateTrack the result
    // is empty.
    rect_ = trackRect_;
    placing_ = false;
}

void Tav_ObrElem::DrawTracking(Dc& dc) const
{
    EditorOverlay::DrawDottedFrame(dc, trackRect_);
}

// An element without its own Load or Save reports 0, that is, failure, and leaves the archive
// where it stands.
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

void Tav_ObrElem::AddScreenHit(ElementList& hits, int32_t address, int screen, int x, int y) const
{
    auto* hit = new TagFind;
    hit->Set(TagFind::Screen, address, 0, x, y, screen);
    hit->SetElement(typeCode_, 0);
    hits.AddTail(hit);
}
