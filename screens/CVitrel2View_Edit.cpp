#include "screens/CVitrel2View.h"
#include "screens/Alignment.h"
#include "platform/Prompt.h"
#include "screens/EditedScreen.h"
#include "screens/ElementFactory.h"
#include "screens/ElementWalk.h"
#include "screens/RectGeometry.h"
#include "screens/ScreenEdit.h"
#include "screens/Tav_ObrElem.h"
#include "screens/Tav_Select.h"
#include <QTimer>
#include <vector>

// The editor's commands and what the editor's tools use of the view; in run time the clipboard
// commands go to the focused control.

namespace {

constexpr int kPressDelayMs = 200;

// The selection's frames of rectangle shapes (lines take no part in the alignment family).
std::vector<Tav_Select*> RectFrames(const Selection& selection)
{
    std::vector<Tav_Select*> frames;
    for (const auto& frame : selection.Frames())
        if (frame->IsRectShape())
            frames.push_back(frame.get());
    return frames;
}

std::vector<CRect> ShapesOf(const std::vector<Tav_Select*>& frames)
{
    std::vector<CRect> rects;
    rects.reserve(frames.size());
    for (const Tav_Select* frame : frames)
        rects.push_back(frame->GetShapeRect());
    return rects;
}

// Each frame's element moves by what its rectangle moved.
void MoveBy(const std::vector<Tav_Select*>& frames, const std::vector<CRect>& before, const std::vector<CRect>& after)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        const int dx = after[i].left - before[i].left;
        const int dy = after[i].top - before[i].top;
        if (dx || dy)
            frames[i]->MoveElement(dx, dy);
    }
}

void CopyConditions(const ElementList* from, ElementList& to)
{
    to.Clear();
    if (!from)
        return;
    for (const Tav_Element* item : *from)
        if (std::unique_ptr<Tav_Element> copy = item->Clone())
            to.AddTail(std::move(copy));
}

}   // namespace

// ---- the element clipboard ----

void CVitrel2View::EditCopy()
{
    if (runTime_) {
        if (Tav_ObrElem* focused = FocusedElement())
            focused->Copy();
        return;
    }
    if (selection_.IsEmpty())
        return;
    clipboard_.Clear();
    for (const Tav_ObrElem* element : selection_) {
        std::unique_ptr<Tav_ObrElem> copy = element->Clone();
        if (!copy)
            break;
        clipboard_.AddTail(std::move(copy));
    }
}

void CVitrel2View::EditCut()
{
    if (runTime_) {
        if (Tav_ObrElem* focused = FocusedElement())
            focused->Cut();
        return;
    }
    EditedScreen* screen = EditorScreen();
    if (!screen || selection_.IsEmpty())
        return;
    clipboard_.Clear();
    // The frames go after their elements; they never touch an element that is gone.
    const std::vector<Tav_ObrElem*> selected = selection_.Elements();
    {
        ScreenEdit edit(*screen, &selection_);
        for (Tav_ObrElem* element : selected) {
            std::unique_ptr<Tav_ObrElem> copy = element->Clone();
            if (!copy)
                break;
            clipboard_.AddTail(std::move(copy));
            screen->Elements().Delete(element);
        }
        selection_.Clear();
        edit.Commit();
    }
    ScreenChanged();
}

void CVitrel2View::EditPaste()
{
    if (runTime_) {
        if (Tav_ObrElem* focused = FocusedElement())
            focused->Paste();
        return;
    }
    EditedScreen* screen = EditorScreen();
    if (!screen || clipboard_.IsEmpty())
        return;
    selection_.Clear();
    bool noIdsLeft = false;
    {
        ScreenEdit edit(*screen, &selection_);
        for (const Tav_Element* item : clipboard_) {
            std::unique_ptr<Tav_ObrElem> copy = static_cast<const Tav_ObrElem*>(item)->Clone();
            if (!copy)
                continue;
            Tav_ObrElem* placed = copy.get();
            // The screen hands an id-bearing copy its new element id; one that got none would own
            // no control, so it goes again and the paste ends there.
            screen->AddElement(std::move(copy));
            if (ElementFactory::CarriesId(placed->GetType()) && placed->GetId() < 0) {
                screen->Elements().Delete(placed);
                noIdsLeft = true;
                break;
            }
            selection_.Add(placed);
        }
        edit.Commit();
    }
    ScreenChanged();
    if (noIdsLeft)
        Prompt::Show(QString::fromUtf8(kNoElementIdsText), Prompt::Ok, QString(), this);
}

void CVitrel2View::EditDelete()
{
    if (runTime_) {
        if (Tav_ObrElem* focused = FocusedElement()) {
            focused->OnKey(46);
            focused->Clear();
        }
        return;
    }
    EditedScreen* screen = EditorScreen();
    if (!screen || selection_.IsEmpty())
        return;
    const std::vector<Tav_ObrElem*> selected = selection_.Elements();
    {
        ScreenEdit edit(*screen, &selection_);
        for (Tav_ObrElem* element : selected)
            screen->Elements().Delete(element);
        selection_.Clear();
        edit.Commit();
    }
    ScreenChanged();
}

bool CVitrel2View::HasClipboard() const { return !clipboard_.IsEmpty(); }

// ---- "Format" ----

void CVitrel2View::AlignSelection(int code)
{
    EditedScreen* screen = EditorScreen();
    if (!screen || selection_.Count() < 2)
        return;
    {
        // The snapshot is taken even when nothing moves (two lines, say).
        ScreenEdit edit(*screen, &selection_);
        const std::vector<Tav_Select*> frames = RectFrames(selection_);
        const std::vector<CRect> before = ShapesOf(frames);
        const std::vector<CRect> after = Alignment::Align(before, code);
        if (code >= Alignment::ALIGN_TOP && code <= Alignment::ALIGN_RIGHT) {
            MoveBy(frames, before, after);
        } else if (code >= Alignment::SIZE_TALLEST && code <= Alignment::SIZE_NARROWEST) {
            for (size_t i = 0; i < frames.size(); ++i) {
                if (after[i] == before[i])
                    continue;
                frames[i]->SetTrackRect(after[i]);
                frames[i]->ApplyRect(RectGeometry::HANDLE_NONE);
                frames[i]->Sync();
            }
        }
        edit.Commit();
    }
    ScreenChanged();
}

void CVitrel2View::SpaceSelection(int code)
{
    EditedScreen* screen = EditorScreen();
    if (!screen || selection_.Count() < 2 || (code != Alignment::SPACE_VERTICAL && code != Alignment::SPACE_HORIZONTAL))
        return;
    const bool vertical = code == Alignment::SPACE_VERTICAL;
    const std::vector<Tav_Select*> frames = RectFrames(selection_);
    const std::vector<CRect> before = ShapesOf(frames);
    const std::vector<int> order = Alignment::SpacingOrder(before, vertical);
    if (frames.size() >= 2) {
        ScreenEdit edit(*screen, &selection_);
        std::vector<CRect> ordered;
        ordered.reserve(before.size());
        for (const CRect& r : before)
            ordered.push_back(r.NormalizedRect());
        MoveBy(frames, ordered, Alignment::Space(before, vertical));
        edit.Commit();
    }
    // The spaced frames go to the end of the selection in their spacing order.
    for (int index : order)
        selection_.MoveToEnd(frames[size_t(index)]->Element());
    if (frames.size() >= 2) {
        ScreenChanged();
    } else {
        fullRedraw_ = 1;
        OnUpdate(HINT_PELNY);
    }
}

void CVitrel2View::CommonAxis(bool vertical)
{
    EditedScreen* screen = EditorScreen();
    if (!screen || selection_.Count() < 2)
        return;
    const std::vector<Tav_Select*> frames = RectFrames(selection_);
    {
        ScreenEdit edit(*screen, &selection_);
        if (frames.size() >= 2) {
            const std::vector<CRect> before = ShapesOf(frames);
            MoveBy(frames, before, Alignment::CommonAxis(before, vertical));
        }
        edit.Commit();
    }
    if (frames.size() >= 2)
        ScreenChanged();
    else if (doc_)
        doc_->SetProjectModified();
}

// ---- the animation clipboard ----

void CVitrel2View::CopyAnimations()
{
    if (runTime_ || selection_.Count() != 1)
        return;
    Tav_ObrElem* element = selection_.Primary();
    CopyConditions(element->GetAnimations2(), copiedAnimations2_);
    CopyConditions(element->GetAnimations(), copiedAnimations_);
}

void CVitrel2View::PasteAnimations()
{
    EditedScreen* screen = EditorScreen();
    if (!screen || selection_.IsEmpty() || !HasAnimationClipboard())
        return;
    {
        ScreenEdit edit(*screen, &selection_);
        for (Tav_ObrElem* element : selection_) {
            element->SetAnimations2(&copiedAnimations2_);
            element->SetAnimations(&copiedAnimations_);
        }
        edit.Commit();
    }
    ScreenChanged();
}

bool CVitrel2View::HasAnimationClipboard() const
{
    return !copiedAnimations_.IsEmpty() || !copiedAnimations2_.IsEmpty();
}

// ---- the selection lock ----

void CVitrel2View::DisableSelection()
{
    if (runTime_ || selection_.IsEmpty())
        return;
    for (Tav_ObrElem* element : selection_)
        element->DisableSelect();
    selection_.Clear();
    fullRedraw_ = 1;
    OnUpdate(HINT_PELNY);
}

void CVitrel2View::RestoreSelection()
{
    if (ElementList* elements = ScreenElements())
        for (Tav_Element* item : *elements)
            static_cast<Tav_ObrElem*>(item)->EnableSelect();
}

bool CVitrel2View::HasLockedElement() const
{
    if (const ElementList* elements = ScreenElements())
        for (const Tav_Element* item : *elements)
            if (static_cast<const Tav_ObrElem*>(item)->IsSelectDisabled())
                return true;
    return false;
}

Tav_ObrElem* CVitrel2View::SelectAt(int x, int y, int type)
{
    ElementList* elements = ScreenElements();
    if (!elements)
        return nullptr;
    Tav_ObrElem* found = nullptr;
    WalkElements(*elements, [&](Tav_ObrElem& element) {
        element.SyncTrackRect();
        element.EnableSelect();
        if (element.GetType() == type && element.HitTest({x, y})) {
            found = &element;
            return true;
        }
        return false;
    });
    if (found) {
        selection_.Clear();
        selection_.Add(found);
        OverlayChanged();
    }
    return found;
}

// ---- keys and the press delay ----

void CVitrel2View::EditorKey(int key)
{
    if (!Editing())
        return;
    tool_->Key(key, Qt::NoModifier);
    SettleTool();
}

void CVitrel2View::StartPressTimer()
{
    if (manualPressTimer_) {
        manualPressPending_ = true;
        return;
    }
    if (!pressTimer_) {
        pressTimer_ = new QTimer(this);
        pressTimer_->setSingleShot(true);
        pressTimer_->setInterval(kPressDelayMs);
        connect(pressTimer_, &QTimer::timeout, this, &CVitrel2View::FirePressTimer);
    }
    pressTimer_->start();
}

void CVitrel2View::StopPressTimer()
{
    manualPressPending_ = false;
    if (pressTimer_)
        pressTimer_->stop();
}

bool CVitrel2View::IsPressTimerRunning() const
{
    return manualPressPending_ || (pressTimer_ && pressTimer_->isActive());
}

void CVitrel2View::FirePressTimer()
{
    StopPressTimer();
    if (tool_)
        tool_->PressTimerFired();
}

// ---- what the tools use ----

CPoint CVitrel2View::Snap(const CPoint& p) const
{
    if (!doc_ || !doc_->IsGridSnap())
        return p;
    const ViewDocument::Grid grid = doc_->GetGrid();
    return RectGeometry::SnapToGrid(p, grid.stepX, grid.stepY);
}

void CVitrel2View::SetCursorShape(Qt::CursorShape shape)
{
    cursorShape_ = shape;
    ShowCursorShape();
}

void CVitrel2View::HideCursor(bool hidden)
{
    if (cursorHidden_ == hidden)
        return;
    cursorHidden_ = hidden;
    ShowCursorShape();
}

void CVitrel2View::ShowCursorShape()
{
    setCursor(cursorHidden_ ? Qt::BlankCursor : cursorShape_);
}

void CVitrel2View::ConfineCursor(bool confined)
{
    if (cursorConfined_ == confined)
        return;
    cursorConfined_ = confined;
    // Every mouse event comes here while the view holds the mouse; the tool clamps the points.
    if (confined)
        grabMouse();
    else
        releaseMouse();
}

void CVitrel2View::MenuRan()
{
    if (doc_)
        doc_->SetProjectModified();
    if (screen_)
        screen_->SetModified();
}
