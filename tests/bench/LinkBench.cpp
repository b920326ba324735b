// Speed of the computer link over loopback: (a) one values request for 2048 addresses and its
// reply, from the client's send through the server's network service to the reply taken by the
// client (target: 1 ms at most); (b) ten clients served by one station at once, each asking for
// 2048 values in every round. The server's service runs as soon as a request is in (its tick would
// otherwise add up to 100 ms of waiting, which is the tick's and not the link's).
#include "app/CVitrel2Doc.h"
#include "comm/CMsg.h"
#include "comm/LinkMsg.h"
#include "comm/TKanal.h"
#include "comm/TmmLink.h"
#include "comm/NetLink.h"
#include "comm/TpNet.h"
#include "platform/SettingsStore.h"
#include "common/RunTimeWindowAnswers.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The link port the clients' hellos name: a number only; the server listens where the system says.
constexpr int kHelloPort = 24851;
constexpr int kValues = 2048;
const QString kLoopback = QStringLiteral("127.0.0.1");

// A station in run time with TCP/IP on: 2048 points of values.
struct Server {
    RunTimeWindowAnswers windows;
    CVitrel2Doc doc;
    Server()
    {
        doc.AllocBaza();
        doc.GetNet().SetNetFlags(1, 0);
        doc.GetNet().Link().SetListenPort(0);
        doc.StartRunTime();
        port = Link().GetListenPort();
        for (int i = 0; i < MAX_PKT; ++i)
            doc.GetValues()[i] = i * 3;
    }
    ~Server()
    {
        doc.StopRunTime();
    }
    int port = 0;
    TmmLink& Link() { return *doc.GetNet().Link().GetLinkManager(); }
    // The network service of one tick.
    void Serve() { doc.GetNet().Cycle(&doc); }
};

struct Client {
    TmmLink link;
    std::shared_ptr<TKanal> connection;
    int serverPort;
    Client(int helloPort, int serverPort) : link(helloPort), serverPort(serverPort) {}
    bool Connect()
    {
        if (!link.Connect(kLoopback, serverPort))
            return false;
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (!link.IsConnected(kLoopback, serverPort, 1))
            if (Clock::now() > end)
                return false;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        connection = link.FindConnection(kLoopback, serverPort);
        return connection != nullptr;
    }
    bool Ask(int block)
    {
        const QByteArray request = LinkMsg::Words({ LinkMsg::ValuesRequest, block, 0, kValues });
        return link.Send(kLoopback, serverPort, request.constData(), int(request.size())) == 1;
    }
    // The reply, once it is in.
    std::unique_ptr<CMsg> Reply(Clock::time_point until)
    {
        for (;;) {
            const uint64_t seen = link.MessageCount();
            if (std::unique_ptr<CMsg> m = connection->GetDataMessage())
                return m;
            if (Clock::now() > until)
                return nullptr;
            link.WaitForMessage(seen, until);
        }
    }
};

std::vector<double> g_roundTripsUs;
double g_tenClientsRoundUs = 0;

void BM_ValuesRoundTrip2048(benchmark::State& state)
{
    Server server;
    Client client(kHelloPort + 20, server.port);
    if (!client.Connect()) {
        state.SkipWithError("no connection");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        const uint64_t seen = server.Link().MessageCount();
        client.Ask(1);
        server.Link().WaitForMessage(seen, start + std::chrono::seconds(5));
        server.Serve();
        const std::unique_ptr<CMsg> reply = client.Reply(start + std::chrono::seconds(5));
        const auto end = Clock::now();
        if (!reply || reply->GetLength() != 8 + 4 * kValues || LinkMsg::Word(reply->GetData(), 2 + 100) != 300) {
            state.SkipWithError("wrong reply");
            return;
        }
        const double us = std::chrono::duration<double, std::micro>(end - start).count();
        state.SetIterationTime(us / 1e6);
        times.push_back(us);
    }
    g_roundTripsUs = times;
}
BENCHMARK(BM_ValuesRoundTrip2048)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Ten clients, each with its own connection; in every round each asks for 2048 values and the
// station serves whatever has come in until all ten have their replies.
void BM_TenClientsAtOnce(benchmark::State& state)
{
    constexpr int kClients = 10;
    Server server;
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<Client>(kHelloPort + 30 + i, server.port));
        if (!clients.back()->Connect()) {
            state.SkipWithError("a client did not get in");
            return;
        }
    }
    double total = 0;
    int rounds = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kClients; ++i)
            clients[size_t(i)]->Ask(i);
        int got = 0;
        std::vector<bool> done(kClients, false);
        while (got < kClients) {
            const uint64_t seen = server.Link().MessageCount();
            server.Serve();
            for (int i = 0; i < kClients; ++i) {
                if (done[size_t(i)])
                    continue;
                if (std::unique_ptr<CMsg> m = clients[size_t(i)]->connection->GetDataMessage()) {
                    if (LinkMsg::Word(m->GetData(), 1) != i) {
                        state.SkipWithError("a reply for another client");
                        return;
                    }
                    done[size_t(i)] = true;
                    ++got;
                }
            }
            if (got < kClients)
                server.Link().WaitForMessage(seen, Clock::now() + std::chrono::milliseconds(1));
        }
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - start).count();
        state.SetIterationTime(us / 1e6);
        total += us;
        ++rounds;
    }
    state.counters["replies/s"] = benchmark::Counter(double(kClients) * rounds, benchmark::Counter::kIsRate);
    g_tenClientsRoundUs = rounds ? total / rounds : 0;
}
BENCHMARK(BM_TenClientsAtOnce)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    SettingsStore::UseFileForTests(scratch.filePath(QStringLiteral("settings.ini")));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!g_roundTripsUs.empty()) {
        std::vector<double> t = g_roundTripsUs;
        std::sort(t.begin(), t.end());
        const auto at = [&](double q) { return t[std::min(t.size() - 1, size_t(q * double(t.size())))]; };
        std::printf("2048-value request and reply over loopback: median %.0f us, 99th percentile %.0f us, "
                    "best %.0f us (%zu round trips; target 1000 us)\n",
                    at(0.5), at(0.99), t.front(), t.size());
    }
    if (g_tenClientsRoundUs > 0)
        std::printf("Ten clients at once: a round of ten 2048-value replies in %.0f us on average\n",
                    g_tenClientsRoundUs);
    return 0;
}
