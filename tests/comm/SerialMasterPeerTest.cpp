#include "ComPorts.h"
#include "ModbusPeer.h"
#include "core/KanalRec.h"
#include "comm/SerialMaster.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The master against an independent Modbus RTU slave.
class SerialMasterPeer : public ::testing::Test {
protected:
    ModbusPeer peer;
    SerialMaster master;

    void SetUp() override
    {
        ASSERT_TRUE(peer.IsReady()) << peer.Error().toStdString();
        peer.MapCom(kComSerialMasterPeer);
        // The slave answers every request here, but a slave of Python on a busy machine may answer
        // late: the channel's extra reply time lets it (it costs nothing while the slave answers).
        ASSERT_EQ(master.Open(kComSerialMasterPeer, 4, 3, PROT_MODBUS, 5000), 1);
    }
    std::vector<int32_t> Read(int type, int start, int count, bool unsignedValues = false)
    {
        std::vector<int32_t> out(size_t(count), -7);
        if (master.Transact(1, start, type, count, PROT_MODBUS) != 1)
            return {};
        master.Decode(out.data(), type, count, PROT_MODBUS, unsignedValues);
        return out;
    }
};

TEST_F(SerialMasterPeer, ReadsEveryTable)
{
    EXPECT_EQ(Read(3, 0, 3), (std::vector<int32_t> { 100, 101, 102 }));
    EXPECT_EQ(Read(4, 10, 2), (std::vector<int32_t> { 1010, 1011 }));
    EXPECT_EQ(Read(1, 0, 10), (std::vector<int32_t> { 1, 0, 0, 1, 0, 0, 1, 0, 0, 1 }));
    EXPECT_EQ(Read(2, 3, 4), (std::vector<int32_t> { 1, 0, 1, 0 }));
    // The largest register block in one request.
    std::vector<int32_t> big = Read(3, 0, 125);
    ASSERT_EQ(big.size(), 125u);
    EXPECT_EQ(big[124], 224);
    ASSERT_TRUE(peer.Set("hr", 2, 0x8005));
    EXPECT_EQ(Read(3, 2, 1), (std::vector<int32_t> { -5 }));
    EXPECT_EQ(Read(3, 2, 1, true), (std::vector<int32_t> { 32773 }));
}

TEST_F(SerialMasterPeer, WritesReachTheSlave)
{
    struct Case { int function, reg, value; const char* table; int stored; };
    const Case cases[] = {
        { 6, 20, 1234, "hr", 1234 },
        { 6, 21, -5, "hr", 0x8005 },
        { 6, 22, -32767, "hr", 0xFFFF },
        { 5, 1, 1, "co", 1 },
        { 5, 1, 0, "co", 0 },
        { 5, 2, 2, "co", 1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(master.WriteValue(1, c.reg, c.function, 1, PROT_MODBUS, c.value), 1) << c.value;
        EXPECT_EQ(peer.Get(c.table, c.reg), c.stored) << c.table << c.reg;
    }
    EXPECT_EQ(Read(3, 21, 2), (std::vector<int32_t> { -5, -32767 }));
}

TEST_F(SerialMasterPeer, ExceptionAndSilence)
{
    // An address past the slave's table: the exception reply is too short for the request.
    EXPECT_EQ(master.Transact(1, 5000, 3, 2, PROT_MODBUS), 0);
    EXPECT_EQ(master.Error(), SERR_SHORT_READ);
    // Silence from here on is waited out at the plain time-out.
    ASSERT_EQ(master.Open(kComSerialMasterPeer, 4, 3, PROT_MODBUS, 0), 1);
    // Another unit on the line does not answer.
    EXPECT_EQ(master.Transact(9, 0, 3, 1, PROT_MODBUS), 0);
    EXPECT_EQ(master.Error(), SERR_SHORT_READ);
    ASSERT_TRUE(peer.Mute());
    EXPECT_EQ(master.Transact(1, 0, 3, 1, PROT_MODBUS), 0);
    EXPECT_EQ(master.Error(), SERR_SHORT_READ);
    ASSERT_TRUE(peer.Unmute());
    EXPECT_EQ(Read(3, 0, 1), (std::vector<int32_t> { 100 }));
}

}
