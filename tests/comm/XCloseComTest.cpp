#include "PollRig.h"
#include "PtyResponder.h"
#include "comm/XCloseCom.h"

#include <QProgressBar>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>

namespace {

using Clock = std::chrono::steady_clock;

int64_t MsSince(Clock::time_point t)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

// A polling thread told to stop while it waits for a reply that never comes: its stop flag stays
// set for the length of its exchange.
struct StuckThread {
    static constexpr int kCom = 41;
    PtyResponder device;
    PollRig rig;

    bool Begin(int replyTimeoutMs)
    {
        if (!device.IsReady())
            return false;
        device.MapCom(kCom);
        int channel = rig.Channel(kCom, PROT_MODBUS);
        rig.doc.GetChannel(channel)->replyTimeout = replyTimeoutMs;
        rig.Block(channel, BLOK_REJESTR, 0, 2, 0);
        if (rig.Start() != 1 || !device.WaitRequests(1, 3000))
            return false;
        rig.doc.RequestPollStop();
        return rig.doc.AllPollThreadsStopped() == 0;
    }
};

TEST(XCloseCom, ClosesWhenTheThreadsHaveEndedOrTheWaitHasRunOut)
{
    StuckThread stuck;
    ASSERT_TRUE(stuck.Begin(1200));
    CVitrel2Doc idle;   // no thread to wait for

    struct Case {
        const char* what;
        CVitrel2Doc* doc;
        int waitMs;
        int ticks;      // the tick that closes the window
        int barEnd;
    };
    const Case cases[] = {
        { "3000 ms, a thread still running", &stuck.rig.doc, 3000, 13, 3 },
        { "2999 ms, whole seconds only", &stuck.rig.doc, 2999, 12, 2 },
        { "no time-out", &stuck.rig.doc, 0, 10, 0 },
        { "every thread ended", &idle, 3000, 1, 3 },
        { "no document", nullptr, 3000, 1, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XCloseCom window;
        window.SetDocument(c.doc);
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
    ASSERT_EQ(stuck.rig.doc.AllPollThreadsStopped(), 0) << "the exchange ended before the cases did";
}

TEST(XCloseCom, ItsTimerClosesTheModalWindow)
{
    XCloseCom::SetTickInterval(10);
    CVitrel2Doc doc;
    XCloseCom window;
    window.SetDocument(&doc);
    window.SetWaitTime(3000);
    QTimer::singleShot(5000, &window, &QDialog::reject);   // a hang ends the test, not the run
    const auto start = Clock::now();
    EXPECT_EQ(window.exec(), int(QDialog::Rejected));
    XCloseCom::SetTickInterval(1000);
    EXPECT_EQ(window.SecondsWaited(), 1);
    EXPECT_LT(MsSince(start), 2000);
}

// A stop whose window gave up on a thread still in its exchange, then a new start: the start
// waits for that thread, so the port is never used by two threads.
TEST(XCloseCom, NextStartWaitsForAThreadTheWindowGaveUpOn)
{
    constexpr int kCom = 42;
    PtyResponder device;
    ASSERT_TRUE(device.IsReady());
    device.MapCom(kCom);
    CVitrel2Doc doc;
    doc.AllocBaza();
    KanalRec c;
    c.name = QStringLiteral("kanal");
    c.comPort = kCom;
    c.deviceAddress = 1;
    c.baudCode = 4;
    c.frameCode = 3;
    c.protocol = PROT_MODBUS;
    c.replyTimeout = 1200;
    const int channel = doc.AddChannel(c, 0, -1);
    BlokRec b;
    b.name = QStringLiteral("blok");
    b.channel = uint8_t(channel);
    b.type = BLOK_REJESTR;
    b.count = 2;
    const int block = doc.AddBlock(b, 0, -1);
    doc.GetBlock(block)->pollPeriod = 0;

    XCloseCom::SetTickInterval(5);
    ASSERT_EQ(doc.StartRunTime(), 1);
    ASSERT_TRUE(device.WaitRequests(1, 3000));
    const auto asked = Clock::now();
    doc.StopRunTime();   // gives up after 11 short ticks
    EXPECT_EQ(doc.IsRunTime(), 0);
    EXPECT_EQ(doc.AllPollThreadsStopped(), 0);
    const int64_t stoppedAfter = MsSince(asked);

    ASSERT_EQ(doc.StartRunTime(), 1);
    const int64_t startedAfter = MsSince(asked);
    EXPECT_EQ(doc.CountPollThreads(), 1);
    // The new thread has the port to itself and asks again.
    EXPECT_TRUE(device.WaitRequests(2, 3000));
    doc.StopRunTime();
    XCloseCom::SetTickInterval(1000);

    EXPECT_LT(stoppedAfter, 800);
    EXPECT_GE(startedAfter, 1000);
}

}
