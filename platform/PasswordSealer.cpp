#include "PasswordSealer.h"
#include "PasswordHash.h"
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

class PasswordSealer::Job {
public:
    // A deep copy: the worker never shares the text's data with the window thread.
    explicit Job(const QString& password) : plain(password.constData(), password.size()) {}

    enum class State { Queued, Running, Done, Failed };

    const QString plain;
    std::mutex mutex;
    std::condition_variable changed;
    State state = State::Queued;
    QString sealed;

    // Queued -> Running for the one who hashes it (a worker or a waiting save).
    bool Claim()
    {
        std::lock_guard lock(mutex);
        if (state != State::Queued)
            return false;
        state = State::Running;
        return true;
    }
    void Finish(State result, QString line)
    {
        {
            std::lock_guard lock(mutex);
            state = result;
            sealed = std::move(line);
        }
        changed.notify_all();
    }
};

namespace {

using Job = PasswordSealer::Job;

class Pool {
public:
    // One pool for the process: every document's passwords share its hashing threads.
    static Pool& Instance()
    {
        static Pool pool;
        return pool;
    }

    ~Pool()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    int Workers() const { return workers_; }

    void Push(const std::shared_ptr<Job>& job)
    {
        {
            std::lock_guard lock(mutex_);
            // Threads come with the first job: a program that never seals a password has none.
            if (threads_.empty())
                for (int i = 0; i < workers_; ++i)
                    threads_.emplace_back([this] { Run(); });
            queue_.push_back(job);
        }
        wake_.notify_one();
    }

    // Hashes the job when it is still unclaimed; false when someone else has it.
    bool Execute(Job& job)
    {
        if (!job.Claim())
            return false;
        try {
            job.Finish(Job::State::Done, PasswordHash::Make(job.plain));
        } catch (...) {
            job.Finish(Job::State::Failed, QString());
        }
        NoteFinished();
        return true;
    }

    std::uint64_t Finished()
    {
        std::lock_guard lock(finishedMutex_);
        return finished_;
    }

    void WaitIdle()
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return queue_.empty() && running_ == 0; });
    }

    void WaitForMore(std::uint64_t seen, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(finishedMutex_);
        finishedChanged_.wait_for(lock, timeout, [&] { return finished_ > seen; });
    }

    void NoteFinished()
    {
        {
            std::lock_guard lock(finishedMutex_);
            ++finished_;
        }
        finishedChanged_.notify_all();
    }

private:
    Pool() : workers_(std::clamp(int(std::thread::hardware_concurrency()), 1, PasswordSealer::kMaxWorkers)) {}

    void Run()
    {
        for (;;) {
            std::weak_ptr<Job> next;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_)
                    return;
                next = queue_.front();
                queue_.pop_front();
                ++running_;
            }
            // A job whose password is gone (user deleted, document closed) is not worth a hash.
            if (const std::shared_ptr<Job> job = next.lock())
                Execute(*job);
            {
                std::lock_guard lock(mutex_);
                --running_;
            }
            idle_.notify_all();
        }
    }

    const int workers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::weak_ptr<Job>> queue_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
    int running_ = 0;                   // jobs taken from the queue and not yet ended
    std::condition_variable idle_;      // WaitIdle: a job has ended

    std::mutex finishedMutex_;
    std::condition_variable finishedChanged_;
    std::uint64_t finished_ = 0;
};

}   // namespace

PasswordSealer::Handle PasswordSealer::Start(const QString& password)
{
    auto job = std::make_shared<Job>(password);
    Pool::Instance().Push(job);
    return job;
}

bool PasswordSealer::IsDone(const Handle& job)
{
    if (!job)
        return false;
    std::lock_guard lock(job->mutex);
    return job->state == Job::State::Done || job->state == Job::State::Failed;
}

QString PasswordSealer::Take(const Handle& job)
{
    Pool& pool = Pool::Instance();
    // Still queued: hashing it here is quicker than waiting behind the others.
    pool.Execute(*job);
    {
        std::unique_lock lock(job->mutex);
        job->changed.wait(lock, [&] { return job->state == Job::State::Done || job->state == Job::State::Failed; });
        if (job->state == Job::State::Done)
            return job->sealed;
    }
    // The worker could not get the memory; here it throws as a direct hash would.
    return PasswordHash::Make(job->plain);
}

std::uint64_t PasswordSealer::Finished() { return Pool::Instance().Finished(); }

void PasswordSealer::WaitForMore(std::uint64_t seen, std::chrono::milliseconds timeout)
{
    Pool::Instance().WaitForMore(seen, timeout);
}

int PasswordSealer::Workers() { return Pool::Instance().Workers(); }

void PasswordSealer::WaitIdle() { Pool::Instance().WaitIdle(); }
