#include "platform/FileWorker.h"
#include "platform/WriteFailures.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <latch>
#include <semaphore>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Jobs run one at a time in the order posted, on a thread of their own; Drain returns only when
// they all have run, and then their results come back on the calling thread, in the same order.
TEST(FileWorker, JobsRunInOrderOffTheCallerAndDrainDeliversTheirResults)
{
    FileWorker worker;
    const auto caller = std::this_thread::get_id();
    std::vector<int> ran;          // written by the jobs only
    std::vector<std::pair<int, bool>> delivered;
    std::atomic<bool> onCaller { false };
    for (int i = 0; i < 50; ++i)
        worker.Post(
            [&, i] {
                if (std::this_thread::get_id() == caller)
                    onCaller = true;
                // The early jobs are the slow ones: a second thread would let the later ones pass.
                if (i < 3)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                ran.push_back(i);
                return i % 7 != 3;
            },
            [&, i](bool ok) {
                EXPECT_EQ(std::this_thread::get_id(), caller);
                delivered.emplace_back(i, ok);
            });
    worker.Drain();
    EXPECT_FALSE(onCaller);
    ASSERT_EQ(ran.size(), 50u);
    ASSERT_EQ(delivered.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(ran[i], i);
        EXPECT_EQ(delivered[i], std::make_pair(i, i % 7 != 3));
    }
    EXPECT_EQ(worker.Undelivered(), 0);
}

// Deliver hands over what has run and never waits for a job still running; a job that throws
// counts as failed and the next one still runs.
TEST(FileWorker, DeliverNeverWaitsAndAThrowingJobFails)
{
    FileWorker worker;
    std::binary_semaphore release { 0 };
    std::vector<std::pair<int, bool>> delivered;
    worker.Post([] () -> bool { throw std::runtime_error("dysk"); }, [&](bool ok) { delivered.emplace_back(1, ok); });
    worker.Post([&] {
        release.acquire();
        return true;
    }, [&](bool ok) { delivered.emplace_back(2, ok); });
    // The first result arrives while the second job is held.
    for (int i = 0; i < 2000 && delivered.empty(); ++i) {
        worker.Deliver();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(delivered, (std::vector<std::pair<int, bool>> { { 1, false } }));
    EXPECT_EQ(worker.Undelivered(), 1);
    release.release();
    worker.Drain();
    EXPECT_EQ(delivered, (std::vector<std::pair<int, bool>> { { 1, false }, { 2, true } }));
}

// A result handler that posts and drains in turn (a failure that saves something else) gets
// the later results after the ones already being delivered, never in between.
TEST(FileWorker, AHandlerThatPostsAndDrainsKeepsTheOrder)
{
    FileWorker worker;
    std::vector<int> order;
    worker.Post([] { return false; }, [&](bool) {
        order.push_back(1);
        worker.Post([] { return true; }, [&](bool) { order.push_back(3); });
        worker.Drain();
        order.push_back(10);
    });
    worker.Post([] { return true; }, [&](bool) { order.push_back(2); });
    worker.Drain();
    EXPECT_EQ(order, (std::vector<int> { 1, 10, 2, 3 }));
}

// The worker's end runs every job still waiting (the files are written) but calls no handler:
// whoever posted them may be gone by then.
TEST(FileWorker, TheEndRunsTheWaitingJobsWithoutTheirHandlers)
{
    std::atomic<int> ran { 0 };
    bool handled = false;
    {
        FileWorker worker;
        for (int i = 0; i < 20; ++i)
            worker.Post([&] {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                ++ran;
                return true;
            }, [&](bool) { handled = true; });
    }
    EXPECT_EQ(ran, 20);
    EXPECT_FALSE(handled);
    // A worker never given a job has no thread to end.
    FileWorker idle;
    idle.Drain();
    EXPECT_EQ(idle.Undelivered(), 0);
}

// One report per failing file until it is written again; files apart from each other.
TEST(WriteFailures, TellsTheFirstFailureOfAPathUntilItSucceedsAgain)
{
    struct Step {
        const char* path;
        bool ok;
        bool told;
    };
    const Step steps[] = {
        { "a", true, false },  { "a", false, true },  { "a", false, false }, { "b", false, true },
        { "a", false, false }, { "b", false, false }, { "a", true, false },  { "b", false, false },
        { "a", false, true },  { "b", true, false },  { "b", true, false },  { "b", false, true },
    };
    WriteFailures failures;
    int n = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(failures.Report(QString::fromLatin1(s.path), s.ok), s.told) << "step " << n;
        EXPECT_EQ(failures.Failing(QString::fromLatin1(s.path)), !s.ok) << "step " << n;
        ++n;
    }
    failures.Clear();
    EXPECT_TRUE(failures.Report(QStringLiteral("a"), false));
    EXPECT_EQ(WriteFailures::DefaultLine(QStringLiteral("/p/alarmy.arc")), QStringLiteral("Nie mogę zapisać pliku: /p/alarmy.arc"));
}

} // namespace
