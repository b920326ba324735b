// The tick and the file worker on one core: what a tick gives the worker is written once the tick
// is over, never in its middle.
#include "RunTimeRig.h"
#include "platform/FileWorker.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

bool WaitUntil(const std::atomic<bool>& flag)
{
    const auto end = std::chrono::steady_clock::now() + 10s;
    while (!flag) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A job posted by a step of the tick (here the views' refresh, which then takes 100 ms) is not
// run while the tick goes on. A tick that comes while that one waits in a window (a script's box runs
// the ticks in its own loop) lets the waiting tick's jobs go: the box may stay for minutes.
TEST(TickFileHold, TheTicksJobsWaitForItsEndButNotForAWindowInIt)
{
    RunTimeRig rig;
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    FileWorker& files = rig.doc.GetFileWorker();
    enum class Step { Nothing, SlowTick, Window } step = Step::Nothing;
    std::atomic<bool> stepDone { false };
    std::atomic<int> ranInTick { -1 };
    std::atomic<bool> ranInWindow { false };
    bool seenInWindow = false;
    rig.doc.SetViewHooks({ nullptr, [&](int) {
        switch (step) {
        case Step::SlowTick:
            files.Post([&] {
                ranInTick = stepDone ? 0 : 1;
                return true;
            });
            std::this_thread::sleep_for(100ms);
            stepDone = true;
            break;
        case Step::Window:
            step = Step::Nothing;
            files.Post([&] {
                ranInWindow = true;
                return true;
            });
            rig.doc.Cycle();   // a tick of the window's loop
            seenInWindow = WaitUntil(ranInWindow);
            break;
        case Step::Nothing:
            break;
        }
    } });

    // Not the once-a-second tick: its steps may wait for the worker, which then runs what waits.
    while (rig.doc.GetTickCounter() == 9)
        rig.doc.Cycle();
    step = Step::SlowTick;
    rig.doc.Cycle();
    files.Drain();
    EXPECT_EQ(ranInTick, 0) << "the job ran in the middle of the tick";

    step = Step::Window;
    rig.doc.Cycle();
    EXPECT_TRUE(seenInWindow);
    rig.doc.SetViewHooks({});
}

}   // namespace
