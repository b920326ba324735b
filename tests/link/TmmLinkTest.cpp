#include "LinkRig.h"

#include <gtest/gtest.h>

// The link manager over loopback: the connecting side against a real manager, the accepting side
// against peers that write their bytes by hand.
namespace {

// A link port as the hellos name it: a number only, nobody listens on it. Every manager that is
// connected to listens on a port the system gives.
constexpr int kLinkNumber = 24351;

// The accepting connections in the table.
int Admitted(TmmLink& link)
{
    int n = 0;
    for (int i = 0; i < link.GetMaxConnections(); ++i)
        if (auto c = link.GetConnection(i); c && c->GetMode() == TKanal::kAccepting)
            ++n;
    return n;
}

std::shared_ptr<TKanal> FirstAccepting(TmmLink& link)
{
    for (int i = 0; i < link.GetMaxConnections(); ++i)
        if (auto c = link.GetConnection(i); c && c->GetMode() == TKanal::kAccepting)
            return c;
    return nullptr;
}

TEST(TmmLink, ConnectGreetsAndDataFlowsBothWays)
{
    TmmLink server(kLinkNumber, 0);
    TmmLink client(kLinkNumber + 20);
    ASSERT_EQ(server.Start(), 1);
    const int port = server.GetListenPort();
    ASSERT_GT(port, 0);

    // The connection counter starts at 1000: a connect takes it after raising it, an admitted
    // connection before.
    EXPECT_EQ(client.Connect(kLoopback, port), 1001);
    ASSERT_TRUE(WaitUntil([&] { return client.IsConnected(kLoopback, port, 1) == 1; }));
    EXPECT_EQ(client.Connect(kLoopback, port), 0);   // connected already: the connection stays
    ASSERT_TRUE(WaitUntil([&] { return FirstAccepting(server) != nullptr; }));
    const auto accepted = FirstAccepting(server);
    EXPECT_EQ(accepted->GetNumber(), 1000);
    EXPECT_EQ(accepted->GetPort(), kLinkNumber + 20);   // the port its hello announced

    const QByteArray request = LinkMsg::Words({ LinkMsg::ValuesRequest, 1, 2, 3 });
    ASSERT_EQ(client.Send(kLoopback, port, request.constData(), int(request.size())), 1);
    std::unique_ptr<CMsg> got;
    ASSERT_TRUE(WaitUntil([&] { return (got = accepted->GetDataMessage()) != nullptr; }));
    EXPECT_EQ(got->GetData(), request);

    ASSERT_TRUE(accepted->PostMessage(std::make_unique<CMsg>(RAMKA_DANE, QByteArray("odpowiedz"))));
    const auto mine = client.FindConnection(kLoopback, port);
    ASSERT_TRUE(mine);
    ASSERT_TRUE(WaitUntil([&] { return (got = mine->GetDataMessage()) != nullptr; }));
    EXPECT_EQ(got->GetData(), QByteArray("odpowiedz"));

    // Nothing without bytes, nothing to a peer not connected.
    EXPECT_EQ(client.Send(kLoopback, port, request.constData(), 0), 0);
    EXPECT_EQ(client.Send(kLoopback, port + 1, request.constData(), 4), 0);

    // A disconnect: the server's side ends, the client's connection is gone from the table.
    EXPECT_EQ(client.Disconnect(kLoopback, port), 1);
    EXPECT_FALSE(client.FindConnection(kLoopback, port));
    ASSERT_TRUE(WaitUntil([&] { return accepted->IsFinished() == 1; }));
    EXPECT_EQ(accepted->IsPeerDisconnected(), 1);
}

// The allowed server is the allow-list: with it set, only its address and a hello that names its
// port are admitted; with it empty, any peer is.
TEST(TmmLink, HelloIsAdmittedOnlyFromTheAllowedServer)
{
    struct Case {
        const char* what;
        QString server;
        int serverPort;
        QByteArray hello;
        bool admitted;
    };
    const QByteArray good = LinkMsg::Words({ kLinkNumber, kLinkNumber });
    const Case cases[] = {
        { "the allowed server", kLoopback, kLinkNumber, good, true },
        { "any peer when no server is set", QString(), 0, LinkMsg::Words({ 5, 6 }), true },
        { "an empty address allows any", QString(), kLinkNumber, LinkMsg::Words({ 5, 6 }), true },
        { "another address", QStringLiteral("127.0.0.2"), kLinkNumber, good, false },
        { "a hello naming another port", kLoopback, kLinkNumber, LinkMsg::Words({ kLinkNumber, kLinkNumber + 1 }), false },
        { "a hello of 4 bytes", kLoopback, kLinkNumber, LinkMsg::Words({ kLinkNumber }), false },
        { "a hello without bytes", QString(), 0, QByteArray(), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TmmLink server(kLinkNumber, 0);
        ASSERT_EQ(server.Start(), 1);
        server.SetServer(c.server, c.serverPort);
        RawPeer peer;
        ASSERT_TRUE(peer.Connect(server.GetListenPort()));
        ASSERT_TRUE(peer.SendFrame(RAMKA_POWITANIE, c.hello));
        const std::optional<CMsg> answer = peer.NextFrame();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->GetType(), c.admitted ? RAMKA_AKCEPTACJA : RAMKA_ROZLACZENIE);
        if (!c.admitted) {
            bool ended = false;
            peer.TypesUntilClosed(ended);
            EXPECT_TRUE(ended);
        }
        EXPECT_EQ(Admitted(server), c.admitted ? 1 : 0);
    }

    // A connect to another computer than the allowed server is refused at once.
    TmmLink client(kLinkNumber + 20);
    client.SetServer(kLoopback, kLinkNumber);
    EXPECT_EQ(client.Connect(QStringLiteral("127.0.0.2"), kLinkNumber), 0);
    EXPECT_EQ(client.Connect(kLoopback, kLinkNumber + 1), 0);
}

// A full table refuses: a connect returns 0, an incoming connection is accepted and closed straight
// away (the listener never stops taking them), and one that greets never gets in.
TEST(TmmLink, FullTableRefusesAndTheListenerStaysAwake)
{
    TmmLink server(kLinkNumber, 0);
    ASSERT_EQ(server.Start(), 1);
    const int port = server.GetListenPort();
    std::vector<std::unique_ptr<RawPeer>> peers;
    for (int i = 0; i < TmmLink::kMaxConnections; ++i) {
        peers.push_back(std::make_unique<RawPeer>());
        ASSERT_TRUE(peers.back()->Connect(port));
        // Different hello ports: ten different peers as far as the manager can tell.
        ASSERT_TRUE(peers.back()->Hello(1000 + i, 1000 + i));
        const auto answer = peers.back()->NextFrame();
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->GetType(), RAMKA_AKCEPTACJA);
    }
    EXPECT_EQ(Admitted(server), 10);
    EXPECT_EQ(server.Connect(kLoopback, kLinkNumber + 50), 0);

    for (int round = 0; round < 20; ++round) {
        RawPeer late;
        ASSERT_TRUE(late.Connect(port));
        late.Hello(2000, 2000);
        bool ended = false;
        EXPECT_TRUE(late.TypesUntilClosed(ended).empty());
        EXPECT_TRUE(ended);
    }
    // The admitted ones are untouched.
    for (auto& p : peers)
        EXPECT_TRUE(p->StillOpen());
}

// A peer that connects and says nothing keeps no one else out while its hello is awaited.
TEST(TmmLink, SilentPeerDoesNotHoldUpOtherAccepts)
{
    TmmLink server(kLinkNumber, 0);
    ASSERT_EQ(server.Start(), 1);
    const int port = server.GetListenPort();
    // From another computer than the greeter's: one address's share of the places that await a
    // hello is three, and a fourth connection from it would take the place of its oldest.
    std::vector<std::unique_ptr<IdlePeer>> silentPeers;
    for (int i = 0; i < 3; ++i) {
        silentPeers.push_back(std::make_unique<IdlePeer>(QStringLiteral("127.0.0.2"), port));
        ASSERT_TRUE(silentPeers.back()->IsOpen());
    }
    ASSERT_TRUE(WaitUntil([&] { return server.GetGreetingCount() == 3; }));
    RawPeer greeter;
    ASSERT_TRUE(greeter.Connect(port));
    ASSERT_TRUE(greeter.Hello(kLinkNumber, kLinkNumber));
    const auto answer = greeter.NextFrame();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->GetType(), RAMKA_AKCEPTACJA);
    // The silent ones are still waited for (their 15 s have not run out).
    for (auto& s : silentPeers)
        EXPECT_TRUE(s->StillOpen());
    EXPECT_EQ(Admitted(server), 1);
}

// Connections that never greet wait in a table of ten: a newcomer takes the place of the oldest
// one waiting from its own address when that address holds three, else of the oldest of all when
// the table is full. A peer that greets gets in at once, however many idle ones came before it.
TEST(TmmLink, IdleConnectionsGiveWayToNewcomers)
{
    TmmLink server(kLinkNumber, 0);
    ASSERT_EQ(server.Start(), 1);
    const int port = server.GetListenPort();
    std::vector<std::unique_ptr<IdlePeer>> idle;   // in the order made
    auto connectIdle = [&](const char* from) {
        idle.push_back(std::make_unique<IdlePeer>(QLatin1String(from), port));
        return idle.back()->IsOpen();
    };
    // Ten computers with one idle connection each fill the table.
    const char* computers[] = { "127.0.0.10", "127.0.0.11", "127.0.0.12", "127.0.0.13", "127.0.0.14",
                                "127.0.0.15", "127.0.0.16", "127.0.0.17", "127.0.0.18", "127.0.0.19" };
    for (const char* from : computers) {
        ASSERT_TRUE(connectIdle(from));
        ASSERT_TRUE(WaitUntil([&] { return server.GetGreetingCount() == int(idle.size()); }));
    }
    RawPeer greeter;
    ASSERT_TRUE(greeter.Connect(port));
    ASSERT_TRUE(greeter.Hello(kLinkNumber, kLinkNumber));
    const auto answer = greeter.NextFrame();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->GetType(), RAMKA_AKCEPTACJA);
    EXPECT_EQ(Admitted(server), 1);
    EXPECT_TRUE(idle[0]->IsLetGo(30000));   // the oldest made room for it
    EXPECT_EQ(server.GetGreetingCount(), 9);

    // Four from one computer: the first takes the free place, the next two the places of the two
    // oldest others, the fourth the place of its computer's own oldest.
    const struct {
        int displaced;   // index in idle, -1 none
    } arrivals[] = { { -1 }, { 1 }, { 2 }, { 10 } };
    for (const auto& a : arrivals) {
        ASSERT_TRUE(connectIdle("127.0.0.30"));
        if (a.displaced < 0)
            ASSERT_TRUE(WaitUntil([&] { return server.GetGreetingCount() == TmmLink::kMaxGreeting; }));
        else
            EXPECT_TRUE(idle[size_t(a.displaced)]->IsLetGo(30000)) << a.displaced;
    }
    for (size_t i = 0; i < idle.size(); ++i)
        EXPECT_EQ(idle[i]->IsLetGo(), i <= 2 || i == 10) << i;
    EXPECT_EQ(server.GetGreetingCount(), TmmLink::kMaxGreeting);
    EXPECT_TRUE(greeter.StillOpen());
    server.Reap();
}

// A second connection from the same peer (same address, same hello port) replaces the first.
TEST(TmmLink, PeerThatGreetsAgainReplacesItsOlderConnection)
{
    TmmLink server(kLinkNumber, 0);
    ASSERT_EQ(server.Start(), 1);
    const int port = server.GetListenPort();
    RawPeer first, second, other;
    for (RawPeer* p : { &first, &second, &other })
        ASSERT_TRUE(p->Connect(port));
    ASSERT_TRUE(first.Hello(kLinkNumber, kLinkNumber));
    ASSERT_EQ(first.NextFrame()->GetType(), RAMKA_AKCEPTACJA);
    ASSERT_TRUE(other.Hello(kLinkNumber + 7, kLinkNumber + 7));
    ASSERT_EQ(other.NextFrame()->GetType(), RAMKA_AKCEPTACJA);
    ASSERT_TRUE(second.Hello(kLinkNumber, kLinkNumber));
    ASSERT_EQ(second.NextFrame()->GetType(), RAMKA_AKCEPTACJA);

    bool ended = false;
    EXPECT_EQ(first.TypesUntilClosed(ended), std::vector<uint32_t> { RAMKA_ROZLACZENIE });
    EXPECT_TRUE(ended);
    EXPECT_TRUE(other.StillOpen());
    EXPECT_EQ(Admitted(server), 2);
    server.Reap();
}

// The listener binds the next free port when the link port is taken; the hello still names the
// link port. The three ports are held from the system for the test.
TEST(TmmLink, ListenerTakesTheNextFreePort)
{
    HeldPorts held(3);
    const int linkPort = held.First();
    ASSERT_GT(linkPort, 0);
    TcpListener taken;
    ASSERT_TRUE(taken.Listen(linkPort));
    TmmLink server(linkPort);
    ASSERT_EQ(server.Start(), 1);
    EXPECT_EQ(server.GetListenPort(), linkPort + 1);
    EXPECT_EQ(server.Start(), 0);   // one listener is enough

    TmmLink client(linkPort);
    ASSERT_EQ(client.Start(), 1);
    EXPECT_EQ(client.GetListenPort(), linkPort + 2);
    EXPECT_EQ(client.Connect(kLoopback, linkPort + 1), 1001);
    ASSERT_TRUE(WaitUntil([&] { return FirstAccepting(server) != nullptr; }));
    EXPECT_EQ(FirstAccepting(server)->GetPort(), linkPort);
}

// A server that is away is tried again (every 5 s) while the connection lives; what was queued
// meanwhile goes after the new hello. Stopping the server says goodbye to its peers. Its port is
// held from the system meanwhile, so nobody else answers there.
TEST(TmmLink, ReconnectsAndSendsWhatWasQueued)
{
    HeldPorts held;
    const int port = held.First();
    ASSERT_GT(port, 0);
    TmmLink client(kLinkNumber + 20);
    ASSERT_EQ(client.Connect(kLoopback, port), 1001);
    const auto connection = client.FindConnection(kLoopback, port);
    ASSERT_TRUE(connection);
    EXPECT_EQ(client.IsConnected(kLoopback, port, 0), 0);
    ASSERT_TRUE(connection->PostMessage(std::make_unique<CMsg>(RAMKA_DANE, QByteArray("czekalo"))));

    // Time for the first attempt to find nobody listening: the next comes 5 s later.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto server = std::make_unique<TmmLink>(kLinkNumber, port);
    ASSERT_EQ(server->Start(), 1);
    ASSERT_EQ(server->GetListenPort(), port);
    ASSERT_TRUE(WaitUntil([&] { return client.IsConnected(kLoopback, port, 1) == 1; }));
    std::shared_ptr<TKanal> accepted;
    ASSERT_TRUE(WaitUntil([&] { return (accepted = FirstAccepting(*server)) != nullptr; }));
    std::unique_ptr<CMsg> got;
    ASSERT_TRUE(WaitUntil([&] { return (got = accepted->GetDataMessage()) != nullptr; }));
    EXPECT_EQ(got->GetData(), QByteArray("czekalo"));

    accepted.reset();
    server->Stop();
    ASSERT_TRUE(WaitUntil([&] { return connection->IsPeerDisconnected() == 1; }));
    EXPECT_FALSE(client.FindConnection(kLoopback, port));
    // The next connect clears the ended connection away and starts a new one.
    EXPECT_EQ(client.Connect(kLoopback, port), 1002);
}

TEST(TmmLink, StopSaysGoodbyeToEveryPeer)
{
    TmmLink server(kLinkNumber, 0);
    ASSERT_EQ(server.Start(), 1);
    const int port = server.GetListenPort();
    RawPeer a, b, waiting;
    ASSERT_TRUE(a.Connect(port) && b.Connect(port) && waiting.Connect(port));
    a.Hello(1, 1);
    b.Hello(2, 2);
    ASSERT_EQ(a.NextFrame()->GetType(), RAMKA_AKCEPTACJA);
    ASSERT_EQ(b.NextFrame()->GetType(), RAMKA_AKCEPTACJA);
    server.Stop();
    for (RawPeer* p : { &a, &b, &waiting }) {
        bool ended = false;
        const auto types = p->TypesUntilClosed(ended);
        EXPECT_TRUE(ended);
        EXPECT_LE(types.size(), 1u);
        if (!types.empty())
            EXPECT_EQ(types[0], RAMKA_ROZLACZENIE);
    }
    EXPECT_EQ(server.Connect(kLoopback, kLinkNumber + 20), 0);   // stopping admits nothing
}

}   // namespace
