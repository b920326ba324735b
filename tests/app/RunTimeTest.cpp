/*
 * Exercises a project's run time from start to stop, its periodic cycle and the restart that
 * follows a loss of communication. Tests build a small project in a RunTimeRig, drive rig.doc
 * through StartRunTime, Cycle and StopRunTime, and compare the rig's log of section calls, view
 * updates and windows with the expected sequence. The journal is checked the same way. Hooks such
 * as inClosing, inNoCommunication and the view hooks let a test act in the middle of a stop, a
 * restart or a tick. Many tests clear the log after the start, because the start writes entries of
 * its own.
 */
#include "RunTimeRig.h"
#include "app/DocumentElementHost.h"
#include "app/TpDefault.h"
#include "core/Tav_Idx.h"
#include "comm/XCloseCom.h"
#include "comm/XNoRsOn.h"
#include "common/ScriptedPrompt.h"
#include "comm/TagSterArch.h"
#include "screens/TagAkcja.h"
#include "screens/Tav_Akcja.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString kStart = QStringLiteral("Początek programu");
// The newline belongs to the journal text, so comparisons with rig.Journal() need it as well.
const QString kStop = QStringLiteral("Zamykanie programu\n");

// Returns how many values a block's buffer holds, 0 when it has none and -1 when the lock was not
// obtained. A positive result also says that every value is still BRAK_WARTOSCI, since one other
// value turns the result into -2.
int BufferSize(RunTimeRig& rig, int block)
{
    BlokRec& b = *rig.doc.GetBlock(block);
    int size = -1;
    if (b.lock.Lock(1000)) {
        size = b.GetBuffer() ? b.lock.GetBufferSize() : 0;
        // Setting size to -2 also ends the loop, because i is never below it.
        for (int i = 0; i < size; ++i)
            if (b.GetBuffer()[i] != BRAK_WARTOSCI)
                size = -2;
        b.lock.Unlock();
    }
    return size;
}

// ---- Start ----

// The journal's start line carries the time of the start, not that of the clock's last refresh
// (the last tick of an earlier run, or the editor's first reading).
TEST(RunTimeStart, TheJournalLineHasTheTimeOfTheStart)
{
    RunTimeRig rig;
    // Block -1 ties the point to no block, so no channel is needed for it.
    rig.Point(-1, 0, "wewnetrzny");
    int64_t ms = QDateTime(QDate(2026, 3, 9), QTime(8, 0)).toMSecsSinceEpoch();
    // The clock reads ms by reference, so the test moves time by changing the variable. The
    // refresh that follows leaves a reading of 08:00:00 behind, the stale time that must not reach
    // the journal.
    rig.doc.GetClock() = MTime([&ms] { return ms; });
    rig.doc.GetClock().Refresh();
    // Moves 08:00:00 on to 10:15:30 without refreshing the clock; only a start that reads the time
    // itself can write 10:15:30.
    ms += (2 * 3600 + 15 * 60 + 30) * 1000;
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    rig.RunSeconds(3, ms);
    rig.doc.StopRunTime();
    // The second start is due at 11:15:33: 10:15:30, plus the three seconds run above, plus this
    // hour.
    ms += 3600 * 1000;
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    QFile file(rig.dir.filePath(QStringLiteral("dziennik.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds Windows-1250 bytes with CRLF line ends, so it is decoded before it is split.
    // Without the decoding the Polish letters of kStart would not match in the filter.
    const QStringList lines = Cp1250::Decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    const QStringList starts = lines.filter(kStart);
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[0], QStringLiteral("09-03-2026 10:15:30   - Początek programu"));
    EXPECT_EQ(starts[1], QStringLiteral("09-03-2026 11:15:33   - Początek programu"));
}

// Each case lacks a channel, a block or both, so no port can be polled. The test then checks that
// the start still resets values, queue and flags, and that the cycle works.
TEST(RunTimeStart, ProjectWithoutChannelsOrBlocksRunsWithoutPollingThreads)
{
    struct Case {
        const char* what;
        bool channel;
        bool block;
    };
    const Case cases[] = { { "nothing", false, false }, { "channels only", true, false }, { "blocks only", false, true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunTimeRig rig;
        const int internal = rig.Point(-1, 0, "wewnetrzny");
        if (c.channel)
            rig.Channel(2);
        if (c.block)
            rig.Point(rig.Block(0), 100);   // its channel 0 does not exist
        // The 5 is there to be lost: reading BRAK_WARTOSCI after the start proves that the start
        // cleared the value.
        ASSERT_EQ(rig.doc.SetValue(internal, 5), 1);
        // Reading the flag clears it, so the 1 expected after the start must have been set by that
        // start.
        rig.doc.GetSysVar(9);   // the flag the document was made with
        // A write left from an earlier run is dropped and counted.
        ASSERT_EQ(rig.doc.GetWriteQueue().Add(new Tav_Idx(internal, 1)), 1);

        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        EXPECT_EQ(rig.doc.IsRunTime(), 1);
        EXPECT_EQ(rig.doc.CountPollThreads(), 0);
        EXPECT_EQ(rig.doc.GetValue(internal), BRAK_WARTOSCI);
        EXPECT_EQ(rig.doc.GetWriteQueue().Count(), 0);
        // Counts the one write that was queued before the start and dropped by it.
        EXPECT_EQ(rig.doc.GetSysVar(17), 1);
        // The restart flag reads 1 once.
        EXPECT_EQ(rig.doc.GetSysVar(9), 1);
        EXPECT_EQ(rig.doc.GetSysVar(9), 0);
        EXPECT_EQ(rig.Journal(), QStringList { kStart });
        // The comparison is exact: the network starts before the scripts load their values, and no
        // start-up window or other section call comes in between.
        EXPECT_EQ(rig.log, (QStringList { "network.StartNetwork", "scripts.LoadValues" }));

        // Scripts, views and the once-a-second work run all the same.
        for (int i = 0; i < 10; ++i)
            rig.doc.Cycle();
        // Ten ticks make one second: the scripts run in each of them, the alarms only in the
        // tenth.
        EXPECT_EQ(rig.Only({ "scripts.Tick" }).size(), 10);
        EXPECT_EQ(rig.Only({ "alarms.Tick" }).size(), 1);
    }
}

// Threads are counted by port, not by channel, and only named channels that are not network
// channels get one.
TEST(RunTimeStart, OnePollingThreadPerRegisteredPortAtMostEight)
{
    // The ports field lists the expected port of each occupied slot, counted from slot 0; an empty
    // list means that no thread may start.
    struct Case {
        const char* what;
        std::function<void(RunTimeRig&)> build;
        std::vector<int> ports;
    };
    const Case cases[] = {
        { "two channels on one port",
          [](RunTimeRig& r) {
              // This channel and the next share port 3, so three channels need only two threads.
              r.Block(r.Channel(3));
              r.Block(r.Channel(3, QStringLiteral("drugi")));
              r.Block(r.Channel(6, QStringLiteral("trzeci")));
          },
          { 3, 6 } },
        { "nine ports",
          [](RunTimeRig& r) {
              // Nine channels on nine ports, of which the last, port 9, must be left without a
              // thread.
              for (int com = 1; com <= 9; ++com)
                  r.Block(r.Channel(com));
          },
          { 1, 2, 3, 4, 5, 6, 7, 8 } },
        { "channel without a name", [](RunTimeRig& r) { r.Block(r.Channel(5, QString())); }, {} },
        { "network channel",
          [](RunTimeRig& r) { r.Block(r.Channel(4, QStringLiteral("siec"), KAN_SERWER_SIECIOWY)); }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunTimeRig rig;
        c.build(rig);
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        EXPECT_EQ(rig.doc.CountPollThreads(), int(c.ports.size()));
        // Occupied slots come first and the rest must read 0. In the first case slot 0 gives 3,
        // slot 1 gives 6 and the later ones give 0.
        for (int slot = 0; slot < SerialPolling::kSlots; ++slot)
            EXPECT_EQ(rig.doc.PollThreadPort(slot), slot < int(c.ports.size()) ? c.ports[slot] : 0) << slot;

        // A start while running (as at program start) replaces the threads rather than adding any.
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        // The count is the same as after the first start; threads that were added instead of
        // replaced would double it.
        EXPECT_EQ(rig.doc.CountPollThreads(), int(c.ports.size()));
    }
}

TEST(RunTimeStart, BlocksGetFreshBuffersCountsAndPollTimes)
{
    RunTimeRig rig;
    const int serial = rig.Channel(1);
    const int network = rig.Channel(2, QStringLiteral("siec"), KAN_SERWER_SIECIOWY);
    const int unnamed = rig.Channel(3, QString());
    // The last number is the block's length and so the expected buffer size. The blocks that
    // follow vary one thing each: a network channel, a local type, length 0, an unnamed channel
    // and an empty block name.
    const int polled = rig.Block(serial, BLOK_REJESTR, 100, 4);
    const int remote = rig.Block(network, BLOK_ANALOG_WEJ, 0, 2);
    const int local = rig.Block(serial, BLOK_LOKALNY, 0, 4);
    const int empty = rig.Block(serial, BLOK_REJESTR, 0, 0);
    // The channel has no name, yet the block still gets its three values: the buffer depends on
    // the block, not on whether its channel is polled.
    const int orphan = rig.Block(unnamed, BLOK_FLAGA, 0, 3);
    const int deleted = rig.Block(serial, BLOK_REJESTR, 0, 2, QString());
    // Plants leftovers in every block, so that a field the start forgets to reset shows up: 7
    // errors, a poll time of 5 and a one-value buffer holding 1.
    for (int b = 0; b < rig.doc.GetBlockCnt(); ++b) {
        rig.doc.GetBlock(b)->errorCount = 7;
        rig.doc.GetBlock(b)->lastPoll = 5;
        rig.doc.GetBlock(b)->lock.AllocBuffer(1);   // left from an earlier start
        rig.doc.GetBlock(b)->lock.GetBuffer()[0] = 1;
    }

    // The start's own time lies between these two readings. Both are whole seconds and may be
    // equal, hence the inclusive comparisons below.
    const int64_t before = QDateTime::currentSecsSinceEpoch();
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    const int64_t after = QDateTime::currentSecsSinceEpoch();

    // A block gets a buffer of its length unless it is local, has length 0 or has an empty name.
    // For those three even the old one-value buffer must be gone.
    EXPECT_EQ(BufferSize(rig, polled), 4);
    EXPECT_EQ(BufferSize(rig, remote), 2);
    EXPECT_EQ(BufferSize(rig, local), 0);
    EXPECT_EQ(BufferSize(rig, empty), 0);
    EXPECT_EQ(BufferSize(rig, orphan), 3);
    EXPECT_EQ(BufferSize(rig, deleted), 0);
    for (int b = 0; b < rig.doc.GetBlockCnt(); ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(rig.doc.GetBlock(b)->errorCount.load(), 0);
        if (b == remote) {
            EXPECT_EQ(rig.doc.GetBlock(b)->lastPoll.load(), 0);   // due at once
        } else {
            // Blocks on the other channels count from the start, with or without a buffer, so
            // their first poll time is the moment of the start and not 0.
            EXPECT_GE(rig.doc.GetBlock(b)->lastPoll.load(), before);
            EXPECT_LE(rig.doc.GetBlock(b)->lastPoll.load(), after);
        }
    }
    // The start sets the status to 1 for each of the three channels, the network one and the
    // unnamed one included.
    for (int ch : { serial, network, unnamed })
        EXPECT_EQ(rig.doc.GetChannel(ch)->status.load(), 1);
}

// The start opens at most one download window, however many archives qualify. An archive qualifies
// when its automatic download is on and its index point lies on a channel that is not a network
// channel.
TEST(RunTimeStart, StartUpDownloadForTheFirstArchiveOfADirectlyPolledChannel)
{
    // Describes an archive by the two things that decide about the download: the kind of channel
    // its index point is on, and its automatic download setting.
    struct Archive {
        bool networkChannel;
        int autoDownload;
    };
    struct Case {
        const char* what;
        std::vector<Archive> archives;
        int windows;
    };
    const Case cases[] = {
        { "two on a polled channel", { { false, 1 }, { false, 1 } }, 1 },
        { "the second one enabled", { { false, 0 }, { false, 1 } }, 1 },
        { "on a network channel", { { true, 1 } }, 0 },
        { "automatic download off", { { false, 0 } }, 0 },
        { "none", {}, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunTimeRig rig;
        // An archive has no channel of its own here. It is tied to one through its index point,
        // which leads to a block and from there to the channel.
        const int polled = rig.Point(rig.Block(rig.Channel(1)), 100, "indeks");
        const int remote =
            rig.Point(rig.Block(rig.Channel(2, QStringLiteral("siec"), KAN_SERWER_SIECIOWY)), 100, "zdalny");
        for (const Archive& a : c.archives) {
            auto* archive = new TagSterArch;
            // Only the index point is given; -1 leaves the other points unset.
            archive->SetPoints(-1, -1, a.networkChannel ? remote : polled, -1, -1, -1);
            archive->SetAutoDownload(a.autoDownload);
            rig.doc.GetNet().GetControllerArchives()->AddTail(archive);
        }
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        // In the second case the first archive has its download off and is passed over, so the one
        // window is due to the second archive.
        EXPECT_EQ(rig.log.count("XRsStart"), c.windows);
        if (c.windows)
            EXPECT_EQ(rig.log.last(), "XRsStart");   // after the archives' preparation
    }
}

TEST(RunTimeStart, PollingThreadsStartOnlyAfterTheStartUpWindowClosed)
{
    RunTimeRig rig;
    // Leaves the start-up window open, so that the test itself decides when it closes.
    rig.keepStartupWindow = true;
    const int index = rig.Point(rig.Block(rig.Channel(1)), 100, "indeks");
    auto* archive = new TagSterArch;
    archive->SetPoints(-1, -1, index, -1, -1, -1);
    rig.doc.GetNet().GetControllerArchives()->AddTail(archive);
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    // The assertion protects the later call of done(), which goes through this pointer.
    ASSERT_FALSE(rig.startupWindow.isNull());
    EXPECT_EQ(rig.doc.CountPollThreads(), 0);
    // The cycle goes on while the window downloads.
    rig.doc.Cycle();
    EXPECT_EQ(rig.doc.CountPollThreads(), 0);
    // Closing the window starts the thread directly: the count is checked without another Cycle in
    // between.
    rig.startupWindow->done(QDialog::Accepted);
    EXPECT_EQ(rig.doc.CountPollThreads(), 1);

    // A stop while the window is open closes it, and no thread starts after it.
    rig.doc.StopRunTime();
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    ASSERT_FALSE(rig.startupWindow.isNull());
    rig.doc.StopRunTime();
    // The pointer is null because the stop has destroyed the window, not just hidden it.
    EXPECT_TRUE(rig.startupWindow.isNull());
    EXPECT_EQ(rig.doc.CountPollThreads(), 0);
    EXPECT_EQ(rig.doc.IsRunTime(), 0);
}

TEST(RunTimeStart, WithoutTablesTheProjectStaysInTheEditor)
{
    RunTimeRig rig;
    rig.doc.ClearBaza();
    // Drops whatever clearing the tables has logged, so that the log holds only the calls of the
    // start.
    rig.log.clear();
    EXPECT_EQ(rig.doc.StartRunTime(), 0);
    EXPECT_EQ(rig.doc.IsRunTime(), 0);
    // Only() matches part of an entry, so "network." covers every call of that section.
    EXPECT_TRUE(rig.Only({ "network.", "scripts." }).isEmpty());
    rig.doc.Cycle();
    EXPECT_TRUE(rig.Only({ "network." }).isEmpty());
}

// ---- Stop ----

TEST(RunTimeStop, TellsTheThreadsWaitsAndFreesTheBuffers)
{
    RunTimeRig rig;
    const int a = rig.Channel(1);
    const int b = rig.Channel(2, QStringLiteral("drugi"));
    // The two timeouts differ on purpose: the closing window is later expected with 4000, the
    // longer one, since the stop has to allow for the slowest channel.
    rig.doc.GetChannel(a)->replyTimeout = 250;
    rig.doc.GetChannel(b)->replyTimeout = 4000;
    const int blockA = rig.Block(a);
    const int blockB = rig.Block(b);
    const int point = rig.Point(blockA, 100);
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    ASSERT_EQ(rig.doc.CountPollThreads(), 2);
    rig.doc.GetSysVar(17);
    ASSERT_EQ(rig.doc.GetWriteQueue().Add(new Tav_Idx(point, 3)), 1);

    // The -1 values can only survive if the closing window's hook never ran, which the
    // expectations below would then show.
    int runTimeInWindow = -1;
    int bufferInWindow = -1;
    // Runs while the stop waits for the threads. Run time must still be on and the buffer still
    // allocated at that point: buffers are freed only after the wait, as a thread may be using
    // them until then.
    rig.inClosing = [&] {
        runTimeInWindow = rig.doc.IsRunTime();
        bufferInWindow = BufferSize(rig, blockB);
    };
    rig.log.clear();
    rig.doc.StopRunTime();

    // Retained values are saved before the network stops, and the wait for the threads comes last.
    EXPECT_EQ(rig.log, (QStringList { "scripts.SaveValues", "network.StopNetwork", "closing 4000" }));
    EXPECT_EQ(rig.Journal(), (QStringList { kStart, kStop }));
    EXPECT_EQ(runTimeInWindow, 1);
    EXPECT_EQ(bufferInWindow, 4);
    EXPECT_EQ(rig.doc.IsRunTime(), 0);
    EXPECT_EQ(BufferSize(rig, blockA), 0);
    EXPECT_EQ(BufferSize(rig, blockB), 0);
    // The write nobody will carry out is dropped and counted.
    EXPECT_EQ(rig.doc.GetWriteQueue().Count(), 0);
    // The dropped write is the one queued just before the stop.
    EXPECT_EQ(rig.doc.GetSysVar(17), 1);
    // The stop has joined every thread, whatever its window did.
    EXPECT_EQ(rig.doc.CountPollThreads(), 0);
    EXPECT_EQ(rig.doc.AllPollThreadsStopped(), 1);

    // In the editor a stop writes no journal line and saves no retained values.
    rig.log.clear();
    rig.doc.StopRunTime();
    // A stop in the editor still stops the network, but it opens no closing window, as there is no
    // thread to wait for.
    EXPECT_EQ(rig.log, QStringList { "network.StopNetwork" });
    EXPECT_EQ(rig.Journal(), (QStringList { kStart, kStop }));
}

TEST(RunTimeStop, ProjectChangeInRunTimeStopsItFirst)
{
    struct Case {
        const char* what;
        bool open;
    };
    for (const Case& c : { Case { "new", false }, Case { "open", true } }) {
        SCOPED_TRACE(c.what);
        RunTimeRig rig;
        ASSERT_EQ(rig.doc.OnNewDocument(), 1);   // the first one opens the default project
        // Set after OnNewDocument, so that the new project's journal lies in the rig's folder and
        // is switched on; the last expectation reads it.
        rig.doc.GetJournal().SetPath(rig.dir.filePath(QStringLiteral("p.v2p")));
        rig.doc.GetLogIn().SetJournalOn(1);
        rig.Block(rig.Channel(4));
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        ASSERT_EQ(rig.doc.CountPollThreads(), 1);
        rig.log.clear();
        ScriptedPrompt prompt;   // the missing project's message
        if (c.open)
            rig.doc.OnOpenDocument(rig.dir.filePath(QStringLiteral("brak.v2p")));
        else
            rig.doc.OnNewDocument();
        EXPECT_EQ(rig.doc.IsRunTime(), 0);
        EXPECT_EQ(rig.doc.CountPollThreads(), 0);
        // The stop accounts for three entries. A fourth must follow from the project change
        // itself, which shows that the stop came first.
        ASSERT_GE(rig.log.size(), 4);
        // The wait is 0 here because the channel was given no reply timeout.
        EXPECT_EQ(rig.log.mid(0, 3), (QStringList { "scripts.SaveValues", "network.StopNetwork", "closing 0" }));
        EXPECT_EQ(rig.Journal().last(), kStop);
    }
}

TEST(RunTimeStop, CloseActionRunsOnlyInRunTime)
{
    RunTimeRig rig;
    // The actions reach the document through the active element host, so one has to be set before
    // the close action can run.
    DocumentElementHost host(rig.doc);
    // Given back also when there was none before (a unique_ptr would skip a null one).
    struct Restore {
        ElementHost* previous;
        ~Restore() { ElementHost::SetActive(previous); }
    } restore{ElementHost::SetActive(&host)};
    const int point = rig.Point(-1, 0, "licznik");
    Tav_Akcja close;
    ElementList actions;
    // The action writes 1 to the point, which makes its run visible in the point's value.
    actions.AddTail(new TagAkcja(point, AKCJA_USTAW, 1, QString()));
    close.SetActions(&actions);
    rig.doc.GetDefaults().SetCloseAction(&close);
    // Marks the project as changed; otherwise CanCloseFrame would have nothing to ask about.
    rig.doc.SetModifiedFlag();

    ScriptedPrompt prompt;
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    // Starts from 0, so that the 1 read later can only come from the close action.
    rig.doc.SetValue(point, 0);
    // The list ran to its end: the value is set, then the changed project is asked about as ever.
    prompt.Queue(Prompt::AnswerNo);
    EXPECT_EQ(rig.doc.CanCloseFrame(), 1);
    EXPECT_EQ(rig.doc.GetValue(point), 1);
    EXPECT_EQ(prompt.Texts().size(), 1);
    prompt.Clear();

    // A list stopped by a screen change keeps the window, and nothing is asked.
    Tav_Akcja stopping;
    ElementList change;
    change.AddTail(new TagAkcja(3, AKCJA_PLANSZA, 0, QString()));
    stopping.SetActions(&change);
    rig.doc.GetDefaults().SetCloseAction(&stopping);
    // The 0 means that the frame must not close. The check for a completed list therefore comes
    // before the question about saving.
    EXPECT_EQ(rig.doc.CanCloseFrame(), 0);
    EXPECT_TRUE(prompt.Texts().isEmpty());

    // The list with the screen change is still set and would give 0 if it ran. The 1 below shows
    // that the close action is skipped outside run time, while the question about the changed
    // project remains.
    rig.doc.StopRunTime();
    rig.doc.SetValue(point, 0);
    prompt.Queue(Prompt::AnswerNo);
    EXPECT_EQ(rig.doc.CanCloseFrame(), 1);
    EXPECT_EQ(prompt.Texts().size(), 1);
    EXPECT_EQ(rig.doc.GetValue(point), 0);
}

// ---- Cycle ----

TEST(RunTimeCycle, StepsRunInOrderAndOnceASecondAfterTheViews)
{
    RunTimeRig rig;
    const int block = rig.Block(rig.Channel(1));
    const int point = rig.Point(block, 101);
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    // Position 1 of the buffer belongs to address 101, because the block starts at 100.
    rig.SetBuffer(block, 1, 42);
    // The point's value as each section sees it.
    SectionCalls::SetListener([&](const QString& what) {
        // The call is logged first and the value after it, so that each value stands directly
        // behind the section that saw it.
        rig.log << what;
        if (what == "network.Cycle" || what == "scripts.Tick")
            rig.log << QStringLiteral("value %1").arg(rig.doc.GetValue(point));
    });
    ASSERT_EQ(rig.doc.GetTick(), 0);
    rig.log.clear();

    rig.doc.Cycle();
    EXPECT_EQ(rig.doc.GetTick(), 1);
    // The network still sees -100000, the missing value, and the scripts see 42. So the copy from
    // the block's buffer to the point lies between these two steps.
    EXPECT_EQ(rig.log, (QStringList { "network.Cycle", "value -100000", "scripts.Tick", "value 42", "views 2" }));

    for (int i = 2; i <= 9; ++i)
        rig.doc.Cycle();
    EXPECT_EQ(rig.doc.GetTick(), 9);
    EXPECT_TRUE(rig.Only({ "reports.", "alarms." }).isEmpty());

    rig.log.clear();
    rig.doc.Cycle();
    // The counter wraps from 9 to 0 in the tenth tick, and this is the tick that runs reports and
    // alarms, after the views.
    EXPECT_EQ(rig.doc.GetTick(), 0);
    EXPECT_EQ(rig.log, (QStringList { "network.Cycle", "value 42", "scripts.Tick", "value 42", "views 2",
                                      "reports.Tick", "alarms.Tick" }));
}

TEST(RunTimeCycle, RefreshCountdownGivesOneCompleteRefresh)
{
    // The hints field lists the view update expected from each of seven ticks: 2 for the usual
    // partial one, 5 for the complete one.
    struct Case {
        int countdown;
        int drawingToScreen;
        QStringList hints;
        int countdownAfter;
    };
    const QString two = QStringLiteral("views 2"), five = QStringLiteral("views 5");
    // A countdown of 5 is used up by the fifth tick, which gives the complete refresh, and it then
    // stays at 0. With 1 the first tick does so, and with 0 no complete refresh comes at all.
    const Case cases[] = {
        { 5, 1, { two, two, two, two, five, two, two }, 0 },
        { 1, 1, { five, two, two, two, two, two, two }, 0 },
        { 0, 1, { two, two, two, two, two, two, two }, 0 },
        // Drawing went to a printer: no refresh, and the countdown waits.
        { 5, 0, {}, 5 },
    };
    for (const Case& c : cases) {
        // Joins both settings into one label, so that the two cases with countdown 5 read 51 and
        // 50.
        SCOPED_TRACE(c.countdown * 10 + c.drawingToScreen);
        RunTimeRig rig;
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        rig.doc.SetRefreshCountdown(c.countdown);
        rig.doc.SetDrawingToScreen(c.drawingToScreen);
        rig.log.clear();
        for (int i = 0; i < 7; ++i)
            rig.doc.Cycle();
        EXPECT_EQ(rig.Only({ "views" }), c.hints);
        EXPECT_EQ(rig.doc.GetRefreshCountdown(), c.countdownAfter);
    }
}

TEST(RunTimeCycle, NothingRunsInTheEditor)
{
    RunTimeRig rig;
    rig.doc.Cycle();
    // With run time off a tick leaves no entry in the log and does not move the counter.
    EXPECT_TRUE(rig.log.isEmpty());
    EXPECT_EQ(rig.doc.GetTick(), 0);
}

// A tick that comes in a window a step of the tick opened (here the views' refresh) runs the
// steps that are not under way, never that step inside itself, and opens no box either.
TEST(RunTimeCycle, ATickFromANestedEventLoopLeavesOutTheStepUnderWay)
{
    RunTimeRig rig;
    const int block = rig.Block(rig.Channel(1));
    rig.Point(block, 100, "dobry");
    // The block starts at 100, so address 99 has no place in its buffer.
    rig.Point(block, 99, "zly");   // below its block: the copy shows a message box
    ASSERT_EQ(rig.doc.StartRunTime(), 1);

    int boxes = 0;
    QString text;
    TestUi ui;
    // Counts the boxes and keeps the last text, so the test can tell a box shown during the tick
    // from one shown after it.
    ui.OnPrompt([&](const Prompt::Request& r) {
        ++boxes;
        text = r.text;
        return int(Prompt::AnswerOk);
    });
    // The hook calls Cycle from within the views' step, as a window's event loop would when the
    // timer fires. Without the guard in Cycle this would recurse without end.
    rig.doc.SetViewHooks({ nullptr, [&](int hint) {
                              rig.log << QStringLiteral("views %1").arg(hint);
                              rig.doc.Cycle();
                          } });
    rig.log.clear();
    rig.doc.Cycle();
    // The copy's message waits for the frame, which shows it after the tick.
    EXPECT_EQ(boxes, 0);
    // Plays the frame's part: takes the messages the tick left and shows them, which is when the
    // handler above is called.
    for (const TickMessage& message : rig.doc.TakeTickMessages())
        Prompt::Show(message.text, message.style);
    ui.OnPrompt({});

    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(text, QStringLiteral("Zły adres punktu: zly, w bloku: blok"));
    // The outer and the inner tick each run the network step, but only the outer one updates the
    // views. Both ticks are counted.
    EXPECT_EQ(rig.Only({ "network.Cycle" }).size(), 2);
    EXPECT_EQ(rig.Only({ "views" }).size(), 1);
    EXPECT_EQ(rig.doc.GetTick(), 2);
    // The views' step is taken again by the next tick (and once more by the tick inside it).
    rig.doc.Cycle();
    // The second outer tick adds two network steps and one view update, so the guard was released
    // when the first one ended.
    EXPECT_EQ(rig.Only({ "network.Cycle" }).size(), 4);
    EXPECT_EQ(rig.Only({ "views" }).size(), 2);
}

// What a tick runs and refuses (a peer's or a script's value, a journal line whose folder cannot be
// made) asks nothing then: its message waits for the frame, once however often the ticks ask; the
// same outside a tick shows its box at once.
TEST(RunTimeCycle, AMessageAskedForInsideATickWaitsForTheFrame)
{
    // The ask function provokes the refusal twice with a success in between, and message is what
    // must come out of it.
    struct Case {
        const char* what;
        std::function<void(RunTimeRig&, int block)> ask;
        TickMessage message;
    };
    const Case cases[] = {
        { "a block's error count past its byte",
          [](RunTimeRig& rig, int block) {
              // ADR_BLOK plus the block's index addresses its error count; 300 and -300 are both
              // out of range.
              rig.doc.SetValue(ADR_BLOK + block, 300);
              rig.doc.SetValue(ADR_BLOK + block, 1);   // a good write: the next refusal asks again
              rig.doc.SetValue(ADR_BLOK + block, -300);
          },
          { "Wartość poza dopuszczalnym zakresem", Prompt::Ok | Prompt::IconWarning } },
        { "the journal's folder",
          [](RunTimeRig& rig, int) {
              // The file "plik" stands where the folder would have to be, so creating the folder
              // fails.
              rig.doc.GetJournal().SetPath(rig.dir.filePath(QStringLiteral("plik/p.v2p")));
              rig.doc.WriteJournal(QStringLiteral("linia"));
              rig.doc.GetJournal().SetPath(rig.dir.filePath(QStringLiteral("p.v2p")));
              rig.doc.WriteJournal(QStringLiteral("linia"));   // a good line: the next failure asks again
          },
          { "", Prompt::Ok } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because an empty text stands for one that names the rig's own folder and can
        // only be completed once the rig exists.
        TickMessage expected = c.message;
        {
            RunTimeRig rig;
            QFile(rig.dir.filePath(QStringLiteral("plik"))).open(QIODevice::WriteOnly);   // no folder there
            if (expected.text.isEmpty())
                expected.text = QStringLiteral("Nie mogę utworzyć katalogu: ") + rig.dir.path() + QStringLiteral("/plik");
            const int block = rig.Block(rig.Channel(1));
            ASSERT_EQ(rig.doc.StartRunTime(), 1);
            ScriptedPrompt prompt;
            rig.doc.SetViewHooks({ nullptr, [&](int) { c.ask(rig, block); } });
            // Two ticks with two refusals each ask four times for the same message, yet a single
            // one is expected.
            rig.doc.Cycle();
            rig.doc.Cycle();
            EXPECT_TRUE(prompt.Texts().isEmpty());
            EXPECT_EQ(rig.doc.TakeTickMessages(), QList<TickMessage> { expected });
            // Taking the messages empties the list, so the frame cannot show one twice.
            EXPECT_TRUE(rig.doc.TakeTickMessages().isEmpty());
        }
        {
            // The second rig has another folder, so the expected text is built again from its
            // path.
            RunTimeRig rig;
            QFile(rig.dir.filePath(QStringLiteral("plik"))).open(QIODevice::WriteOnly);
            if (c.message.text.isEmpty())
                expected.text = QStringLiteral("Nie mogę utworzyć katalogu: ") + rig.dir.path() + QStringLiteral("/plik");
            const int block = rig.Block(rig.Channel(1));
            ASSERT_EQ(rig.doc.StartRunTime(), 1);
            ScriptedPrompt prompt;
            c.ask(rig, block);
            // The assertion has to stop the test here, since the next lines read the first
            // request.
            ASSERT_FALSE(prompt.Requests().empty());
            EXPECT_EQ(prompt.Requests()[0].text, expected.text);
            EXPECT_EQ(prompt.Requests()[0].style, expected.style);
            EXPECT_TRUE(rig.doc.TakeTickMessages().isEmpty());
        }
    }
}

// ---- Loss of communication ----

struct LossRig : RunTimeRig {
    // Indexes of the two blocks and the three points, filled in by the constructor.
    int lost = -1, other = -1, a = -1, b = -1, c = -1;
    LossRig()
    {
        const int channel = Channel(1);
        Channel(2, QStringLiteral("drugi"));
        lost = Block(channel, BLOK_REJESTR, 100, 2);
        // Uses the second channel by its index, 1, so that one block can fail while the other
        // channel stays healthy.
        other = Block(1, BLOK_REJESTR, 200, 2, QStringLiteral("inny"));
        a = Point(lost, 100, "a");
        b = Point(lost, 101, "b");
        c = Point(other, 200, "c");
        doc.GetNet().SetArchiveFromControllers(1);
        // Switches loss detection on with a delay of 90, the number that the countdown window is
        // later expected to get.
        doc.GetNet().SetLossParams(1, 90);
    }
};

// One failed block makes a single tick stop run time, wait for the countdown, start again and then
// finish its remaining steps.
TEST(RunTimeLoss, FailedBlockRestartsRunTimeOnceAfterTheCountdown)
{
    LossRig rig;
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    // An error count of 10 is enough for the next tick to treat the block as lost.
    rig.doc.GetBlock(rig.lost)->errorCount = 10;
    int runTimeInCountdown = -1;
    // Ticks that the windows' event loops deliver.
    rig.inClosing = [&] { rig.doc.Cycle(); };
    rig.inNoCommunication = [&] {
        runTimeInCountdown = rig.doc.IsRunTime();
        rig.doc.Cycle();
    };
    // The new run's buffer of the other block gets a value: the copy goes on after the restart.
    SectionCalls::SetListener([&](const QString& what) {
        rig.log << what;
        // Loading the scripts' values is the last call the start logs. A value set here lands in
        // the new buffers; set any earlier, it would be lost with the old ones.
        if (what == "scripts.LoadValues")
            rig.SetBuffer(rig.other, 0, 33);
    });
    rig.log.clear();

    rig.doc.Cycle();
    // The ticks made inside the two windows add nothing: there is one network.Cycle, from the
    // outer tick. After the restart that tick goes on with the scripts and views.
    EXPECT_EQ(rig.log, (QStringList { "network.Cycle", "scripts.SaveValues", "network.StopNetwork", "closing 0",
                                      "noCommunication 90", "network.StartNetwork", "scripts.LoadValues",
                                      "scripts.Tick", "views 2" }));
    EXPECT_EQ(rig.Journal(), (QStringList { kStart, "Brak komunikacji. Kanał: 0", kStop, kStart }));
    // Run time is already off during the countdown, in contrast to the closing window, which is
    // shown before it ends.
    EXPECT_EQ(runTimeInCountdown, 0);
    EXPECT_EQ(rig.doc.IsRunTime(), 1);
    EXPECT_EQ(rig.doc.CountPollThreads(), 2);
    EXPECT_EQ(rig.doc.GetBlock(rig.lost)->errorCount.load(), 0);
    EXPECT_EQ(rig.doc.GetValue(rig.a), BRAK_WARTOSCI);
    // The 33 was put into the new buffer during the restart, so the interrupted tick went on
    // copying from the new buffers.
    EXPECT_EQ(rig.doc.GetValue(rig.c), 33);

    // The restart cleared the error count, so the next tick finds no loss and does not begin
    // again.
    rig.log.clear();
    rig.doc.Cycle();
    EXPECT_TRUE(rig.Only({ "closing", "noCommunication" }).isEmpty());
}

TEST(RunTimeLoss, NoRestartWithoutLossDetectionOrDuringAStop)
{
    LossRig rig;
    // The 0 switches detection off while the delay stays as it was.
    rig.doc.GetNet().SetLossParams(0, 90);
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    rig.doc.GetBlock(rig.lost)->errorCount = 10;
    rig.doc.Cycle();
    EXPECT_TRUE(rig.Only({ "closing", "noCommunication" }).isEmpty());
    EXPECT_EQ(rig.doc.GetValue(rig.b), BRAK_WARTOSCI);

    // The editor command's wait lets the cycle run, but a loss found then restarts nothing.
    rig.doc.GetNet().SetLossParams(1, 90);
    rig.inClosing = [&] { rig.doc.Cycle(); };
    rig.log.clear();
    rig.doc.StopRunTime();
    // One network step proves that the tick inside the closing window really ran, so the missing
    // restart is not due to a missing tick.
    EXPECT_EQ(rig.Only({ "network.Cycle" }).size(), 1);
    EXPECT_TRUE(rig.Only({ "noCommunication", "network.StartNetwork" }).isEmpty());
    EXPECT_FALSE(rig.Journal().contains("Brak komunikacji. Kanał: 0"));
    EXPECT_EQ(rig.doc.IsRunTime(), 0);
}

TEST(RunTimeLoss, RestartThroughTheRealWindowsWithTicksArriving)
{
    LossRig rig;
    // Takes away the rig's answers for the two windows, so the real ones open.
    rig.windows.Set({}, {});
    XCloseCom::SetTickInterval(10);
    XNoRsOn::SetTickInterval(10);
    // The clock is ahead by exactly the delay of 90, so the countdown is over as soon as it is
    // checked.
    XNoRsOn::SetClock([&] { return rig.doc.GetTime() + 90; });   // the delay has passed
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    rig.doc.GetBlock(rig.lost)->errorCount = 10;
    // The restart is taken by the ticks; the test's frame stops with the tick that starts run time
    // again.
    QEventLoop restarted;
    QTimer frameTimer;
    QObject::connect(&frameTimer, &QTimer::timeout, [&] {
        rig.doc.Cycle();
        // The loop is left in the tick that ends the restart, before later ticks can add to the
        // log.
        if (!rig.doc.IsRestartingRunTime()) {
            frameTimer.stop();
            restarted.quit();
        }
    });
    frameTimer.start(2);
    rig.log.clear();

    rig.doc.Cycle();
    // The first tick only begins the restart. The loop runs while it is in progress, with a limit
    // of ten seconds so that a stuck restart fails the test instead of hanging it.
    if (rig.doc.IsRestartingRunTime()) {
        QTimer::singleShot(10000, &restarted, &QEventLoop::quit);
        restarted.exec();
    }
    frameTimer.stop();
    // The results are copied before the stop below, which changes the run-time state and writes to
    // the log and the journal.
    const int runTime = rig.doc.IsRunTime();
    const QStringList log = rig.log;
    const QStringList journal = rig.Journal();
    rig.doc.StopRunTime();
    // Intervals and clock are static, so they would carry over into later tests if they were not
    // set back.
    XCloseCom::SetTickInterval(1000);
    XNoRsOn::SetTickInterval(100);
    XNoRsOn::SetClock(nullptr);

    // The only network step is that of the tick that found the loss; the ticks during the restart
    // ran none.
    EXPECT_EQ(log.count("network.Cycle"), 1);
    EXPECT_EQ(log.count("network.StartNetwork"), 1);
    EXPECT_EQ(journal.count("Brak komunikacji. Kanał: 0"), 1);
    EXPECT_EQ(runTime, 1);
}

// The restart's steps are taken by the ticks: each tick returns to the event loop it came from
// (no window runs a loop of its own inside one), none runs inside another, and they keep coming
// while the closing window and the countdown are shown.
TEST(RunTimeLoss, TheRestartIsTakenByTicksThatKeepComing)
{
    LossRig rig;
    rig.windows.Set({}, {});
    XCloseCom::SetTickInterval(10);
    XNoRsOn::SetTickInterval(10);
    // Looks for a visible countdown window among the top-level widgets, since the test holds no
    // pointer to it.
    auto shownCountdown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<XNoRsOn*>(w) && w->isVisible())
                return true;
        return false;
    };
    // Drives the countdown's clock: it stands still until ten frame ticks came with the window
    // visible. If the window held the ticks back, the delay would never pass.
    int countdownTicks = 0;
    // The delay has passed once ten ticks came while the countdown was shown.
    XNoRsOn::SetClock([&] { return rig.doc.GetTime() + (countdownTicks >= 10 ? 90 : 0); });
    ASSERT_EQ(rig.doc.StartRunTime(), 1);
    rig.doc.GetBlock(rig.lost)->errorCount = 10;

    QEventLoop frame;
    // The frame's loop will run one level below the present one, and this is the level each tick
    // should come from.
    const int level = QThread::currentThread()->loopLevel() + 1;
    std::vector<int> levels;
    int depth = 0, deepest = 0, ticks = 0;
    bool restarting = false;
    QTimer frameTimer;
    QObject::connect(&frameTimer, &QTimer::timeout, [&] {
        levels.push_back(QThread::currentThread()->loopLevel());
        // Depth exceeds 1 only if Cycle lets the timer fire again before it returns.
        deepest = std::max(deepest, ++depth);
        ++ticks;
        if (shownCountdown())
            ++countdownTicks;
        rig.doc.Cycle();
        --depth;
        // Remembers that a restart has begun, so that the ticks before it do not end the loop.
        restarting = restarting || rig.doc.IsRestartingRunTime();
        if (restarting && !rig.doc.IsRestartingRunTime())
            frame.quit();
    });
    frameTimer.start(5);
    rig.log.clear();
    // An upper limit of 20 seconds, so that a restart that never ends fails the checks below
    // rather than blocking the run.
    QTimer::singleShot(20000, &frame, &QEventLoop::quit);
    frame.exec();
    frameTimer.stop();
    XCloseCom::SetTickInterval(1000);
    XNoRsOn::SetTickInterval(100);
    XNoRsOn::SetClock(nullptr);

    EXPECT_GE(countdownTicks, 10);
    EXPECT_EQ(deepest, 1);
    // Every tick must have the frame's own level; a window running a loop inside a tick would
    // deliver some of them deeper.
    EXPECT_EQ(std::count(levels.begin(), levels.end(), level), ticks);
    EXPECT_EQ(rig.doc.IsRunTime(), 1);
    EXPECT_FALSE(shownCountdown());
    EXPECT_EQ(rig.Journal(), (QStringList { kStart, "Brak komunikacji. Kanał: 0", kStop, kStart }));
    EXPECT_EQ(rig.log.count("network.StartNetwork"), 1);
}

}
