#include "platform/FileWorker.h"
#include <pthread.h>
#include <algorithm>
#include <cerrno>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The writes yield to the window thread: ten nice steps below it, this thread gets about a tenth of
// a CPU they share and never keeps the window thread waiting when that wakes (a click, the next
// tick). The idle scheduling class would yield more, but on a computer busy with anything else
// the files would then not be written at all.
void YieldToWindowThread()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0);   // this thread's own (Linux)
    if (nice == -1 && errno != 0)
        return;
    setpriority(PRIO_PROCESS, id_t(gettid()), std::min(nice + FileWorker::kNiceSteps, 19));
}

}   // namespace

FileWorker::~FileWorker()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void FileWorker::Post(Job job, Done done)
{
    {
        std::lock_guard lock(mutex_);
        waiting_.push_back(Entry { std::move(job), std::move(done) });
        ++posted_;
        if (!thread_.joinable())
            thread_ = std::thread([this] { Loop(); });
        // A held thread is woken by the last Release.
        if (holds_ > 0)
            return;
    }
    wake_.notify_one();
}

void FileWorker::Hold()
{
    std::lock_guard lock(mutex_);
    ++holds_;
}

void FileWorker::Release()
{
    {
        std::lock_guard lock(mutex_);
        if (holds_ == 0 || --holds_ > 0 || waiting_.empty())
            return;
    }
    wake_.notify_one();
}

void FileWorker::Loop()
{
    // Named for ps, top and the debugger.
    pthread_setname_np(pthread_self(), "v2-zapis");
    YieldToWindowThread();
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return ending_ || MayTake(); });
        if (waiting_.empty())
            return;
        Entry entry = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        try {
            entry.ok = entry.job();
        } catch (...) {
            entry.ok = false;
        }
        entry.job = nullptr;
        lock.lock();
        finished_.push_back(std::move(entry));
        ++run_;
        ran_.notify_all();
    }
}

void FileWorker::Drain()
{
    {
        std::unique_lock lock(mutex_);
        const int64_t target = posted_;
        if (run_ < target) {
            ++waiters_;
            wake_.notify_one();
            ran_.wait(lock, [&] { return run_ >= target; });
            --waiters_;
        }
    }
    Deliver();
}

void FileWorker::Deliver()
{
    // A `done` that drains delivers nothing itself: the loop below takes its results in order.
    if (delivering_)
        return;
    delivering_ = true;
    for (;;) {
        std::vector<Entry> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(finished_);
        }
        if (batch.empty())
            break;
        for (Entry& entry : batch) {
            ++delivered_;
            if (!entry.done)
                continue;
            try {
                entry.done(entry.ok);
            } catch (...) {
                // A result nobody could take in is not the next one's loss.
            }
        }
    }
    delivering_ = false;
}

int64_t FileWorker::Undelivered() const
{
    std::lock_guard lock(mutex_);
    return posted_ - delivered_;
}
