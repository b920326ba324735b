#pragma once
#include "core/ElementList.h"
#include <cstdint>
#include <functional>
#include <mutex>

// A queue with a lock: the document's device write queue (Tav_Idx items: first = point address,
// second = value).
class CCommBlock {
public:
    static constexpr int kQueueWaitMs = 2000;

    CCommBlock() = default;
    CCommBlock(const CCommBlock&) = delete;
    CCommBlock& operator=(const CCommBlock&) = delete;
    virtual ~CCommBlock();

    // Waits for the lock and appends the item; on a time-out the item is destroyed. 1 when queued.
    int Add(Tav_Element* item);
    // The head item without removing it; null when empty or on a time-out.
    Tav_Element* GetFirst();
    // Unlinks and destroys the item; on a time-out the item stays. 1 when removed.
    int Remove(Tav_Element* item);

    // Under the lock: when the head item passes the test it is unlinked and handed to the caller
    // (who then owns it); the test may also ask for the head to be dropped. Null otherwise, and when
    // the lock could not be had.
    enum HeadAction { KeepHead, TakeHead, DropHead };
    Tav_Element* TakeHeadIf(const std::function<HeadAction(Tav_Element*)>& test, int* dropped = nullptr,
                            int timeoutMs = kQueueWaitMs);
    // Destroys every queued item; the count destroyed (-1 when the lock could not be had).
    int DropAll(int timeoutMs = kQueueWaitMs);
    int Count();

    // Taken and given back by the same thread.
    bool Lock(int timeoutMs);
    void Unlock() { lock_.unlock(); }

    ElementList& Queue() { return queue_; }

private:
    ElementList queue_;
    // A timed mutex rather than std::binary_semaphore: the latter's timed wait (libstdc++ 12) can
    // sleep through releases, so a lock held for microseconds kept waiters for up to the whole
    // time-out (a stalled window thread, a dropped write).
    std::timed_mutex lock_;
};
