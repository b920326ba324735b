// Modbus TCP in run time against real, independent servers on the loopback address: pymodbus and
// a libmodbus server (tests/comm/peers). The document runs its own cycle; the servers are asked
// for their tables directly.
#include "common/RunTimeWindowAnswers.h"
#include "ModbusTcpPeer.h"
#include "app/CVitrel2Doc.h"
#include "comm/ModbusTcpPolling.h"
#include "comm/TmdbTcpKanal.h"
#include "comm/TpNet.h"

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

// A document whose channels reach Modbus TCP servers, ticked by the test as the main window's timer
// would tick it, only faster.
struct ModbusTcpRig {
    RunTimeWindowAnswers windows { RunTimeWindowAnswers::None, nullptr };
    CVitrel2Doc doc;

    ModbusTcpRig()
    {
        doc.AllocBaza();
    }
    ~ModbusTcpRig()
    {
        doc.StopRunTime();
    }

    int Channel(int port, const QString& ip = QStringLiteral("127.0.0.1"))
    {
        KanalRec c;
        c.name = QStringLiteral("tcp");
        c.target = KAN_SERWER_SIECIOWY;
        c.modbusTcp = 1;
        c.serverIp = ip;
        c.tcpPort = port;
        servers.push_back({ ip, port });
        return doc.AddChannel(c, 0, -1);
    }
    std::vector<std::pair<QString, int>> servers;
    // After a pass, until every connection that is up has its requests answered (at most half a
    // second: a server the test keeps silent answers nothing). The passes run far faster than the
    // program's 1.5 s, and a read resent after three passes leaves the late reply of the first
    // one stray: on a busy machine the server would seem to answer nothing but late.
    void Settle()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        auto busy = [&] {
            for (const auto& [ip, port] : servers) {
                TmdbTcpKanal* c = doc.GetNet().ModbusTcp().Find(ip, port);
                if (c && c->IsConnected() && c->GetAwaited() > 0)
                    return true;
            }
            return false;
        };
        while (busy() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int Block(int channel, int type, int start, int count, bool raw = false)
    {
        BlokRec b;
        b.name = QStringLiteral("blok");
        b.channel = uint8_t(channel);
        b.type = uint8_t(type);
        b.start = uint16_t(start);
        b.count = uint8_t(count);
        const int i = doc.AddBlock(b, 0, -1);
        doc.GetBlock(i)->unsignedValues = raw ? 1 : 0;
        return i;
    }
    int Point(int block, int reg)
    {
        PktRec p;
        p.name = QStringLiteral("p%1_%2").arg(block).arg(reg);
        p.block = int16_t(block);
        p.reg = int16_t(reg);
        return doc.AddPoint(p, 1);
    }

    QString Text(int point)
    {
        QString text;
        doc.GetValueText(point, text);
        return text;
    }
    int32_t Buffered(int block, int offset)
    {
        BlokRec& b = *doc.GetBlock(block);
        int32_t v = -7;
        if (b.lock.Lock(1000)) {
            if (b.GetBuffer() && offset < b.lock.GetBufferSize())
                v = b.GetBuffer()[offset];
            b.lock.Unlock();
        }
        return v;
    }

    // Cycle ticks until the condition holds; the limit only ends a test whose server never answers.
    bool TickUntil(const std::function<bool()>& condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (;;) {
            for (int i = 0; i < ModbusTcpPolling::kPassTicks; ++i)
                doc.Cycle();
            Settle();
            if (condition())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

class ModbusTcpServers : public ::testing::TestWithParam<ModbusTcpPeer::Kind> {
protected:
    std::unique_ptr<ModbusTcpPeer> server;
    ModbusTcpRig rig;

    void SetUp() override
    {
        if (!ModbusTcpPeer::Available(GetParam()))
            GTEST_SKIP() << "no libmodbus server: libmodbus-dev was missing when the tests were built";
        server = std::make_unique<ModbusTcpPeer>(GetParam());
        ASSERT_TRUE(server->IsReady()) << server->Error().toStdString();
    }
};

namespace {

std::string KindName(const ::testing::TestParamInfo<ModbusTcpPeer::Kind>& info)
{
    return ModbusTcpPeer::Name(info.param);
}

}

// One block of each type, a negative register and a block of raw registers: each point shows what
// the server holds, decoded as the serial master decodes it.
TEST_P(ModbusTcpServers, EveryBlockTypeIsRead)
{
    ASSERT_TRUE(server->Set("hr", 11, 0x8005));
    ASSERT_TRUE(server->Set("hr", 30, 0x8005));
    const int channel = rig.Channel(server->Port());
    const int coils = rig.Block(channel, BLOK_FLAGA, 0, 10);
    const int inputs = rig.Block(channel, BLOK_BITOWE_WEJ, 1, 9);
    const int holding = rig.Block(channel, BLOK_REJESTR, 10, 3);
    const int analog = rig.Block(channel, BLOK_ANALOG_WEJ, 20, 2);
    const int raw = rig.Block(channel, BLOK_REJESTR, 30, 1, true);
    const struct {
        int point;
        int32_t value;
    } expected[] = {
        { rig.Point(coils, 0), 1 }, { rig.Point(coils, 1), 0 }, { rig.Point(coils, 9), 1 },
        { rig.Point(inputs, 1), 1 }, { rig.Point(inputs, 2), 0 }, { rig.Point(inputs, 9), 1 },
        { rig.Point(holding, 10), 110 }, { rig.Point(holding, 11), -5 }, { rig.Point(holding, 12), 112 },
        { rig.Point(analog, 20), 1020 }, { rig.Point(analog, 21), 1021 },
        { rig.Point(raw, 30), 32773 },
    };
    ASSERT_TRUE(rig.doc.StartRunTime());
    EXPECT_EQ(rig.doc.GetNet().ModbusTcp().Connections().Count(), 1);
    const bool all = rig.TickUntil([&] {
        for (const auto& e : expected)
            if (rig.doc.GetValue(e.point) != e.value)
                return false;
        return true;
    });
    for (const auto& e : expected)
        EXPECT_EQ(rig.doc.GetValue(e.point), e.value) << rig.doc.GetPoint(e.point)->name.toStdString();
    EXPECT_TRUE(all);
    EXPECT_GT(rig.doc.GetOkCnt(ADR_BLOK + holding), 0);
    EXPECT_EQ(rig.doc.GetChannel(channel)->status.load(), 0);
}

// Writes go out coded as the reads come in: a negative value in sign and magnitude, a raw block's
// value as it stands, a coil ON for any value but 0; a value the register cannot hold is refused
// (system variable 17) and never reaches the server. The next polls read the values back.
TEST_P(ModbusTcpServers, WritesAreCodedAsReadsAndReadBack)
{
    const int channel = rig.Channel(server->Port());
    const int holding = rig.Block(channel, BLOK_REJESTR, 40, 2);
    const int raw = rig.Block(channel, BLOK_REJESTR, 50, 1, true);
    const int coils = rig.Block(channel, BLOK_FLAGA, 3, 3);
    const int negative = rig.Point(holding, 41), other = rig.Point(holding, 40), rawPoint = rig.Point(raw, 50);
    const int coilOn = rig.Point(coils, 4), coilOff = rig.Point(coils, 3);
    ASSERT_TRUE(rig.doc.StartRunTime());
    ASSERT_TRUE(rig.TickUntil([&] { return rig.doc.GetValue(negative) == 141 && rig.doc.GetValue(coilOff) == 1; }));
    rig.doc.GetSysVar(17);   // cleared

    rig.doc.SetValue(other, 40000);   // past a signed register: refused
    EXPECT_EQ(rig.doc.GetSysVar(17), 1);
    rig.doc.SetValue(negative, -5);
    rig.doc.SetValue(rawPoint, 40000);
    rig.doc.SetValue(coilOn, 7);
    rig.doc.SetValue(coilOff, 0);
    EXPECT_EQ(rig.doc.GetSysVar(17), 0);

    EXPECT_TRUE(rig.TickUntil([&] {
        return rig.doc.GetValue(negative) == -5 && rig.doc.GetValue(rawPoint) == 40000 && rig.doc.GetValue(coilOn) == 1
            && rig.doc.GetValue(coilOff) == 0;
    }));
    EXPECT_EQ(server->Get("hr", 41), 0x8005);
    EXPECT_EQ(server->Get("hr", 50), 40000);
    EXPECT_EQ(server->Get("co", 4), 1);
    EXPECT_EQ(server->Get("co", 3), 0);
    EXPECT_EQ(server->Get("hr", 40), 140);
    EXPECT_EQ(rig.doc.GetValue(other), 140);
    EXPECT_EQ(rig.doc.GetSysVar(17), 0);
}

// Two writes to points of one block that the server refuses (addresses past its tables: an
// exception reply to each) each raise system variable 17, once, though they go out together.
TEST_P(ModbusTcpServers, EveryRefusedWriteIsCounted)
{
    const int channel = rig.Channel(server->Port());
    const int good = rig.Block(channel, BLOK_REJESTR, 80, 1);
    const int past = rig.Block(channel, BLOK_REJESTR, 1500, 2);
    const int goodPoint = rig.Point(good, 80), first = rig.Point(past, 1500), second = rig.Point(past, 1501);
    ASSERT_TRUE(rig.doc.StartRunTime());
    // Connected and answering: the writes go out rather than fail for want of a connection.
    ASSERT_TRUE(rig.TickUntil([&] { return rig.doc.GetValue(goodPoint) == 180; }));
    const TmdbTcpKanal& connection = *rig.doc.GetNet().ModbusTcp().Find(QStringLiteral("127.0.0.1"), server->Port());
    rig.doc.GetSysVar(17);   // cleared

    rig.doc.SetValue(first, 5);
    rig.doc.SetValue(second, 6);
    int32_t failed = rig.doc.GetSysVar(17);
    EXPECT_EQ(failed, 0);   // both went out
    // Until both refusals are in, or a reply was thrown away as answering nothing.
    ASSERT_TRUE(rig.TickUntil([&] {
        failed += rig.doc.GetSysVar(17);
        return failed >= 2 || connection.GetStrayReplies() > 0;
    }));
    for (int pass = 0; pass < 3; ++pass)
        rig.TickUntil([&] { return true; });
    failed += rig.doc.GetSysVar(17);
    EXPECT_EQ(failed, 2);
    EXPECT_EQ(connection.GetStrayReplies(), 0);
    EXPECT_EQ(connection.GetLostConnections(), 0);
    EXPECT_EQ(server->Get("hr", 80), 180);
}

// A server that stops: its points read "???"; it starts again and the values come back by
// themselves, new ones included.
TEST_P(ModbusTcpServers, AStoppedServerShowsUnknownUntilItReturns)
{
    const int channel = rig.Channel(server->Port());
    const int block = rig.Block(channel, BLOK_REJESTR, 60, 2);
    const int point = rig.Point(block, 61);
    ASSERT_TRUE(rig.doc.StartRunTime());
    ASSERT_TRUE(rig.TickUntil([&] { return rig.Text(point) == QLatin1String("161"); }));

    ASSERT_TRUE(server->Stop());
    EXPECT_TRUE(rig.TickUntil([&] { return rig.Text(point) == QLatin1String("???"); }));
    EXPECT_TRUE(rig.TickUntil([&] { return rig.Buffered(block, 1) == BRAK_WARTOSCI; }));
    EXPECT_EQ(rig.doc.GetChannel(channel)->status.load(), 1);

    ASSERT_TRUE(server->Set("hr", 61, 4321));
    ASSERT_TRUE(server->Start());
    EXPECT_TRUE(rig.TickUntil([&] { return rig.Text(point) == QLatin1String("4321"); }));
    EXPECT_EQ(rig.doc.GetChannel(channel)->status.load(), 0);
}

// Exception replies (a read past the server's tables), and with the libmodbus server a short reply
// (one register fewer than asked): each is a failed poll, never decoded, while a good block on the
// same connection gets its values.
TEST_P(ModbusTcpServers, ExceptionAndShortRepliesAreErrors)
{
    const int channel = rig.Channel(server->Port());
    const int good = rig.Block(channel, BLOK_REJESTR, 70, 1);
    const int past = rig.Block(channel, BLOK_REJESTR, 1500, 2);
    const int pastCoils = rig.Block(channel, BLOK_FLAGA, 5000, 8);
    const bool shortReplies = GetParam() == ModbusTcpPeer::Libmodbus;
    const int cut = shortReplies ? rig.Block(channel, BLOK_REJESTR, 900, 3) : -1;
    const int goodPoint = rig.Point(good, 70), pastPoint = rig.Point(past, 1500);
    ASSERT_TRUE(rig.doc.StartRunTime());
    auto failed = [&](int block) { return rig.doc.GetFailCnt(ADR_BLOK + block) >= 3; };
    ASSERT_TRUE(rig.TickUntil([&] {
        return rig.doc.GetValue(goodPoint) == 170 && failed(past) && failed(pastCoils) && (cut < 0 || failed(cut));
    }));
    for (int block : { past, pastCoils, cut }) {
        if (block < 0)
            continue;
        EXPECT_EQ(rig.doc.GetOkCnt(ADR_BLOK + block), 0) << block;
        EXPECT_EQ(rig.Buffered(block, 0), BRAK_WARTOSCI) << block;
    }
    EXPECT_TRUE(rig.TickUntil([&] { return rig.doc.GetBlock(past)->errorCount.load() >= BlokRec::kFailedErrorCount; }));
    EXPECT_EQ(rig.Text(pastPoint), QLatin1String("???"));
    EXPECT_EQ(rig.doc.GetValue(goodPoint), 170);
    EXPECT_GT(rig.doc.GetOkCnt(ADR_BLOK + good), 0);
}

INSTANTIATE_TEST_SUITE_P(Servers, ModbusTcpServers, ::testing::Values(ModbusTcpPeer::Pymodbus, ModbusTcpPeer::Libmodbus),
                         KindName);

// Two servers on one address with different ports are two connections, both polled; a second
// channel to the same address and port shares its connection; a free channel slot gets none.
TEST(ModbusTcpServersOnOneAddress, EachPortIsPolled)
{
    const ModbusTcpPeer::Kind second = ModbusTcpPeer::Available(ModbusTcpPeer::Libmodbus) ? ModbusTcpPeer::Libmodbus
                                                                                          : ModbusTcpPeer::Pymodbus;
    ModbusTcpPeer a(ModbusTcpPeer::Pymodbus), b(second);
    ASSERT_TRUE(a.IsReady()) << a.Error().toStdString();
    ASSERT_TRUE(b.IsReady()) << b.Error().toStdString();
    ASSERT_TRUE(a.Set("hr", 5, 111));
    ASSERT_TRUE(b.Set("hr", 5, 222));
    ModbusTcpRig rig;
    const int pointA = rig.Point(rig.Block(rig.Channel(a.Port()), BLOK_REJESTR, 5, 1), 5);
    const int pointB = rig.Point(rig.Block(rig.Channel(b.Port()), BLOK_REJESTR, 5, 1), 5);
    const int pointA2 = rig.Point(rig.Block(rig.Channel(a.Port()), BLOK_ANALOG_WEJ, 6, 1), 6);
    rig.doc.GetChannel(rig.Channel(1))->name.clear();
    ASSERT_TRUE(rig.doc.StartRunTime());
    const ModbusTcpPolling& tcp = rig.doc.GetNet().ModbusTcp();
    EXPECT_EQ(tcp.Connections().Count(), 2);
    EXPECT_NE(tcp.Find(QStringLiteral("127.0.0.1"), a.Port()), nullptr);
    EXPECT_NE(tcp.Find(QStringLiteral("127.0.0.1"), b.Port()), nullptr);
    EXPECT_EQ(tcp.Find(QStringLiteral("127.0.0.1"), 1), nullptr);
    EXPECT_TRUE(rig.TickUntil([&] {
        return rig.doc.GetValue(pointA) == 111 && rig.doc.GetValue(pointB) == 222 && rig.doc.GetValue(pointA2) == 1006;
    }));
    rig.doc.StopRunTime();
    EXPECT_EQ(tcp.Connections().Count(), 0);
}
