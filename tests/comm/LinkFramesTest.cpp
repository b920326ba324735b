/*
 * Drives the byte-level side of the computer link without any network traffic: hand-built streams
 * go into a TKanal through AppendReceived, ParseReceived cuts them into messages, and the tests
 * then look at the in-queue, the flags and the fault. Parsing happens only when ParseReceived is
 * called, so each append is followed by one. Most streams come from LinkFrameBytes, which does not
 * use CMsg, so an error in CMsg cannot hide itself. The last tests leave the connection out and
 * check how LinkMsg judges and builds message contents.
 */
#include "LinkTestDoubles.h"
#include "comm/TKanal.h"
#include "platform/TcpSocket.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

// What a connection's in-queue holds, head first: "D:<bytes>" for a data message, "C<type>:<bytes>"
// for a control message; an empty data message is taken and dropped.
QStringList DrainIn(TKanal& k)
{
    QStringList out;
    // A fixed number of rounds is used because a null from GetDataMessage does not prove the queue
    // empty: it also comes back for a dropped empty message with more behind it. A stream that
    // queues more than 64 messages would need a higher limit.
    for (int i = 0; i < 64; ++i) {
        if (auto c = k.GetControlMessage()) {
            out << QStringLiteral("C%1:%2").arg(c->GetType()).arg(QString::fromLatin1(c->GetData()));
            continue;
        }
        if (auto d = k.GetDataMessage())
            out << QStringLiteral("D:") + QString::fromLatin1(d->GetData());
    }
    return out;
}

struct ReassemblyCase {
    const char* what;
    QByteArray stream;
    // The expected result of DrainIn, in the order the messages are taken.
    QStringList in;
    bool accepted;
    bool disconnected;
};

// The payload ends at the first zero byte of the text, so data with zero bytes in it has to go
// through LinkFrameBytes directly.
QByteArray LinkF(uint32_t type, const char* data) { return LinkFrameBytes(type, QByteArray(data)); }

const std::vector<ReassemblyCase>& ReassemblyCases()
{
    // Types 3 and 4 leave only a flag behind, never a queue entry. Type 0 joins the tail and other
    // types the head: "one", C2, "two", C7 arrive in that order and are taken as C7, C2, "one",
    // "two". An empty control message is still delivered, unlike an empty data message.
    static const std::vector<ReassemblyCase> cases = {
        { "two data frames keep their order", LinkF(0, "alpha") + LinkF(0, "b"), { "D:alpha", "D:b" }, false, false },
        { "an accept frame with data is consumed", LinkF(3, "xyz") + LinkF(0, "after"), { "D:after" }, true, false },
        { "a disconnect frame with data ends the connection", LinkF(0, "before") + LinkF(4, "bye"), { "D:before" }, false,
          true },
        { "control frames go to the head, the latest first",
          LinkF(0, "one") + LinkF(2, "hello") + LinkF(0, "two") + LinkF(7, "odd"), { "C7:odd", "C2:hello", "D:one", "D:two" }, false,
          false },
        { "an empty data frame is dropped when taken", LinkF(0, "") + LinkF(0, "next"), { "D:next" }, false, false },
        { "frames without data", LinkF(3, "") + LinkF(2, "") + LinkF(4, ""), { "C2:" }, true, true },
    };
    return cases;
}

// Each stream arrives whole, in two pieces cut at every byte, and byte by byte; the connection cuts
// it into the same messages and flags every time.
TEST(LinkReassembly, EverySplitGivesTheSameFrames)
{
    for (const ReassemblyCase& c : ReassemblyCases()) {
        SCOPED_TRACE(c.what);
        const int n = int(c.stream.size());
        std::vector<std::vector<int>> splits;
        // Both ends are included: a cut at 0 or at n makes one of the two pieces empty, so parsing
        // with nothing new is covered too. The first case has 13 + 9 = 22 bytes and gives 23 such
        // splits.
        for (int cut = 0; cut <= n; ++cut)
            splits.push_back({ cut });
        std::vector<int> everyByte;
        // The cuts stop at n - 1 because the append after the loop delivers the last byte.
        for (int i = 1; i < n; ++i)
            everyByte.push_back(i);
        splits.push_back(everyByte);
        for (const std::vector<int>& cuts : splits) {
            // The list with a single cut is recognised by its size; this holds because every
            // stream is far longer than two bytes, so the byte-by-byte list has many cuts.
            SCOPED_TRACE(cuts.size() == 1 ? QStringLiteral("cut at %1").arg(cuts[0]).toStdString() : "byte by byte");
            // Each split needs its own connection, as the accepted and disconnected flags of one
            // run would otherwise show up in the next.
            TKanal k(nullptr, QStringLiteral("127.0.0.1"), 1, 1001, 1);
            int from = 0;
            for (int cut : cuts) {
                k.AppendReceived(c.stream.constData() + from, cut - from);
                k.ParseReceived();
                from = cut;
            }
            k.AppendReceived(c.stream.constData() + from, n - from);
            k.ParseReceived();
            EXPECT_EQ(DrainIn(k), c.in);
            EXPECT_EQ(k.IsAccepted(), c.accepted ? 1 : 0);
            EXPECT_EQ(k.IsPeerDisconnected(), c.disconnected ? 1 : 0);
            EXPECT_EQ(k.GetFault(), TKanal::NoFault);
        }
    }
}

TEST(LinkReassembly, PartialHeaderWaitsForTheRest)
{
    TKanal k(nullptr, QStringLiteral("127.0.0.1"), 1, 1001, 1);
    const QByteArray frame = LinkF(0, "data");
    // Three bytes end inside the type word of the 8-byte header, so not even the length is known
    // yet.
    k.AppendReceived(frame.constData(), 3);
    k.ParseReceived();
    EXPECT_TRUE(DrainIn(k).isEmpty());
    k.AppendReceived(frame.constData() + 3, int(frame.size()) - 3);
    k.ParseReceived();
    EXPECT_EQ(DrainIn(k), QStringList { "D:data" });
}

// An accepted connection not admitted yet takes nothing before its hello; what follows the hello
// waits for the hello to be admitted.
TEST(LinkReassembly, DataBeforeTheHelloIsDroppedAndAfterItWaits)
{
    TKanal k(nullptr, TcpSocket());
    // Number 0 marks a connection that has not been admitted; the rest of the test depends on
    // starting from that state.
    ASSERT_EQ(k.GetNumber(), 0);
    const QByteArray stream = LinkF(0, "early") + LinkF(2, "hi") + LinkF(0, "late");
    k.AppendReceived(stream.constData(), int(stream.size()));
    k.ParseReceived();
    // "early" is gone for good, while "late" has been received but must not show in the queue yet.
    EXPECT_EQ(DrainIn(k), QStringList { "C2:hi" });
    k.Admit(14251, 1000);
    // No new bytes are appended here: "late" can only come from what the connection held back.
    k.ParseReceived();
    EXPECT_EQ(DrainIn(k), QStringList { "D:late" });
    // Admitting also queues the acceptance for the peer, and it is the first message to go out.
    EXPECT_EQ(k.GetMessageToSend()->GetType(), RAMKA_AKCEPTACJA);
}

// Nothing is allocated from a peer's length past the bound: the frame that announces more breaks
// the connection off, the frames before it stay.
TEST(LinkReassembly, FrameOverTheBoundBreaksTheConnectionOff)
{
    // Exactly at the bound, which must still pass; the loop below starts one byte above it.
    const QByteArray largest(CMsg::kMaxDataSize, 'x');
    {
        TKanal k(nullptr, QStringLiteral("127.0.0.1"), 1, 1001, 1);
        const QByteArray stream = LinkFrameBytes(0, largest);
        k.AppendReceived(stream.constData(), int(stream.size()));
        k.ParseReceived();
        EXPECT_EQ(k.GetFault(), TKanal::NoFault);
        auto m = k.GetDataMessage();
        ASSERT_TRUE(m);
        EXPECT_EQ(m->GetLength(), CMsg::kMaxDataSize);
    }
    // Besides the first length over the bound, these are the largest signed 32-bit value and one
    // that would turn into -1 if it were read as signed and so slip under a plain upper limit.
    for (uint32_t announced : { uint32_t(CMsg::kMaxDataSize + 1), 0x7fffffffu, 0xffffffffu }) {
        SCOPED_TRACE(announced);
        TKanal k(nullptr, QStringLiteral("127.0.0.1"), 1, 1001, 1);
        // The header is written by hand because LinkFrameBytes puts in the true size and could not
        // announce more than it carries.
        QByteArray header(8, '\0');
        qToLittleEndian<uint32_t>(0, header.data());
        qToLittleEndian<uint32_t>(announced, header.data() + 4);
        // A complete valid frame follows the bad one, to show that parsing does not pick up again
        // further on.
        const QByteArray stream = LinkF(0, "kept") + header + QByteArray(100, 'y') + LinkF(0, "never");
        k.AppendReceived(stream.constData(), int(stream.size()));
        k.ParseReceived();
        EXPECT_EQ(k.GetFault(), TKanal::FrameTooLong);
        EXPECT_EQ(k.IsQuit(), 1);
        EXPECT_EQ(DrainIn(k), QStringList { "D:kept" });
    }
}

// A peer that sends faster than the window thread takes its messages is cut off at the bound.
TEST(LinkReassembly, InQueueIsBounded)
{
    TKanal k(nullptr, QStringLiteral("127.0.0.1"), 1, 1001, 1);
    const QByteArray frame = LinkFrameBytes(0, QByteArray(60000, 'z'));
    // Nothing takes the messages out, so the queue only grows. The 100 rounds offer 6,000,000
    // bytes of data, and the bound must be met within them.
    for (int i = 0; i < 100 && k.GetFault() == TKanal::NoFault; ++i) {
        k.AppendReceived(frame.constData(), int(frame.size()));
        k.ParseReceived();
    }
    EXPECT_EQ(k.GetFault(), TKanal::QueueFull);
    EXPECT_LE(k.QueuedIn(), TKanal::kMaxQueuedBytes);
}

TEST(LinkReassembly, OutQueueIsBounded)
{
    TKanal k(nullptr, QStringLiteral("127.0.0.1"), 1, 1001, 1);
    int posted = 0;
    // PostMessage reports a refused message as false, which ends the loop; the limit of 1000 only
    // keeps the test from running on if no refusal ever comes.
    while (posted < 1000 && k.PostMessage(std::make_unique<CMsg>(RAMKA_DANE, QByteArray(60000, 'q'))))
        ++posted;
    EXPECT_LT(posted, 1000);
    EXPECT_EQ(k.GetFault(), TKanal::QueueFull);
    EXPECT_LE(k.QueuedOut(), TKanal::kMaxQueuedBytes);
}

TEST(LinkFrame, MessageGoesAsOneFrame)
{
    CMsg m;
    // The length is passed explicitly, and a new CMsg is a data message unless told otherwise. The
    // frame is 8 + 3 = 11 bytes: type 0, length 3, then the data.
    m.SetData("\x01\x02\x03", 3);
    EXPECT_EQ(m.GetType(), RAMKA_DANE);
    EXPECT_EQ(m.ToFrame(), LinkFrameBytes(0, QByteArray("\x01\x02\x03", 3)));
    EXPECT_EQ(CMsg(RAMKA_ROZLACZENIE, QByteArray()).ToFrame(), LinkFrameBytes(4, QByteArray()));
}

// ---- What the dispatcher makes of a message ----

TEST(LinkMessages, CountsThatDoNotFitTheLengthAreBroken)
{
    using namespace LinkMsg;
    // Seven words make a 28-byte head, then come 4 * 96 = 384 bytes of values. The 100-value
    // message further down has a matching length as well, so only its count can get it refused.
    QByteArray day96 = Words({ ArchiveDayReply, 1, 2, 2024, 5, 6, kDay15 });
    day96.append(QByteArray(4 * kDay15, '\0'));
    QByteArray day1440 = Words({ ArchiveDayReply, 1, 2, 2024, 5, 6, kDay1 });
    day1440.append(QByteArray(4 * kDay1, '\0'));
    QByteArray day100 = Words({ ArchiveDayReply, 1, 2, 2024, 5, 6, 100 });
    day100.append(QByteArray(400, '\0'));
    // Appending the literal does not add its terminating zero, which is what this case needs.
    QByteArray reportNoZero = Words({ ReportRequest, 2024, 5, 6 });
    reportNoZero.append("Raport");
    QByteArray reportZeroInDate = Words({ ReportRequest, 2024, 5, 0 });   // the zero is not in the name
    reportZeroInDate.append("R");

    // A request must end within 65536 addresses: 65535 + 1 fits, 65535 + 2 does not, and
    // 0x7fffffff + 2048 would overflow 32 bits if simply added. With a count of 0 the address does
    // not matter. Broken is for a known kind with a wrong shape or for a fragment of a word;
    // unknown kinds and an empty message are ignored, which keeps the connection open.
    const struct {
        const char* what;
        QByteArray data;
        Verdict verdict;
    } cases[] = {
        { "values request of 1", Words({ ValuesRequest, 0, 0, 1 }), Handle },
        { "values request of 2048", Words({ ValuesRequest, 0, 100, kMaxValues }), Handle },
        { "values request up to the last address", Words({ ValuesRequest, 0, 65535, 1 }), Handle },
        { "values request of 0", Words({ ValuesRequest, 0, 100, 0 }), Handle },
        { "values request of 0 from any address", Words({ ValuesRequest, 0, -7, 0 }), Handle },
        { "values request of 2049", Words({ ValuesRequest, 0, 100, kMaxValues + 1 }), Broken },
        { "values request of a negative count", Words({ ValuesRequest, 0, 100, -5 }), Broken },
        { "values request from a negative address", Words({ ValuesRequest, 0, -1, 3 }), Broken },
        { "values request past the address space", Words({ ValuesRequest, 0, 65535, 2 }), Broken },
        { "values request that would wrap", Words({ ValuesRequest, 0, 0x7fffffff, 2048 }), Broken },
        { "values request short", Words({ ValuesRequest, 0, 100 }), Broken },
        { "values request long", Words({ ValuesRequest, 0, 100, 1, 9 }), Broken },
        { "values reply without values", Words({ ValuesReply, 3 }), Handle },
        { "values reply with part of a word", Words({ ValuesReply, 3, 1 }) + "x", Broken },
        { "set point", Words({ SetPoint, 5, 7 }), Handle },
        { "set point short", Words({ SetPoint, 5 }), Broken },
        { "archive day of 96", day96, Handle },
        { "archive day of 1440", day1440, Handle },
        { "archive day of 100", day100, Broken },
        { "archive day of 96 with 1440 values", Words({ ArchiveDayReply, 1, 2, 2024, 5, 6, kDay15 }) + day1440.mid(28),
          Broken },
        { "archive day cut short", day1440.left(day1440.size() - 4), Broken },
        { "archive day without its count", Words({ ArchiveDayReply, 1, 2, 2024, 5, 6 }), Broken },
        { "archive day request", Words({ ArchiveDayRequest, 1, 2, 2024, 5, 6 }), Handle },
        { "archive state request", Words({ ArchiveStateRequest, 1, 2 }), Handle },
        { "archive state of 1144 bytes", Words({ ArchiveStateReply }) + QByteArray(LinkMsg::kArchBlokBytes - 4, '\0'), Handle },
        { "archive state of 1140 bytes", Words({ ArchiveStateReply }) + QByteArray(LinkMsg::kArchBlokBytes - 8, '\0'), Broken },
        { "report request", ReportRequestOf(QStringLiteral("Zmiana"), 2024, 5, 6), Handle },
        { "report request with an empty name", ReportRequestOf(QString(), 2024, 5, 6), Handle },
        { "report name without its zero byte", reportNoZero, Broken },
        { "report request whose only zero is in the date", reportZeroInDate, Broken },
        { "report reply alone", Words({ ReportReply }), Handle },
        { "kind 8", Words({ 8, 1, 2, 3 }), Ignore },
        { "kind 9", Words({ 9 }), Ignore },
        { "unknown kind", Words({ 77, 1 }), Ignore },
        { "negative kind", Words({ -1 }), Ignore },
        { "no bytes", QByteArray(), Ignore },
        { "less than a word", QByteArray("\x01\x00", 2), Broken },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check(c.data), c.verdict) << c.what;
}

TEST(LinkMessages, ReportRequestCarriesTheNameInCodePage1250)
{
    const QByteArray data = LinkMsg::ReportRequestOf(QStringLiteral("Zużycie wody"), 2024, 12, 31);
    // Four words take 16 bytes and the closing zero one more; the name has 12 characters at one
    // byte each. In UTF-8 the "ż" would take two bytes and the size would be 30.
    EXPECT_EQ(data.size(), 17 + 12);
    EXPECT_EQ(LinkWords(data.left(16)), (std::vector<int32_t> { 10, 2024, 12, 31 }));
    EXPECT_EQ(data.at(data.size() - 1), '\0');
    EXPECT_EQ(LinkMsg::ReportName(data), QStringLiteral("Zużycie wody"));
}

}   // namespace
