#include "LinkTestDoubles.h"
#include "app/CVitrel2Doc.h"
#include "comm/TKanal.h"
#include "comm/NetLink.h"
#include "comm/TpNet.h"

#include <gtest/gtest.h>

// The network section's answers to the data messages of the computer link, on a document whose
// connections are not started: what it answers waits in the connection's out-queue.
namespace {

const QString kServer = QStringLiteral("10.0.0.2");

struct LinkDispatch : ::testing::Test {
    FakeNetHost host;
    CVitrel2Doc doc;
    TpNet& net = doc.GetNet();
    TKanal server { nullptr, kServer, NetLink::kLinkPort, 1001, NetLink::kLinkPort };
    int linkBlock = -1;     // 3 registers from 100 of the server at kServer
    int modbusBlock = -1;   // a Modbus TCP device at the same address
    int serialBlock = -1;
    int internal = -1;

    void SetUp() override
    {
        ASSERT_EQ(doc.AllocBaza(), 1);
        net.Link().SetNetHost(&host);
        linkBlock = Block(Channel(kServer, false), 100, 3);
        modbusBlock = Block(Channel(kServer, true), 100, 3);
        KanalRec serial;
        serial.name = QStringLiteral("com");
        serial.comPort = 1;
        serialBlock = Block(doc.AddChannel(serial, 0, -1), 100, 3);
        PktRec p;
        p.name = QStringLiteral("wewn");
        p.block = -1;
        internal = doc.AddPoint(p, 1);
    }
    void TearDown() override { net.Link().SetNetHost(nullptr); }

    int Channel(const QString& ip, bool modbus)
    {
        KanalRec c;
        c.name = QStringLiteral("siec");
        c.target = KAN_SERWER_SIECIOWY;
        c.modbusTcp = modbus ? 1 : 0;
        c.serverIp = ip;
        return doc.AddChannel(c, 0, -1);
    }
    int Block(int channel, int start, int count)
    {
        BlokRec b;
        b.name = QStringLiteral("blok");
        b.channel = uint8_t(channel);
        b.type = BLOK_REJESTR;
        b.start = uint16_t(start);
        b.count = uint8_t(count);
        const int i = doc.AddBlock(b, 0, -1);
        doc.GetBlock(i)->lock.AllocBuffer(count);
        return i;
    }
    std::vector<int32_t> Buffer(int block)
    {
        BlokRec& b = *doc.GetBlock(block);
        return std::vector<int32_t>(b.GetBuffer(), b.GetBuffer() + b.lock.GetBufferSize());
    }
    int Handle(const QByteArray& data, TKanal& from) { return net.Link().HandleMessage(CMsg(RAMKA_DANE, data), from, &doc); }
    int Handle(const QByteArray& data) { return Handle(data, server); }
    std::vector<std::vector<int32_t>> Sent(TKanal& k)
    {
        std::vector<std::vector<int32_t>> out;
        while (auto m = k.GetMessageToSend())
            out.push_back(LinkWords(m->GetData()));
        return out;
    }
};

TEST_F(LinkDispatch, ValuesRequestIsAnsweredWithTheCurrentValues)
{
    int32_t* values = doc.GetValues();
    values[100] = 7;
    values[101] = -3;
    values[102] = BRAK_WARTOSCI;
    doc.GetChannel(0)->status = 1;
    ASSERT_EQ(Handle(LinkMsg::Words({ LinkMsg::ValuesRequest, 9, 100, 3 })), 1);
    ASSERT_EQ(Handle(LinkMsg::Words({ LinkMsg::ValuesRequest, 4, ADR_KANAL, 1 })), 1);
    EXPECT_EQ(Sent(server), (std::vector<std::vector<int32_t>> { { 2, 9, 7, -3, BRAK_WARTOSCI }, { 2, 4, 1 } }));

    // The most a request may ask for, up to the end of the address space.
    ASSERT_EQ(Handle(LinkMsg::Words({ LinkMsg::ValuesRequest, 1, 65536 - 2048, 2048 })), 1);
    const auto all = Sent(server);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].size(), 2u + 2048);

    // A request for no values is answered with the kind and the block alone.
    ASSERT_EQ(Handle(LinkMsg::Words({ LinkMsg::ValuesRequest, 5, 100, 0 })), 1);
    EXPECT_EQ(Sent(server), (std::vector<std::vector<int32_t>> { { 2, 5 } }));
}

// A values reply is taken only for a network block of this computer that polls that peer, with
// the block's own count; taking it clears the block's wait, error count and its channel's status.
TEST_F(LinkDispatch, ValuesReplyOnlyForABlockThatPollsThatPeer)
{
    TKanal otherPeer(nullptr, QStringLiteral("10.0.0.3"), NetLink::kLinkPort, 1002, NetLink::kLinkPort);
    const auto reply = [](int block, std::vector<int32_t> v) {
        QByteArray d = LinkMsg::Words({ LinkMsg::ValuesReply, block });
        for (int32_t x : v)
            LinkMsg::Append(d, x);
        return d;
    };
    const struct {
        const char* what;
        QByteArray data;
        TKanal* from;
    } refused[] = {
        { "another peer", reply(linkBlock, { 1, 2, 3 }), &otherPeer },
        { "fewer values", reply(linkBlock, { 1, 2 }), &server },
        { "more values", reply(linkBlock, { 1, 2, 3, 4 }), &server },
        { "a Modbus TCP block", reply(modbusBlock, { 1, 2, 3 }), &server },
        { "a serial block", reply(serialBlock, { 1, 2, 3 }), &server },
        { "a block past the table", reply(200, { 1, 2, 3 }), &server },
        { "a negative block", reply(-1, { 1, 2, 3 }), &server },
    };
    BlokRec& block = *doc.GetBlock(linkBlock);
    KanalRec& channel = *doc.GetChannel(block.channel);
    const std::vector<int32_t> none(3, BRAK_WARTOSCI);
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        block.replyWait = 7;
        block.errorCount = 10;
        channel.status = 1;
        EXPECT_EQ(Handle(c.data, *c.from), 1);
        EXPECT_EQ(Buffer(linkBlock), none);
        EXPECT_EQ(Buffer(modbusBlock), none);
        EXPECT_EQ(Buffer(serialBlock), none);
        EXPECT_EQ(block.replyWait, 7);
        EXPECT_EQ(block.errorCount.load(), 10);
        EXPECT_EQ(channel.status.load(), 1);
    }
    EXPECT_EQ(Handle(reply(linkBlock, { 11, -22, 33 })), 1);
    EXPECT_EQ(Buffer(linkBlock), (std::vector<int32_t> { 11, -22, 33 }));
    EXPECT_EQ(block.replyWait, 0);
    EXPECT_EQ(block.errorCount.load(), 0);
    EXPECT_EQ(channel.status.load(), 0);
}

// A set point goes through the address space, and only to what it lets be written.
TEST_F(LinkDispatch, SetPointWritesOnlyWritableAddresses)
{
    int32_t* values = doc.GetValues();
    const int freeSlot = doc.GetPointCnt();   // below the count after the next add, but empty
    PktRec p;
    p.block = -1;
    doc.AddPoint(p, 1);   // no name: a free slot
    for (Adres a : { Adres(-1), Adres(freeSlot), Adres(ADR_SYS + 9), Adres(ADR_SYS + 17), Adres(ADR_TEKST),
                     Adres(ADR_BAZA + 5), Adres(MAX_PKT + 5), Adres(ADR_KANAL + 31) }) {
        SCOPED_TRACE(a);
        EXPECT_EQ(Handle(LinkMsg::Words({ LinkMsg::SetPoint, a, 55 })), 1);
    }
    EXPECT_NE(values[freeSlot], 55);
    EXPECT_EQ(doc.GetSysVar(9), 1);   // the restart flag was not touched (nor cleared by a read)

    EXPECT_EQ(Handle(LinkMsg::Words({ LinkMsg::SetPoint, internal, 55 })), 1);
    EXPECT_EQ(values[internal], 55);
    EXPECT_EQ(Handle(LinkMsg::Words({ LinkMsg::SetPoint, ADR_BLOK + linkBlock, 4 })), 1);
    EXPECT_EQ(doc.GetBlock(linkBlock)->errorCount.load(), 4);
    EXPECT_EQ(Handle(LinkMsg::Words({ LinkMsg::SetPoint, ADR_KANAL + 0, 1 })), 1);
    EXPECT_EQ(doc.GetChannel(0)->status.load(), 1);
}

TEST_F(LinkDispatch, BrokenMessagesAskForTheConnectionToClose)
{
    int32_t* values = doc.GetValues();
    values[internal] = 3;
    EXPECT_EQ(Handle(LinkMsg::Words({ LinkMsg::ValuesRequest, 0, 0, -1 })), 0);
    EXPECT_EQ(Handle(LinkMsg::Words({ LinkMsg::SetPoint, internal })), 0);
    EXPECT_EQ(values[internal], 3);
    EXPECT_TRUE(Sent(server).empty());
    EXPECT_EQ(net.Link().GetMessageCount(), 0);
    // Ignored kinds are no fault.
    EXPECT_EQ(Handle(LinkMsg::Words({ 8 })), 1);
    EXPECT_EQ(Handle(LinkMsg::Words({ LinkMsg::ReportReply, 1 })), 1);
}

// Archive answers that nobody asked for are not taken.
TEST_F(LinkDispatch, UnaskedArchiveAnswersAreNotTaken)
{
    FakeNetRecord& record = host.archives.Add(internal);
    QByteArray day = LinkMsg::Words({ LinkMsg::ArchiveDayReply, 100, internal, 2024, 5, 6, LinkMsg::kDay15 });
    day.append(QByteArray(4 * LinkMsg::kDay15, '\1'));
    EXPECT_EQ(Handle(day), 1);
    EXPECT_EQ(Handle(LinkMsg::Words({ LinkMsg::ArchiveStateReply, 100, internal }) + QByteArray(LinkMsg::kArchBlokBytes - 12, '\0')), 1);
    EXPECT_TRUE(record.written.empty());
    EXPECT_TRUE(record.imported.empty());
}

// The server's side of the archive and report requests.
TEST_F(LinkDispatch, ArchiveAndReportRequestsAreAnsweredFromTheSections)
{
    FakeNetRecord& minute = host.archives.Add(20);
    std::vector<int32_t> full(LinkMsg::kDay1);
    for (int i = 0; i < LinkMsg::kDay1; ++i)
        full[size_t(i)] = i;
    minute.days[QDate(2024, 5, 6)] = full;
    FakeNetRecord& quarter = host.archives.Add(21, true);
    std::vector<int32_t> quarters(LinkMsg::kDay15);
    for (int i = 0; i < LinkMsg::kDay15; ++i)
        quarters[size_t(i)] = 1000 + i;
    quarter.days[QDate(2024, 5, 6)] = quarters;
    quarter.state.fill(5);
    host.archives.reports[QStringLiteral("Zmiana")] = QByteArray("linia 1\nlinia 2\0", 16);

    Handle(LinkMsg::Words({ LinkMsg::ArchiveDayRequest, 20, 7, 2024, 5, 6 }));
    Handle(LinkMsg::Words({ LinkMsg::ArchiveDayRequest, 21, 8, 2024, 5, 6 }));
    Handle(LinkMsg::Words({ LinkMsg::ArchiveDayRequest, 21, 8, 2024, 5, 7 }));    // no such day: no answer
    Handle(LinkMsg::Words({ LinkMsg::ArchiveDayRequest, 22, 8, 2024, 5, 6 }));    // no such record
    Handle(LinkMsg::Words({ LinkMsg::ArchiveDayRequest, -1, 8, 2024, 5, 6 }));
    Handle(LinkMsg::Words({ LinkMsg::ArchiveStateRequest, 21, 9 }));
    Handle(LinkMsg::Words({ LinkMsg::ArchiveStateRequest, 22, 9 }));
    Handle(LinkMsg::ReportRequestOf(QStringLiteral("Zmiana"), 2024, 5, 6));
    Handle(LinkMsg::ReportRequestOf(QStringLiteral("Brak"), 2024, 5, 6));

    const auto sent = Sent(server);
    ASSERT_EQ(sent.size(), 5u);
    std::vector<int32_t> expected = { 5, 20, 7, 2024, 5, 6, 1440 };
    expected.insert(expected.end(), full.begin(), full.end());
    EXPECT_EQ(sent[0], expected);
    expected = { 5, 21, 8, 2024, 5, 6, 96 };
    expected.insert(expected.end(), quarters.begin(), quarters.end());   // every 15th slot
    EXPECT_EQ(sent[1], expected);
    ASSERT_EQ(sent[2].size(), size_t(LinkMsg::kArchBlokWords));
    EXPECT_EQ(std::vector<int32_t>(sent[2].begin(), sent[2].begin() + 4), (std::vector<int32_t> { 7, 21, 9, 5 }));
    EXPECT_EQ(sent[4], (std::vector<int32_t> { 11 }));
    EXPECT_EQ(host.archives.asked, (QStringList { "Zmiana 2024-5-6", "Brak 2024-5-6" }));
    // The report text follows the kind word as it is, its zero byte included.
    TKanal again(nullptr, kServer, NetLink::kLinkPort, 1003, NetLink::kLinkPort);
    Handle(LinkMsg::ReportRequestOf(QStringLiteral("Zmiana"), 2024, 5, 6), again);
    auto text = again.GetMessageToSend();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetData(), LinkMsg::Words({ 11 }) + QByteArray("linia 1\nlinia 2\0", 16));
}

// A report text too long for one frame cannot go: the empty answer goes instead.
TEST_F(LinkDispatch, ReportTooLongForAFrameGetsTheEmptyAnswer)
{
    host.archives.reports[QStringLiteral("Duży")] = QByteArray(CMsg::kMaxDataSize, 'a');
    Handle(LinkMsg::ReportRequestOf(QStringLiteral("Duży"), 2024, 5, 6));
    EXPECT_EQ(Sent(server), (std::vector<std::vector<int32_t>> { { 11 } }));
}

}   // namespace
