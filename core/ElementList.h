#pragma once
#include "core/Tav_Element.h"
#include <cstdint>
#include <memory>

class Dc;

// Intrusive doubly linked list of Tav_Element items with a built-in cursor; it owns its items.
//
// Cursor rule: GetFirst, GetNext, GetAt and the InsertAfter/InsertBefore operations move the
// cursor; AddTail, Detach and Delete clear it, so a loop that deletes while iterating starts again
// with GetFirst; RemoveHead, RemoveTail, InsertAfterCursor and DrawAll leave it where it is, except
// that removing the item under the cursor leaves no cursor.
class ElementList {
public:
    ElementList() = default;
    ElementList(const ElementList&) = delete;
    ElementList& operator=(const ElementList&) = delete;
    ElementList(ElementList&& other) noexcept;
    ElementList& operator=(ElementList&& other) noexcept;
    // Owners call Clear themselves on reset; the destructor releases whatever is still held.
    ~ElementList() { Clear(); }

    int Count() const { return count_; }
    bool IsEmpty() const { return count_ == 0; }
    Tav_Element* Head() const { return head_; }
    Tav_Element* Tail() const { return tail_; }
    Tav_Element* Cursor() const { return cursor_; }
    // Grows with every item linked or unlinked: an index kept beside the list knows it is stale.
    uint64_t Changes() const { return changes_; }

    int AddTail(Tav_Element* item);
    int AddTail(std::unique_ptr<Tav_Element> item) { return AddTail(item.release()); }
    // Links the item after the item at index n (n <= 0: after the head, so never as the head);
    // appends when there is no such item. The cursor stays on the anchor item.
    int InsertAfter(Tav_Element* item, int n);
    // Links the item before the item at index n (n <= 0: as the new head); appends when there is no
    // such item. The cursor stays on the anchor item.
    int InsertBefore(Tav_Element* item, int n);
    // After the cursor item, or appended when there is no cursor; the cursor does not move.
    int InsertAfterCursor(Tav_Element* item);

    Tav_Element* GetFirst();
    Tav_Element* GetNext();
    // Index n from the head (n <= 0: the head); null past the end.
    Tav_Element* GetAt(int n);

    // Unlink and give back without destroying; null when empty.
    Tav_Element* RemoveHead();
    Tav_Element* RemoveTail();
    // Unlinks the item (found by identity) without destroying it; null when it is not here.
    Tav_Element* Detach(Tav_Element* item);
    // Detach handing the item back as its owner; null when it is not here.
    std::unique_ptr<Tav_Element> Take(Tav_Element* item) { return std::unique_ptr<Tav_Element>(Detach(item)); }
    // Unlinks and destroys the item; -1 (nothing destroyed) when it is not here.
    int Delete(Tav_Element* item);
    int DeleteAll();
    void Clear();

    void DrawAll(Dc* dc, int hint);

    // Range-for over the items (the cursor is not used).
    class Iterator {
    public:
        explicit Iterator(Tav_Element* item) : item_(item) {}
        Tav_Element* operator*() const { return item_; }
        Iterator& operator++() { item_ = item_->GetNext(); return *this; }
        bool operator!=(const Iterator& other) const { return item_ != other.item_; }
    private:
        Tav_Element* item_;
    };
    Iterator begin() const { return Iterator(head_); }
    Iterator end() const { return Iterator(nullptr); }

private:
    int count_ = 0;
    uint64_t changes_ = 0;
    Tav_Element* head_ = nullptr;
    Tav_Element* tail_ = nullptr;
    Tav_Element* cursor_ = nullptr;

    bool Contains(const Tav_Element* item) const;
    void Unlink(Tav_Element* item);
    Tav_Element* StepFromHead(int n);
};
