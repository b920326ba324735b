// The Modbus TCP polling pass of run time against a device played by the test on a loopback port:
// what goes out for a block and for a write, and what each kind of answer does to the block.
#include "app/CVitrel2Doc.h"
#include "comm/ModbusTcpPolling.h"
#include "comm/TmdbTcpKanal.h"
#include "comm/TpNet.h"
#include "platform/TcpSocket.h"
#include "common/RunTimeWindowAnswers.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

class ModbusTcpPass : public ::testing::Test {
protected:
    RunTimeWindowAnswers windows { RunTimeWindowAnswers::None, nullptr };
    using Frame = std::vector<uint8_t>;

    CVitrel2Doc doc;
    TcpListener listener;
    TcpSocket device;
    int block = -1;
    int point = -1;
    int other = -1;   // a second point of the block

    void SetUp() override
    {
        ASSERT_TRUE(listener.Listen(0, QStringLiteral("127.0.0.1")));
        doc.AllocBaza();
        KanalRec c;
        c.name = QStringLiteral("tcp");
        c.target = KAN_SERWER_SIECIOWY;
        c.modbusTcp = 1;
        c.serverIp = QStringLiteral("127.0.0.1");
        c.tcpPort = listener.Port();
        c.unitAddress = 7;
        c.deviceAddress = 3;
        const int channel = doc.AddChannel(c, 0, -1);
        BlokRec b;
        b.name = QStringLiteral("blok");
        b.channel = uint8_t(channel);
        b.type = BLOK_REJESTR;
        b.start = 100;
        b.count = 2;
        // A few free blocks first, so that the block's index is not 0.
        for (int i = 0; i < 3; ++i)
            doc.AddBlock(b, 0, -1);
        block = doc.AddBlock(b, 0, -1);
        PktRec p;
        p.name = QStringLiteral("p");
        p.block = int16_t(block);
        p.reg = 101;
        point = doc.AddPoint(p, 1);
        p.name = QStringLiteral("q");
        p.reg = 100;
        other = doc.AddPoint(p, 1);
        for (int i = 0; i < 3; ++i)
            doc.GetBlock(i)->name.clear();
        ASSERT_TRUE(doc.StartRunTime());
        // Connected before the first pass, which then sends the first read.
        TmdbTcpKanal* kanal = Tcp().Find(QStringLiteral("127.0.0.1"), listener.Port());
        ASSERT_NE(kanal, nullptr);
        kanal->Reconnect();
        device = listener.Accept(30000);
        ASSERT_TRUE(device.IsConnected());
        // The limit only ends a test that would hang.
        for (int i = 0; i < 30000 && !kanal->IsConnected(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(kanal->IsConnected(), 1);
    }
    void TearDown() override
    {
        doc.StopRunTime();
    }

    ModbusTcpPolling& Tcp() { return doc.GetNet().ModbusTcp(); }
    void Pass() { Tcp().Pass(&doc); }

    Frame Request()
    {
        Frame r(12);
        int got = 0;
        while (got < 12) {
            const int n = device.Receive(r.data() + got, 12 - got, 30000);
            if (n <= 0)
                return {};
            got += n;
        }
        return r;
    }
    static Frame Reply(const Frame& request, const Frame& pdu)
    {
        Frame r { request[0], request[1], 0, 0, 0, uint8_t(pdu.size() + 1), request[6] };
        r.insert(r.end(), pdu.begin(), pdu.end());
        return r;
    }
    void Answer(const Frame& request, const Frame& pdu)
    {
        const Frame r = Reply(request, pdu);
        ASSERT_EQ(device.Send(r.data(), int(r.size()), 30000), int(r.size()));
    }
    // The answer, then a pass that takes it (the bytes are in before the pass looks).
    void AnswerAndPass(const Frame& request, const Frame& pdu)
    {
        Answer(request, pdu);
        ASSERT_TRUE(Tcp().Find(QStringLiteral("127.0.0.1"), listener.Port())->WaitForData(30000));
        Pass();
    }

    int32_t Buffered(int offset)
    {
        BlokRec& b = *doc.GetBlock(block);
        int32_t v = -7;
        if (b.lock.Lock(1000)) {
            v = b.GetBuffer()[offset];
            b.lock.Unlock();
        }
        return v;
    }
};

TEST_F(ModbusTcpPass, ABlockIsReadWithTheChannelsUnitAndDecodedFromItsReply)
{
    Pass();
    const Frame request = Request();
    ASSERT_EQ(request.size(), 12u);
    EXPECT_EQ(Frame(request.begin() + 2, request.end()), (Frame { 0, 0, 0, 6, 7, 3, 0, 100, 0, 2 }));
    AnswerAndPass(request, { 3, 4, 0x00, 0x7B, 0xFF, 0xFF });
    EXPECT_EQ(Buffered(0), 123);
    EXPECT_EQ(Buffered(1), -32767);
    EXPECT_EQ(doc.GetOkCnt(ADR_BLOK + block), 1);
}

// A write's reply is the write's, whatever its bytes: a block is never filled from it, and an
// exception to it is a failed write (system variable 17).
TEST_F(ModbusTcpPass, WriteRepliesNeverReachTheBlock)
{
    doc.GetSysVar(17);
    doc.SetValue(point, -5);
    const Frame write = Request();
    EXPECT_EQ(Frame(write.begin() + 6, write.end()), (Frame { 7, 6, 0, 101, 0x80, 0x05 }));
    AnswerAndPass(write, { 0x86, 4 });
    EXPECT_EQ(doc.GetSysVar(17), 1);
    EXPECT_EQ(Buffered(1), BRAK_WARTOSCI);
    EXPECT_EQ(doc.GetFailCnt(ADR_BLOK + block), 0);
    EXPECT_EQ(Request()[7], 3);   // the pass read the block (not answered here)

    doc.SetValue(point, 3);
    const Frame again = Request();
    // Bytes that would pass for a read of the block are still the write's (and wrong for it).
    Frame pdu { 3, 4, 0, 1, 0, 2 };
    AnswerAndPass(again, pdu);
    EXPECT_EQ(doc.GetSysVar(17), 1);
    EXPECT_EQ(Buffered(0), BRAK_WARTOSCI);
}

// Two writes to points of one block before the next pass are two requests, each with a transaction
// of its own: each reply is taken for its own write, whatever the order they come in, and each
// refusal is counted.
TEST_F(ModbusTcpPass, EachWriteIsAnsweredAndCountedByItself)
{
    const struct {
        const char* what;
        bool firstRefused, secondRefused;
        int32_t failed;
    } cases[] = {
        { "both refused", true, true, 2 },
        { "the first refused", true, false, 1 },
        { "the second refused", false, true, 1 },
        { "both taken", false, false, 0 },
    };
    Frame read;   // the read of the block the last pass sent, answered with the next replies
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        doc.GetSysVar(17);
        doc.SetValue(point, 5);
        doc.SetValue(other, 6);
        const Frame first = Request(), second = Request();
        ASSERT_EQ(second.size(), 12u);
        EXPECT_EQ(Frame(first.begin() + 7, first.end()), (Frame { 6, 0, 101, 0, 5 }));
        EXPECT_EQ(Frame(second.begin() + 7, second.end()), (Frame { 6, 0, 100, 0, 6 }));
        EXPECT_NE(Frame(first.begin(), first.begin() + 2), Frame(second.begin(), second.begin() + 2));
        // Answered last first, a taken write with its echo, all in one piece so that one pass
        // takes them.
        Frame replies = read.empty() ? Frame() : Reply(read, { 3, 4, 0, 1, 0, 2 });
        for (const Frame* w : { &second, &first }) {
            const bool refused = w == &first ? c.firstRefused : c.secondRefused;
            const Frame r = Reply(*w, refused ? Frame { 0x86, 2 } : Frame(w->begin() + 7, w->end()));
            replies.insert(replies.end(), r.begin(), r.end());
        }
        ASSERT_EQ(device.Send(replies.data(), int(replies.size()), 30000), int(replies.size()));
        TmdbTcpKanal& kanal = *Tcp().Find(QStringLiteral("127.0.0.1"), listener.Port());
        ASSERT_TRUE(kanal.WaitForData(30000));
        Pass();
        EXPECT_EQ(doc.GetSysVar(17), c.failed);
        EXPECT_EQ(kanal.GetStrayReplies(), 0);
        read = Request();
        ASSERT_EQ(read.size(), 12u);
        ASSERT_EQ(read[7], 3);
    }
}

// Ten passes without a good reply fail the block; the next request also wipes its values; one good
// reply brings everything back.
TEST_F(ModbusTcpPass, TenPassesWithoutAGoodReplyFailTheBlock)
{
    Pass();
    AnswerAndPass(Request(), { 3, 4, 0, 1, 0, 2 });
    ASSERT_EQ(Buffered(0), 1);
    for (int i = 0; i < 9; ++i)
        AnswerAndPass(Request(), { 0x83, 2 });
    EXPECT_EQ(doc.GetBlock(block)->errorCount.load(), BlokRec::kFailedErrorCount);
    EXPECT_EQ(Buffered(0), 1);   // kept until the next request
    AnswerAndPass(Request(), { 3, 2, 0, 1 });   // short
    EXPECT_EQ(Buffered(0), BRAK_WARTOSCI);
    EXPECT_EQ(doc.GetChannel(0)->status.load(), 1);
    doc.UpdateValues();
    EXPECT_EQ(doc.GetValue(point), BRAK_WARTOSCI);

    AnswerAndPass(Request(), { 3, 4, 0, 5, 0, 6 });
    EXPECT_EQ(Buffered(1), 6);
    EXPECT_EQ(doc.GetChannel(0)->status.load(), 0);
    doc.UpdateValues();
    EXPECT_EQ(doc.GetValue(point), 6);
    EXPECT_EQ(doc.GetFailCnt(ADR_BLOK + block), 10);
}
