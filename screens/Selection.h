#pragma once
#include "platform/DcTypes.h"
#include <vector>

class ElementList;
class Tav_ObrElem;

// The selected elements of the current screen, in the order they were selected.
//
// A value: it points at elements, it owns none. Lifetime rule: every pointer is an element of the
// current screen's list. Whatever takes elements out of that list or replaces them (delete, cut,
// undo, redo, a rolled-back edit, another screen) clears the selection first, or prunes it against
// the list right after a removal it made itself.
class Selection {
public:
    bool IsEmpty() const { return elements_.empty(); }
    int Count() const { return int(elements_.size()); }
    bool Contains(const Tav_ObrElem* element) const;
    // In selection order.
    const std::vector<Tav_ObrElem*>& Elements() const { return elements_; }
    auto begin() const { return elements_.begin(); }
    auto end() const { return elements_.end(); }

    // Appends the element unless it is already selected (or null); true when it was added.
    bool Add(Tav_ObrElem* element);
    // True when it was selected.
    bool Remove(const Tav_ObrElem* element);
    // Adds the element, or removes it when it was selected; true when it is selected afterwards.
    bool Toggle(Tav_ObrElem* element);
    void Clear() { elements_.clear(); }
    // Drops every element that is no longer in the list (compared by address, never touched).
    void Prune(const ElementList& screen);

    // The element that single-element commands act on: the first one selected; null when empty.
    Tav_ObrElem* Primary() const { return elements_.empty() ? nullptr : elements_.front(); }
    // The smallest rectangle holding every selected shape (each taken in order); all zero when
    // nothing is selected.
    CRect BoundingRect() const;
    // The first selected element that p hits, or null.
    Tav_ObrElem* HitAt(const CPoint& p) const;

private:
    std::vector<Tav_ObrElem*> elements_;
};
