#include "common/RunTimeWindowAnswers.h"
#include "LinkRig.h"

#include <QFile>
#include <QtEndian>
#include <gtest/gtest.h>
#include <random>

// Peers that send what they like: random bytes, random frames, frames past the bound, more than
// the server takes, and requests whose answers they never read. The server cuts each of them off,
// writes why in its journal, stays up within bounded memory and goes on serving its good client.
namespace {

long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

QByteArray RandomBytes(std::mt19937& rng, int n)
{
    QByteArray b(n, Qt::Uninitialized);
    for (char& c : b)
        c = char(rng());
    return b;
}

TEST(HostilePeer, ServerStaysUpWithBoundedMemoryAndKeepsServing)
{
    RunTimeWindowAnswers windows;
    Stations stations;
    Station server(stations.clock);
    Station client(stations.clock);
    stations.all = { &server, &client };
    for (int i = 0; i < 3; ++i)
        server.Point(-1, 0, QStringLiteral("w%1").arg(i));
    client.NetworkBlock(kLoopback, 0, 3);
    const Adres shown = client.doc.GetPointCnt() - 3;
    ASSERT_EQ(server.doc.StartRunTime(), 1);
    const int port = server.ListenPort();
    client.ReachAt(port);
    ASSERT_EQ(client.doc.StartRunTime(), 1);
    server.doc.GetValues()[0] = 100;
    ASSERT_GE(stations.TickUntil([&] { return client.doc.GetValue(shown) == 100; }), 0);
    const long before = ResidentKiB();
    std::mt19937 rng(20240529);

    // Random bytes without a hello.
    for (int i = 0; i < 20; ++i) {
        RawPeer p;
        ASSERT_TRUE(p.Connect(port));
        p.Send(RandomBytes(rng, 65536));
        stations.Tick();
    }

    // Random frames after a hello (each peer its own hello port, so none replaces another): data
    // frames of any kind and length within the bound, and from every fifth peer control frames too
    // (the first of them stands at the head of the queue, and the connection falls silent).
    for (int i = 0; i < 20; ++i) {
        RawPeer p;
        ASSERT_TRUE(p.Connect(port));
        p.Hello(port + 10 + i, port + 10 + i);
        for (int f = 0; f < 200 && p.IsOpen(); ++f) {
            const unsigned pick = rng() % (i % 5 == 0 ? 100 : 98);
            const uint32_t type = pick < 96 ? RAMKA_DANE : pick < 98 ? RAMKA_AKCEPTACJA : pick < 99 ? RAMKA_POWITANIE : 9;
            QByteArray data = LinkMsg::Words({ int32_t(1 + rng() % 12) });
            data += RandomBytes(rng, int(rng() % 64));
            if (rng() % 4 == 0)
                data = RandomBytes(rng, int(rng() % 3000));
            p.SendFrame(type, data);
        }
        for (int t = 0; t < 3; ++t)
            stations.Tick();
    }

    // A frame past the bound.
    {
        RawPeer p;
        ASSERT_TRUE(p.Connect(port));
        p.Hello(port + 1, port + 1);
        ASSERT_EQ(p.NextFrame()->GetType(), RAMKA_AKCEPTACJA);
        QByteArray header = CMsg(RAMKA_DANE, QByteArray()).ToFrame();
        qToLittleEndian<uint32_t>(0x7fffffffu, header.data() + 4);
        p.Send(header + RandomBytes(rng, 100000));
        bool ended = false;
        p.TypesUntilClosed(ended);
        EXPECT_TRUE(ended);
        stations.Tick();
    }

    // More than the server takes before its window thread comes round.
    {
        RawPeer p;
        ASSERT_TRUE(p.Connect(port));
        p.Hello(port + 2, port + 2);
        ASSERT_EQ(p.NextFrame()->GetType(), RAMKA_AKCEPTACJA);
        const QByteArray ignored = CMsg(RAMKA_DANE, LinkMsg::Words({ 99 }) + QByteArray(60000, 'x')).ToFrame();
        for (int f = 0; f < 200 && p.IsOpen(); ++f)
            p.Send(ignored);
        bool ended = false;
        p.TypesUntilClosed(ended);
        EXPECT_TRUE(ended);
        stations.Tick();
    }

    // Requests of 2048 values each whose answers are never read.
    {
        RawPeer p;
        ASSERT_TRUE(p.Connect(port));
        p.Hello(port + 3, port + 3);
        ASSERT_EQ(p.NextFrame()->GetType(), RAMKA_AKCEPTACJA);
        const QByteArray request = CMsg(RAMKA_DANE, LinkMsg::Words({ LinkMsg::ValuesRequest, 0, 0, 2048 })).ToFrame();
        QByteArray many;
        for (int r = 0; r < 500; ++r)
            many += request;
        for (int round = 0; round < 20; ++round) {
            p.Send(many);
            stations.Tick();
        }
        ASSERT_GE(stations.TickUntil([&] {
            return server.Journal().contains(QStringLiteral("Zamykanie połączenia z IP = 127.0.0.1: przepełniona kolejka"));
        }), 0);
    }

    const long after = ResidentKiB();
    std::printf("[ link ] resident memory %ld KiB before the hostile peers, %ld KiB after\n", before, after);
    // Each connection holds at most its two bounded queues: the table's ten of them, and slack.
    EXPECT_LT(after - before, long(TmmLink::kMaxConnections * 2 * TKanal::kMaxQueuedBytes / 1024 + 64 * 1024));

    const QStringList journal = server.Journal();
    EXPECT_TRUE(journal.contains(QStringLiteral("Zamykanie połączenia z IP = 127.0.0.1: za długa ramka")));
    EXPECT_TRUE(journal.contains(QStringLiteral("Zamykanie połączenia z IP = 127.0.0.1: błędna wiadomość")));
    EXPECT_TRUE(journal.contains(QStringLiteral("Zamykanie połączenia z IP = 127.0.0.1: przepełniona kolejka")));

    // The good client is still served.
    server.doc.GetValues()[0] = 101;
    ASSERT_GE(stations.TickUntil([&] { return client.doc.GetValue(shown) == 101; }), 0);

    client.doc.StopRunTime();
    server.doc.StopRunTime();
}

}   // namespace
