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
#include <dlfcn.h>
#include <memory>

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

// libmodbus is reached at run time, so the benchmark builds without it.
struct LibModbus {
    void* handle = nullptr;
    void* (*newRtu)(const char*, int, char, int, int) = nullptr;
    int (*setSlave)(void*, int) = nullptr;
    int (*connect)(void*) = nullptr;
    int (*readRegisters)(void*, int, int, uint16_t*) = nullptr;
    void (*close)(void*) = nullptr;
    void (*free)(void*) = nullptr;
    LibModbus()
    {
        handle = dlopen("libmodbus.so.5", RTLD_NOW);
        if (!handle)
            return;
        newRtu = reinterpret_cast<decltype(newRtu)>(dlsym(handle, "modbus_new_rtu"));
        setSlave = reinterpret_cast<decltype(setSlave)>(dlsym(handle, "modbus_set_slave"));
        connect = reinterpret_cast<decltype(connect)>(dlsym(handle, "modbus_connect"));
        readRegisters = reinterpret_cast<decltype(readRegisters)>(dlsym(handle, "modbus_read_registers"));
        close = reinterpret_cast<decltype(close)>(dlsym(handle, "modbus_close"));
        free = reinterpret_cast<decltype(free)>(dlsym(handle, "modbus_free"));
    }
    bool Ok() const { return newRtu && setSlave && connect && readRegisters && close && free; }
};

LibModbus& Lib()
{
    static LibModbus lib;
    return lib;
}

// Both masters in alternating rounds over the same line, so that a load change on the machine
// weighs on both alike; polls per second of each.
bool CompareInterleaved(double& ours, double& theirs)
{
    LibModbus& lib = Lib();
    if (!g_peer || !g_peer->ready || !lib.Ok())
        return false;
    using Clock = std::chrono::steady_clock;
    const int rounds = 40, polls = 100;
    double oursSeconds = 0, theirsSeconds = 0;
    QByteArray device = g_peer->Device().toLocal8Bit();
    for (int r = 0; r < rounds; ++r) {
        {
            SerialMaster master;
            if (!master.Open(kCom, 4, 3, 1, 0))
                return false;
            int32_t values[kRegisters];
            auto t0 = Clock::now();
            for (int i = 0; i < polls; ++i)
                if (master.Transact(1, 0, 3, kRegisters, 1))
                    master.Decode(values, 3, kRegisters, 1, false);
                else
                    return false;
            oursSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        }
        {
            void* ctx = lib.newRtu(device.constData(), 19200, 'N', 8, 1);
            if (!ctx || lib.setSlave(ctx, 1) != 0 || lib.connect(ctx) != 0)
                return false;
            uint16_t regs[kRegisters];
            auto t0 = Clock::now();
            bool ok = true;
            for (int i = 0; i < polls && ok; ++i)
                ok = lib.readRegisters(ctx, 0, kRegisters, regs) == kRegisters;
            theirsSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
            lib.close(ctx);
            lib.free(ctx);
            if (!ok)
                return false;
        }
    }
    ours = rounds * polls / oursSeconds;
    theirs = rounds * polls / theirsSeconds;
    return true;
}

void BM_LibModbus(benchmark::State& state)
{
    LibModbus& lib = Lib();
    if (!g_peer || !g_peer->ready || !lib.Ok()) {
        state.SkipWithError("no Modbus slave or no libmodbus");
        return;
    }
    QByteArray device = g_peer->Device().toLocal8Bit();
    void* ctx = lib.newRtu(device.constData(), 19200, 'N', 8, 1);
    if (!ctx || lib.setSlave(ctx, 1) != 0 || lib.connect(ctx) != 0) {
        if (ctx)
            lib.free(ctx);
        state.SkipWithError("libmodbus could not open the port");
        return;
    }
    uint16_t regs[kRegisters];
    int64_t failed = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        if (lib.readRegisters(ctx, 0, kRegisters, regs) != kRegisters)
            ++failed;
    lib.close(ctx);
    lib.free(ctx);
    state.counters["polls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failed"] = double(failed);
    g_libmodbus = double(state.iterations()) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}

BENCHMARK(BM_OurMaster)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LibModbus)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir scratch;
    SettingsStore::UseFileForTests(scratch.filePath(QStringLiteral("settings.ini")));
    benchmark::Initialize(&argc, argv);
    Peer peer;
    g_peer = &peer;
    SettingsStore::WriteString(QStringLiteral("Porty"), QStringLiteral("COM%1").arg(kCom), peer.Device());
    benchmark::RunSpecifiedBenchmarks();
    if (g_ours > 0 && g_libmodbus > 0)
        std::printf("Polls per second (runs above): ours %.0f, libmodbus %.0f, ratio ours/libmodbus %.2f\n", g_ours,
                    g_libmodbus, g_ours / g_libmodbus);
    double ours = 0, theirs = 0;
    if (CompareInterleaved(ours, theirs))
        std::printf("Polls per second (alternating rounds): ours %.0f, libmodbus %.0f, ratio ours/libmodbus %.2f\n",
                    ours, theirs, ours / theirs);
    g_peer = nullptr;
    benchmark::Shutdown();
    return 0;
}
