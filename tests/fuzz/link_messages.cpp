// The network section's dispatch of the data messages a peer sends, on a document with a network
// block polled from that peer: whatever the words, a message is refused (its connection to be
// closed) exactly when its counts do not fit its length; every answer it queues is itself a
// well-formed message within the frame bound (a values reply with the values asked for); and the
// block's values change only by a values reply from its own server with its own count.
//
// Input: a sequence of messages, each: one byte (bit 0: from another peer than the block's
// server), two bytes of length, the bytes.
#include "FuzzSupport.h"
#include "../comm/LinkTestDoubles.h"
#include "app/CVitrel2Doc.h"
#include "comm/TKanal.h"
#include "comm/NetLink.h"
#include "comm/TpNet.h"

#include <QDate>
#include <memory>
#include <vector>

namespace {

const QString kServer = QStringLiteral("10.0.0.2");
constexpr int kCount = 4;

struct Station {
    FakeNetHost host;
    CVitrel2Doc doc;
    int block = -1;

    Station()
    {
        doc.AllocBaza();
        doc.GetNet().Link().SetNetHost(&host);
        KanalRec c;
        c.name = QStringLiteral("serwer");
        c.target = KAN_SERWER_SIECIOWY;
        c.serverIp = kServer;
        BlokRec b;
        b.name = QStringLiteral("zdalny");
        b.channel = uint8_t(doc.AddChannel(c, 0, -1));
        b.type = BLOK_REJESTR;
        b.start = 10;
        b.count = kCount;
        block = doc.AddBlock(b, 0, -1);
        doc.GetBlock(block)->lock.AllocBuffer(kCount);
        for (int r = 0; r < kCount; ++r) {
            PktRec p;
            p.name = QStringLiteral("p");
            p.block = int16_t(block);
            p.reg = int16_t(10 + r);
            doc.AddPoint(p, 1);
        }
        FakeNetRecord& r = host.archives.Add(1);
        r.days[QDate(2024, 5, 6)] = std::vector<int32_t>(LinkMsg::kDay1, 3);
        r.state.fill(4);
        host.archives.Add(2, true).days[QDate(2024, 5, 6)] = std::vector<int32_t>(LinkMsg::kDay15, 5);
        host.archives.reports[QStringLiteral("R")] = QByteArray("tekst\0", 6);
    }
    std::vector<int32_t> Values()
    {
        BlokRec& b = *doc.GetBlock(block);
        return std::vector<int32_t>(b.GetBuffer(), b.GetBuffer() + kCount);
    }
};

Station& TheStation()
{
    static Station* station = new Station;   // kept between inputs, as a running program would be
    return *station;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Init();
    Station& s = TheStation();
    TKanal server(nullptr, kServer, NetLink::kLinkPort, 1001, NetLink::kLinkPort);
    TKanal other(nullptr, QStringLiteral("10.0.0.3"), NetLink::kLinkPort, 1002, NetLink::kLinkPort);
    ByteReader in(data, size);
    while (!in.Empty()) {
        const bool fromOther = in.Byte() & 1;
        const QByteArray bytes = in.Bytes(9000);
        TKanal& from = fromOther ? other : server;
        const std::vector<int32_t> before = s.Values();
        const LinkMsg::Verdict verdict = LinkMsg::Check(bytes);
        const int handled = s.doc.GetNet().Link().HandleMessage(CMsg(RAMKA_DANE, bytes), from, &s.doc);
        Fuzz::Check((handled == 0) == (verdict == LinkMsg::Broken), "refused other than a broken message");

        const int32_t kind = bytes.size() >= 4 ? LinkMsg::Word(bytes, 0) : 0;
        int answers = 0;
        while (std::unique_ptr<CMsg> answer = from.GetMessageToSend()) {
            ++answers;
            const QByteArray& a = answer->GetData();
            Fuzz::Check(a.size() <= CMsg::kMaxDataSize, "an answer past the frame bound");
            Fuzz::Check(LinkMsg::Check(a) == LinkMsg::Handle, "an answer that is not a well-formed message");
            if (kind == LinkMsg::ValuesRequest)
                Fuzz::Check(a.size() == 8 + 4 * qsizetype(LinkMsg::Word(bytes, 3))
                                && LinkMsg::Word(a, 1) == LinkMsg::Word(bytes, 1),
                            "a values reply other than the values asked for");
        }
        Fuzz::Check(answers <= 1, "more than one answer to a message");
        if (handled && (kind == LinkMsg::ValuesRequest || kind == LinkMsg::ReportRequest))
            Fuzz::Check(answers == 1, "a request without its answer");

        const bool ownReply = handled && kind == LinkMsg::ValuesReply && !fromOther && LinkMsg::Word(bytes, 1) == s.block
            && bytes.size() == 8 + 4 * kCount;
        if (!ownReply)
            Fuzz::Check(s.Values() == before, "a block's values changed by another message");
        // No archive answer was asked for: nothing is stored.
        for (auto& r : s.host.archives.records)
            Fuzz::Check(r->written.empty() && r->imported.empty(), "an archive answer nobody asked for was taken");
    }
    return 0;
}
