/*
 * Tests the TCP socket and listener over the loopback address, with both ends in one process.
 * LoopbackPair builds a connection by listening, connecting and then accepting, and most tests
 * start from it. A time-out of 0 means look without waiting, -1 waits without limit, and 30000 is
 * a generous bound that a passing run does not use up. Receive returns the byte count, 0 when
 * nothing came or the wait was cancelled, and -1 once the connection is gone. Helper threads act
 * as the late sender or the canceller and are joined before the pair they use is destroyed.
 */
#include "platform/SerialPort.h"
#include "platform/TcpSocket.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

// A connected pair over the loopback address: ours (connected by us) and the listener's.
struct LoopbackPair {
    TcpListener listener;
    TcpSocket ours;
    TcpSocket theirs;

    bool Make()
    {
        // Port 0 lets the system pick a free port, so runs do not collide; Port() then tells the
        // number to connect to.
        if (!listener.Listen(0, QStringLiteral("127.0.0.1")))
            return false;
        // One thread can connect before it accepts, because the system completes the handshake for
        // a listening port and queues the connection for Accept.
        if (!ours.Connect(QStringLiteral("127.0.0.1"), listener.Port(), 30000))
            return false;
        theirs = listener.Accept(30000);
        return theirs.IsConnected();
    }
};

}

TEST(TcpSocket, BytesGoBothWaysAndAnEmptyLookTakesNothing)
{
    LoopbackPair pair;
    ASSERT_TRUE(pair.Make());
    EXPECT_EQ(pair.ours.PeerPort(), pair.listener.Port());
    EXPECT_EQ(pair.theirs.PeerAddress(), QStringLiteral("127.0.0.1"));
    // The port the system gave our end is what the accepted end sees as its peer.
    EXPECT_EQ(pair.theirs.PeerPort(), pair.ours.LocalPort());

    char buffer[16] = {};
    // An empty line gives 0, not -1: the connection is still up.
    EXPECT_EQ(pair.ours.Receive(buffer, sizeof buffer, 0), 0);
    EXPECT_FALSE(pair.ours.WaitReadable(0));
    ASSERT_EQ(pair.theirs.Send("hello", 5, 0), 5);
    EXPECT_TRUE(pair.ours.WaitReadable(30000));
    ASSERT_EQ(pair.ours.Receive(buffer, sizeof buffer, 30000), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    ASSERT_EQ(pair.ours.Send("ok", 2, 0), 2);
    EXPECT_EQ(pair.theirs.Receive(buffer, sizeof buffer, 30000), 2);
}

// A receive that waits ends when the bytes come, whichever way it waits (with a cancel it polls).
TEST(TcpSocket, AWaitingReceiveEndsWhenTheBytesCome)
{
    for (bool withCancel : { false, true }) {
        LoopbackPair pair;
        ASSERT_TRUE(pair.Make());
        SerialCancel cancel;
        std::thread sender([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            pair.theirs.Send("late", 4, 30000);
        });
        char buffer[8];
        // A null cancel and a real one take different ways of waiting, and both must return the 4
        // bytes sent about 50 ms later.
        const int n = pair.ours.Receive(buffer, sizeof buffer, -1, withCancel ? &cancel : nullptr);
        sender.join();
        EXPECT_EQ(n, 4) << withCancel;
    }
}

TEST(TcpSocket, ACancelEndsAWait)
{
    LoopbackPair pair;
    ASSERT_TRUE(pair.Make());
    SerialCancel cancel;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        cancel.Signal();
    });
    char buffer[8];
    EXPECT_EQ(pair.ours.Receive(buffer, sizeof buffer, -1, &cancel), 0);
    // The signal stays set after ending the receive, so this unlimited accept ends too, with a
    // socket that is not open.
    EXPECT_FALSE(pair.listener.Accept(-1, &cancel).IsOpen());
    canceller.join();
    // A cancel ends the wait but leaves the connection usable, unlike a close by the peer.
    EXPECT_TRUE(pair.ours.IsConnected());
}

TEST(TcpSocket, APeerThatClosesEndsTheConnection)
{
    LoopbackPair pair;
    ASSERT_TRUE(pair.Make());
    pair.theirs.Close();
    char buffer[8];
    // Noticing the peer's close also closes our end, so the later send fails at once.
    EXPECT_EQ(pair.ours.Receive(buffer, sizeof buffer, 30000), -1);
    EXPECT_FALSE(pair.ours.IsOpen());
    EXPECT_EQ(pair.ours.Send("x", 1, 0), -1);
}

// A peer that reads nothing: once its buffers are full a send that may not wait fails and cuts the
// stream, rather than blocking or sending half a message on.
TEST(TcpSocket, ASendWithNoRoomCutsTheStream)
{
    LoopbackPair pair;
    ASSERT_TRUE(pair.Make());
    const std::vector<char> block(1 << 20, 'x');
    int sent = 0;
    // Up to 256 blocks of 1 MiB are offered, far more than the buffers are expected to hold, and
    // the loop stops at the first failed send. The cap keeps the test from running for ever if no
    // send fails.
    for (int i = 0; i < 256 && sent >= 0; ++i)
        sent = pair.ours.Send(block.data(), int(block.size()), 0);
    EXPECT_EQ(sent, -1);
    EXPECT_FALSE(pair.ours.IsOpen());
}

TEST(TcpSocket, ConnectsThatCannotBeMade)
{
    TcpSocket socket;
    EXPECT_FALSE(socket.StartConnect(QStringLiteral("sterownik.local"), 502));
    // 70000 is above 65535, the highest TCP port. Both refusals leave the socket in its
    // NotConnected state.
    EXPECT_FALSE(socket.StartConnect(QStringLiteral("127.0.0.1"), 70000));
    EXPECT_EQ(socket.GetState(), TcpSocket::NotConnected);

    // A port nobody listens on: refused, at once or when the connect is finished.
    int port = 0;
    {
        // Borrows a port number from the system; the inner scope ends the listener before the
        // number is tried.
        TcpListener probe;
        ASSERT_TRUE(probe.Listen(0, QStringLiteral("127.0.0.1")));
        port = probe.Port();
    }
    // Either outcome is accepted: the start fails at once, or it succeeds and the refusal arrives
    // in FinishConnect.
    if (socket.StartConnect(QStringLiteral("127.0.0.1"), port))
        EXPECT_EQ(socket.FinishConnect(30000), TcpSocket::NotConnected);
    EXPECT_FALSE(socket.IsOpen());
    EXPECT_FALSE(socket.Connect(QStringLiteral("127.0.0.1"), port, 30000));
}

TEST(TcpListener, APortInUseIsRefusedAndAnAcceptWithoutACallerEndsEmpty)
{
    TcpListener first, second;
    ASSERT_TRUE(first.Listen(0, QStringLiteral("127.0.0.1")));
    // Same address and port as the first listener, which still holds them.
    EXPECT_FALSE(second.Listen(first.Port(), QStringLiteral("127.0.0.1")));
    EXPECT_FALSE(second.IsListening());
    EXPECT_FALSE(first.Accept(0).IsOpen());
    EXPECT_FALSE(first.Listen(0, QStringLiteral("not an address")));
}
