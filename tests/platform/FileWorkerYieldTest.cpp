// The file worker gives way to the window thread: a lower priority, and no job taken while the
// tick holds it.
#include "platform/FileWorker.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <sys/resource.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Turns until the condition holds, at most ten seconds.
template <typename Condition>
bool WaitUntil(Condition condition)
{
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The worker's thread is ten nice steps below the thread that posted its first job (19 at most),
// so that on one core it takes only what the window thread leaves.
TEST(FileWorkerYield, TheThreadRunsNicerThanTheWindowThread)
{
    errno = 0;
    const int poster = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    FileWorker worker;
    std::atomic<int> seen { -100 };
    worker.Post([&] {
        seen = getpriority(PRIO_PROCESS, 0);
        return true;
    });
    worker.Drain();
    EXPECT_EQ(seen, std::min(poster + FileWorker::kNiceSteps, 19));
    EXPECT_EQ(getpriority(PRIO_PROCESS, 0), poster);   // the poster keeps its own
}

// A job posted while held runs after the last release (holds nest), not before; a drain takes
// the jobs at once, held or not.
TEST(FileWorkerYield, HeldJobsWaitForTheLastReleaseUnlessDrained)
{
    FileWorker worker;
    std::atomic<bool> released { false };
    std::atomic<int> ranAfterRelease { -1 };
    worker.Post([] { return true; });   // the thread is up and idle
    worker.Drain();

    worker.Hold();
    worker.Hold();
    worker.Post([&] {
        ranAfterRelease = released ? 1 : 0;
        return true;
    });
    // Time enough for a thread that does not wait to have run it.
    std::this_thread::sleep_for(100ms);
    worker.Release();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(ranAfterRelease, -1) << "ran while still held once";
    released = true;
    worker.Release();
    EXPECT_TRUE(WaitUntil([&] { return ranAfterRelease != -1; }));
    EXPECT_EQ(ranAfterRelease, 1);

    // Held, and someone waits: the job runs all the same.
    std::atomic<bool> ran { false };
    {
        FileWorker::HoldScope hold(&worker);
        worker.Post([&] {
            ran = true;
            return true;
        });
        worker.Drain();
        EXPECT_TRUE(ran);
    }
    // A release with no hold changes nothing.
    worker.Release();
    ran = false;
    worker.Post([&] {
        ran = true;
        return true;
    });
    EXPECT_TRUE(WaitUntil([&] { return ran.load(); }));
    worker.Drain();
}

}   // namespace
