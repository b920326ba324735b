// Modbus TCP requests per second: our client (TmdbTcpKanal, one holding-register read of 10
// registers at a time, sent, answered and decoded) beside libmodbus's modbus_read_registers, against
// the same local libmodbus server (tests/comm/peers/modbus_tcp_server.c), in alternating rounds so
// that neither gets the quieter moments. Also the polling pass of a project with 128 Modbus TCP
// blocks. Without libmodbus the server is pymodbus and there is no comparison.
#include "common/RunTimeWindowAnswers.h"
#include "../comm/ModbusTcpPeer.h"
#include "app/CVitrel2Doc.h"
#include "comm/ModbusTcpPolling.h"
#include "comm/TmdbTcpKanal.h"
#include "comm/TpNet.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#ifdef VITREL2_HAVE_LIBMODBUS
#include <modbus.h>
#endif

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRegisters = 10;
ModbusTcpPeer* g_server = nullptr;

// Our client, connected.
struct OurClient {
    TmdbTcpKanal kanal { QStringLiteral("127.0.0.1"), g_server->Port() };
    bool ok = false;
    OurClient()
    {
        kanal.Reconnect();
        const auto end = Clock::now() + std::chrono::seconds(10);
        while (!kanal.IsConnected() && kanal.IsConnecting() && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        ok = kanal.IsConnected() == 1;
    }
    bool Read(int32_t* values)
    {
        static const uint8_t pdu[6] = { 1, 3, 0, 0, 0, kRegisters };
        if (!kanal.Send(pdu, 6, 0))
            return false;
        TmdbTcpKanal::Reply reply;
        while (!kanal.Receive(reply, 1000))
            if (!kanal.IsConnected())
                return false;
        return reply.status == ModbusTcpFrames::Good
            && ModbusTcpPolling::Decode(3, reply.data, reply.size, kRegisters, false, values) == kRegisters;
    }
};

void BM_OurClient(benchmark::State& state)
{
    OurClient client;
    if (!client.ok) {
        state.SkipWithError("no connection");
        return;
    }
    int32_t values[kRegisters];
    for (auto _ : state)
        if (!client.Read(values)) {
            state.SkipWithError("read failed");
            break;
        }
    state.counters["requests_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OurClient)->MinTime(2.0)->UseRealTime();

#ifdef VITREL2_HAVE_LIBMODBUS
struct TheirClient {
    modbus_t* ctx = modbus_new_tcp("127.0.0.1", g_server->Port());
    bool ok = ctx && modbus_connect(ctx) == 0;
    ~TheirClient()
    {
        if (ctx) {
            modbus_close(ctx);
            modbus_free(ctx);
        }
    }
    bool Read(uint16_t* regs) { return modbus_read_registers(ctx, 0, kRegisters, regs) == kRegisters; }
};

void BM_LibModbusClient(benchmark::State& state)
{
    TheirClient client;
    if (!client.ok) {
        state.SkipWithError("no connection");
        return;
    }
    uint16_t regs[kRegisters];
    for (auto _ : state)
        if (!client.Read(regs)) {
            state.SkipWithError("read failed");
            break;
        }
    state.counters["requests_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LibModbusClient)->MinTime(2.0)->UseRealTime();

// Rounds of 500 requests, ours and libmodbus's in turn, each on a connection of its own made
// before its round is timed: the totals, and the median of the ratios of the pairs of rounds (less
// moved by another program's burst on a shared machine).
bool CompareAlternating(double& ours, double& theirs, double& medianRatio)
{
    const int rounds = 100, requests = 500;
    double oursSeconds = 0, theirsSeconds = 0;
    std::vector<double> ratios;
    auto oursRound = [&] {
        OurClient client;
        int32_t values[kRegisters];
        if (!client.ok)
            return false;
        const auto t0 = Clock::now();
        for (int i = 0; i < requests; ++i)
            if (!client.Read(values))
                return false;
        oursSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        return true;
    };
    auto theirsRound = [&] {
        TheirClient client;
        uint16_t regs[kRegisters];
        if (!client.ok)
            return false;
        const auto t0 = Clock::now();
        for (int i = 0; i < requests; ++i)
            if (!client.Read(regs))
                return false;
        theirsSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        return true;
    };
    for (int r = 0; r < rounds; ++r) {
        const double oursBefore = oursSeconds, theirsBefore = theirsSeconds;
        const bool ok = r % 2 ? theirsRound() && oursRound() : oursRound() && theirsRound();
        if (!ok)
            return false;
        ratios.push_back((theirsSeconds - theirsBefore) / (oursSeconds - oursBefore));
    }
    ours = rounds * requests / oursSeconds;
    theirs = rounds * requests / theirsSeconds;
    std::sort(ratios.begin(), ratios.end());
    medianRatio = ratios[ratios.size() / 2];
    return true;
}
#endif

// One polling pass of a project with 128 blocks of 16 registers on one Modbus TCP channel: the
// replies of the previous pass taken and decoded, 128 requests sent.
void BM_PollingPass(benchmark::State& state)
{
    CVitrel2Doc doc;
    doc.AllocBaza();
    KanalRec c;
    c.name = QStringLiteral("tcp");
    c.target = KAN_SERWER_SIECIOWY;
    c.modbusTcp = 1;
    c.serverIp = QStringLiteral("127.0.0.1");
    c.tcpPort = g_server->Port();
    const int channel = doc.AddChannel(c, 0, -1);
    for (int b = 0; b < MAX_BLOK; ++b) {
        BlokRec blok;
        blok.name = QStringLiteral("b");
        blok.channel = uint8_t(channel);
        blok.type = BLOK_REJESTR;
        blok.start = uint16_t(b * 4);
        blok.count = 16;
        doc.AddBlock(blok, 0, -1);
    }
    RunTimeWindowAnswers windows(RunTimeWindowAnswers::None, nullptr);
    doc.StartRunTime();
    ModbusTcpPolling& tcp = doc.GetNet().ModbusTcp();
    auto* kanal = static_cast<TmdbTcpKanal*>(tcp.Connections().Head());
    for (int i = 0; i < 100 && kanal && !kanal->IsConnected(); ++i) {
        tcp.Pass(&doc);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));   // the replies are in
        state.ResumeTiming();
        tcp.Pass(&doc);
    }
    if (doc.GetOkCnt(ADR_BLOK + MAX_BLOK - 1) <= 0)
        state.SkipWithError("no block was read");
    doc.StopRunTime();
}
BENCHMARK(BM_PollingPass)->Iterations(50)->Unit(benchmark::kMicrosecond);

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The polling pass starts run time, whose windows are widgets.
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    SettingsStore::UseFileForTests(scratch.filePath(QStringLiteral("settings.ini")));
    benchmark::Initialize(&argc, argv);
    const ModbusTcpPeer::Kind kind =
        ModbusTcpPeer::Available(ModbusTcpPeer::Libmodbus) ? ModbusTcpPeer::Libmodbus : ModbusTcpPeer::Pymodbus;
    ModbusTcpPeer server(kind);
    if (!server.IsReady()) {
        std::fprintf(stderr, "server did not start: %s\n", qPrintable(server.Error()));
        return 1;
    }
    g_server = &server;
    std::printf("Server: %s on port %d\n", ModbusTcpPeer::Name(kind), server.Port());
    benchmark::RunSpecifiedBenchmarks();
#ifdef VITREL2_HAVE_LIBMODBUS
    double ours = 0, theirs = 0, median = 0;
    if (kind == ModbusTcpPeer::Libmodbus && CompareAlternating(ours, theirs, median))
        std::printf("Requests per second (alternating rounds): ours %.0f, libmodbus %.0f, ratio ours/libmodbus %.2f "
                    "(median of the pairs %.2f)\n",
                    ours, theirs, ours / theirs, median);
#else
    std::printf("Built without libmodbus: no comparison\n");
#endif
    g_server = nullptr;
    benchmark::Shutdown();
    return 0;
}
