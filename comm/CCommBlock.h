#pragma once
#include "app/ElementList.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

// A queue with a lock and a buffer. The document holds one as its device write queue (Tav_Idx
// items: first = point address, second = value); every block embeds one whose buffer holds the
// block's register values.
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

    // Register values of a block; allocated in run time only. Guard with Lock/Unlock.
    int32_t* GetBuffer() const { return buffer_.get(); }
    int GetBufferSize() const { return bufferSize_; }
    // A buffer of count values, each BRAK_WARTOSCI.
    void AllocBuffer(int count);
    void FreeBuffer();

    ElementList& Queue() { return queue_; }

    int32_t spare = -1;   // no operation reads it

private:
    ElementList queue_;
    // A timed mutex rather than std::binary_semaphore: the latter's timed wait (libstdc++ 12) can
    // sleep through releases, so a lock held for microseconds kept waiters for up to the whole
    // time-out (a stalled window thread, a dropped write).
    std::timed_mutex lock_;
    std::unique_ptr<int32_t[]> buffer_;
    int bufferSize_ = 0;
};
