#include "platform/SerialPort.h"
#include "platform/SettingsStore.h"

#include <QElapsedTimer>
#include <QTemporaryFile>
#include <atomic>
#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

// A pseudo-terminal: the port opens the terminal end, the test plays the device on the other.
class SerialPortPty : public ::testing::Test {
protected:
    int device = -1;
    int terminal = -1;
    QString path;
    SerialPort port;

    void SetUp() override
    {
        char name[128] = {};
        termios raw {};
        cfmakeraw(&raw);
        ASSERT_EQ(openpty(&device, &terminal, name, &raw, nullptr), 0);
        path = QString::fromLocal8Bit(name);
        ASSERT_TRUE(port.Open(path));
        SerialSettings s;
        s.baud = 19200;
        ASSERT_TRUE(port.Configure(s));
    }
    void TearDown() override
    {
        port.Close();
        ::close(device);
        ::close(terminal);
    }
    void Send(const char* bytes, int n) { ASSERT_EQ(::write(device, bytes, size_t(n)), n); }
};

TEST(SerialPortDevice, ComNumbersMapThroughTheSetting)
{
    EXPECT_EQ(SerialPort::DeviceForCom(1), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(SerialPort::DeviceForCom(12), QStringLiteral("/dev/ttyS11"));
    SettingsStore::WriteString(QStringLiteral("Porty"), QStringLiteral("COM12"), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(SerialPort::DeviceForCom(12), QStringLiteral("/dev/ttyUSB0"));
    SettingsStore::Remove(QStringLiteral("Porty"), QStringLiteral("COM12"));
}

TEST(SerialPortDevice, OnlyTerminalsOpen)
{
    SerialPort port;
    EXPECT_FALSE(port.Open(QStringLiteral("/nonexistent/tty")));
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    EXPECT_FALSE(port.Open(file.fileName()));
    EXPECT_FALSE(port.IsOpen());
    uint8_t b = 0;
    EXPECT_EQ(port.Read(&b, 1), -1);
    EXPECT_EQ(port.Write(&b, 1), -1);
    EXPECT_FALSE(port.Purge());
    EXPECT_FALSE(port.SetDtr(true));
}

TEST_F(SerialPortPty, ExclusiveUse)
{
    SerialPort second;
    EXPECT_FALSE(second.Open(path));
    port.Close();
    EXPECT_TRUE(second.Open(path));
}

// How long each wait takes is measured in the serial benchmark; here a read that waited for the
// wrong deadline would wait out a very long one (and the test's time-out end it).
TEST_F(SerialPortPty, ReadDeadlines)
{
    SerialTimeouts t;
    t.readInterval = 100;
    t.readTotalMultiplier = 10;
    t.readTotalConstant = 100;
    port.SetTimeouts(t);
    uint8_t buf[16];
    QElapsedTimer timer;

    // Nothing comes: the total deadline (100 + 10 x 8) ends the read.
    timer.start();
    EXPECT_EQ(port.Read(buf, 8), 0);
    EXPECT_GE(timer.elapsed(), 175);

    // Everything is there: the read ends with the last byte, not at a deadline of ten minutes.
    t.readTotalConstant = 600000;
    port.SetTimeouts(t);
    Send("abcdefgh", 8);
    EXPECT_EQ(port.Read(buf, 8), 8);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buf), 8), QByteArray("abcdefgh"));

    // Part of it, then silence: the interval after the last byte ends the read.
    Send("abc", 3);
    timer.start();
    EXPECT_EQ(port.Read(buf, 8), 3);
    EXPECT_GE(timer.elapsed(), 95);

    // Bytes that keep coming within the interval are all waited for.
    std::thread slow([&] {
        for (int i = 0; i < 4; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(15));
            Send("xy", 2);
        }
    });
    EXPECT_EQ(port.Read(buf, 8), 8);
    slow.join();

    // Without an interval only the total counts.
    t.readInterval = 0;
    t.readTotalConstant = 100;
    port.SetTimeouts(t);
    Send("abc", 3);
    timer.start();
    EXPECT_EQ(port.Read(buf, 8), 3);
    EXPECT_GE(timer.elapsed(), 175);
}

// A read told the frame's length as the bytes come takes exactly the frame: what follows it stays
// on the line.
TEST_F(SerialPortPty, ReadStopsAtTheFrameItsCallerJudges)
{
    SerialTimeouts t;
    t.readInterval = 100;
    t.readTotalConstant = 600000;
    port.SetTimeouts(t);
    uint8_t buf[16] = {};
    std::vector<int> asked;
    // The first byte gives the frame's length; a zero first byte is no frame at all.
    auto length = [&](const uint8_t* data, int got) {
        asked.push_back(got);
        return got == 0 ? 1 : data[0] == 0 ? got : 1 + data[0];
    };
    Send("\x03" "abcXYZ", 7);
    EXPECT_EQ(port.Read(buf, 16, length), 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buf), 4), QByteArray("\x03" "abc"));
    EXPECT_EQ(asked.front(), 0);
    EXPECT_EQ(asked.back(), 4);
    EXPECT_EQ(port.Read(buf, 3), 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buf), 3), QByteArray("XYZ"));
    Send("\x00" "Q", 2);
    EXPECT_EQ(port.Read(buf, 16, length), 1);   // judged no frame: the read ends at once
    EXPECT_EQ(port.Read(buf, 1), 1);
    EXPECT_EQ(buf[0], 'Q');
    // A frame longer than the buffer asked for is cut at the buffer.
    Send("\x09" "abcdefghi", 10);
    EXPECT_EQ(port.Read(buf, 5, length), 5);
}

// A read, a write's wait and a pause that would otherwise not end: the cancel ends them at once.
TEST_F(SerialPortPty, CancelEndsEveryWait)
{
    SerialCancel cancel;
    port.SetCancel(&cancel);
    SerialTimeouts t;   // no deadline at all: the read waits for ever
    port.SetTimeouts(t);
    uint8_t buf[8];
    int result = 0;
    std::thread reader([&] { result = port.Read(buf, 8); });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    cancel.Signal();
    reader.join();
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(cancel.IsSignalled());
    EXPECT_FALSE(port.Pause(600000));
    EXPECT_EQ(port.DiscardUntilQuiet(600000, std::chrono::steady_clock::now(), 600000), -1);
    EXPECT_EQ(port.Write(buf, 1), -1);

    cancel.Reset();
    EXPECT_FALSE(cancel.IsSignalled());
    EXPECT_FALSE(cancel.Wait(1));
    EXPECT_TRUE(port.Pause(1));
    Send("ok", 2);
    t.readTotalConstant = 600000;
    port.SetTimeouts(t);
    EXPECT_EQ(port.Read(buf, 2), 2);
    // A signal that came before the wait began ends it all the same.
    cancel.Signal();
    EXPECT_TRUE(cancel.Wait(600000));
    EXPECT_EQ(port.Read(buf, 2), -1);
    port.SetCancel(nullptr);
}

// After a failed exchange the line is read empty until it has been quiet for the given time: what
// was there, and what came meanwhile, goes; what comes after it stays.
TEST_F(SerialPortPty, DiscardUntilQuiet)
{
    using Clock = std::chrono::steady_clock;
    Send("stale", 5);
    std::thread late([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        Send("late", 4);
    });
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(port.DiscardUntilQuiet(150, Clock::now(), 600000), 1);
    late.join();
    EXPECT_GE(timer.elapsed(), 200);   // 60, then a quiet of 150 after the late bytes
    Send("new", 3);
    SerialTimeouts t;
    t.readTotalConstant = 600000;
    port.SetTimeouts(t);
    uint8_t buf[8];
    EXPECT_EQ(port.Read(buf, 3), 3);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(buf), 3), QByteArray("new"));

    // Quiet long enough already: nothing to wait for.
    EXPECT_EQ(port.DiscardUntilQuiet(600000, Clock::now() - std::chrono::minutes(20), 600000), 1);

    // A line that never falls quiet gives up at the limit.
    std::atomic<bool> talking { true };
    std::thread chatter([&] {
        while (talking) {
            Send("x", 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    EXPECT_EQ(port.DiscardUntilQuiet(100, Clock::now(), 300), 0);
    talking = false;
    chatter.join();
}

TEST_F(SerialPortPty, PurgeWriteAndSettings)
{
    Send("stale", 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(port.Purge());
    SerialTimeouts t;
    t.readTotalConstant = 30;
    port.SetTimeouts(t);
    uint8_t buf[8];
    EXPECT_EQ(port.Read(buf, 5), 0);

    const uint8_t out[] = { 0x01, 0x03, 0x00, 0x0A, 0x0D };
    EXPECT_EQ(port.Write(out, 5), 5);
    char got[8] = {};
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(::read(device, got, sizeof got), 5);
    EXPECT_EQ(QByteArray(got, 5), QByteArray(reinterpret_cast<const char*>(out), 5));   // binary: no CR/LF mapping

    SerialSettings s;
    s.baud = 2400;
    s.stopBits = 2;
    ASSERT_TRUE(port.Configure(s));
    SerialSettings now;
    ASSERT_TRUE(port.CurrentSettings(now));
    EXPECT_EQ(now.baud, 2400);
    EXPECT_EQ(now.stopBits, 2);
    s.baud = 12345;   // no such rate
    EXPECT_FALSE(port.Configure(s));
}

class FakeLines : public SerialLineControl {
public:
    std::vector<std::pair<unsigned, bool>> calls;
    unsigned status = 0;
    uint64_t errors = 0;
    bool SetLine(int, Line line, bool on) override
    {
        calls.emplace_back(unsigned(line), on);
        return true;
    }
    bool GetStatus(int, unsigned& s) override
    {
        s = status;
        return true;
    }
    bool ReadErrorCount(int, uint64_t& total) override
    {
        total = errors;
        return true;
    }
};

TEST_F(SerialPortPty, ModemLinesGoThroughTheControl)
{
    // A pseudo-terminal has no modem lines.
    unsigned status = 0;
    EXPECT_FALSE(port.SetDtr(true));
    EXPECT_EQ(port.TakeLineErrors(), 0u);

    FakeLines lines;
    lines.errors = 7;
    SerialPort::SetDefaultLineControl(&lines);
    SerialPort other;
    SerialPort::SetDefaultLineControl(nullptr);
    port.Close();
    ASSERT_TRUE(other.Open(path));
    EXPECT_EQ(other.TakeLineErrors(), 0u);   // counted from the opening
    ASSERT_TRUE(other.Configure(SerialSettings()));
    ASSERT_EQ(lines.calls.size(), 1u);   // DTR and RTS on
    EXPECT_EQ(lines.calls[0], std::make_pair(unsigned(SerialLineControl::Dtr | SerialLineControl::Rts), true));
    EXPECT_TRUE(other.SetDtr(false));
    EXPECT_TRUE(other.SetRts(true));
    EXPECT_EQ(lines.calls[1], std::make_pair(unsigned(SerialLineControl::Dtr), false));
    EXPECT_EQ(lines.calls[2], std::make_pair(unsigned(SerialLineControl::Rts), true));
    lines.status = SerialLineControl::Ring | SerialLineControl::CarrierDetect;
    ASSERT_TRUE(other.GetModemStatus(status));
    EXPECT_EQ(status, lines.status);
    lines.errors = 10;
    EXPECT_EQ(other.TakeLineErrors(), 3u);
    EXPECT_EQ(other.TakeLineErrors(), 0u);
}

}
