#pragma once
#include <cstdint>
#include <memory>
#include <mutex>

// A block's register values in run time, with the lock the polling thread and the window thread
// share. Taken and given back by the same thread.
class BlockBuffer {
public:
    BlockBuffer() = default;
    BlockBuffer(const BlockBuffer&) = delete;
    BlockBuffer& operator=(const BlockBuffer&) = delete;

    bool Lock(int timeoutMs);
    void Unlock() { lock_.unlock(); }

    // Allocated in run time only. Guard with Lock/Unlock.
    int32_t* GetBuffer() const { return buffer_.get(); }
    int GetBufferSize() const { return bufferSize_; }
    // A buffer of count values, each BRAK_WARTOSCI.
    void AllocBuffer(int count);
    void FreeBuffer();

    int32_t spare = -1;   // no operation reads it

private:
    // A timed mutex rather than std::binary_semaphore: the latter's timed wait (libstdc++ 12) can
    // sleep through releases, so a lock held for microseconds kept waiters for up to the whole
    // time-out.
    std::timed_mutex lock_;
    std::unique_ptr<int32_t[]> buffer_;
    int bufferSize_ = 0;
};
