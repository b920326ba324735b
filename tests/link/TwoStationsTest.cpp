#include "common/RunTimeWindowAnswers.h"
#include "common/TestUi.h"
#include "LinkRig.h"
#include "comm/LinkTestDoubles.h"
#include "comm/NetLink.h"
#include "comm/TpNet.h"
#include "core/FormatPkt.h"
#include "core/MTime.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include "history/TpRaporty.h"
#include "history/ui/XRapRT.h"
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

// Two stations in one process, each a document with its own link manager on its own loopback
// port: a server whose points a client's network block shows, and the client's writes back.
namespace {

struct TwoStations : ::testing::Test {
    RunTimeWindowAnswers windows;
    Stations stations;
    Station server { stations.clock };
    Station client { stations.clock };
    // The server's port stays its own while it is stopped, so that it can come back on it.
    HeldPorts held;
    int serverPort = 0;
    int block = -1;
    Adres remote[3] {};

    void SetUp() override
    {
        stations.all = { &server, &client };
        // The server's internal points 0..2, shown by the client's block of registers 0..2.
        for (int i = 0; i < 3; ++i)
            server.Point(-1, 0, QStringLiteral("wartosc%1").arg(i));
        block = client.NetworkBlock(kLoopback, 0, 3);
        for (int i = 0; i < 3; ++i)
            remote[i] = client.doc.GetPointCnt() - 3 + i;
        // Each listens on a port of its own; the client reaches the server at the server's.
        ASSERT_GT(held.First(), 0);
        server.doc.GetNet().Link().SetListenPort(held.First());
        ASSERT_EQ(server.doc.StartRunTime(), 1);
        serverPort = server.ListenPort();
        ASSERT_EQ(serverPort, held.First());
        client.ReachAt(serverPort);
        ASSERT_EQ(client.doc.StartRunTime(), 1);
        ASSERT_GT(client.ListenPort(), 0);
    }
    void TearDown() override
    {
        client.doc.StopRunTime();
        server.doc.StopRunTime();
    }
    void SetServerValues(std::initializer_list<int32_t> v)
    {
        int i = 0;
        for (int32_t x : v)
            server.doc.GetValues()[i++] = x;
    }
    bool ClientShows(std::initializer_list<int32_t> v)
    {
        int i = 0;
        for (int32_t x : v)
            if (client.doc.GetValue(remote[i++]) != x)
                return false;
        return true;
    }
};

TEST_F(TwoStations, ValuesWritesAndTheServerComingBack)
{
    SetServerValues({ 11, -22, 33 });
    // The first connect is tried 6 s after polling starts.
    const int first = stations.TickUntil([&] { return ClientShows({ 11, -22, 33 }); });
    ASSERT_GE(first, 0);
    EXPECT_TRUE(client.Journal().contains(QStringLiteral("Próba połączenia do IP = 127.0.0.1")));
    EXPECT_EQ(client.doc.GetChannel(client.doc.GetBlock(block)->channel)->status.load(), 0);

    // A change on the server shows on the client with the next polls (the block is read every
    // second, a pass comes every 1.5 s).
    SetServerValues({ 12, -23, 34 });
    const int change = stations.TickUntil([&] { return ClientShows({ 12, -23, 34 }); });
    ASSERT_GE(change, 0);
    std::printf("[ link ] a server's change seen by the client after %d ms of project time\n", change * 100);

    // A write on the client changes the server's point; nothing is counted as failed.
    ASSERT_EQ(client.doc.SetValue(remote[1], 77), 1);
    ASSERT_GE(stations.TickUntil([&] { return server.doc.GetValue(1) == 77; }), 0);
    EXPECT_EQ(client.doc.GetSysVar(17), 0);
    EXPECT_GT(server.doc.GetSysVar(18), 0);   // link frames the server handled

    // The server stops: the 30th request without a reply gives up the values once.
    server.doc.StopRunTime();
    ASSERT_GE(stations.TickUntil([&] { return client.Text(remote[0]) == QStringLiteral("???"); }), 0);
    for (Adres a : remote)
        EXPECT_EQ(client.Text(a), QStringLiteral("???"));
    EXPECT_EQ(client.doc.GetBlock(block)->errorCount.load(), BlokRec::kFailedErrorCount);
    // A write that cannot be sent raises variable 17.
    client.doc.SetValue(remote[2], 5);
    EXPECT_EQ(client.doc.GetSysVar(17), 1);
    for (int i = 0; i < 100; ++i)
        stations.Tick();
    const QStringList journal = client.Journal();
    EXPECT_EQ(journal.count(QStringLiteral("zanik transmisji z serwera")), 1);
    EXPECT_GE(journal.count(QStringLiteral("Próba połączenia do IP = 127.0.0.1")), 2);

    // The server comes back: the values return by themselves.
    ASSERT_EQ(server.doc.StartRunTime(), 1);
    SetServerValues({ 44, 55, 66 });
    ASSERT_GE(stations.TickUntil([&] { return ClientShows({ 44, 55, 66 }); }, 100000), 0);
    EXPECT_EQ(client.doc.GetBlock(block)->errorCount.load(), 0);
}

// A values request that leaves for the server clears the block's error count and its channel's
// status at once, before any reply: here the server is connected but answers nothing.
TEST_F(TwoStations, ASentRequestClearsTheBlocksFailure)
{
    SetServerValues({ 1, 2, 3 });
    ASSERT_GE(stations.TickUntil([&] { return ClientShows({ 1, 2, 3 }); }), 0);
    // The server's ticks stop: it takes no more requests off its connection, so no reply comes.
    stations.all = { &client };
    for (int i = 0; i < 5; ++i)
        stations.Tick();
    BlokRec& b = *client.doc.GetBlock(block);
    KanalRec& channel = *client.doc.GetChannel(b.channel);
    b.errorCount = BlokRec::kFailedErrorCount;
    channel.status = 1;
    const int handled = client.doc.GetSysVar(18);
    // A pass comes every 15 ticks.
    ASSERT_GE(stations.TickUntil([&] { return b.errorCount.load() == 0; }, 40), 0);
    EXPECT_EQ(channel.status.load(), 0);
    EXPECT_EQ(client.doc.GetSysVar(18), handled);   // no reply was taken
    stations.all = { &server, &client };
}

// Ten connections that never greet, held from the client's own computer by a thread of their own:
// one the server lets go is made anew within 100 ms, and each is renewed before the server's 15 s
// for a hello run out, so that none ever times out.
class IdleConnections {
public:
    static constexpr int kCount = 10;
    static constexpr auto kRenewEvery = std::chrono::milliseconds(TKanal::kHelloWaitMs - 1000);

    explicit IdleConnections(int port) : thread_([this, port] { Hold(port); }) {}
    ~IdleConnections()
    {
        stop_ = true;
        thread_.join();
    }
    // Connections made so far.
    int Made() const { return made_; }

private:
    std::atomic<bool> stop_ { false };
    std::atomic<int> made_ { 0 };
    std::thread thread_;

    void Hold(int port)
    {
        using Clock = std::chrono::steady_clock;
        std::unique_ptr<IdlePeer> held[kCount];
        Clock::time_point madeAt[kCount];
        while (!stop_) {
            for (int i = 0; i < kCount; ++i) {
                if (held[i] && !held[i]->IsLetGo() && Clock::now() - madeAt[i] < kRenewEvery)
                    continue;
                held[i].reset();
                held[i] = std::make_unique<IdlePeer>(kLoopback, port);
                madeAt[i] = Clock::now();
                ++made_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
};

// Idle connections cannot keep a station that greets out: the client gets its values with its
// first hello (or, when one of them took its place before the hello was read, its next: a new
// connect 5 s later), never only once they give up.
TEST_F(TwoStations, IdleConnectionsDoNotKeepAGreetingClientOut)
{
    SetServerValues({ 7, 8, 9 });
    IdleConnections idle(serverPort);
    TmmLink& link = *server.doc.GetNet().Link().GetLinkManager();
    ASSERT_TRUE(WaitUntil([&] {
        return idle.Made() >= IdleConnections::kCount && link.GetGreetingCount() >= TmmLink::kMaxGreetingPerAddress;
    }));

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    // The idle connections are renewed before their hello time runs out, so a client kept out
    // would never get in: the limit only ends such a test. How long it took is the benchmark's
    // matter (the first connect goes 6 s of project time after polling starts, one more hello
    // round costs TKanal::kReconnectMs).
    while (!ClientShows({ 7, 8, 9 }) && Clock::now() - start < std::chrono::seconds(120))
        stations.Tick();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
    std::printf("[ link ] values on the client after %lld ms, with %d idle connections made\n", (long long)took,
                idle.Made());
    EXPECT_TRUE(ClientShows({ 7, 8, 9 }));
    EXPECT_GE(link.GetGreetingCount(), 1);   // still held meanwhile
}

// A block's poll period holds even though passes come every 15 ticks; a block not yet due sends
// nothing.
TEST_F(TwoStations, PollPeriodLimitsTheRequests)
{
    client.doc.GetBlock(block)->pollPeriod = 3;
    SetServerValues({ 1, 2, 3 });
    ASSERT_GE(stations.TickUntil([&] { return ClientShows({ 1, 2, 3 }); }), 0);
    const int32_t before = server.doc.GetNet().Link().GetMessageCount();
    for (int i = 0; i < 300; ++i)   // 30 s of project time
        stations.Tick();
    const int32_t requests = server.doc.GetNet().Link().GetMessageCount() - before;
    // One request every 3 s at most (passes at 1.5 s steps: every second pass).
    EXPECT_GE(requests, 8);
    EXPECT_LE(requests, 11);
}

// A connected computer that brings no data message for more than 20 s is dropped; one that asks
// every few seconds stays.
TEST_F(TwoStations, SilentClientIsDropped)
{
    const QString dropped = QStringLiteral("Usuwam nieaktywnego klienta 127.0.0.1");
    SetServerValues({ 1, 2, 3 });
    ASSERT_GE(stations.TickUntil([&] { return ClientShows({ 1, 2, 3 }); }), 0);
    for (int i = 0; i < 600; ++i)   // a minute of requests every 1.5 s
        stations.Tick();
    EXPECT_FALSE(server.Journal().contains(dropped));

    client.doc.GetBlock(block)->pollPeriod = 60;
    const int64_t quietFrom = stations.clock.ms;
    ASSERT_GE(stations.TickUntil([&] { return server.Journal().contains(dropped); }), 0);
    // The last request came at most one pass (1.5 s) before the quiet began.
    EXPECT_GT(stations.clock.ms - quietFrom, NetLink::kSilentSeconds * 1000 - 1500);
}

// A report request that the server can answer gives its text; one the server has no report for
// gives nothing at once.
TEST_F(TwoStations, ReportRequests)
{
    FakeNetHost serverHost;
    serverHost.archives.reports[QStringLiteral("Zmiana")] = QByteArray("linia 1\nlinia 2\0", 16);
    server.doc.GetNet().Link().SetNetHost(&serverHost);
    SetServerValues({ 1, 2, 3 });
    ASSERT_GE(stations.TickUntil([&] { return ClientShows({ 1, 2, 3 }); }), 0);

    // The client's window thread waits in the request; the server (another computer) goes on
    // ticking meanwhile, here in a thread of its own.
    TpNet& net = client.doc.GetNet();
    const auto ask = [&](const QString& name) {
        std::atomic<bool> asking { true };
        std::thread serverThread([&] {
            while (asking.load()) {
                server.doc.Cycle();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        std::unique_ptr<CMsg> reply = net.Link().RequestReport(&client.doc, name, kLoopback, 2024, 5, 6);
        asking = false;
        serverThread.join();
        return reply;
    };
    const std::unique_ptr<CMsg> text = ask(QStringLiteral("Zmiana"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetData(), LinkMsg::Words({ LinkMsg::ReportReply }) + QByteArray("linia 1\nlinia 2\0", 16));
    EXPECT_FALSE(ask(QStringLiteral("Nieznany")));
    EXPECT_EQ(serverHost.archives.asked, (QStringList { "Zmiana 2024-5-6", "Nieznany 2024-5-6" }));

    // Without a connection to that server nothing is asked.
    EXPECT_FALSE(net.Link().RequestReport(&client.doc, QStringLiteral("Zmiana"), QStringLiteral("127.0.0.9"), 2024, 5, 6));
    server.doc.GetNet().Link().SetNetHost(nullptr);
}

// The server's own reports section answers: the client gets the same text as the server's own
// view of its stored report, and nothing for a name it has no report of.
TEST_F(TwoStations, ReportOfTheServersOwnSection)
{
    SetServerValues({ 1234, 2, 3 });
    ASSERT_GE(stations.TickUntil([&] { return ClientShows({ 1234, 2, 3 }); }), 0);

    TpRaporty& reports = server.doc.GetReports();
    reports.SetPath(server.dir.filePath(QStringLiteral("p.v2p")));
    const int64_t now = stations.clock.ms.load() / 1000;
    const MTime::Calendar day = MTime::LocalCalendar(now * 1000);
    Tav_Raport report;
    report.SetName(QStringLiteral("Zmiana"));
    report.SetTitle(QStringLiteral("Raport zmianowy"));
    report.SetMode(Tav_Raport::Automatic);
    report.SetPeriod(Tav_Raport::Daily);
    report.SetStartHour(day.hour);
    report.SetDayCount(7);
    Tav_RapLn line;
    line.SetLabel(QStringLiteral("Wartość"));
    line.SetPoint(0);
    report.AddLine(line, -1);
    ASSERT_EQ(reports.AddReport(report), 1);
    reports.SetClock([now] { return now; });
    reports.Tick();
    // The report file goes to the disk through the run time's file worker.
    server.doc.GetFileWorker().Drain();
    const std::optional<QByteArray> own = reports.AnswerRequest(QStringLiteral("Zmiana"), day.year, day.month, day.day);
    ASSERT_TRUE(own);
    EXPECT_TRUE(own->contains("Warto\x9c\xe6 = 1234\n")) << own->constData();

    const auto ask = [&](const QString& name) {
        std::atomic<bool> asking { true };
        std::thread serverThread([&] {
            while (asking.load()) {
                server.doc.Cycle();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        std::unique_ptr<CMsg> reply =
            client.doc.GetNet().Link().RequestReport(&client.doc, name, kLoopback, day.year, day.month, day.day);
        asking = false;
        serverThread.join();
        return reply;
    };
    const std::unique_ptr<CMsg> text = ask(QStringLiteral("Zmiana"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetData(), LinkMsg::Words({ LinkMsg::ReportReply }) + *own);
    EXPECT_FALSE(ask(QStringLiteral("../Zmiana")));
}

// The report window on the client shows the server's report, asked for over the link, with the
// same lines as the same window on the server shows from its own file.
TEST_F(TwoStations, ReportWindowOnTheClientShowsTheServersReport)
{
    SetServerValues({ 1234, 2, 3 });
    ASSERT_GE(stations.TickUntil([&] { return ClientShows({ 1234, 2, 3 }); }), 0);

    TpRaporty& own = server.doc.GetReports();
    own.SetPath(server.dir.filePath(QStringLiteral("p.v2p")));
    const int64_t now = stations.clock.ms.load() / 1000;
    const MTime::Calendar day = MTime::LocalCalendar(now * 1000);
    Tav_Raport report;
    report.SetName(QStringLiteral("Kotłownia"));
    report.SetTitle(QStringLiteral("Raport dobowy"));
    report.SetMode(Tav_Raport::Automatic);
    report.SetStartHour(day.hour);
    report.SetDayCount(7);
    for (int k = 0; k < 3; ++k) {
        Tav_RapLn line;
        line.SetLabel(QStringLiteral("Wartość %1").arg(k));
        line.SetPoint(k);
        report.AddLine(line, -1);
    }
    ASSERT_EQ(own.AddReport(report), 1);
    own.SetClock([now] { return now; });
    own.Tick();

    TpRaporty& theirs = client.doc.GetReports();
    theirs.SetPath(client.dir.filePath(QStringLiteral("p.v2p")));
    Tav_Raport remote;
    remote.SetName(QStringLiteral("Kotłownia"));
    remote.SetTitle(kLoopback);
    remote.SetMode(Tav_Raport::Network);
    ASSERT_EQ(theirs.AddReport(remote), 1);

    TestUi ui([](const Prompt::Request& r) {
        ADD_FAILURE() << r.text.toStdString();
        return int(Prompt::AnswerOk);
    });
    const auto shown = [&](TpRaporty& section) {
        XRapRT window(section);
        window.Report()->setCurrentIndex(0);
        window.Day()->setValue(day.day);
        window.Month()->setValue(day.month);
        window.Year()->setValue(day.year);
        // The client's window thread waits in the request; the server goes on ticking meanwhile,
        // here in a thread of its own.
        std::atomic<bool> asking { true };
        std::thread serverThread;
        if (&section == &theirs)
            serverThread = std::thread([&] {
                while (asking.load()) {
                    server.doc.Cycle();
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
        window.FetchButton()->click();
        asking = false;
        if (serverThread.joinable())
            serverThread.join();
        QStringList lines;
        for (int row = 0; row < window.Text()->count(); ++row)
            lines << window.Text()->item(row)->text();
        return lines;
    };
    const QStringList onServer = shown(own);
    ASSERT_EQ(onServer.size(), 8);
    EXPECT_EQ(onServer[0], QStringLiteral("          Raport dobowy"));
    EXPECT_EQ(onServer[5], QStringLiteral("Wartość 0 = 1234"));
    EXPECT_EQ(shown(theirs), onServer);
}

// A server that never answers a report request: the request gives up by itself after 6 s of a
// monotonic clock (the project clock stands still meanwhile), and the messages that come while it
// waits are served.
TEST(ReportRequest, UnansweredGivesNothingAndOtherMessagesAreServed)
{
    RunTimeWindowAnswers windows;
    Stations stations;
    TcpListener listener;
    ASSERT_TRUE(listener.Listen(0));
    Station client(stations.clock, listener.Port());
    stations.all = { &client };
    const int block = client.NetworkBlock(kLoopback, 10, 3);
    ASSERT_EQ(client.doc.StartRunTime(), 1);

    // The server is a peer written by hand: it greets back and answers the first values request.
    TcpSocket accepted;
    ASSERT_GE(stations.TickUntil([&] { return (accepted = listener.Accept(0)).IsOpen(); }), 0);
    RawPeer server(std::move(accepted));
    const auto hello = server.NextFrame();
    ASSERT_TRUE(hello);
    ASSERT_EQ(hello->GetType(), RAMKA_POWITANIE);
    ASSERT_TRUE(server.SendFrame(RAMKA_AKCEPTACJA, QByteArray()));
    std::optional<CMsg> request;
    ASSERT_GE(stations.TickUntil([&] { return (request = server.NextFrame(0)).has_value(); }), 0);
    ASSERT_EQ(LinkMsg::Word(request->GetData(), 0), LinkMsg::ValuesRequest);

    // While the client waits for the report, the server sends values and never the report.
    std::thread serverThread([&] {
        while (auto f = server.NextFrame(10000)) {
            if (f->GetData().size() >= 4 && LinkMsg::Word(f->GetData(), 0) == LinkMsg::ReportRequest) {
                server.SendFrame(RAMKA_DANE, LinkMsg::Words({ LinkMsg::ValuesReply, block, 7, 8, 9 }));
                break;
            }
        }
    });
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<CMsg> reply =
        client.doc.GetNet().Link().RequestReport(&client.doc, QStringLiteral("Zmiana"), kLoopback, 2024, 5, 6);
    const auto waited = std::chrono::steady_clock::now() - start;
    serverThread.join();
    EXPECT_FALSE(reply);
    EXPECT_GE(waited, std::chrono::milliseconds(NetLink::kReportWaitMs));
    std::printf("[ link ] an unanswered report request gave up after %lld ms\n",
                (long long)std::chrono::duration_cast<std::chrono::milliseconds>(waited).count());
    BlokRec& b = *client.doc.GetBlock(block);
    ASSERT_TRUE(b.lock.Lock(1000));
    EXPECT_EQ(std::vector<int32_t>(b.GetBuffer(), b.GetBuffer() + 3), (std::vector<int32_t> { 7, 8, 9 }));
    b.lock.Unlock();

    client.doc.StopRunTime();
}

// An empty data frame just ahead of the report's reply (one write, so both wait in the queue
// together) is dropped, and the reply behind it is taken at once, not after the 6 s wait.
TEST(ReportRequest, AnEmptyDataFrameAheadOfTheReplyHoldsNothing)
{
    RunTimeWindowAnswers windows;
    Stations stations;
    TcpListener listener;
    ASSERT_TRUE(listener.Listen(0));
    Station client(stations.clock, listener.Port());
    stations.all = { &client };
    client.NetworkBlock(kLoopback, 10, 3);
    ASSERT_EQ(client.doc.StartRunTime(), 1);

    TcpSocket accepted;
    ASSERT_GE(stations.TickUntil([&] { return (accepted = listener.Accept(0)).IsOpen(); }), 0);
    RawPeer server(std::move(accepted));
    const auto hello = server.NextFrame();
    ASSERT_TRUE(hello);
    ASSERT_TRUE(server.SendFrame(RAMKA_AKCEPTACJA, QByteArray()));
    ASSERT_GE(stations.TickUntil([&] { return server.NextFrame(0).has_value(); }), 0);

    const QByteArray reply = LinkMsg::Words({ LinkMsg::ReportReply }) + QByteArray("linia\n\0", 7);
    std::thread serverThread([&] {
        while (auto f = server.NextFrame(10000)) {
            if (f->GetData().size() >= 4 && LinkMsg::Word(f->GetData(), 0) == LinkMsg::ReportRequest) {
                server.Send(CMsg(RAMKA_DANE, QByteArray()).ToFrame() + CMsg(RAMKA_DANE, reply).ToFrame());
                break;
            }
        }
    });
    const auto start = std::chrono::steady_clock::now();
    const std::unique_ptr<CMsg> got =
        client.doc.GetNet().Link().RequestReport(&client.doc, QStringLiteral("Zmiana"), kLoopback, 2024, 5, 6);
    const auto waited = std::chrono::steady_clock::now() - start;
    serverThread.join();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->GetData(), reply);
    // Taken before the wait for it ran out (which gives nothing).
    EXPECT_LT(waited, std::chrono::milliseconds(NetLink::kReportWaitMs));
    client.doc.StopRunTime();
}

}   // namespace
