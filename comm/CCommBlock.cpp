/*
 * Guards a list of queued items with a timed lock. Each operation takes the lock itself, works on
 * the list and releases it, and reports failure if the wait runs out. Queued items belong to the
 * block until they are taken out by TakeHeadIf.
 */
#include "comm/CCommBlock.h"
#include "core/Adres.h"
#include <chrono>

CCommBlock::~CCommBlock()
{
    queue_.Clear();
}

bool CCommBlock::Lock(int timeoutMs)
{
    return lock_.try_lock_for(std::chrono::milliseconds(timeoutMs));
}

int CCommBlock::Add(Tav_Element* item)
{
    if (!Lock(kQueueWaitMs)) {
        delete item;
        return 0;
    }
    queue_.AddTail(item);
    Unlock();
    return 1;
}

Tav_Element* CCommBlock::GetFirst()
{
    if (!Lock(kQueueWaitMs))
        return nullptr;
    Tav_Element* item = queue_.Head();
    Unlock();
    return item;
}

int CCommBlock::Remove(Tav_Element* item)
{
    if (!Lock(kQueueWaitMs))
        return 0;
    // The list's Delete reports success as 0, which is turned into 1 here.
    int result = queue_.Delete(item) == 0 ? 1 : 0;
    Unlock();
    return result;
}

Tav_Element* CCommBlock::TakeHeadIf(const std::function<HeadAction(Tav_Element*)>& test, int* dropped,
                                    int timeoutMs)
{
    if (dropped)
        *dropped = 0;
    if (!Lock(timeoutMs))
        return nullptr;
    Tav_Element* taken = nullptr;
    // Items nobody can take are dropped one after another, so they never hold up the queue.
    while (Tav_Element* head = queue_.Head()) {
        // The test runs with the lock held and must not call this block's locking methods, as the
        // mutex is not recursive. Answers of drop, drop, take return the third item with a dropped
        // count of 2.
        HeadAction action = test(head);
        if (action == KeepHead)
            break;
        queue_.Detach(head);
        if (action == TakeHead) {
            taken = head;
            break;
        }
        delete head;
        if (dropped)
            ++*dropped;
    }
    Unlock();
    return taken;
}

int CCommBlock::DropAll(int timeoutMs)
{
    if (!Lock(timeoutMs))
        return -1;
    int n = queue_.Count();
    queue_.Clear();
    Unlock();
    return n;
}

int CCommBlock::Count()
{
    if (!Lock(kQueueWaitMs))
        return -1;
    int n = queue_.Count();
    Unlock();
    return n;
}
