#include "comm/TmdbTcpKanal.h"
#include "platform/TcpSocket.h"

#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using KanalBytes = std::vector<uint8_t>;

// Waits for what a peer on the loopback does; the limit only ends a test that would hang.
bool KanalWaitFor(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

KanalBytes KanalReply(const KanalBytes& request, const KanalBytes& pdu)
{
    KanalBytes r { request[0], request[1], 0, 0, 0, uint8_t(pdu.size() + 1), request[6] };
    r.insert(r.end(), pdu.begin(), pdu.end());
    return r;
}

const uint8_t kReadTwo[] = { 1, 3, 0, 10, 0, 2 };

}

// A Modbus TCP device played by the test itself on a loopback port: it sees the requests as bytes
// and answers whatever the case needs, well formed or not.
class TcpScriptedDevice : public ::testing::Test {
protected:
    TcpListener listener;
    TcpSocket peer;
    int port = 0;

    void SetUp() override
    {
        ASSERT_TRUE(listener.Listen(0, QStringLiteral("127.0.0.1")));
        port = listener.Port();
    }

    // Makes the connection: the first Reconnect connects at once.
    void Connect(TmdbTcpKanal& kanal)
    {
        kanal.Reconnect();
        peer = listener.Accept(30000);
        ASSERT_TRUE(peer.IsConnected());
        ASSERT_TRUE(KanalWaitFor([&] { return kanal.IsConnected() == 1; }));
    }

    // The next request as the device reads it (12 bytes).
    KanalBytes Request()
    {
        KanalBytes r(12);
        int got = 0;
        while (got < 12) {
            const int n = peer.Receive(r.data() + got, 12 - got, 30000);
            if (n <= 0)
                return {};
            got += n;
        }
        return r;
    }

    void Answer(const KanalBytes& bytes) { ASSERT_EQ(peer.Send(bytes.data(), int(bytes.size()), 30000), int(bytes.size())); }

    // Receive, looked at until it gives a reply or the connection goes.
    int ReceiveWhenThere(TmdbTcpKanal& kanal, TmdbTcpKanal::Reply& reply)
    {
        int got = 0;
        KanalWaitFor([&] {
            got = kanal.Receive(reply);
            return got == 1 || !kanal.IsConnected();
        });
        return got;
    }
};

TEST_F(TcpScriptedDevice, AReplyComesBackWithTheTransactionOfItsRequest)
{
    TmdbTcpKanal kanal(QStringLiteral("127.0.0.1"), port);
    TmdbTcpKanal::Reply reply;
    EXPECT_EQ(kanal.Receive(reply), 0);   // nothing before a connection
    Connect(kanal);
    EXPECT_EQ(kanal.Receive(reply), 0);   // nothing asked, nothing waiting

    const uint8_t write[] = { 1, 6, 0, 105, 0xFF, 0xFB };
    ASSERT_EQ(kanal.Send(write, 6, 10003), 1);
    const KanalBytes request = Request();
    ASSERT_EQ(request.size(), 12u);
    EXPECT_EQ(KanalBytes(request.begin() + 2, request.end()), (KanalBytes { 0, 0, 0, 6, 1, 6, 0, 105, 0xFF, 0xFB }));
    // Split as a slow network would deliver it.
    const KanalBytes answer = KanalReply(request, { 6, 0, 105, 0xFF, 0xFB });
    Answer(KanalBytes(answer.begin(), answer.begin() + 5));
    EXPECT_EQ(kanal.Receive(reply), 0);
    Answer(KanalBytes(answer.begin() + 5, answer.end()));
    ASSERT_EQ(ReceiveWhenThere(kanal, reply), 1);
    EXPECT_EQ(reply.tag, 10003);
    EXPECT_EQ(reply.status, ModbusTcpFrames::Good);
}

// A polling pass queues its reads and sends them together at the flush; each is answered by its
// own reply, in whatever order the device answers.
TEST_F(TcpScriptedDevice, QueuedRequestsGoOutTogetherAtTheFlush)
{
    TmdbTcpKanal kanal(QStringLiteral("127.0.0.1"), port);
    EXPECT_EQ(kanal.Queue(kReadTwo, 6, 7), 0);   // not connected: nothing waits
    Connect(kanal);
    ASSERT_EQ(kanal.Queue(kReadTwo, 6, 7), 1);
    ASSERT_EQ(kanal.Queue(kReadTwo, 6, 8), 1);
    EXPECT_FALSE(peer.WaitReadable(100)) << "sent before the flush";
    EXPECT_TRUE(kanal.Flush());
    const KanalBytes first = Request();
    const KanalBytes second = Request();
    ASSERT_EQ(first.size(), 12u);
    ASSERT_EQ(second.size(), 12u);
    EXPECT_EQ(kanal.GetAwaited(), 2);
    Answer(KanalReply(second, { 3, 4, 0, 1, 0, 2 }));
    Answer(KanalReply(first, { 3, 4, 0, 3, 0, 4 }));
    TmdbTcpKanal::Reply reply;
    ASSERT_EQ(ReceiveWhenThere(kanal, reply), 1);
    EXPECT_EQ(reply.tag, 8);
    ASSERT_EQ(ReceiveWhenThere(kanal, reply), 1);
    EXPECT_EQ(reply.tag, 7);
    EXPECT_TRUE(kanal.Flush());   // nothing waits
}

// A peer that talks something else, leaves a frame half sent, or keeps the connection and answers
// nothing: the connection is given up and made again at the next pass.
TEST_F(TcpScriptedDevice, AStreamThatCannotBeFollowedLosesTheConnection)
{
    const struct {
        const char* what;
        KanalBytes bytes;   // the answer to the request; {} sends nothing
        int looksUntilLost;
    } cases[] = {
        { "HTTP", { 'H', 'T', 'T', 'P', '/', '1', '.', '1', ' ', '2', '0', '0' }, 1 },
        { "a frame cut short", { 0, 1, 0, 0, 0, 7, 1, 3, 4, 0 }, 2 },
        { "silence", {}, TmdbTcpKanal::kSilentLooks },
    };
    for (const auto& c : cases) {
        TmdbTcpKanal kanal(QStringLiteral("127.0.0.1"), port);
        Connect(kanal);
        ASSERT_EQ(kanal.Send(kReadTwo, 6, 4), 1) << c.what;
        const KanalBytes request = Request();
        if (!c.bytes.empty()) {
            KanalBytes bytes = c.bytes;
            if (bytes[0] == 0)
                std::copy(request.begin(), request.begin() + 2, bytes.begin());
            Answer(bytes);
        }
        // Each look below is one polling pass; the first waits for the bytes sent.
        TmdbTcpKanal::Reply reply;
        int looks = 0;
        int wait = c.bytes.empty() ? 0 : 30000;
        while (kanal.IsConnected() && looks < 100) {
            EXPECT_EQ(kanal.Receive(reply, wait), 0) << c.what;
            wait = 0;
            ++looks;
        }
        EXPECT_EQ(looks, c.looksUntilLost) << c.what;
        EXPECT_EQ(kanal.GetLostConnections(), 1) << c.what;
        // Tried again at once.
        peer.Close();
        Connect(kanal);
    }
}

TEST_F(TcpScriptedDevice, AClosedPeerIsTriedAgainAtTheNextPass)
{
    TmdbTcpKanal kanal(QStringLiteral("127.0.0.1"), port);
    Connect(kanal);
    peer.Close();
    TmdbTcpKanal::Reply reply;
    EXPECT_EQ(ReceiveWhenThere(kanal, reply), 0);
    EXPECT_EQ(kanal.IsConnected(), 0);
    EXPECT_EQ(kanal.Send(kReadTwo, 6, 1), 0);
    Connect(kanal);
}

// Off: the first Reconnect tries at once, the next 60 only count down (a device that comes back
// meanwhile is not connected to), the one after tries again.
TEST_F(TcpScriptedDevice, ADeviceThatIsOffIsTriedEverySixtyPasses)
{
    listener.Close();
    TmdbTcpKanal kanal(QStringLiteral("127.0.0.1"), port);
    EXPECT_EQ(kanal.IsConnected(), 0);
    kanal.Reconnect();
    ASSERT_TRUE(KanalWaitFor([&] { return kanal.IsConnected() == 0 && !kanal.IsConnecting(); }));

    ASSERT_TRUE(listener.Listen(port, QStringLiteral("127.0.0.1")));
    for (int pass = 0; pass < TmdbTcpKanal::kReconnectPasses; ++pass) {
        kanal.Reconnect();
        EXPECT_EQ(kanal.IsConnected(), 0);
        EXPECT_FALSE(kanal.IsConnecting());
    }
    EXPECT_FALSE(listener.Accept(0).IsOpen());
    Connect(kanal);
}

TEST(TmdbTcpKanal, AnAddressThatIsNotNumericIsNeverConnected)
{
    TmdbTcpKanal kanal(QStringLiteral("sterownik.local"), 502);
    kanal.Reconnect();
    EXPECT_EQ(kanal.IsConnected(), 0);
    EXPECT_FALSE(kanal.IsConnecting());
    EXPECT_EQ(kanal.Send(kReadTwo, 6, 1), 0);
}
