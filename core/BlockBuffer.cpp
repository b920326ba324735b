/*
 * Holds one array of register values behind a timed lock; callers take the lock themselves, since
 * allocating and freeing here do not.
 */
#include "core/BlockBuffer.h"
#include "core/Adres.h"
#include <chrono>

bool BlockBuffer::Lock(int timeoutMs)
{
    return lock_.try_lock_for(std::chrono::milliseconds(timeoutMs));
}

void BlockBuffer::AllocBuffer(int count)
{
    buffer_.reset();
    bufferSize_ = 0;
    if (count <= 0)
        return;
    buffer_ = std::make_unique<int32_t[]>(count);
    for (int i = 0; i < count; ++i)
        buffer_[i] = BRAK_WARTOSCI;
    bufferSize_ = count;
}

void BlockBuffer::FreeBuffer()
{
    buffer_.reset();
    bufferSize_ = 0;
}
