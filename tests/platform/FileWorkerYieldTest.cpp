// The file worker gives way to the window thread without being left behind: no job taken while the
// tick holds it, not even the next piece of a job under way; its priority is not lowered; and a
// wait for the jobs never waits for a thread that gets no CPU, for it makes them itself.
#include "platform/FileWorker.h"
#include <gtest/gtest.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <semaphore>
#include <stdexcept>
#include <sys/resource.h>
#include <thread>
#include <vector>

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

// The worker's thread keeps the priority of the thread that posted its first job: lowered, it could
// never be raised again, and a busy computer would leave the writes hardly any CPU.
TEST(FileWorkerYield, TheThreadKeepsThePostersPriority)
{
    errno = 0;
    const int poster = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    FileWorker worker;
    std::atomic<int> seen { -100 };
    std::atomic<bool> onWorker { false };
    const auto caller = std::this_thread::get_id();
    worker.Post([&] {
        seen = getpriority(PRIO_PROCESS, 0);
        onWorker = std::this_thread::get_id() != caller;
        return true;
    });
    // Nobody waits: the thread makes it.
    ASSERT_TRUE(WaitUntil([&] {
        worker.Deliver();
        return worker.Undelivered() == 0;
    }));
    EXPECT_TRUE(onWorker);
    EXPECT_EQ(seen, poster);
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

// Files as pieces of one job, each piece adding its file to `made`; the first piece waits for the
// gate when there is one.
struct Files final : FileWorker::Work {
    std::vector<QString> paths;
    std::mutex* mutex = nullptr;
    std::vector<QString>* made = nullptr;
    std::binary_semaphore* gate = nullptr;
    std::atomic<bool>* firstBegun = nullptr;
    std::vector<std::thread::id>* makers = nullptr;

    int Pieces() const override { return int(paths.size()); }
    QString Path(int i) const override { return paths[size_t(i)]; }
    bool Make(int i) override
    {
        if (i == 0 && firstBegun)
            *firstBegun = true;
        if (i == 0 && gate)
            gate->acquire();
        std::lock_guard lock(*mutex);
        made->push_back(paths[size_t(i)]);
        if (makers)
            makers->push_back(std::this_thread::get_id());
        return true;
    }
};

// A job of `count` files whose first piece waits at a gate: posted, it is under way once Post returns.
struct GatedJob {
    std::mutex mutex;
    std::vector<QString> made;
    std::binary_semaphore gate { 0 };
    std::atomic<bool> begun { false };

    bool Post(FileWorker& worker, int count)
    {
        auto work = std::make_shared<Files>();
        for (int i = 0; i < count; ++i)
            work->paths.push_back(QStringLiteral("d%1").arg(i));
        work->mutex = &mutex;
        work->made = &made;
        work->gate = &gate;
        work->firstBegun = &begun;
        worker.Post(work);
        return WaitUntil([&] { return begun.load(); });
    }
    size_t Made()
    {
        std::lock_guard lock(mutex);
        return made.size();
    }
};

// The tick's hold stops the thread between two pieces of the job it is making: the tick waits at
// most for the piece under way when it came, never for the rest of a quarter's day files.
TEST(FileWorkerYield, AHoldStopsAJobUnderWayAfterItsPiece)
{
    FileWorker worker({}, std::chrono::hours(1));
    GatedJob job;
    ASSERT_TRUE(job.Post(worker, 50));

    worker.Hold();
    job.gate.release();
    // Time enough for a thread that does not stop to make the other 49.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(job.Made(), 1u) << "the thread went on with the job while held";
    worker.Release();
    EXPECT_TRUE(WaitUntil([&] { return job.Made() == 50; }));
    worker.Drain();
}

// A hold that lasts (a tick that overruns, one long script after another) holds back what was
// posted during it, but not for long what came before: the thread goes on with that.
TEST(FileWorkerYield, ALongHoldHoldsBackOnlyWhatWasPostedDuringIt)
{
    FileWorker worker({}, std::chrono::milliseconds(1));
    GatedJob job;
    ASSERT_TRUE(job.Post(worker, 30));

    worker.Hold();
    std::atomic<bool> postedInHold { false };
    worker.Post([&] {
        postedInHold = true;
        return true;
    });
    job.gate.release();
    EXPECT_TRUE(WaitUntil([&] { return job.Made() == 30; })) << "the thread stayed held on what came before the hold";
    // Time enough for a thread that does not wait to take the next job.
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(postedInHold) << "a job of the holding tick ran in it";
    worker.Release();
    EXPECT_TRUE(WaitUntil([&] { return postedInHold.load(); }));
    worker.Drain();
}

// The worker's thread as a busy computer may leave it: it stops before every piece until the gate
// opens, at the end of the test or, in a test that fails, after a while.
class StalledThread {
public:
    FileWorker::Turn Turn()
    {
        return [this] {
            std::unique_lock lock(mutex_);
            open_.wait(lock, [this] { return opened_; });
        };
    }
    void Open()
    {
        {
            std::lock_guard lock(mutex_);
            opened_ = true;
        }
        open_.notify_all();
    }
    // Opens the gate after `after` unless Disarm comes first.
    void OpenLater(std::chrono::milliseconds after)
    {
        watchdog_ = std::thread([this, after] {
            std::unique_lock lock(mutex_);
            if (!disarmed_.wait_for(lock, after, [this] { return disarmedFlag_; })) {
                fired_ = true;
                opened_ = true;
                open_.notify_all();
            }
        });
    }
    // Stops the watchdog; false when it had to open the gate.
    bool Disarm()
    {
        {
            std::lock_guard lock(mutex_);
            disarmedFlag_ = true;
        }
        disarmed_.notify_all();
        if (watchdog_.joinable())
            watchdog_.join();
        return !fired_;
    }
    ~StalledThread() { Disarm(); }

private:
    std::mutex mutex_;
    std::condition_variable open_;
    std::condition_variable disarmed_;
    bool opened_ = false;
    bool disarmedFlag_ = false;
    std::atomic<bool> fired_ { false };
    std::thread watchdog_;
};

// A worker whose thread is stalled; the gate opens before the worker ends (its end waits for the
// thread), however the test ends.
struct StalledWorker {
    StalledThread stalled;
    FileWorker worker { stalled.Turn() };
    ~StalledWorker()
    {
        stalled.Disarm();
        stalled.Open();
    }
};

// A drain while the thread gets no CPU: the waiting thread makes every job itself, in the order
// posted, and their results come back as the thread's would (a failure and a throw as failed).
TEST(FileWorkerYield, ADrainMakesTheJobsOfAThreadThatIsNotRun)
{
    StalledWorker rig;
    StalledThread& stalled = rig.stalled;
    FileWorker& worker = rig.worker;
    const auto caller = std::this_thread::get_id();
    std::vector<int> ran;
    std::vector<std::pair<int, bool>> delivered;
    std::atomic<bool> offCaller { false };
    for (int i = 0; i < 6; ++i)
        worker.Post(
            QStringLiteral("f%1").arg(i % 3),
            [&, i]() -> bool {
                if (std::this_thread::get_id() != caller)
                    offCaller = true;
                ran.push_back(i);
                if (i == 4)
                    throw std::runtime_error("dysk");
                return i != 2;
            },
            [&, i](bool ok) { delivered.emplace_back(i, ok); });
    stalled.OpenLater(20s);
    worker.Drain();
    EXPECT_TRUE(stalled.Disarm()) << "the drain waited for the stalled thread";
    EXPECT_FALSE(offCaller);
    EXPECT_EQ(ran, (std::vector<int> { 0, 1, 2, 3, 4, 5 }));
    EXPECT_EQ(delivered, (std::vector<std::pair<int, bool>> { { 0, true }, { 1, true }, { 2, false }, { 3, true },
                                                              { 4, false }, { 5, true } }));
    EXPECT_EQ(worker.Undelivered(), 0);
}

// The reads while the thread gets no CPU: a report read makes its own job only, ahead of a long job
// on other files; a read of a file that a job before it writes makes the jobs up to that one, in
// their order, and no more.
TEST(FileWorkerYield, AReadMakesWhatItWaitsForWhileTheThreadIsNotRun)
{
    StalledWorker rig;
    StalledThread& stalled = rig.stalled;
    FileWorker& worker = rig.worker;
    std::mutex mutex;
    std::vector<QString> made;
    const auto job = [&](const QString& path) {
        return [&, path] {
            std::lock_guard lock(mutex);
            made.push_back(path);
            return true;
        };
    };
    auto days = std::make_shared<Files>();
    for (int i = 0; i < 20; ++i)
        days->paths.push_back(QStringLiteral("d%1").arg(i));
    days->mutex = &mutex;
    days->made = &made;
    worker.Post(days);
    worker.Post(QStringLiteral("raport"), job(QStringLiteral("raport")), {}, FileWorker::Order::AheadForReader);
    worker.Post(QStringLiteral("stan"), job(QStringLiteral("stan")));
    worker.Post(QStringLiteral("inny"), job(QStringLiteral("inny")));
    stalled.OpenLater(20s);

    worker.WaitFor(QStringLiteral("raport"));
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(made, (std::vector<QString> { QStringLiteral("raport") }));
    }
    QByteArray bytes;
    worker.Read(QStringLiteral("stan"), [](QByteArray& out) {
        out = "s";
        return true;
    }, bytes);
    EXPECT_EQ(bytes, "s");
    EXPECT_TRUE(stalled.Disarm()) << "the read waited for the stalled thread";
    {
        std::lock_guard lock(mutex);
        ASSERT_EQ(made.size(), 22u);
        EXPECT_EQ(made[0], QStringLiteral("raport"));
        EXPECT_EQ(made[1], QStringLiteral("d0"));
        EXPECT_EQ(made[20], QStringLiteral("d19"));
        EXPECT_EQ(made[21], QStringLiteral("stan"));
    }
    stalled.Open();
    worker.Drain();
    EXPECT_EQ(made.back(), QStringLiteral("inny"));
}

// A piece the thread is making when someone waits is waited for (it is that much of the work); the
// pieces after it are made by whoever comes first, in their order, each once.
TEST(FileWorkerYield, AWaitTakesOverAfterThePieceUnderWay)
{
    FileWorker worker;
    std::mutex mutex;
    std::vector<QString> made;
    std::vector<std::thread::id> makers;
    std::binary_semaphore gate { 0 };
    std::atomic<bool> begun { false };
    auto work = std::make_shared<Files>();
    for (int i = 0; i < 200; ++i)
        work->paths.push_back(QStringLiteral("d%1").arg(i));
    work->mutex = &mutex;
    work->made = &made;
    work->gate = &gate;
    work->firstBegun = &begun;
    work->makers = &makers;
    worker.Post(work);
    ASSERT_TRUE(WaitUntil([&] { return begun.load(); }));
    std::thread release([&] {
        std::this_thread::sleep_for(30ms);
        gate.release();
    });
    worker.Drain();
    release.join();
    std::lock_guard lock(mutex);
    ASSERT_EQ(made.size(), 200u);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(made[size_t(i)], QStringLiteral("d%1").arg(i));
    EXPECT_NE(makers[0], std::this_thread::get_id());
}

}   // namespace
