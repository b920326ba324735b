#pragma once
#include "core/ElementList.h"
#include <deque>
#include <functional>

class EditedScreen;

// The undo and redo snapshots of the current screen: each a list of copies (Clone) of the screen's
// elements, at most kDepth of each, the newest last.
class ScreenUndo {
public:
    static constexpr int kDepth = 5;

    // Copies of every element of the list, in order; an element that cannot be copied is left out.
    static ElementList Snapshot(const ElementList& elements);

    // The same elements in the same order: each of the same type with the same record (Save, of a
    // copy: the elements are not touched). An element that cannot be copied is never the same.
    static bool SameContent(const ElementList& a, const ElementList& b);

    // A snapshot taken before a change; the oldest goes beyond kDepth. Redo is left as it is.
    void PushUndo(ElementList snapshot);
    // The newest undo snapshot becomes the screen, whose elements go to the redo list first. False
    // (and nothing changed) when there is none. Clear the selection before: the screen's elements
    // are replaced. The modified flag is not touched.
    bool Undo(EditedScreen& screen);
    // The mirror of Undo.
    bool Redo(EditedScreen& screen);

    int GetUndoCount() const { return int(undo_.size()); }
    int GetRedoCount() const { return int(redo_.size()); }
    // Both lists (save, new, open, import, reset).
    void Clear();
    // Every snapshot of both lists offered to the visitor.
    void ForEachSnapshot(const std::function<void(ElementList& snapshot)>& visit);

private:
    std::deque<ElementList> undo_;
    std::deque<ElementList> redo_;

    static void PushBounded(std::deque<ElementList>& list, ElementList snapshot);
    static bool Swap(EditedScreen& screen, std::deque<ElementList>& from, std::deque<ElementList>& to);
};
