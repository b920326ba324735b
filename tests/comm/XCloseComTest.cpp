#include "ComPorts.h"
#include "PollRig.h"
#include "PtyResponder.h"
#include "comm/XCloseCom.h"

#include <QProgressBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(XCloseCom, ClosesWhenTheThreadsHaveEndedOrTheWaitHasRunOut)
{
    const std::function<bool()> running = [] { return false; };
    const std::function<bool()> ended = [] { return true; };
    struct Case {
        const char* what;
        std::function<bool()> threadsEnded;
        int waitMs;
        int ticks;      // the tick that closes the window
        int barEnd;
    };
    const Case cases[] = {
        { "3000 ms, a thread still running", running, 3000, 13, 3 },
        { "2999 ms, whole seconds only", running, 2999, 12, 2 },
        { "no time-out", running, 0, 10, 0 },
        { "every thread ended", ended, 3000, 1, 3 },
        { "nothing to wait for", nullptr, 3000, 1, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XCloseCom window;
        window.SetThreadsEnded(c.threadsEnded);
        window.SetWaitTime(c.waitMs);
        window.show();
        EXPECT_EQ(window.Progress()->minimum(), 0);
        EXPECT_EQ(window.Progress()->maximum(), c.barEnd);
        EXPECT_EQ(window.Progress()->value(), 0);
        int tick = 0;
        while (window.isVisible() && tick < 30) {
            window.OnTimer();
            ++tick;
            // Through the last ten seconds the bar stands at its end.
            if (window.isVisible())
                EXPECT_EQ(window.Progress()->value(), std::min(tick, c.barEnd));
        }
        EXPECT_EQ(tick, c.ticks);
        EXPECT_EQ(window.result(), int(QDialog::Rejected));
    }
}

TEST(XCloseCom, ItsTimerClosesTheModalWindow)
{
    XCloseCom::SetTickInterval(10);
    XCloseCom window;
    window.SetThreadsEnded([] { return true; });
    window.SetWaitTime(3000);
    QTimer::singleShot(60000, &window, [&] { window.done(7); });   // a hang ends the test, not the run
    EXPECT_EQ(window.exec(), int(QDialog::Rejected));
    XCloseCom::SetTickInterval(1000);
    EXPECT_EQ(window.SecondsWaited(), 1);
}

// Escape and the close button leave the window waiting: it ends only when the threads have ended.
TEST(XCloseCom, CannotBeDismissedWhileAThreadRuns)
{
    bool ended = false;
    XCloseCom window;
    window.SetThreadsEnded([&] { return ended; });
    window.SetWaitTime(3000);
    window.show();
    window.reject();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    window.OnTimer();
    EXPECT_TRUE(window.isVisible());
    ended = true;
    window.OnTimer();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.SecondsWaited(), 2);
}

// A stop while a polling thread waits for a reply whose time-out, as the project gives it, would
// last weeks (a minute once bounded): the stop cuts the read short and joins the thread, through
// the real closing window.
TEST(XCloseCom, StopJoinsAThreadWaitingForALongReply)
{
    PtyResponder device;
    ASSERT_TRUE(device.IsReady());
    device.MapCom(kComCloseCom);
    PollRig rig;
    rig.windows.Set({}, {});
    XCloseCom::SetTickInterval(5);
    const int channel = rig.Channel(kComCloseCom, PROT_MODBUS);
    rig.doc.GetChannel(channel)->replyTimeout = 2000000000;
    const int block = rig.Block(channel, BLOK_REJESTR, 0, 2, 0);

    ASSERT_EQ(rig.Start(), 1);
    ASSERT_TRUE(device.WaitRequests(1, 10000));   // unanswered: the thread is in its read
    rig.doc.StopRunTime();
    // The thread ended within the stop: none is left to join, none has a stop flag still set.
    EXPECT_EQ(rig.doc.CountPollThreads(), 0);
    EXPECT_EQ(rig.doc.AllPollThreadsStopped(), 1);
    EXPECT_EQ(rig.doc.IsRunTime(), 0);
    // The cut read is no failed poll.
    EXPECT_EQ(rig.doc.GetFailCnt(ADR_BLOK + block), 0);

    // The port is free again for the next run's thread, which asks again.
    ASSERT_EQ(rig.Start(), 1);
    EXPECT_TRUE(device.WaitRequests(2, 10000));
    rig.doc.StopRunTime();
    EXPECT_EQ(rig.doc.CountPollThreads(), 0);
    XCloseCom::SetTickInterval(1000);
}

}
