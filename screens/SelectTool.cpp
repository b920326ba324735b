#include "screens/SelectTool.h"
#include "core/ElementList.h"
#include "screens/EditedScreen.h"
#include "screens/EditorOverlay.h"
#include "screens/RectGeometry.h"
#include "screens/ScreenEdit.h"
#include "screens/Selection.h"
#include "screens/Tav_ObrElem.h"

using RectGeometry::HANDLE_INSIDE;

Tav_ObrElem* SelectTool::ElementAt(ElementList& elements, const CPoint& p)
{
    Tav_ObrElem* first = nullptr;
    for (Tav_Element* item : elements) {
        auto* element = dynamic_cast<Tav_ObrElem*>(item);
        if (!element || !element->HitTest(p))
            continue;
        if (element->GetType() == ELEM_LINIA || element->GetType() == ELEM_TEKST)
            return element;
        if (!first)
            first = element;
    }
    return first;
}

int SelectTool::HandleAt(const CPoint& p) const
{
    const Selection& selection = host_->GetSelection();
    const Tav_ObrElem* element = selection.HitAt(p);
    if (!element)
        return 0;
    return selection.Count() > 1 ? int(HANDLE_INSIDE) : element->GetResizeHandle(p);
}

void SelectTool::Deactivate()
{
    drag_ = Drag::None;
    EditorTool::Deactivate();
}

void SelectTool::Press(const CPoint& p, Qt::KeyboardModifiers modifiers)
{
    EditedScreen* screen = host_ ? host_->Screen() : nullptr;
    if (!screen)
        return;
    Selection& selection = host_->GetSelection();
    down_ = p;
    offset_ = CPoint();
    drag_ = Drag::None;
    if (Tav_ObrElem* hit = ElementAt(screen->Elements(), p)) {
        if (selection.IsEmpty()) {
            if (hit->GetShapeKind() != 0)
                selection.Add(hit);
        } else if (!selection.HitAt(p)) {
            if (!(modifiers & Qt::ShiftModifier))
                selection.Clear();
            selection.Add(hit);
        }
        handle_ = HandleAt(p);
        if (handle_ == HANDLE_INSIDE) {
            drag_ = Drag::Move;
        } else if (handle_ != 0 && selection.Count() == 1) {
            drag_ = Drag::Resize;
            track_ = selection.Primary()->GetShapeRect();
        }
    } else {
        drag_ = Drag::Band;
        band_ = CRect(p, p);
        selection.Clear();
    }
    host_->OverlayChanged();
}

void SelectTool::Move(const CPoint& p, Qt::KeyboardModifiers)
{
    if (!host_)
        return;
    switch (drag_) {
    case Drag::Move:
        offset_ = p - down_;
        break;
    case Drag::Band:
        band_ = RectGeometry::Between(down_, p);
        break;
    case Drag::Resize:
        track_ = RectGeometry::ResizeByHandle(track_, handle_, p);
        break;
    case Drag::None:
        return;
    }
    host_->OverlayChanged();
}

void SelectTool::Release(const CPoint& p, Qt::KeyboardModifiers)
{
    EditedScreen* screen = host_ ? host_->Screen() : nullptr;
    const Drag drag = drag_;
    drag_ = Drag::None;
    if (!screen || drag == Drag::None)
        return;
    Selection& selection = host_->GetSelection();
    if (drag == Drag::Move && !(p == down_)) {
        const CPoint by = p - down_;
        ScreenEdit edit(*screen, &selection);
        for (Tav_ObrElem* element : selection)
            element->Offset(by.x, by.y);
        edit.Commit();
        host_->ScreenChanged();
    } else if (drag == Drag::Band) {
        for (Tav_Element* item : screen->Elements())
            if (auto* element = dynamic_cast<Tav_ObrElem*>(item); element && element->IsInside(band_))
                selection.Add(element);
    } else if (drag == Drag::Resize && selection.Count() == 1) {
        ScreenEdit edit(*screen, &selection);
        selection.Primary()->SetRect(track_);
        edit.Commit();
        host_->ScreenChanged();
    }
    host_->OverlayChanged();
}

bool SelectTool::Key(int key, Qt::KeyboardModifiers)
{
    if (key != Qt::Key_Escape || drag_ == Drag::None)
        return false;
    drag_ = Drag::None;
    if (host_)
        host_->OverlayChanged();
    return true;
}

void SelectTool::PaintOverlay(Dc& dc) const
{
    if (!host_)
        return;
    const Selection& selection = host_->GetSelection();
    for (const Tav_ObrElem* element : selection) {
        CRect frame = element->GetShapeRect();
        if (drag_ == Drag::Move)
            frame.OffsetRect(offset_.x, offset_.y);
        else if (drag_ == Drag::Resize)
            frame = track_;
        EditorOverlay::DrawSelectionFrame(dc, element->GetShapeKind(), frame);
    }
    if (drag_ == Drag::Band)
        EditorOverlay::DrawDottedFrame(dc, band_);
}
