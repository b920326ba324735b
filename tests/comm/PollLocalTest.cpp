#include "ComPorts.h"
#include "PollRig.h"
#include "PtyResponder.h"
#include "ScriptedPrompt.h"
#include "core/Tav_Idx.h"
#include "comm/SerialMaster.h"
#include "comm/TpNet.h"
#include "platform/SettingsStore.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

namespace {

TEST(PollPortSlots, RegisterTakeAndFind)
{
    CVitrel2Doc doc;
    EXPECT_EQ(doc.FirstPortSlot(), -1);
    EXPECT_EQ(doc.AddPortSlot(3), 0);
    EXPECT_EQ(doc.AddPortSlot(5), 1);
    EXPECT_EQ(doc.AddPortSlot(3), 0);   // a port shared by channels takes one slot
    for (int com = 10; com < 16; ++com)
        EXPECT_EQ(doc.AddPortSlot(com), com - 8);
    EXPECT_EQ(doc.AddPortSlot(20), -1);   // a ninth port is not polled
    EXPECT_EQ(doc.TakePortSlot(0), 3);
    EXPECT_EQ(doc.TakePortSlot(0), 0);
    EXPECT_EQ(doc.FirstPortSlot(), 1);
    EXPECT_EQ(doc.AddPortSlot(20), 0);    // the freed slot is reused
    EXPECT_EQ(doc.TakePortSlot(8), 0);
    EXPECT_EQ(doc.TakePortSlot(-1), 0);
    EXPECT_EQ(doc.AllPollThreadsStopped(), 1);
}

TEST(PollWriteQueue, QueueOperations)
{
    CCommBlock q;
    EXPECT_EQ(q.GetFirst(), nullptr);
    auto* a = new Tav_Idx(1, 10);
    auto* b = new Tav_Idx(2, 20);
    EXPECT_EQ(q.Add(a), 1);
    EXPECT_EQ(q.Add(b), 1);
    EXPECT_EQ(q.GetFirst(), a);
    EXPECT_EQ(q.Count(), 2);

    auto byPoint = [](int wanted) {
        return [wanted](Tav_Element* e) {
            return static_cast<Tav_Idx*>(e)->GetFirst() == wanted ? CCommBlock::TakeHead : CCommBlock::KeepHead;
        };
    };
    // Another port's item at the head holds the queue.
    EXPECT_EQ(q.TakeHeadIf(byPoint(2)), nullptr);
    EXPECT_EQ(q.Count(), 2);
    Tav_Element* taken = q.TakeHeadIf(byPoint(1));
    EXPECT_EQ(taken, a);
    delete taken;
    EXPECT_EQ(q.GetFirst(), b);

    // Items nobody can take are dropped and counted, up to the first one that is kept.
    q.Add(new Tav_Idx(3, 30));
    int dropped = -1;
    EXPECT_EQ(q.TakeHeadIf([](Tav_Element* e) {
        return static_cast<Tav_Idx*>(e)->GetFirst() < 3 ? CCommBlock::DropHead : CCommBlock::KeepHead;
    }, &dropped), nullptr);
    EXPECT_EQ(dropped, 1);
    EXPECT_EQ(static_cast<Tav_Idx*>(q.GetFirst())->GetFirst(), 3);

    // A held lock: nothing is taken and the queue stays as it was.
    ASSERT_TRUE(q.Lock(100));
    EXPECT_EQ(q.TakeHeadIf(byPoint(3), nullptr, 50), nullptr);
    EXPECT_EQ(q.DropAll(50), -1);
    q.Unlock();
    EXPECT_EQ(q.Remove(q.GetFirst()), 1);
    EXPECT_EQ(q.Count(), 0);
    q.Add(new Tav_Idx(4, 40));
    q.Add(new Tav_Idx(5, 50));
    EXPECT_EQ(q.DropAll(), 2);
    EXPECT_EQ(q.GetFirst(), nullptr);
}

// The window thread and up to eight polling threads share the write queue's lock, each holding it
// briefly: no waiter is kept to the end of its time-out (which would stall the window thread and
// drop writes), so each of them gets the lock again and again. How long the longest wait is goes to
// the serial benchmark.
TEST(PollWriteQueue, WaitersGetTheLockWhenItIsFree)
{
    CCommBlock q;
    std::atomic<int> timeouts { 0 };
    std::vector<int> taken(8, 0);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            while (std::chrono::steady_clock::now() < end) {
                if (q.Lock(CCommBlock::kQueueWaitMs)) {
                    ++taken[size_t(t)];
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                    q.Unlock();
                } else {
                    ++timeouts;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(timeouts.load(), 0);
    for (int n : taken)
        EXPECT_GE(n, 3);   // a waiter held to its 2000 ms time-out would get it once at most
}

class PollLocal : public ::testing::Test {
protected:
    PtyResponder device;
    PollRig rig;

    void SetUp() override
    {
        ASSERT_TRUE(device.IsReady());
        device.MapCom(kComPollLocal);
    }
};

// One point write through the master, by block kind, value and protocol.
TEST_F(PollLocal, WritePoint)
{
    struct Case {
        const char* name;
        int protocol, type;
        bool unsignedValues;
        int value;
        const char* body;   // the request sent; null: nothing may be sent
        int result;
    };
    const Case cases[] = {
        { "register", PROT_MODBUS, BLOK_REJESTR, false, -5, "01 06 00 07 80 05", 1 },
        { "input register block writes a register", PROT_MODBUS, BLOK_ANALOG_WEJ, false, 12, "01 06 00 07 00 0C", 1 },
        { "largest", PROT_MODBUS, BLOK_REJESTR, false, 32767, "01 06 00 07 7F FF", 1 },
        { "smallest", PROT_MODBUS, BLOK_REJESTR, false, -32767, "01 06 00 07 FF FF", 1 },
        { "too large", PROT_MODBUS, BLOK_REJESTR, false, 32768, nullptr, 0 },
        { "too small", PROT_MODBUS, BLOK_REJESTR, false, -32768, nullptr, 0 },
        { "unsigned register", PROT_MODBUS, BLOK_REJESTR, true, 40000, "01 06 00 07 9C 40", 1 },
        { "unsigned register, negative", PROT_MODBUS, BLOK_REJESTR, true, -1, nullptr, 0 },
        { "unsigned register, too large", PROT_MODBUS, BLOK_REJESTR, true, 65536, nullptr, 0 },
        { "coil on", PROT_MODBUS, BLOK_FLAGA, false, 1, "01 05 00 07 FF 00", 1 },
        { "coil on by 2", PROT_MODBUS_INVCRC, BLOK_FLAGA, false, 2, "01 05 00 07 FF 00", 1 },
        { "coil off", PROT_MODBUS, BLOK_BITOWE_WEJ, false, 0, "01 05 00 07 00 00", 1 },
        { "local block", PROT_MODBUS, BLOK_LOKALNY, false, 1, nullptr, 0 },
        { "gauge", PROT_SYLVAC, BLOK_REJESTR, false, 1, nullptr, 0 },
        { "heating controller", PROT_DANFOS, BLOK_REJESTR, false, 1, nullptr, 0 },
        { "pump", PROT_OLM_ZTRK, BLOK_REJESTR, false, 1, nullptr, 0 },
    };
    SerialMaster master;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PollRig local;
        int ch = local.Channel(kComPollLocal, c.protocol);
        int b = local.Block(ch, c.type, 0, 10, 3600, c.unsignedValues);
        int p = local.Point(b, 7);
        local.doc.GetBlock(b)->lastPoll = 12345;
        size_t before = device.Requests().size();
        QByteArray request;
        if (c.body) {
            request = WithCrc(Hex(c.body), c.protocol == PROT_MODBUS_INVCRC ? 1 : 0);
            device.Add(8, request);   // echoed
        }
        EXPECT_EQ(local.doc.WritePoint(p, c.value, &master), c.result);
        if (c.body) {
            ASSERT_TRUE(device.WaitRequests(before + 1, 1000));
            EXPECT_EQ(device.Requests().back().toHex(' '), request.toHex(' '));
            EXPECT_EQ(local.doc.GetBlock(b)->lastPoll.load(), 0);   // read back at the next turn
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_EQ(device.Requests().size(), before);
            EXPECT_EQ(local.doc.GetBlock(b)->lastPoll.load(), 12345);
        }
    }
}

TEST_F(PollLocal, WritePointFailures)
{
    int ch = rig.Channel(kComPollLocal, PROT_MODBUS);
    int b = rig.Block(ch, BLOK_REJESTR, 0, 10);
    int p = rig.Point(b, 3);
    SerialMaster master;
    // No master, no point, an internal point.
    EXPECT_EQ(rig.doc.WritePoint(p, 1, nullptr), 0);
    EXPECT_EQ(rig.doc.WritePoint(-1, 1, &master), 0);
    int internal = rig.Point(-1, 0);
    EXPECT_EQ(rig.doc.WritePoint(internal, 1, &master), 0);
    // A device that never answers: five attempts, then failure.
    EXPECT_EQ(rig.doc.WritePoint(p, 1, &master), 0);
    EXPECT_EQ(device.Requests().size(), 5u);
    // A suspended channel: nothing is sent.
    rig.doc.SuspendChannel(ADR_KANAL + ch);
    EXPECT_EQ(rig.doc.WritePoint(p, 1, &master), 0);
    EXPECT_EQ(device.Requests().size(), 5u);
    rig.doc.ResumeChannel(ADR_KANAL + ch);
    // A port that cannot be opened.
    master.Close();
    SettingsStore::WriteString(QStringLiteral("Porty"), QStringLiteral("COM%1").arg(kComPollLocal),
                               QStringLiteral("/nonexistent/tty"));
    EXPECT_EQ(rig.doc.WritePoint(p, 1, &master), 0);
}

TEST_F(PollLocal, PollBlockCountsFailuresUpToTen)
{
    int ch = rig.Channel(kComPollLocal, PROT_MODBUS);
    int b = rig.Block(ch, BLOK_REJESTR, 0, 2);
    BlokRec& block = *rig.doc.GetBlock(b);
    KanalRec& channel = *rig.doc.GetChannel(ch);
    block.lock.AllocBuffer(2);
    SerialMaster master;
    ASSERT_EQ(master.Open(kComPollLocal, 4, 3, PROT_MODBUS, 0), 1);

    const QByteArray good = WithCrc(Hex("01 03 04 00 0A 80 05"));
    device.Add(8, good);
    EXPECT_EQ(rig.doc.PollBlock(b, master), 1);
    EXPECT_EQ(rig.BufferValue(b, 0), 10);
    EXPECT_EQ(rig.BufferValue(b, 1), -5);

    block.errorCount = 8;
    channel.status = 0;
    device.Add(8, QByteArray());
    EXPECT_EQ(rig.doc.PollBlock(b, master), 0);   // ninth
    EXPECT_EQ(block.errorCount.load(), 9);
    device.Add(8, QByteArray());
    EXPECT_EQ(rig.doc.PollBlock(b, master), 0);   // tenth: failed, values kept, channel still good
    EXPECT_EQ(block.errorCount.load(), 10);
    EXPECT_EQ(channel.status.load(), 0);
    EXPECT_EQ(rig.BufferValue(b, 0), 10);
    device.Add(8, QByteArray());
    EXPECT_EQ(rig.doc.PollBlock(b, master), 0);   // eleventh
    EXPECT_EQ(block.errorCount.load(), 10);
    EXPECT_EQ(channel.status.load(), 1);
    EXPECT_EQ(rig.BufferValue(b, 0), BRAK_WARTOSCI);
    EXPECT_EQ(rig.BufferValue(b, 1), BRAK_WARTOSCI);
    EXPECT_EQ(block.failCount.load(), 3);
    EXPECT_EQ(channel.failCount.load(), 3);

    device.Add(8, good);
    EXPECT_EQ(rig.doc.PollBlock(b, master), 1);
    EXPECT_EQ(block.errorCount.load(), 0);
    EXPECT_EQ(channel.status.load(), 0);
    EXPECT_EQ(rig.BufferValue(b, 1), -5);

    // A suspended channel is not asked at all.
    size_t asked = device.Requests().size();
    channel.suspended = 1;
    EXPECT_EQ(rig.doc.PollBlock(b, master), 1);
    EXPECT_EQ(device.Requests().size(), asked);
    channel.suspended = 0;

    // Without a buffer (run time over) nothing is stored, and nothing breaks.
    block.lock.FreeBuffer();
    device.Add(8, good);
    EXPECT_EQ(rig.doc.PollBlock(b, master), 1);
}

TEST_F(PollLocal, ThreadPollsOnlyDueBlocksOfItsPort)
{
    int ch = rig.Channel(kComPollLocal, PROT_MODBUS);
    int other = rig.Channel(kComPollLocal + 1, PROT_MODBUS);
    int every = rig.Block(ch, BLOK_REJESTR, 0, 1, 0);
    int seldom = rig.Block(ch, BLOK_REJESTR, 1, 1, 3600);
    int elsewhere = rig.Block(other, BLOK_REJESTR, 2, 1, 0);
    SettingsStore::WriteString(QStringLiteral("Porty"), QStringLiteral("COM%1").arg(kComPollLocal + 1),
                               QStringLiteral("/nonexistent/tty"));
    for (int i = 0; i < 6; ++i)
        device.Add(8, WithCrc(Hex("01 03 02 00 2A")));
    ASSERT_EQ(rig.Start(), 2);
    ASSERT_TRUE(device.WaitRequests(4, 3000));
    rig.Stop();
    // Period 0: polled at every turn; period 3600 after a start: not yet due.
    for (const QByteArray& r : device.Requests())
        EXPECT_EQ(r.left(6).toHex(' '), QByteArray("01 03 00 00 00 01"));
    EXPECT_EQ(rig.BufferValue(every, 0), -7);   // buffers are gone after the stop
    EXPECT_GE(rig.doc.GetOkCnt(ADR_BLOK + every), 3);
    EXPECT_EQ(rig.doc.GetOkCnt(ADR_BLOK + seldom), 0);
    // The other port cannot be opened: counted as failures of its block and channel.
    EXPECT_GT(rig.doc.GetFailCnt(ADR_BLOK + elsewhere), 0);
    EXPECT_GT(rig.doc.GetFailCnt(ADR_KANAL + other), 0);
    EXPECT_GT(rig.doc.GetValue(ADR_BLOK + elsewhere), 0);
    EXPECT_EQ(rig.doc.GetOkCnt(ADR_KANAL + other), 0);
}

TEST_F(PollLocal, WriteRouting)
{
    int ch = rig.Channel(kComPollLocal, PROT_MODBUS);
    int unserved = rig.Channel(0, PROT_MODBUS);   // no port: no thread serves it
    int net = rig.Channel(0, PROT_MODBUS);
    rig.doc.GetChannel(net)->target = KAN_SERWER_SIECIOWY;
    int b = rig.Block(ch, BLOK_REJESTR, 0, 4, 3600);
    int bu = rig.Block(unserved, BLOK_REJESTR, 0, 4, 3600);
    int bn = rig.Block(net, BLOK_REJESTR, 0, 4, 3600);
    int p = rig.Point(b, 1), pu = rig.Point(bu, 1), pn = rig.Point(bn, 1);

    // In the editor only the stored value changes.
    EXPECT_EQ(rig.doc.SetValue(p, 5), 1);
    EXPECT_EQ(rig.doc.GetValue(p), 5);
    EXPECT_EQ(rig.doc.GetWriteQueue().Count(), 0);
    EXPECT_EQ(rig.doc.GetSysVar(17), 0);

    ASSERT_EQ(rig.Start(), 1);
    device.Add(8, WithCrc(Hex("01 06 00 01 00 07")));
    rig.doc.SetValue(p, 7);
    EXPECT_TRUE(device.WaitRequests(1, 3000));
    EXPECT_EQ(device.Requests().front().toHex(' '), WithCrc(Hex("01 06 00 01 00 07")).toHex(' '));
    // A port no thread serves, and a network channel (whose sending is not built yet), count as
    // failed at once rather than block the queue.
    rig.doc.SetValue(pu, 1);
    rig.doc.SetValue(pn, 1);
    EXPECT_EQ(rig.doc.GetSysVar(17), 2);
    EXPECT_EQ(rig.doc.GetWriteQueue().Count(), 0);

    // A block whose lock cannot be had: the write is counted as failed, never dropped quietly.
    BlokRec& block = *rig.doc.GetBlock(b);
    ASSERT_TRUE(block.lock.Lock(100));
    rig.doc.SetValue(p, 8);   // waits its second for the lock
    block.lock.Unlock();
    EXPECT_EQ(rig.doc.GetSysVar(17), 1);
    EXPECT_EQ(rig.doc.GetWriteQueue().Count(), 0);

    // Writes left in the queue when run time stops are counted as failed, never kept for later.
    rig.Stop();
    rig.doc.GetWriteQueue().Add(new Tav_Idx(p, 3));
    rig.doc.ClearPortSlots();
    EXPECT_EQ(rig.doc.GetWriteQueue().Count(), 0);
    EXPECT_EQ(rig.doc.GetSysVar(17), 1);
}

TEST_F(PollLocal, WritesForAnotherPortWaitForItsThread)
{
    PtyResponder second;
    ASSERT_TRUE(second.IsReady());
    second.MapCom(kComPollLocal + 1);
    int c1 = rig.Channel(kComPollLocal, PROT_MODBUS);
    int c2 = rig.Channel(kComPollLocal + 1, PROT_MODBUS);
    int b1 = rig.Block(c1, BLOK_REJESTR, 0, 1, 3600);
    int b2 = rig.Block(c2, BLOK_REJESTR, 0, 1, 3600);
    int p1 = rig.Point(b1, 0), p2 = rig.Point(b2, 0);
    second.Add({ 8, WithCrc(Hex("01 06 00 00 00 02")), 300, -1, 0 });   // a slow device
    device.Add(8, WithCrc(Hex("01 06 00 00 00 01")));
    ASSERT_EQ(rig.Start(), 2);
    rig.doc.SetValue(p2, 2);
    rig.doc.SetValue(p1, 1);
    ASSERT_TRUE(device.WaitRequests(1, 3000));
    ASSERT_TRUE(second.WaitRequests(1, 3000));
    EXPECT_EQ(rig.FailedWrites(1, 500), 0);   // both written, in order, by their own threads
    EXPECT_EQ(rig.doc.GetWriteQueue().Count(), 0);
}

// Two blocks of the same size on one unit, the first answered only after its time-out: the late
// reply is never stored in the second block.
TEST_F(PollLocal, LateReplyOfOneBlockNeverReachesTheNext)
{
    int ch = rig.Channel(kComPollLocal, PROT_MODBUS);
    rig.doc.GetChannel(ch)->replyTimeout = 800;   // a time-out of 1000 + 7 x 9 ms, and as long a quiet
    int a = rig.Block(ch, BLOK_REJESTR, 0, 2, 0);
    int b = rig.Block(ch, BLOK_REJESTR, 10, 2, 0);
    device.Add({ 8, WithCrc(Hex("01 03 04 00 0A 00 0B")), 1500, -1, 0 });
    device.Add(8, WithCrc(Hex("01 03 04 00 14 00 15")));
    ASSERT_EQ(rig.Start(), 1);
    bool latePoisonedB = false;
    ASSERT_TRUE(PollRig::WaitFor([&] {
        latePoisonedB = latePoisonedB || rig.BufferValue(b, 0) == 10;
        return rig.doc.GetOkCnt(ADR_BLOK + b) >= 1;
    }, 20000));
    EXPECT_FALSE(latePoisonedB);
    EXPECT_EQ(rig.BufferValue(b, 0), 20);
    EXPECT_EQ(rig.BufferValue(b, 1), 21);
    ASSERT_GE(device.Requests().size(), 2u);
    EXPECT_EQ(device.Requests()[0].left(6).toHex(' '), QByteArray("01 03 00 00 00 02"));
    EXPECT_EQ(device.Requests()[1].left(6).toHex(' '), QByteArray("01 03 00 0a 00 02"));
}

// The engineer edits the points database while run time polls: the running thread keeps to the
// plan it was given at its start (and reads none of the records being written); the next start
// polls what the tables say then.
TEST_F(PollLocal, EditsDuringRunTimeWaitForTheNextStart)
{
    int ch = rig.Channel(kComPollLocal, PROT_MODBUS);
    int b = rig.Block(ch, BLOK_REJESTR, 0, 1, 0);
    for (int i = 0; i < 200; ++i)
        device.Add(8, WithCrc(Hex("01 03 02 00 2A")));
    ASSERT_EQ(rig.Start(), 1);
    ASSERT_TRUE(device.WaitRequests(1, 5000));
    for (int i = 0; i < 20; ++i)
        rig.Block(ch, BLOK_REJESTR, 100 + i, 1, 0);
    rig.doc.GetBlock(b)->start = 50;
    rig.doc.GetChannel(ch)->deviceAddress = 2;
    const size_t edited = device.Requests().size();
    ASSERT_TRUE(device.WaitRequests(edited + 3, 5000));
    for (const QByteArray& r : device.Requests())
        EXPECT_EQ(r.left(6).toHex(' '), QByteArray("01 03 00 00 00 01"));

    rig.Stop();
    const size_t stopped = device.Requests().size();
    ASSERT_EQ(rig.Start(), 1);
    ASSERT_TRUE(device.WaitRequests(stopped + 2, 5000));
    EXPECT_EQ(device.Requests()[stopped].left(6).toHex(' '), QByteArray("02 03 00 32 00 01"));
    EXPECT_EQ(device.Requests()[stopped + 1].left(6).toHex(' '), QByteArray("02 03 00 64 00 01"));
}

// Blocks the program cannot poll as they stand (kept as read from the project): never asked for,
// failed from the start, and no loss-of-communication restart for them.
TEST_F(PollLocal, UnusableBlocksAreNotPolledAndShowFailed)
{
    int ch = rig.Channel(kComPollLocal, PROT_MODBUS);
    int tooMany = rig.Block(ch, BLOK_REJESTR, 0, 126, 0);
    int oddType = rig.Block(ch, BLOK_REJESTR, 0, 2, 0);
    rig.doc.GetBlock(oddType)->type = 7;
    int good = rig.Block(ch, BLOK_ANALOG_WEJ, 200, 1, 0);
    int pTooMany = rig.Point(tooMany, 0), pOdd = rig.Point(oddType, 1), pGood = rig.Point(good, 200);
    for (int i = 0; i < 50; ++i)   // enough that the good block never fails meanwhile
        device.Add(8, WithCrc(Hex("01 04 02 00 2A")));
    std::vector<int> restarts;
    rig.doc.SetLossRestart([&](int channel) { restarts.push_back(channel); });
    rig.doc.GetNet().SetArchiveFromControllers(1);
    rig.doc.GetNet().SetLossParams(1, 1500);

    ASSERT_EQ(rig.Start(), 1);
    ASSERT_TRUE(rig.TickUntil([&] { return rig.doc.GetValue(pGood) == 42; }, 5000));
    ASSERT_TRUE(device.WaitRequests(3, 5000));
    for (const QByteArray& r : device.Requests())
        EXPECT_EQ(r.left(6).toHex(' '), QByteArray("01 04 00 c8 00 01"));
    for (int block : { tooMany, oddType })
        EXPECT_EQ(rig.doc.GetValue(ADR_BLOK + block), BlokRec::kFailedErrorCount) << block;
    EXPECT_EQ(rig.doc.GetValue(pTooMany), BRAK_WARTOSCI);
    EXPECT_EQ(rig.doc.GetValue(pOdd), BRAK_WARTOSCI);
    EXPECT_TRUE(restarts.empty());
    rig.Stop();

    // Asked for directly, such a block sends nothing either.
    SerialMaster master;
    ASSERT_EQ(master.Open(kComPollLocal, 4, 3, PROT_MODBUS, 0), 1);
    const size_t asked = device.Requests().size();
    EXPECT_EQ(rig.doc.PollBlock(tooMany, master), 0);
    EXPECT_EQ(rig.doc.PollBlock(oddType, master), 0);
    EXPECT_EQ(device.Requests().size(), asked);
}

class CopyTest : public ::testing::Test {
protected:
    PollRig rig;
    int block = -1;
    int p0 = -1, p1 = -1, p2 = -1;

    void SetUp() override
    {
        int ch = rig.Channel(9, PROT_MODBUS);
        block = rig.Block(ch, BLOK_REJESTR, 100, 3);
        p0 = rig.Point(block, 100, "a");
        p1 = rig.Point(block, 102, "b");
        p2 = rig.Point(block, 101, "c");
        BlokRec& b = *rig.doc.GetBlock(block);
        b.lock.AllocBuffer(3);
        b.GetBuffer()[0] = 11;
        b.GetBuffer()[1] = 22;
        b.GetBuffer()[2] = 33;
    }
};

TEST_F(CopyTest, CopiesEachPointsRegister)
{
    int internal = rig.Point(-1, 0, "wew");
    rig.doc.SetValue(internal, 99);
    rig.doc.UpdateValues();
    EXPECT_EQ(rig.doc.GetValue(p0), 11);
    EXPECT_EQ(rig.doc.GetValue(p1), 33);
    EXPECT_EQ(rig.doc.GetValue(p2), 22);
    EXPECT_EQ(rig.doc.GetValue(internal), 99);   // internal points are not touched
}

TEST_F(CopyTest, FailedBlockGivesNoValue)
{
    rig.doc.UpdateValues();
    rig.doc.GetBlock(block)->errorCount = 10;
    rig.doc.UpdateValues();
    EXPECT_EQ(rig.doc.GetValue(p0), BRAK_WARTOSCI);
    EXPECT_EQ(rig.doc.GetValue(p2), BRAK_WARTOSCI);
    rig.doc.GetBlock(block)->errorCount = 9;
    rig.doc.UpdateValues();
    EXPECT_EQ(rig.doc.GetValue(p0), 11);
}

TEST_F(CopyTest, RegisterOutsideTheBlockIsShownOnceAndCorrected)
{
    rig.doc.GetPoint(p1)->reg = 103;   // past the block's three registers
    ScriptedPrompt prompt;
    int nested = 0;
    TestUi ui;
    ui.OnPrompt([&](const Prompt::Request& r) {
        // Shown with the block's lock free, so the polling thread is not held up by the box.
        BlokRec& b = *rig.doc.GetBlock(block);
        const bool free = b.lock.Lock(10);
        EXPECT_TRUE(free);
        if (free)
            b.lock.Unlock();
        // The box's own event loop runs ticks: they copy, and ask nothing again.
        rig.doc.UpdateValues();
        rig.ShowTickMessages();
        ++nested;
        EXPECT_EQ(r.text, QStringLiteral("Zły adres punktu: b, w bloku: blok_0"));
        return int(Prompt::AnswerOk);
    });
    rig.doc.UpdateValues();
    EXPECT_EQ(rig.doc.GetPoint(p1)->reg, 100);
    EXPECT_EQ(rig.doc.GetValue(p0), 11);
    EXPECT_EQ(rig.doc.GetValue(p2), BRAK_WARTOSCI);   // the tick's copy ended at the bad point
    // The box comes after the tick.
    rig.ShowTickMessages();
    EXPECT_EQ(nested, 1);
    rig.doc.UpdateValues();
    rig.ShowTickMessages();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(rig.doc.GetValue(p1), 11);
    EXPECT_EQ(rig.doc.GetValue(p2), 22);
    ui.OnPrompt({});

    rig.doc.GetPoint(p2)->reg = 99;   // below the block
    ui.OnPrompt([&](const Prompt::Request&) { ++nested; return int(Prompt::AnswerOk); });
    rig.doc.UpdateValues();
    rig.ShowTickMessages();
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(rig.doc.GetPoint(p2)->reg, 100);
    ui.OnPrompt({});
}

// A block high in the controller's register space: its points' 16-bit register numbers lie past
// 32767 and still name the block's registers.
TEST(CopyHighRegisters, OffsetsAboveTheSignedRange)
{
    PollRig rig;
    int block = rig.Block(rig.Channel(9, PROT_MODBUS), BLOK_REJESTR, 40000, 3);
    int first = rig.Point(block, int16_t(uint16_t(40000)), "a");
    int last = rig.Point(block, int16_t(uint16_t(40002)), "b");
    BlokRec& b = *rig.doc.GetBlock(block);
    b.lock.AllocBuffer(3);
    b.GetBuffer()[0] = 11;
    b.GetBuffer()[2] = 33;
    ScriptedPrompt prompt;   // any message fails the test
    rig.doc.UpdateValues();
    rig.ShowTickMessages();
    EXPECT_EQ(rig.doc.GetValue(first), 11);
    EXPECT_EQ(rig.doc.GetValue(last), 33);
    EXPECT_TRUE(prompt.Texts().isEmpty());
}

TEST_F(CopyTest, BusyBlockEndsTheTicksCopy)
{
    BlokRec& b = *rig.doc.GetBlock(block);
    ASSERT_TRUE(b.lock.Lock(100));
    rig.doc.UpdateValues();   // waits its second, then gives up
    b.lock.Unlock();
    EXPECT_EQ(rig.doc.GetValue(p0), BRAK_WARTOSCI);
    rig.doc.UpdateValues();
    EXPECT_EQ(rig.doc.GetValue(p0), 11);
}

TEST_F(CopyTest, LossOfCommunicationRestart)
{
    std::vector<int> restarts;
    rig.doc.SetLossRestart([&](int channel) {
        restarts.push_back(channel);
        rig.doc.GetBlock(block)->errorCount = 0;   // what a new start does
    });
    rig.doc.GetBlock(block)->errorCount = 10;
    rig.doc.UpdateValues();   // loss detection off: no restart
    EXPECT_TRUE(restarts.empty());
    rig.doc.GetNet().SetArchiveFromControllers(1);
    rig.doc.GetNet().SetLossParams(1, 1500);
    rig.doc.UpdateValues();
    EXPECT_EQ(restarts, std::vector<int> { 0 });
    EXPECT_EQ(rig.doc.GetValue(p0), BRAK_WARTOSCI);
    EXPECT_EQ(rig.doc.GetValue(p1), 33);   // the copy went on after the restart

    // A modem channel between calls shows its blocks failed, and that is no lost link.
    restarts.clear();
    rig.doc.GetChannel(rig.doc.GetBlock(block)->channel)->modem = 1;
    rig.doc.GetBlock(block)->errorCount = 10;
    rig.doc.UpdateValues();
    EXPECT_TRUE(restarts.empty());
    EXPECT_EQ(rig.doc.GetValue(p0), BRAK_WARTOSCI);
}

}
