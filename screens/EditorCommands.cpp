/*
 * Each command that changes the screen checks the selection or the clipboard first, opens a
 * ScreenEdit before its first change and commits it after the last, so one call makes at most one
 * undo step. Cut and Delete work from a copied list of pointers and empty the selection before
 * they commit. The Format commands use parallel vectors, matched by index: the frames, their
 * rectangles before, and the rectangles that Alignment computes. Locking, unlocking and SelectAt
 * open no ScreenEdit, so they add no undo step of their own.
 */
#include "screens/EditorCommands.h"
#include "screens/Alignment.h"
#include "screens/EditedScreen.h"
#include "screens/ElementFactory.h"
#include "screens/ElementWalk.h"
#include "screens/RectGeometry.h"
#include "screens/ScreenEdit.h"
#include "screens/Selection.h"
#include "screens/Tav_ObrElem.h"
#include "screens/Tav_Select.h"
#include <vector>

namespace {

// The selection's frames of rectangle shapes (lines take no part in the alignment family).
std::vector<Tav_Select*> RectFrames(const Selection& selection)
{
    std::vector<Tav_Select*> frames;
    for (const auto& frame : selection.Frames())
        if (frame->IsRectShape())
            frames.push_back(frame.get());
    return frames;
}

// Entry i belongs to frames[i]; MoveBy and Align depend on that order.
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
        // Just the left and top edges are compared, so a change of size is ignored: left 10 before
        // and 25 after gives dx 15, whatever the width.
        const int dx = after[i].left - before[i].left;
        const int dy = after[i].top - before[i].top;
        if (dx || dy)
            frames[i]->MoveElement(dx, dy);
    }
}

void CopyConditions(const ElementList* from, ElementList& to)
{
    // Emptied even when the source is null, so an element without conditions does not leave the
    // previous copy behind. The source must not be this same list.
    to.Clear();
    if (!from)
        return;
    for (const Tav_Element* item : *from)
        if (std::unique_ptr<Tav_Element> copy = item->Clone())
            to.AddTail(std::move(copy));
}

}   // namespace

namespace EditorCommands {

// ---- the element clipboard ----

void Copy(const Selection& selection, EditorClipboard& clipboard)
{
    // Without a selection the previous clipboard contents stay.
    if (selection.IsEmpty())
        return;
    clipboard.elements.Clear();
    for (const Tav_ObrElem* element : selection) {
        std::unique_ptr<Tav_ObrElem> copy = element->Clone();
        if (!copy)
            break;
        clipboard.elements.AddTail(std::move(copy));
    }
}

bool Cut(EditedScreen& screen, Selection& selection, EditorClipboard& clipboard)
{
    if (selection.IsEmpty())
        return false;
    clipboard.elements.Clear();
    // The frames go after their elements; they never touch an element that is gone.
    const std::vector<Tav_ObrElem*> selected = selection.Elements();
    ScreenEdit edit(screen, &selection);
    for (Tav_ObrElem* element : selected) {
        // The clone comes before Delete, which ends the element. When a clone fails, that element
        // and the later ones stay on the screen: with three selected and the second failing, the
        // first alone is cut, yet the whole selection is emptied.
        std::unique_ptr<Tav_ObrElem> copy = element->Clone();
        if (!copy)
            break;
        clipboard.elements.AddTail(std::move(copy));
        screen.Elements().Delete(element);
    }
    selection.Clear();
    edit.Commit();
    return true;
}

PasteResult Paste(EditedScreen& screen, Selection& selection, const EditorClipboard& clipboard)
{
    if (clipboard.elements.IsEmpty())
        return PasteResult::None;
    selection.Clear();
    PasteResult result = PasteResult::Pasted;
    ScreenEdit edit(screen, &selection);
    for (const Tav_Element* item : clipboard.elements) {
        // The cast relies on Copy and Cut putting nothing but Tav_ObrElem copies in this list.
        std::unique_ptr<Tav_ObrElem> copy = static_cast<const Tav_ObrElem*>(item)->Clone();
        // Unlike in Copy, a failed clone is skipped and the remaining items are still pasted.
        if (!copy)
            continue;
        // Taken before the move below, after which the unique_ptr is empty and the screen owns the
        // element.
        Tav_ObrElem* placed = copy.get();
        // The screen hands an id-bearing copy its new element id; one that got none would own no
        // control, so it goes again and the paste ends there.
        screen.AddElement(std::move(copy));
        if (ElementFactory::CarriesId(placed->GetType()) && placed->GetId() < 0) {
            // Copies placed earlier stay, selected and committed: if the fourth of five gets no
            // id, three remain.
            screen.Elements().Delete(placed);
            result = PasteResult::NoIdsLeft;
            break;
        }
        selection.Add(placed);
    }
    edit.Commit();
    return result;
}

bool Delete(EditedScreen& screen, Selection& selection)
{
    if (selection.IsEmpty())
        return false;
    // Holds the pointers by value, so the loop does not depend on the selection while elements
    // disappear.
    const std::vector<Tav_ObrElem*> selected = selection.Elements();
    ScreenEdit edit(screen, &selection);
    for (Tav_ObrElem* element : selected)
        screen.Elements().Delete(element);
    selection.Clear();
    edit.Commit();
    return true;
}

// ---- "Format" ----

bool Align(EditedScreen& screen, Selection& selection, int code)
{
    if (selection.Count() < 2)
        return false;
    // The snapshot is taken even when nothing moves (two lines, say).
    ScreenEdit edit(screen, &selection);
    const std::vector<Tav_Select*> frames = RectFrames(selection);
    const std::vector<CRect> before = ShapesOf(frames);
    const std::vector<CRect> after = Alignment::Align(before, code);
    // Aligning changes positions alone, so the elements are shifted; the sizing codes below need
    // the whole new rectangle applied.
    if (code >= Alignment::ALIGN_TOP && code <= Alignment::ALIGN_RIGHT) {
        MoveBy(frames, before, after);
    } else if (code >= Alignment::SIZE_TALLEST && code <= Alignment::SIZE_NARROWEST) {
        for (size_t i = 0; i < frames.size(); ++i) {
            if (after[i] == before[i])
                continue;
            // The frame gets its new rectangle first, because ApplyRect is given no rectangle,
            // just the handle; HANDLE_NONE says that no grip is being dragged.
            frames[i]->SetTrackRect(after[i]);
            frames[i]->ApplyRect(RectGeometry::HANDLE_NONE);
            frames[i]->Sync();
        }
    }
    edit.Commit();
    return true;
}

SpaceResult Space(EditedScreen& screen, Selection& selection, int code)
{
    if (selection.Count() < 2 || (code != Alignment::SPACE_VERTICAL && code != Alignment::SPACE_HORIZONTAL))
        return SpaceResult::None;
    const bool vertical = code == Alignment::SPACE_VERTICAL;
    const std::vector<Tav_Select*> frames = RectFrames(selection);
    const std::vector<CRect> before = ShapesOf(frames);
    const std::vector<int> order = Alignment::SpacingOrder(before, vertical);
    // With a single rectangle, such as one rectangle and one line, nothing moves and no undo step
    // is made, but the selection is still reordered below.
    if (frames.size() >= 2) {
        ScreenEdit edit(screen, &selection);
        // Distances are measured from normalized rectangles. A shape drawn from 50 back to 10
        // counts as left 10, so a new left of 30 moves it by 20 and not by -20.
        std::vector<CRect> ordered;
        ordered.reserve(before.size());
        for (const CRect& r : before)
            ordered.push_back(r.NormalizedRect());
        MoveBy(frames, ordered, Alignment::Space(before, vertical));
        edit.Commit();
    }
    // Sending each one to the end in turn leaves them there in spacing order: A, B, C with the
    // order C, A, B ends as C, A, B, behind any selected lines.
    for (int index : order)
        selection.MoveToEnd(frames[size_t(index)]->Element());
    return frames.size() >= 2 ? SpaceResult::Spaced : SpaceResult::Reordered;
}

AxisResult CommonAxis(EditedScreen& screen, Selection& selection, bool vertical)
{
    if (selection.Count() < 2)
        return AxisResult::None;
    const std::vector<Tav_Select*> frames = RectFrames(selection);
    // Opened before the frames are counted, so a selection with fewer than two rectangles still
    // gets its undo step.
    ScreenEdit edit(screen, &selection);
    if (frames.size() >= 2) {
        const std::vector<CRect> before = ShapesOf(frames);
        MoveBy(frames, before, Alignment::CommonAxis(before, vertical));
    }
    edit.Commit();
    return frames.size() >= 2 ? AxisResult::Moved : AxisResult::Snapshot;
}

// ---- the animation clipboard ----

void CopyAnimations(const Selection& selection, EditorClipboard& clipboard)
{
    if (selection.Count() != 1)
        return;
    Tav_ObrElem* element = selection.Primary();
    // Both lists are replaced together. An element with no conditions empties them, and
    // PasteAnimations then has nothing to paste.
    CopyConditions(element->GetAnimations2(), clipboard.animations2);
    CopyConditions(element->GetAnimations(), clipboard.animations);
}

bool PasteAnimations(EditedScreen& screen, Selection& selection, const EditorClipboard& clipboard)
{
    // One filled list is enough to go on; the other is then handed over empty.
    if (selection.IsEmpty() || !clipboard.HasAnimations())
        return false;
    ScreenEdit edit(screen, &selection);
    for (Tav_ObrElem* element : selection) {
        element->SetAnimations2(&clipboard.animations2);
        element->SetAnimations(&clipboard.animations);
    }
    edit.Commit();
    return true;
}

// ---- the selection lock ----

bool DisableSelection(Selection& selection)
{
    if (selection.IsEmpty())
        return false;
    // Locking comes before Clear, which would leave this loop nothing to visit.
    for (Tav_ObrElem* element : selection)
        element->DisableSelect();
    selection.Clear();
    return true;
}

void RestoreSelection(ElementList& elements)
{
    for (Tav_Element* item : elements)
        static_cast<Tav_ObrElem*>(item)->EnableSelect();
}

bool HasLockedElement(const ElementList& elements)
{
    for (const Tav_Element* item : elements)
        if (static_cast<const Tav_ObrElem*>(item)->IsSelectDisabled())
            return true;
    return false;
}

Tav_ObrElem* SelectAt(ElementList& elements, Selection& selection, int x, int y, int type)
{
    Tav_ObrElem* found = nullptr;
    WalkElements(elements, [&](Tav_ObrElem& element) {
        // The track rectangle is brought up to date before the hit test. Unlocking precedes the
        // type check, so elements of other types are unlocked too: a hit on the third element
        // unlocks the first three and leaves a fourth as it was.
        element.SyncTrackRect();
        element.EnableSelect();
        if (element.GetType() == type && element.HitTest({x, y})) {
            found = &element;
            return true;
        }
        return false;
    });
    if (found) {
        selection.Clear();
        selection.Add(found);
    }
    return found;
}

}   // namespace EditorCommands
