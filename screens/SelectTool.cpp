/*
 * Turns mouse and keyboard events into selecting, moving and resizing the elements of the edited
 * screen. Press picks a drag state, Move changes only the frames' previews or the band, and
 * Release writes the result to the elements inside one ScreenEdit. The arrow keys gather a
 * separate offset in arrow_ that Enter commits the same way; it never coexists with a drag,
 * because Press zeroes it and ArrowMove refuses while a drag runs. The private helpers use host_
 * unchecked, so their callers test it first.
 */
#include "screens/SelectTool.h"
#include "core/ElementList.h"
#include "screens/EditedScreen.h"
#include "screens/EditorOverlay.h"
#include "screens/ElementWalk.h"
#include "screens/RectGeometry.h"
#include "screens/ScreenEdit.h"
#include "screens/Selection.h"
#include "screens/Tav_ObrElem.h"
#include "screens/Tav_Select.h"
#include <algorithm>
#include <utility>
#include <vector>

using namespace RectGeometry;

Tav_ObrElem* SelectTool::ElementAt(ElementList& elements, const CPoint& p)
{
    // The walk cannot stop at the first hit, because a line or text later in the list still wins.
    // Hits in the order rectangle, ellipse, text give the text; without the text they give the
    // rectangle.
    Tav_ObrElem* first = nullptr;
    for (Tav_Element* item : elements) {
        // The cast is unchecked, so the list must hold nothing but Tav_ObrElem objects.
        auto* element = static_cast<Tav_ObrElem*>(item);
        if (!element->HitTest(p))
            continue;
        if (element->GetType() == ELEM_LINIA || element->GetType() == ELEM_TEKST)
            return element;
        if (!first)
            first = element;
    }
    return first;
}

Qt::CursorShape SelectTool::CursorOfHandle(int handle)
{
    switch (handle) {
    case HANDLE_BOTTOM:
    case HANDLE_TOP:
        return Qt::SizeVerCursor;
    case HANDLE_LEFT:
    case HANDLE_RIGHT:
        return Qt::SizeHorCursor;
    case HANDLE_BOTTOM_RIGHT:
    case HANDLE_TOP_LEFT:
        return Qt::SizeFDiagCursor;
    case HANDLE_BOTTOM_LEFT:
    case HANDLE_TOP_RIGHT:
        return Qt::SizeBDiagCursor;
    case HANDLE_LINE_START:
    case HANDLE_LINE_END:
        return Qt::CrossCursor;
    // HANDLE_NONE would land here too, which is why Move tests for it before asking for a cursor.
    default:
        return Qt::SizeAllCursor;
    }
}

int SelectTool::HandleAt(const CPoint& p) const
{
    const Selection& selection = host_->GetSelection();
    const Tav_Select* frame = selection.FrameAt(p);
    if (!frame)
        return HANDLE_NONE;
    // With several elements selected the grips are ignored, so a press on one moves the whole
    // group instead of starting a resize.
    return selection.Count() > 1 ? int(HANDLE_INSIDE) : frame->GetResizeHandle(p);
}

void SelectTool::DropDrag()
{
    // Leaving early keeps SyncFrames from wiping an arrow-key preview when no drag is under way.
    // The press delay is not touched here: it ends with the timer, Release or Deactivate.
    if (drag_ == Drag::None)
        return;
    drag_ = Drag::None;
    host_->ConfineCursor(false);
    host_->HideCursor(false);
    host_->GetSelection().SyncFrames();
}

// Unfinished work is dropped, not applied: the elements stay where they were, and only the
// previews, the offset and the timer are reset.
void SelectTool::Deactivate()
{
    if (host_) {
        DropDrag();
        if (!(arrow_ == CPoint()))
            host_->GetSelection().SyncFrames();
        host_->StopPressTimer();
    }
    arrow_ = CPoint();
    pressDelay_ = false;
    EditorTool::Deactivate();
}

void SelectTool::Press(const CPoint& p, Qt::KeyboardModifiers modifiers)
{
    EditedScreen* screen = host_ ? host_->Screen() : nullptr;
    if (!screen)
        return;
    // A drag whose release never arrived is ended first, so its cursor confinement and hiding are
    // undone before a new state is chosen.
    DropDrag();
    Selection& selection = host_->GetSelection();
    // A keyboard move not confirmed with Enter is dropped.
    if (!(arrow_ == CPoint())) {
        arrow_ = CPoint();
        selection.SyncFrames();
    }
    // The start is snapped, while the hit tests below use the raw point. As last_ also starts
    // snapped, the first preview step includes the snap distance: if 13 snaps to 10 and the mouse
    // goes to 15, the frames shift by 5.
    down_ = host_->Snap(p);
    last_ = down_;
    pressDelay_ = true;
    host_->StartPressTimer();

    if (Tav_ObrElem* hit = ElementAt(screen->Elements(), p)) {
        if (selection.IsEmpty()) {
            // With nothing selected, a hit of shape kind 0 is not added. HandleAt then finds no
            // frame and the press starts no drag.
            if (hit->GetShapeKind() != 0)
                selection.Add(hit);
        } else if (!selection.HitAt(p)) {
            // Shift adds; a plain click elsewhere starts a new selection.
            if (!(modifiers & Qt::ShiftModifier))
                selection.Clear();
            selection.Add(hit);
        }
        // Read only after the selection is settled, since both the frame under p and the number of
        // selected elements decide the handle.
        handle_ = HandleAt(p);
        if (handle_ == HANDLE_INSIDE)
            drag_ = Drag::Move;
        else if (handle_ != HANDLE_NONE)
            drag_ = Drag::Resize;
        if (drag_ != Drag::None)
            host_->HideCursor(true);
    } else {
        drag_ = Drag::Band;
        band_ = CRect(p, p);
        host_->ConfineCursor(true);
        selection.Clear();
    }
    host_->OverlayChanged();
}

void SelectTool::Move(const CPoint& p, Qt::KeyboardModifiers)
{
    // last_ stays put during the delay, so the first move after it catches up the whole distance:
    // from 10, an ignored 14 and then 16 shift the frames by 6.
    if (!host_ || pressDelay_)
        return;
    Selection& selection = host_->GetSelection();
    switch (drag_) {
    case Drag::Move:
        for (const auto& frame : selection.Frames())
            frame->MoveTrack(p.x - last_.x, p.y - last_.y);
        last_ = p;
        break;
    case Drag::Band: {
        // The mouse is grabbed: a point outside the view counts at its edge.
        const CRect client = host_->ClientArea();
        // The right and bottom edges are exclusive: in a view from 0 to 100, x = 150 becomes 99.
        // The std::max keeps the upper bound from falling below the lower one in an empty view,
        // where std::clamp would be undefined.
        const CPoint q(std::clamp(p.x, client.left, std::max(client.left, client.right - 1)),
                       std::clamp(p.y, client.top, std::max(client.top, client.bottom - 1)));
        band_ = Between(down_, q);
        break;
    }
    case Drag::Resize:
        // The selection may have changed since the press, and front() needs a frame to exist.
        // Release makes the same test.
        if (selection.Count() != 1)
            return;
        // A resize takes the absolute snapped point, unlike the move above, which passes steps
        // relative to last_.
        selection.Frames().front()->ResizeTrack(host_->Snap(p), handle_);
        break;
    case Drag::None: {
        // Off the selection the view's own arrow.
        const int handle = HandleAt(p);
        host_->SetCursorShape(handle == HANDLE_NONE ? Qt::ArrowCursor : CursorOfHandle(handle));
        return;
    }
    }
    host_->OverlayChanged();
}

void SelectTool::Release(const CPoint& p, Qt::KeyboardModifiers)
{
    if (!host_)
        return;
    host_->ConfineCursor(false);
    host_->HideCursor(false);
    // Saved before the flag is cleared, because the move branch needs it. A resize needs no such
    // test: Move ignored the mouse during the delay, so its track rectangle is still unchanged.
    const bool delayOver = !pressDelay_;
    pressDelay_ = false;
    host_->StopPressTimer();
    // The state is cleared before any element changes, so whatever asks for the drag during the
    // edit or the notifications gets None.
    const Drag drag = std::exchange(drag_, Drag::None);
    EditedScreen* screen = host_->Screen();
    // A press that started no drag ends here, and so does one whose drag Esc dropped.
    if (!screen || drag == Drag::None) {
        host_->OverlayChanged();
        return;
    }
    Selection& selection = host_->GetSelection();
    const CPoint up = host_->Snap(p);
    bool changed = false;
    if (drag == Drag::Move) {
        if (delayOver && !(up == down_)) {
            // The elements move by the difference of the two snapped points, not by the preview's
            // distance. From (10, 10) to (30, 20) they move by (20, 10); when both ends snap to
            // the same point the frames just go back.
            const CPoint by = up - down_;
            // The edit is opened before the first element moves and committed after the last, so
            // the group forms one step.
            ScreenEdit edit(*screen, &selection);
            for (const auto& frame : selection.Frames())
                frame->MoveElement(by.x, by.y);
            edit.Commit();
            changed = true;
        } else {
            selection.SyncFrames();
        }
    } else if (drag == Drag::Band) {
        // Press emptied the selection, so the elements caught by the band are added in list order.
        for (Tav_Element* item : screen->Elements())
            if (auto* element = static_cast<Tav_ObrElem*>(item); element->IsInside(band_))
                selection.Add(element);
    } else if (drag == Drag::Resize && selection.Count() == 1) {
        Tav_Select& frame = *selection.Frames().front();
        // A grip clicked without a resize changes nothing, so it takes no snapshot.
        if (!(frame.GetTrackRect() == frame.Element()->GetShapeRect())) {
            ScreenEdit edit(*screen, &selection);
            frame.ApplyRect(handle_);
            edit.Commit();
            changed = true;
        }
        // Runs with or without an edit, so the frame ends on the shape the element really has.
        frame.Sync();
    }
    if (changed)
        host_->ScreenChanged();
    else
        host_->OverlayChanged();
}

void SelectTool::RightClick(const CPoint& p)
{
    EditedScreen* screen = host_ ? host_->Screen() : nullptr;
    if (!screen || drag_ != Drag::None)
        return;
    ElementList& elements = screen->Elements();
    bool hit = false;
    // A menu may delete the element, reorder the screen or add a copy: the walk ends there.
    WalkElements(elements, [&](Tav_ObrElem& element) {
        // The elements are tested against the point stored by RightPress, while the menu opens at
        // the point of this call.
        if (!element.HitTest(rightPoint_))
            return false;
        hit = true;
        element.ContextMenu(p.x, p.y);
        host_->MenuRan();
        return false;
    });
    if (!hit)
        return;
    Selection& selection = host_->GetSelection();
    // Pruning must come before syncing: a menu may have deleted a selected element, and its frame
    // must be gone before the frames are put back on their elements.
    selection.Prune(elements);
    selection.SyncFrames();
    host_->ScreenChanged();
}

void SelectTool::ArrowMove(int dx, int dy)
{
    Selection& selection = host_->GetSelection();
    if (selection.IsEmpty() || drag_ != Drag::None)
        return;
    // The sum and the preview advance together: Right, Right, Up gives (2, -1), as y grows
    // downwards.
    arrow_ = arrow_ + CPoint(dx, dy);
    for (const auto& frame : selection.Frames())
        frame->MoveTrack(dx, dy);
    host_->OverlayChanged();
}

void SelectTool::ApplyArrowMove()
{
    EditedScreen* screen = host_->Screen();
    Selection& selection = host_->GetSelection();
    if (!screen || selection.IsEmpty() || drag_ != Drag::None || arrow_ == CPoint())
        return;
    // Taken and zeroed in one step, so a second Enter finds nothing to apply.
    const CPoint by = std::exchange(arrow_, CPoint());
    ScreenEdit edit(*screen, &selection);
    for (const auto& frame : selection.Frames())
        frame->MoveElement(by.x, by.y);
    edit.Commit();
    host_->ScreenChanged();
}

// True means the key was used up. Arrows and Enter count as used even when the move itself is
// refused.
bool SelectTool::Key(int key, Qt::KeyboardModifiers)
{
    if (!host_)
        return false;
    switch (key) {
    case Qt::Key_Down:
        ArrowMove(0, 1);
        return true;
    case Qt::Key_Left:
        ArrowMove(-1, 0);
        return true;
    case Qt::Key_Right:
        ArrowMove(1, 0);
        return true;
    case Qt::Key_Up:
        ArrowMove(0, -1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        ApplyArrowMove();
        return true;
    case Qt::Key_Escape:
        // Without a drag Esc is left to the caller, and a pending arrow move stays pending.
        if (drag_ == Drag::None)
            return false;
        DropDrag();
        host_->OverlayChanged();
        return true;
    default:
        return false;
    }
}

void SelectTool::PaintOverlay(Dc& dc) const
{
    if (!host_)
        return;
    for (const auto& frame : host_->GetSelection().Frames())
        frame->DrawFrame(dc);
    if (drag_ == Drag::Band)
        EditorOverlay::DrawDottedFrame(dc, band_);
}

// Has to cover whatever PaintOverlay draws, so a change to the frames or the band there needs its
// match here.
std::optional<QRegion> SelectTool::OverlayArea() const
{
    if (!host_)
        return QRegion();
    std::vector<QRegion> parts;
    parts.reserve(host_->GetSelection().Frames().size() + 1);
    for (const auto& frame : host_->GetSelection().Frames())
        parts.emplace_back(EditorOverlay::SelectionFrameArea(frame->GetShapeKind(), frame->GetFrameRect()).ToQRect());
    if (drag_ == Drag::Band)
        parts.emplace_back(EditorOverlay::DottedFrameArea(band_).ToQRect());
    if (parts.empty())
        return QRegion();
    // United in pairs, round by round: a region grows with every rectangle added to it, so adding
    // them one by one to a single region would cost the square of their number.
    for (size_t step = 1; step < parts.size(); step *= 2)
        for (size_t i = 0; i + step < parts.size(); i += 2 * step)
            parts[i] += parts[i + step];
    // The rounds gather everything in the first part. With five parts, step 1 joins 1 into 0 and 3
    // into 2, step 2 joins 2 into 0, and step 4 joins 4 into 0.
    return parts.front();
}
