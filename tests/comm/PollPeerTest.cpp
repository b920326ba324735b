#include "ComPorts.h"
#include "ModbusPeer.h"
#include "PollRig.h"

#include <gtest/gtest.h>

namespace {

// Polling threads against an independent Modbus RTU slave.
class PollPeer : public ::testing::Test {
protected:
    ModbusPeer peer;
    PollRig rig;
    int channel = -1;

    void SetUp() override
    {
        ASSERT_TRUE(peer.IsReady()) << peer.Error().toStdString();
        peer.MapCom(kComPollPeer);
        channel = rig.Channel(kComPollPeer, PROT_MODBUS);
        ASSERT_EQ(channel, 0);
    }
    int32_t Value(int point) { return rig.doc.GetValue(point); }
};

TEST_F(PollPeer, ValuesOfEveryBlockTypeReachThePoints)
{
    ASSERT_TRUE(peer.Set("hr", 11, 0x8005));
    ASSERT_TRUE(peer.Set("hr", 12, 77));
    int regs = rig.Block(channel, BLOK_REJESTR, 10, 3);
    int raw = rig.Block(channel, BLOK_REJESTR, 11, 1, 0, true);
    int inputs = rig.Block(channel, BLOK_ANALOG_WEJ, 20, 2);
    int coils = rig.Block(channel, BLOK_FLAGA, 0, 10);
    int discrete = rig.Block(channel, BLOK_BITOWE_WEJ, 5, 2);
    int local = rig.Block(channel, BLOK_LOKALNY, 0, 2);
    int p10 = rig.Point(regs, 10), p11 = rig.Point(regs, 11), p12 = rig.Point(regs, 12);
    int pRaw = rig.Point(raw, 11);
    int pIn = rig.Point(inputs, 21);
    int pCoil0 = rig.Point(coils, 0), pCoil9 = rig.Point(coils, 9), pCoil1 = rig.Point(coils, 1);
    int pDi = rig.Point(discrete, 6);
    int pLocal = rig.Point(local, 0);

    ASSERT_EQ(rig.Start(), 1);   // one port, one thread
    ASSERT_TRUE(rig.TickUntil([&] { return Value(pDi) != BRAK_WARTOSCI && Value(p12) != BRAK_WARTOSCI; }, 5000));
    ASSERT_TRUE(rig.TickUntil([&] { return Value(pIn) != BRAK_WARTOSCI && Value(pRaw) != BRAK_WARTOSCI; }, 5000));
    rig.doc.UpdateValues();
    EXPECT_EQ(Value(p10), 110);
    EXPECT_EQ(Value(p11), -5);
    EXPECT_EQ(Value(p12), 77);
    EXPECT_EQ(Value(pRaw), 32773);
    EXPECT_EQ(Value(pIn), 1021);
    EXPECT_EQ(Value(pCoil0), 1);
    EXPECT_EQ(Value(pCoil1), 0);
    EXPECT_EQ(Value(pCoil9), 1);
    EXPECT_EQ(Value(pDi), 0);   // input 6 of the slave's alternating pattern
    EXPECT_EQ(Value(pLocal), BRAK_WARTOSCI);   // a local block is never polled
    EXPECT_EQ(rig.doc.GetValue(ADR_KANAL + channel), 0);
    EXPECT_GT(rig.doc.GetOkCnt(ADR_KANAL + channel), 0);
    EXPECT_GT(rig.doc.GetOkCnt(ADR_BLOK + regs), 0);
    EXPECT_EQ(rig.doc.GetFailCnt(ADR_KANAL + channel), 0);
    EXPECT_GT(rig.doc.GetLastPollTime(ADR_KANAL + channel), 0);

    // Values follow the slave.
    ASSERT_TRUE(peer.Set("hr", 10, 4321));
    EXPECT_TRUE(rig.TickUntil([&] { return Value(p10) == 4321; }, 3000));
}

TEST_F(PollPeer, WritesReachTheSlaveAndAreReadBack)
{
    // A long period: only a write makes the block due again.
    int regs = rig.Block(channel, BLOK_REJESTR, 30, 2, 3600);
    int coils = rig.Block(channel, BLOK_FLAGA, 40, 2, 3600);
    int p30 = rig.Point(regs, 30), p31 = rig.Point(regs, 31);
    int pCoil = rig.Point(coils, 41);
    ASSERT_EQ(rig.Start(), 1);

    EXPECT_EQ(rig.doc.SetValue(p30, -5), 1);
    ASSERT_TRUE(PollRig::WaitFor([&] { return peer.Get("hr", 30) == 0x8005; }, 3000));
    EXPECT_TRUE(PollRig::WaitFor([&] { return rig.BufferValue(regs, 0) == -5; }, 3000));
    EXPECT_EQ(rig.BufferValue(regs, 1), 131);   // the whole block was read back

    rig.doc.SetValue(p31, 32767);
    EXPECT_TRUE(PollRig::WaitFor([&] { return peer.Get("hr", 31) == 32767; }, 3000));

    struct Coil { int value, stored; };
    for (Coil c : { Coil { 1, 1 }, Coil { 0, 0 }, Coil { 2, 1 }, Coil { 0, 0 }, Coil { -1, 1 } }) {
        rig.doc.SetValue(pCoil, c.value);
        EXPECT_TRUE(PollRig::WaitFor([&] { return peer.Get("co", 41) == c.stored; }, 3000)) << c.value;
        EXPECT_TRUE(PollRig::WaitFor([&] { return rig.BufferValue(coils, 1) == c.stored; }, 3000)) << c.value;
    }
    EXPECT_EQ(rig.doc.GetSysVar(17), 0);

    // A value the register cannot hold is refused and counted, never wrapped.
    rig.doc.SetValue(p30, 32768);
    EXPECT_EQ(rig.FailedWrites(1, 3000), 1);
    EXPECT_EQ(peer.Get("hr", 30), 0x8005);
    // A suspended channel writes nothing.
    rig.doc.SuspendChannel(ADR_KANAL + channel);
    rig.doc.SetValue(p30, 9);
    EXPECT_EQ(rig.FailedWrites(1, 3000), 1);
    EXPECT_EQ(peer.Get("hr", 30), 0x8005);
}

TEST_F(PollPeer, DeadSlaveThenBack)
{
    int block = rig.Block(channel, BLOK_REJESTR, 50, 1);
    int p = rig.Point(block, 50);
    ASSERT_EQ(rig.Start(), 1);
    ASSERT_TRUE(rig.TickUntil([&] { return Value(p) == 150; }, 3000));

    ASSERT_TRUE(peer.Mute());
    BlokRec& b = *rig.doc.GetBlock(block);
    ASSERT_TRUE(rig.TickUntil([&] { return b.errorCount.load() == 10; }, 8000));
    // Ten failures: the block has failed and its points read no value, though the buffer still
    // holds the last reading and the channel still counts as communicating.
    rig.doc.UpdateValues();
    EXPECT_EQ(Value(p), BRAK_WARTOSCI);
    EXPECT_EQ(rig.doc.GetValue(ADR_BLOK + block), 10);
    // The eleventh failure marks the channel and clears the buffer; the count stays at 10.
    ASSERT_TRUE(PollRig::WaitFor([&] { return rig.doc.GetValue(ADR_KANAL + channel) == 1; }, 3000));
    EXPECT_EQ(rig.BufferValue(block, 0), BRAK_WARTOSCI);
    EXPECT_EQ(b.errorCount.load(), 10);
    EXPECT_GE(rig.doc.GetFailCnt(ADR_BLOK + block), 11);

    ASSERT_TRUE(peer.Set("hr", 50, 555));
    ASSERT_TRUE(peer.Unmute());
    EXPECT_TRUE(rig.TickUntil([&] { return Value(p) == 555; }, 3000));
    EXPECT_EQ(b.errorCount.load(), 0);
    EXPECT_EQ(rig.doc.GetValue(ADR_KANAL + channel), 0);
}

TEST_F(PollPeer, NewStartWaitsForThePreviousThreads)
{
    int block = rig.Block(channel, BLOK_REJESTR, 0, 1);
    int p = rig.Point(block, 0);
    for (int run = 0; run < 3; ++run) {
        // No stop in between: the start itself must end the old thread before a new one opens the
        // port, or the new thread could not open it and its polls would fail.
        ASSERT_EQ(rig.Start(), 1);
        rig.doc.GetValues()[p] = BRAK_WARTOSCI;
        ASSERT_TRUE(rig.TickUntil([&] { return Value(p) == 100; }, 3000)) << run;
    }
    EXPECT_EQ(rig.doc.GetFailCnt(ADR_BLOK + block), 0);
    rig.Stop();
    EXPECT_EQ(rig.doc.AllPollThreadsStopped(), 1);
}

}
