/*
 * Links items through their own next and previous pointers, so an item can sit in only one list at
 * a time. Removal goes through Unlink, which repairs the neighbours, the ends and the cursor;
 * Detach first checks that the item is here, and Delete builds on Detach. The inserting calls fall
 * back to AddTail when they find no anchor, which also clears the cursor. Each link or unlink
 * raises changes_.
 */
#include "core/ElementList.h"

ElementList::ElementList(ElementList&& other) noexcept
    : count_(other.count_), head_(other.head_), tail_(other.tail_), cursor_(other.cursor_)
{
    ++other.changes_;
    other.count_ = 0;
    other.head_ = other.tail_ = other.cursor_ = nullptr;
}

ElementList& ElementList::operator=(ElementList&& other) noexcept
{
    if (this != &other) {
        Clear();
        count_ = other.count_;
        head_ = other.head_;
        tail_ = other.tail_;
        cursor_ = other.cursor_;
        // The number goes on from this list's own value instead of taking the other's, so an index
        // built on the old items cannot match by chance.
        ++changes_;
        ++other.changes_;
        other.count_ = 0;
        other.head_ = other.tail_ = other.cursor_ = nullptr;
    }
    return *this;
}

int ElementList::AddTail(Tav_Element* item)
{
    cursor_ = nullptr;
    item->SetNext(nullptr);
    item->SetPrev(tail_);
    if (tail_)
        tail_->SetNext(item);
    else
        head_ = item;
    tail_ = item;
    ++count_;
    ++changes_;
    return 0;
}

Tav_Element* ElementList::StepFromHead(int n)
{
    cursor_ = head_;
    for (int i = 0; i < n && cursor_; ++i)
        cursor_ = cursor_->GetNext();
    return cursor_;
}

int ElementList::InsertAfter(Tav_Element* item, int n)
{
    // StepFromHead leaves the cursor on item n, and InsertAfterCursor takes it from there as its
    // anchor.
    if (!StepFromHead(n))
        return AddTail(item);
    return InsertAfterCursor(item);
}

int ElementList::InsertBefore(Tav_Element* item, int n)
{
    Tav_Element* anchor = StepFromHead(n);
    if (!anchor)
        return AddTail(item);
    Tav_Element* before = anchor->GetPrev();
    item->SetPrev(before);
    item->SetNext(anchor);
    anchor->SetPrev(item);
    if (before)
        before->SetNext(item);
    else
        head_ = item;
    ++count_;
    ++changes_;
    return 0;
}

int ElementList::InsertAfterCursor(Tav_Element* item)
{
    Tav_Element* anchor = cursor_;
    if (!anchor)
        return AddTail(item);
    Tav_Element* after = anchor->GetNext();
    item->SetPrev(anchor);
    item->SetNext(after);
    anchor->SetNext(item);
    if (after)
        after->SetPrev(item);
    else
        tail_ = item;
    ++count_;
    ++changes_;
    return 0;
}

Tav_Element* ElementList::GetFirst()
{
    cursor_ = head_;
    return cursor_;
}

Tav_Element* ElementList::GetNext()
{
    if (!cursor_)
        return nullptr;
    cursor_ = cursor_->GetNext();
    return cursor_;
}

Tav_Element* ElementList::GetAt(int n)
{
    return StepFromHead(n);
}

bool ElementList::Contains(const Tav_Element* item) const
{
    for (const Tav_Element* p = head_; p; p = p->GetNext())
        if (p == item)
            return true;
    return false;
}

void ElementList::Unlink(Tav_Element* item)
{
    Tav_Element* before = item->GetPrev();
    Tav_Element* after = item->GetNext();
    if (before)
        before->SetNext(after);
    else
        head_ = after;
    if (after)
        after->SetPrev(before);
    else
        tail_ = before;
    item->SetPrev(nullptr);
    item->SetNext(nullptr);
    if (cursor_ == item)
        cursor_ = nullptr;
    --count_;
    ++changes_;
}

Tav_Element* ElementList::RemoveHead()
{
    Tav_Element* item = head_;
    if (item)
        Unlink(item);
    return item;
}

Tav_Element* ElementList::RemoveTail()
{
    Tav_Element* item = tail_;
    if (item)
        Unlink(item);
    return item;
}

Tav_Element* ElementList::Detach(Tav_Element* item)
{
    cursor_ = nullptr;
    // Unlinking an item of another list could move this list's ends and would lower its count, so
    // membership is checked first, at the cost of a walk.
    if (!item || !Contains(item))
        return nullptr;
    Unlink(item);
    return item;
}

int ElementList::Delete(Tav_Element* item)
{
    if (!Detach(item))
        return -1;
    delete item;
    return 0;
}

int ElementList::DeleteAll()
{
    // Delete clears the cursor, so each round starts again at the head.
    while (Tav_Element* item = GetFirst())
        Delete(item);
    return 0;
}

void ElementList::Clear()
{
    // The head is found at the first step of Contains, so clearing stays linear in the number of
    // items.
    while (count_ > 0)
        Delete(head_);
}

void ElementList::DrawAll(Dc* dc, int hint)
{
    for (Tav_Element* p = head_; p; p = p->GetNext())
        p->Draw(dc, hint);
}
