// Speed of serial polling: (a) the block-to-point copy of every 100 ms tick with full tables,
// (b) Modbus RTU polls per second of our master beside libmodbus against the same pymodbus slave.
#include "app/CVitrel2Doc.h"
#include "comm/SerialMaster.h"
#include "platform/SettingsStore.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>

#ifdef VITREL2_HAVE_LIBMODBUS
#include <modbus.h>
#endif

namespace {

constexpr int kCom = 2;
constexpr int kRegisters = 10;

// ---- (a) the copy ----

void BM_BlockToPointCopy(benchmark::State& state)
{
    CVitrel2Doc doc;
    doc.AllocBaza();
    KanalRec c;
    c.name = QStringLiteral("k");
    c.comPort = 1;
    doc.AddChannel(c, 0, -1);
    for (int b = 0; b < MAX_BLOK; ++b) {
        BlokRec blok;
        blok.name = QStringLiteral("b");
        blok.type = BLOK_REJESTR;
        blok.start = uint16_t(b * 100);
        blok.count = 16;
        int i = doc.AddBlock(blok, 0, -1);
        doc.GetBlock(i)->lock.AllocBuffer(16);
        for (int r = 0; r < 16; ++r) {
            doc.GetBlock(i)->GetBuffer()[r] = b * 16 + r;
            PktRec p;
            p.name = QStringLiteral("p");
            p.block = int16_t(i);
            p.reg = int16_t(b * 100 + r);
            doc.AddPoint(p, 1);
        }
    }
    for (auto _ : state)
        doc.UpdateValues();
    if (doc.GetValue(2047) != 2047)
        state.SkipWithError("copy gave wrong values");
    state.counters["points"] = doc.GetPointCnt();
}
BENCHMARK(BM_BlockToPointCopy)->Unit(benchmark::kMicrosecond);

// ---- (b) polls per second ----

struct Peer {
    QTemporaryDir dir;
    QProcess process;
    bool ready = false;
    Peer()
    {
        process.start(QStringLiteral("/usr/bin/python3"),
                      { QStringLiteral(VITREL2_TEST_DIR "/comm/peers/modbus_rtu_slave.py"), dir.path() });
        if (!process.waitForStarted(5000))
            return;
        while (!process.canReadLine() && process.waitForReadyRead(10000)) {}
        ready = process.readLine().trimmed() == "ready";
    }
    ~Peer()
    {
        process.closeWriteChannel();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(1000);
    }
    QString Device() const { return dir.filePath(QStringLiteral("master")); }
};
Peer* g_peer = nullptr;
double g_ours = 0, g_libmodbus = 0;

void BM_OurMaster(benchmark::State& state)
{
    if (!g_peer || !g_peer->ready) {
        state.SkipWithError("no Modbus slave");
        return;
    }
    SerialMaster master;
    if (!master.Open(kCom, 4, 3, 1, 0)) {
        state.SkipWithError("port not opened");
        return;
    }
    int32_t values[kRegisters];
    int64_t failed = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (master.Transact(1, 0, 3, kRegisters, 1))
            master.Decode(values, 3, kRegisters, 1, false);
        else
            ++failed;
    }
    state.counters["polls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failed"] = double(failed);
    g_ours = double(state.iterations()) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

#ifdef VITREL2_HAVE_LIBMODBUS
// libmodbus through its public interface, on the same line and with the same reads.
struct LibModbusLine {
    modbus_t* ctx = nullptr;
    explicit LibModbusLine(const QByteArray& device)
    {
        ctx = modbus_new_rtu(device.constData(), 19200, 'N', 8, 1);
        if (ctx && (modbus_set_slave(ctx, 1) != 0 || modbus_connect(ctx) != 0)) {
            modbus_free(ctx);
            ctx = nullptr;
        }
    }
    ~LibModbusLine()
    {
        if (ctx) {
            modbus_close(ctx);
            modbus_free(ctx);
        }
    }
    LibModbusLine(const LibModbusLine&) = delete;
    LibModbusLine& operator=(const LibModbusLine&) = delete;
    bool Read(uint16_t* regs) { return modbus_read_registers(ctx, 0, kRegisters, regs) == kRegisters; }
};
#endif

#ifdef VITREL2_HAVE_LIBMODBUS
// Both masters in alternating rounds over the same line (each round opens its port, and which
// master goes first alternates too), so that a load change on the machine weighs on both alike;
// polls per second of each.
bool CompareInterleaved(double& ours, double& theirs)
{
    if (!g_peer || !g_peer->ready)
        return false;
    using Clock = std::chrono::steady_clock;
    const int rounds = 40, polls = 100;
    double oursSeconds = 0, theirsSeconds = 0;
    const QByteArray device = g_peer->Device().toLocal8Bit();
    auto oursRound = [&]() -> bool {
        SerialMaster master;
        if (!master.Open(kCom, 4, 3, 1, 0))
            return false;
        int32_t values[kRegisters];
        auto t0 = Clock::now();
        for (int i = 0; i < polls; ++i) {
            if (!master.Transact(1, 0, 3, kRegisters, 1))
                return false;
            master.Decode(values, 3, kRegisters, 1, false);
        }
        oursSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        return true;
    };
    auto theirsRound = [&]() -> bool {
        LibModbusLine line(device);
        if (!line.ctx)
            return false;
        uint16_t regs[kRegisters];
        auto t0 = Clock::now();
        for (int i = 0; i < polls; ++i)
            if (!line.Read(regs))
                return false;
        theirsSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        return true;
    };
    for (int r = 0; r < rounds; ++r) {
        bool ok = r % 2 ? theirsRound() && oursRound() : oursRound() && theirsRound();
        if (!ok)
            return false;
    }
    ours = rounds * polls / oursSeconds;
    theirs = rounds * polls / theirsSeconds;
    return true;
}

void BM_LibModbus(benchmark::State& state)
{
    if (!g_peer || !g_peer->ready) {
        state.SkipWithError("no Modbus slave");
        return;
    }
    LibModbusLine line(g_peer->Device().toLocal8Bit());
    if (!line.ctx) {
        state.SkipWithError("libmodbus could not open the port");
        return;
    }
    uint16_t regs[kRegisters];
    int64_t failed = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (!line.Read(regs))
            ++failed;
    state.counters["polls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failed"] = double(failed);
    g_libmodbus = double(state.iterations()) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
#endif

}

BENCHMARK(BM_OurMaster)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
#ifdef VITREL2_HAVE_LIBMODBUS
BENCHMARK(BM_LibModbus)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
#endif

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    SettingsStore::UseFileForTests(scratch.filePath(QStringLiteral("settings.ini")));
    benchmark::Initialize(&argc, argv);
    Peer peer;
    g_peer = &peer;
    SettingsStore::WriteString(QStringLiteral("Porty"), QStringLiteral("COM%1").arg(kCom), peer.Device());
    if (peer.ready) {
        // The slave's first few hundred answers are slower: whichever master ran first would pay.
        SerialMaster master;
        if (master.Open(kCom, 4, 3, 1, 0))
            for (int i = 0; i < 500; ++i)
                master.Transact(1, 0, 3, kRegisters, 1);
    }
    benchmark::RunSpecifiedBenchmarks();
    if (g_ours > 0 && g_libmodbus > 0)
        std::printf("Polls per second (runs above): ours %.0f, libmodbus %.0f, ratio ours/libmodbus %.2f\n", g_ours,
                    g_libmodbus, g_ours / g_libmodbus);
#ifdef VITREL2_HAVE_LIBMODBUS
    double ours = 0, theirs = 0;
    if (CompareInterleaved(ours, theirs))
        std::printf("Polls per second (alternating rounds): ours %.0f, libmodbus %.0f, ratio ours/libmodbus %.2f\n",
                    ours, theirs, ours / theirs);
#else
    std::printf("Built without libmodbus: no comparison\n");
#endif
    g_peer = nullptr;
    benchmark::Shutdown();
    return 0;
}
