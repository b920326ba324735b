#include "screens/Selection.h"
#include "core/ElementList.h"
#include "screens/RectGeometry.h"
#include "screens/Tav_ObrElem.h"
#include <algorithm>
#include <unordered_set>

bool Selection::Contains(const Tav_ObrElem* element) const
{
    return std::find(elements_.begin(), elements_.end(), element) != elements_.end();
}

bool Selection::Add(Tav_ObrElem* element)
{
    if (!element || Contains(element))
        return false;
    elements_.push_back(element);
    return true;
}

bool Selection::Remove(const Tav_ObrElem* element)
{
    auto it = std::find(elements_.begin(), elements_.end(), element);
    if (it == elements_.end())
        return false;
    elements_.erase(it);
    return true;
}

bool Selection::Toggle(Tav_ObrElem* element)
{
    if (Remove(element))
        return false;
    return Add(element);
}

void Selection::Prune(const ElementList& screen)
{
    // The live items are converted, never the selected pointers: one that is gone is only compared.
    std::unordered_set<const Tav_ObrElem*> present;
    for (Tav_Element* item : screen)
        if (const auto* element = dynamic_cast<const Tav_ObrElem*>(item))
            present.insert(element);
    std::erase_if(elements_, [&](const Tav_ObrElem* element) { return !present.count(element); });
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
    for (Tav_ObrElem* element : elements_)
        if (element->HitTest(p))
            return element;
    return nullptr;
}
