/*
 * Keeps two parallel vectors, the selected element pointers and their frames, where the same index
 * means the same element. Add, EraseAt, Clear and MoveToEnd change both together, and a new
 * mutator must do so too. Lookups by element search the pointers, while lookups by point ask the
 * frames.
 */
#include "screens/Selection.h"
#include "core/ElementList.h"
#include "screens/RectGeometry.h"
#include "screens/Tav_ObrElem.h"
#include "screens/Tav_Select.h"
#include <algorithm>
#include <unordered_set>

Selection::Selection() = default;
// Defined here because destroying the frames needs the full Tav_Select type, which the header only
// forward-declares.
Selection::~Selection() = default;

int Selection::IndexOf(const Tav_ObrElem* element) const
{
    const auto it = std::find(elements_.begin(), elements_.end(), element);
    return it == elements_.end() ? -1 : int(it - elements_.begin());
}

bool Selection::Contains(const Tav_ObrElem* element) const
{
    return IndexOf(element) >= 0;
}

bool Selection::Add(Tav_ObrElem* element)
{
    if (!element || Contains(element))
        return false;
    frames_.push_back(std::make_unique<Tav_Select>(element));
    elements_.push_back(element);
    return true;
}

void Selection::EraseAt(int index)
{
    elements_.erase(elements_.begin() + index);
    frames_.erase(frames_.begin() + index);
}

bool Selection::Remove(const Tav_ObrElem* element)
{
    const int index = IndexOf(element);
    if (index < 0)
        return false;
    EraseAt(index);
    return true;
}

bool Selection::Toggle(Tav_ObrElem* element)
{
    // A null element is neither removed nor added, so the result is false.
    if (Remove(element))
        return false;
    return Add(element);
}

void Selection::Clear()
{
    elements_.clear();
    frames_.clear();
}

void Selection::Prune(const ElementList& screen)
{
    if (elements_.empty())
        return;
    // The live items are converted, never the selected pointers: one that is gone is only compared.
    std::unordered_set<const Tav_ObrElem*> present;
    for (Tav_Element* item : screen)
        if (const auto* element = dynamic_cast<const Tav_ObrElem*>(item))
            present.insert(element);
    // Walking backwards keeps the indexes still to be visited valid, since erasing shifts only the
    // later entries.
    for (int i = Count() - 1; i >= 0; --i)
        if (!present.count(elements_[size_t(i)]))
            EraseAt(i);
}

void Selection::MoveToEnd(const Tav_ObrElem* element)
{
    const int index = IndexOf(element);
    if (index < 0)
        return;
    // Rotating keeps the order of the others: moving A in A, B, C gives B, C, A. The frames get
    // the same rotation to stay paired.
    std::rotate(elements_.begin() + index, elements_.begin() + index + 1, elements_.end());
    std::rotate(frames_.begin() + index, frames_.begin() + index + 1, frames_.end());
}

void Selection::SyncFrames()
{
    for (const auto& frame : frames_)
        frame->Sync();
}

CRect Selection::BoundingRect() const
{
    CRect box;
    for (const Tav_ObrElem* element : elements_)
        box = RectGeometry::Union(box, element->GetShapeRect());
    return box;
}

Tav_ObrElem* Selection::HitAt(const CPoint& p) const
{
    Tav_Select* frame = FrameAt(p);
    return frame ? frame->Element() : nullptr;
}

Tav_Select* Selection::FrameAt(const CPoint& p) const
{
    // Where frames overlap, the element selected earliest wins.
    for (const auto& frame : frames_)
        if (frame->HitTest(p))
            return frame.get();
    return nullptr;
}
