#pragma once
#include "platform/DcTypes.h"
#include <memory>
#include <vector>

class ElementList;
class Tav_ObrElem;
class Tav_Select;

// The selected elements of the current screen, in the order they were selected: one selection
// frame (Tav_Select) per element, which carries the element's move and resize previews.
//
// It points at elements, it owns none (it owns the frames). Lifetime rule: every pointer is an
// element of the current screen's list. Whatever takes elements out of that list or replaces them
// (delete, cut, undo, redo, a rolled-back edit, another screen) clears the selection first, or
// prunes it against the list right after a removal it made itself. Painting the frames never
// touches the elements.
class Selection {
public:
    Selection();
    ~Selection();
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

    bool IsEmpty() const { return elements_.empty(); }
    int Count() const { return int(elements_.size()); }
    bool Contains(const Tav_ObrElem* element) const;
    // In selection order.
    const std::vector<Tav_ObrElem*>& Elements() const { return elements_; }
    auto begin() const { return elements_.begin(); }
    auto end() const { return elements_.end(); }
    // The frames, in the same order.
    const std::vector<std::unique_ptr<Tav_Select>>& Frames() const { return frames_; }

    // Appends the element with a new frame unless it is already selected (or null); true when it
    // was added.
    bool Add(Tav_ObrElem* element);
    // True when it was selected.
    bool Remove(const Tav_ObrElem* element);
    // Adds the element, or removes it when it was selected; true when it is selected afterwards.
    bool Toggle(Tav_ObrElem* element);
    void Clear();
    // Drops every element that is no longer in the list (compared by address, never touched).
    void Prune(const ElementList& screen);
    // Puts the element (and its frame) last.
    void MoveToEnd(const Tav_ObrElem* element);
    // Every frame back on its element's shape: previews dropped.
    void SyncFrames();

    // The element that single-element commands act on: the first one selected; null when empty.
    Tav_ObrElem* Primary() const { return elements_.empty() ? nullptr : elements_.front(); }
    // The smallest rectangle holding every selected shape (each taken in order); all zero when
    // nothing is selected.
    CRect BoundingRect() const;
    // The first selected element that p hits, or null.
    Tav_ObrElem* HitAt(const CPoint& p) const;
    // The frame of the first selected element that p hits, or null.
    Tav_Select* FrameAt(const CPoint& p) const;

private:
    std::vector<Tav_ObrElem*> elements_;
    std::vector<std::unique_ptr<Tav_Select>> frames_;

    int IndexOf(const Tav_ObrElem* element) const;
    void EraseAt(int index);
};
