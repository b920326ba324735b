// Speed of serial polling: (a) the block-to-point copy of every 100 ms tick with full tables,
// (b) Modbus RTU polls per second of our master beside libmodbus against the same pymodbus slave,
// (c) how long the waits of the serial line and of a run-time stop take (the tests only wait for
// them to happen).
#include "app/CVitrel2Doc.h"
#include "comm/CCommBlock.h"
#include "comm/SerialMaster.h"
#include "comm/XCloseCom.h"
#include "platform/SettingsStore.h"
#include "common/RunTimeWindowAnswers.h"

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifdef VITREL2_HAVE_LIBMODBUS
#include <modbus.h>
#endif

namespace {

// SerialMaster takes a port number, not a path: main stores the slave's device under COM2 in the
// settings before a benchmark opens this number. libmodbus gets the device path itself.
constexpr int kCom = 2;
// Registers read by each poll of both masters. It also sizes their result buffers, so a change
// here keeps the two loads equal.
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
    // Every block gets 16 registers and a point for each. Starts lie 100 apart, so the ranges
    // never overlap: block 3 covers registers 300 to 315.
    for (int b = 0; b < MAX_BLOK; ++b) {
        BlokRec blok;
        blok.name = QStringLiteral("b");
        blok.type = BLOK_REJESTR;
        blok.start = uint16_t(b * 100);
        blok.count = 16;
        int i = doc.AddBlock(blok, 0, -1);
        // The buffer must be allocated before the loop below writes through GetBuffer().
        doc.GetBlock(i)->lock.AllocBuffer(16);
        for (int r = 0; r < 16; ++r) {
            // Each register holds its own running number, b * 16 + r, so a value copied to the
            // wrong point shows up in the check after the loop.
            doc.GetBlock(i)->GetBuffer()[r] = b * 16 + r;
            PktRec p;
            p.name = QStringLiteral("p");
            p.block = int16_t(i);
            // The point names the absolute register, not the offset in the block: register 5 of
            // block 3 is 305.
            p.reg = int16_t(b * 100 + r);
            doc.AddPoint(p, 1);
        }
    }
    for (auto _ : state)
        doc.UpdateValues();
    // Block 127, register 15 was given 127 * 16 + 15 = 2047, which point 2047 must now carry. The
    // check stands outside the loop, so it adds nothing to the measured time.
    if (doc.GetValue(2047) != 2047)
        state.SkipWithError("copy gave wrong values");
    state.counters["points"] = doc.GetPointCnt();
}
BENCHMARK(BM_BlockToPointCopy)->Unit(benchmark::kMicrosecond);

// ---- (b) polls per second ----

struct Peer {
    // Declared before the process, so it is destroyed after it: the directory outlives the slave
    // that was given its path.
    QTemporaryDir dir;
    QProcess process;
    // Stays false when Python does not start or its first line is anything but "ready". The
    // polling benchmarks then skip themselves instead of timing failures.
    bool ready = false;
    Peer()
    {
        process.start(QStringLiteral("/usr/bin/python3"),
                      { QStringLiteral(VITREL2_TEST_DIR "/comm/peers/modbus_rtu_slave.py"), dir.path() });
        if (!process.waitForStarted(5000))
            return;
        // Waits for a whole line, since the output may come in pieces. The loop also ends when 10
        // s pass without output or the process exits; the line read below is then not "ready".
        while (!process.canReadLine() && process.waitForReadyRead(10000)) {}
        ready = process.readLine().trimmed() == "ready";
    }
    ~Peer()
    {
        // The slave first sees the end of its standard input and has 3 s to finish on its own.
        // Only then is it killed, and the last wait collects the killed process.
        process.closeWriteChannel();
        if (!process.waitForFinished(3000))
            process.kill();
        process.waitForFinished(1000);
    }
    QString Device() const { return dir.filePath(QStringLiteral("master")); }
};
// Set by main for the time the benchmarks run, because benchmark functions take no arguments of
// their own. Null outside that time, hence the test before each use.
Peer* g_peer = nullptr;
// Polls per second of the last run of each benchmark; the library may call a function several
// times with growing iteration counts, and each call overwrites the figure. Zero means that it did
// not get as far as measuring.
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
        // Decoding belongs to the measured work, because modbus_read_registers also hands back
        // finished register values. A failed poll still counts as an iteration, so the rate means
        // something only beside the "failed" counter.
        if (master.Transact(1, 0, 3, kRegisters, 1))
            master.Decode(values, 3, kRegisters, 1, false);
        else
            ++failed;
    }
    state.counters["polls/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["failed"] = double(failed);
    // The rate is worked out by hand as well, because the counter above holds only the raw count
    // until the library divides it by the time.
    g_ours = double(state.iterations()) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

#ifdef VITREL2_HAVE_LIBMODBUS
// libmodbus through its public interface, on the same line and with the same reads.
struct LibModbusLine {
    // Null after any failed step of the constructor; callers must test it before Read.
    modbus_t* ctx = nullptr;
    explicit LibModbusLine(const QByteArray& device)
    {
        ctx = modbus_new_rtu(device.constData(), 19200, 'N', 8, 1);
        // A context that was created but not connected is freed without a close, and the null left
        // behind keeps the destructor from freeing it again.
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
    // A copy would close and free the same context twice.
    LibModbusLine(const LibModbusLine&) = delete;
    LibModbusLine& operator=(const LibModbusLine&) = delete;
    // Only a full answer counts as success: libmodbus returns the number of registers read, or -1
    // on an error. The array needs room for kRegisters values.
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
    // 40 rounds of 100 polls make 4000 polls for each master.
    const int rounds = 40, polls = 100;
    double oursSeconds = 0, theirsSeconds = 0;
    const QByteArray device = g_peer->Device().toLocal8Bit();
    auto oursRound = [&]() -> bool {
        SerialMaster master;
        if (!master.Open(kCom, 4, 3, 1, 0))
            return false;
        int32_t values[kRegisters];
        // The clock starts after the port is open, here and in the libmodbus round, so opening
        // costs neither side anything.
        auto t0 = Clock::now();
        for (int i = 0; i < polls; ++i) {
            // One failed poll ends the whole comparison, since a time-out in the sum would distort
            // the ratio.
            if (!master.Transact(1, 0, 3, kRegisters, 1))
                return false;
            master.Decode(values, 3, kRegisters, 1, false);
        }
        oursSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        return true;
    };
    auto theirsRound = [&]() -> bool {
        // Closed by its destructor at the end of the round, before our master opens the same line
        // again.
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
        // Even rounds run ours first, odd rounds libmodbus first: ours, theirs, theirs, ours and
        // so on. The && skips the second half once the first has failed.
        bool ok = r % 2 ? theirsRound() && oursRound() : oursRound() && theirsRound();
        if (!ok)
            return false;
    }
    // The results are written only when every round succeeded; on false the caller's values stay
    // as they were. For example, 4000 polls in 20 s give 200 per second.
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

// Measured in real time, because a poll is mostly waiting on the line and CPU time would make it
// look far too fast.
BENCHMARK(BM_OurMaster)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
#ifdef VITREL2_HAVE_LIBMODBUS
BENCHMARK(BM_LibModbus)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
#endif

// ---- (c) waits ----

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// A pseudo-terminal whose device end nobody answers unless the benchmark writes to it.
struct SilentLine {
    // Holding the terminal end open here as well keeps the pseudo-terminal from hanging up when
    // the port under test closes its own descriptor. A value of -1 means not opened.
    int device = -1, terminal = -1;
    // Empty when openpty failed; the benchmarks test this before they use the line.
    QString path;
    SilentLine()
    {
        char name[128] = {};
        termios raw {};
        // Raw mode passes the bytes through unchanged. Otherwise the terminal could echo them or
        // treat some as control characters.
        cfmakeraw(&raw);
        if (openpty(&device, &terminal, name, &raw, nullptr) == 0) {
            // Non-blocking, so that Drain ends when nothing is left and a read with no data
            // returns at once.
            fcntl(device, F_SETFL, fcntl(device, F_GETFL) | O_NONBLOCK);
            path = QString::fromLocal8Bit(name);
        }
    }
    ~SilentLine()
    {
        if (device >= 0)
            ::close(device);
        if (terminal >= 0)
            ::close(terminal);
    }
    void Drain() const
    {
        char buf[256];
        while (::read(device, buf, sizeof buf) > 0) {}
    }
};

// The master's read time-outs (timing factor 1): nothing comes (200 + 7 x 9 ms), or part of a reply
// and then silence (the 40 ms interval after the last byte).
void BM_ReadDeadlines(benchmark::State& state)
{
    SilentLine line;
    SerialPort port;
    if (line.path.isEmpty() || !port.Open(line.path) || !port.Configure(SerialSettings())) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    SerialTimeouts t;
    t.readInterval = 40;
    t.readTotalMultiplier = 7;
    t.readTotalConstant = 200;
    port.SetTimeouts(t);
    const bool partial = state.range(0) != 0;
    uint8_t buf[9];
    for (auto _ : state) {
        // Four of the nine bytes wait in the line before the clock starts, so only the silence
        // after them is timed. The length is given because the data holds a zero byte.
        if (partial)
            (void)!::write(line.device, "\x01\x03\x04\x00", 4);
        const auto start = Clock::now();
        port.Read(buf, 9);
        state.SetIterationTime(MsSince(start) / 1000.0);
    }
    // The total limit would be 200 + 7 * 9 = 263 ms in both cases, but with part of a reply the 40
    // ms interval runs out first.
    state.counters["expected_ms"] = partial ? 40 : 263;
}
BENCHMARK(BM_ReadDeadlines)->Arg(0)->Arg(1)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// A failed exchange, then the next request after the line's quiet (a reply time-out of 200 ms).
void BM_FailedExchangeAndQuiet(benchmark::State& state)
{
    SilentLine line;
    // The master finds its device by port number, so the path must be in the settings before Open.
    SettingsStore::WriteString(QStringLiteral("Porty"), QStringLiteral("COM9"), line.path);
    SerialMaster master;
    if (line.path.isEmpty() || !master.Open(9, 4, 3, PROT_MODBUS, 0)) {
        state.SkipWithError("no pseudo-terminal");
        return;
    }
    for (auto _ : state) {
        const auto start = Clock::now();
        master.Transact(1, 0, 3, 2, PROT_MODBUS);
        state.SetIterationTime(MsSince(start) / 1000.0);
        // Nobody reads the requests otherwise, and they would pile up in the pseudo-terminal. This
        // is done after the time is taken.
        line.Drain();
    }
    // A reply with 2 registers has 9 bytes (address, function, byte count, 4 of data, 2 of CRC),
    // hence 200 + 7 * 9 = 263 ms, and the quiet adds 200.
    state.counters["expected_ms"] = 263 + 200;
}
BENCHMARK(BM_FailedExchangeAndQuiet)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

// A run-time stop while the polling thread waits for a reply whose time-out the project sets to
// weeks (a minute once bounded): the join alone, and the whole stop with the real closing window
// (shown until its first one-second check).
void BM_StopWhileAReadWaits(benchmark::State& state)
{
    const bool window = state.range(0) != 0;
    SilentLine line;
    SettingsStore::WriteString(QStringLiteral("Porty"), QStringLiteral("COM8"), line.path);
    CVitrel2Doc doc;
    doc.AllocBaza();
    KanalRec c;
    c.name = QStringLiteral("k");
    c.comPort = 8;
    c.deviceAddress = 1;
    c.baudCode = 4;
    c.frameCode = 3;
    c.protocol = PROT_MODBUS;
    c.replyTimeout = 2000000000;
    const int channel = doc.AddChannel(c, 0, -1);
    BlokRec b;
    b.name = QStringLiteral("b");
    b.channel = uint8_t(channel);
    b.type = BLOK_REJESTR;
    b.count = 2;
    doc.GetBlock(doc.AddBlock(b, 0, -1))->pollPeriod = 0;
    RunTimeWindowAnswers windows(window ? RunTimeWindowAnswers::Answer() : RunTimeWindowAnswers::None, nullptr);
    for (auto _ : state) {
        doc.StartRunTime();
        // The request is out: the thread is in its read.
        uint8_t request[8];
        size_t got = 0;
        // A read request in Modbus RTU has 8 bytes: address, function, start, count and CRC. They
        // may arrive in pieces, so they are gathered until complete; a read with nothing to give
        // leaves the count as it is. Taking them all also leaves the line empty for the next
        // iteration.
        while (got < sizeof request) {
            pollfd p { line.device, POLLIN, 0 };
            ::poll(&p, 1, 100);
            const ssize_t n = ::read(line.device, request + got, sizeof request - got);
            if (n > 0)
                got += size_t(n);
        }
        const auto start = Clock::now();
        doc.StopRunTime();
        state.SetIterationTime(MsSince(start) / 1000.0);
        // The stop must have joined the polling thread, not merely returned quickly; a short time
        // with a thread still running would be worthless.
        if (doc.CountPollThreads() != 0)
            state.SkipWithError("a thread outlived the stop");
    }
}
BENCHMARK(BM_StopWhileAReadWaits)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Eight threads taking the write queue's lock briefly, again and again: the longest wait.
void BM_WriteQueueLockWait(benchmark::State& state)
{
    for (auto _ : state) {
        CCommBlock q;
        std::atomic<long long> longestUs { 0 };
        const auto end = Clock::now() + std::chrono::milliseconds(1000);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&] {
                while (Clock::now() < end) {
                    const auto asked = Clock::now();
                    // Unlock follows only a Lock that succeeded. The time runs from the request to
                    // holding the lock.
                    if (q.Lock(CCommBlock::kQueueWaitMs)) {
                        const long long us =
                            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - asked).count();
                        long long seen = longestUs.load();
                        // Keeps the maximum without a lock. A failed exchange reloads seen: with
                        // us = 80 and seen = 50, if another thread stores 90 meanwhile, seen
                        // becomes 90 and the loop ends.
                        while (us > seen && !longestUs.compare_exchange_weak(seen, us)) {}
                        // Slept while holding the lock, so that the other threads really meet it
                        // taken; the 1 ms sleep after the release lets them have their turn.
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                        q.Unlock();
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
            });
        // The threads use the queue and the maximum by reference, so all must end before these go
        // out of scope and before the result is read.
        for (std::thread& t : threads)
            t.join();
        state.counters["longest_wait_ms"] = double(longestUs.load()) / 1000.0;
    }
}
BENCHMARK(BM_WriteQueueLockWait)->Iterations(1)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform when constructed. A platform chosen
    // by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);   // the closing window is a widget
    QTemporaryDir scratch;
    // Every COM entry of the benchmarks goes to this scratch file. It must be set before the first
    // WriteString, or the entries would go elsewhere.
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
    // Both figures exist only if both benchmarks ran, which a filter on the command line can
    // prevent.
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
    // The slave is stopped when peer leaves scope at the end of main, so the pointer is cleared
    // first.
    g_peer = nullptr;
    benchmark::Shutdown();
    return 0;
}
