/*
 * Tests the serial control against a pseudo-terminal, with the test writing and reading at the far
 * end as the modem would. The control finds the terminal through the port setting stored for its
 * COM number, and its modem lines go to a fake that records them. Received bytes are reported by a
 * signal in the window thread, so tests that expect them must run the event loop while they wait.
 * The last test does the same through the main window's own control and the modem service.
 */
#include "app/CMainFrame.h"
#include "app/CVitrel2Doc.h"
#include "platform/SerialControl.h"
#include "platform/SettingsStore.h"
#include "PtyName.h"
#include <QApplication>
#include <QThread>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr short kCom = 7;

// The modem lines of a device that a pseudo-terminal does not have.
struct FakeLines : SerialLineControl {
    // Line changes in the order they were made, so a test can check a pulse and not just the final
    // state.
    std::vector<std::pair<unsigned, bool>> set;
    // What GetStatus reports; a test sets it to play the device's input lines.
    unsigned status = 0;
    bool SetLine(int, Line line, bool on) override
    {
        set.emplace_back(line, on);
        return true;
    }
    bool GetStatus(int, unsigned& s) override
    {
        s = status;
        return true;
    }
    bool ReadErrorCount(int, uint64_t&) override { return false; }
};

// A pseudo-terminal mapped to COM 7: the control opens the terminal side, the test plays the modem
// on the other.
struct SerialControlTest : ::testing::Test {
    // -1 means not open; TearDown closes just what is open, also after a SetUp that stopped half
    // way.
    int master = -1;
    // Kept open by the test to read the terminal's attributes, which are shared with the control's
    // own descriptor.
    int slave = -1;
    std::unique_ptr<PtyName> name;   // the terminal's name of the test's own
    FakeLines lines;

    void SetUp() override
    {
        char terminal[128] = {};
        termios raw {};
        // Raw mode: without it the terminal could echo bytes back or change line ends, and
        // comparisons byte for byte would fail.
        cfmakeraw(&raw);
        ASSERT_EQ(openpty(&master, &slave, terminal, &raw, nullptr), 0);
        // Non-blocking, so that a read with nothing to fetch returns at once and cannot hang the
        // test.
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        name = std::make_unique<PtyName>(QString::fromLocal8Bit(terminal));
        ASSERT_FALSE(name->Path().isEmpty());
        SettingsStore::WriteString("Porty", QStringLiteral("COM%1").arg(kCom), name->Path());
        SerialPort::SetDefaultLineControl(&lines);
    }
    void TearDown() override
    {
        // The default is a bare pointer to a member of this fixture, so it must not outlast it.
        SerialPort::SetDefaultLineControl(nullptr);
        name.reset();
        if (master >= 0)
            ::close(master);
        if (slave >= 0)
            ::close(slave);
    }
    // The ASSERT leaves only this method; the test that called it goes on, though it is marked as
    // failed.
    void Send(const QByteArray& bytes) { ASSERT_EQ(::write(master, bytes.constData(), size_t(bytes.size())), bytes.size()); }
    // Collects until size bytes are there or ms has passed, so a short result means a timeout. One
    // read takes up to 256 bytes, so surplus bytes already waiting are returned too and fail the
    // comparison. It does not run the event loop.
    QByteArray Received(int size, int ms = 1000)
    {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < size && clock.elapsed() < ms) {
            pollfd p {master, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                char buffer[256];
                const ssize_t n = ::read(master, buffer, sizeof buffer);
                if (n > 0)
                    got.append(buffer, int(n));
            }
        }
        return got;
    }
    // Runs the event loop until the condition holds or the time is up.
    template <class Cond> static bool WaitFor(Cond cond, int ms = 1000)
    {
        // The condition is looked at between rounds of about 5 ms of a nested event loop, which is
        // what lets the control's signals arrive. It is asked once more at the end, so success at
        // the last moment counts. With a condition that is never true this is a plain pause that
        // still delivers events.
        QElapsedTimer clock;
        clock.start();
        while (!cond() && clock.elapsed() < ms) {
            QEventLoop loop;
            QTimer::singleShot(5, &loop, &QEventLoop::quit);
            loop.exec();
        }
        return cond();
    }
    bool Open(SerialControl& control)
    {
        // The port number has to come before the opening, as an open control refuses a new one.
        // Threshold 1 is what the tests of receive events rely on, and zero bytes are kept.
        control.SetCommPort(kCom);
        control.SetRThreshold(1);
        control.SetNullDiscard(false);
        return control.SetPortOpen(true);
    }
};

TEST(SerialControlSettings, ParsesTheLineSettingsText)
{
    struct Case {
        const char* text;
        bool ok;
        int baud, data, stop;
        SerialSettings::Parity parity;
    };
    // Small letters and blanks around the fields are accepted. Refused are an unknown parity, 9
    // data bits, 3 stop bits, a missing field and a speed that is no number, zero or not a
    // standard one such as 12345. Refused rows leave the other columns at zero, and the loop does
    // not compare them.
    const Case cases[] = {
        {"9600,N,8,1", true, 9600, 8, 1, SerialSettings::NoParity},
        {"19200,E,7,2", true, 19200, 7, 2, SerialSettings::EvenParity},
        {"1200,o,8,1", true, 1200, 8, 1, SerialSettings::OddParity},
        {" 38400 , N , 8 , 1 ", true, 38400, 8, 1, SerialSettings::NoParity},
        {"9600,M,8,1", false},
        {"9600,N,9,1", false},
        {"9600,N,8,3", false},
        {"9600,N,8", false},
        {"szybko,N,8,1", false},
        {"0,N,8,1", false},
        {"12345,N,8,1", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SerialSettings s;
        ASSERT_EQ(SerialControl::ParseSettings(c.text, s), c.ok) << c.text;
        if (!c.ok)
            continue;
        EXPECT_EQ(s.baud, c.baud) << c.text;
        EXPECT_EQ(s.dataBits, c.data) << c.text;
        EXPECT_EQ(s.stopBits, c.stop) << c.text;
        EXPECT_EQ(s.parity, c.parity) << c.text;
    }
    SerialControl control;
    // A refused text changes nothing: the control still has the settings it was made with.
    EXPECT_FALSE(control.SetSettings("9600,X,8,1"));
    EXPECT_EQ(control.GetSettings(), "9600,N,8,1");
}

TEST_F(SerialControlTest, OpensWithItsSettingsAndHandshake)
{
    SerialControl control;
    // A pseudo-terminal keeps only speed, stop bits and flow control of the line settings.
    ASSERT_TRUE(control.SetSettings("19200,E,7,2"));
    ASSERT_TRUE(control.SetHandshaking(SerialControl::HandshakeRtsCts));
    ASSERT_TRUE(Open(control));
    EXPECT_TRUE(control.GetPortOpen());
    termios t {};
    // Read through the test's own descriptor, so it shows what the control really set on the
    // terminal.
    ASSERT_EQ(tcgetattr(slave, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), B19200);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_TRUE(t.c_cflag & CRTSCTS);

    // Changed while open: applied at once.
    ASSERT_TRUE(control.SetHandshaking(SerialControl::HandshakeNone));
    ASSERT_TRUE(control.SetSettings("9600,N,8,1"));
    ASSERT_EQ(tcgetattr(slave, &t), 0);
    EXPECT_FALSE(t.c_cflag & CRTSCTS);
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_FALSE(t.c_cflag & CSTOPB);
    // A value that is no handshake mode is refused.
    EXPECT_FALSE(control.SetHandshaking(7));
}

TEST_F(SerialControlTest, RefusesWhatCannotBeDone)
{
    SerialControl control;
    EXPECT_FALSE(control.SetOutput(QByteArray("AT\r")));   // closed
    EXPECT_FALSE(control.SetCommPort(0));
    EXPECT_FALSE(control.GetCarrier());
    // A path that does not exist makes the opening itself fail, with the COM name in the error
    // text.
    SettingsStore::WriteString("Porty", "COM9", "/nonexistent/ttyS99");
    control.SetCommPort(9);
    EXPECT_FALSE(control.SetPortOpen(true));
    EXPECT_TRUE(control.LastError().contains("COM9"));
    EXPECT_FALSE(control.GetPortOpen());
    // The setting is in a store shared beyond this test, so it is taken out again.
    SettingsStore::Remove("Porty", "COM9");

    ASSERT_TRUE(Open(control));
    EXPECT_FALSE(control.SetPortOpen(true));   // already open
    EXPECT_FALSE(control.SetCommPort(3));
    // The refused change has left the number as it was; after closing, the same change is
    // accepted.
    EXPECT_EQ(control.GetCommPort(), kCom);
    EXPECT_TRUE(control.SetPortOpen(false));
    EXPECT_FALSE(control.GetPortOpen());
    EXPECT_TRUE(control.SetCommPort(3));
}

TEST_F(SerialControlTest, OutputGoesOutByteForByte)
{
    SerialControl control;
    ASSERT_TRUE(Open(control));
    // The length is given because the frame contains zero bytes: taken as a C string it would end
    // after 2 of its 10 bytes.
    const QByteArray frame("\x01\x03\x00\x00\x00\x0a\xc5\xcd\xff\x80", 10);
    ASSERT_TRUE(control.SetOutput(frame));
    EXPECT_EQ(Received(frame.size()), frame);
    ASSERT_TRUE(control.SetOutput(QStringLiteral("ATDT 123ą\r")));
    // Text goes out in the Windows-1250 code page, where "ą" is the single byte B9; in UTF-8 it
    // would take two bytes and make 11 in all.
    EXPECT_EQ(Received(10), QByteArray("ATDT 123\xb9\r"));
}

TEST_F(SerialControlTest, ReceiveEventsInTheWindowThread)
{
    SerialControl control;
    ASSERT_TRUE(Open(control));
    QByteArray taken;
    int events = 0;
    short code = 0;
    QObject::connect(&control, &SerialControl::Comm, [&] {
        ++events;
        code = control.GetCommEvent();
        EXPECT_EQ(QThread::currentThread(), qApp->thread());
        EXPECT_GT(control.GetInBufferCount(), 0);
        // The reply may come in several pieces, so the input is added up and the wait goes by its
        // size; the number of events is checked only as at least one.
        taken += control.GetInput();
    });
    const QByteArray reply("\x01\x03\x02\x00\x00\xb8\x44", 7);
    Send(reply);
    ASSERT_TRUE(WaitFor([&] { return taken.size() >= reply.size(); }));
    EXPECT_EQ(taken, reply);
    EXPECT_EQ(code, SerialControl::EvReceive);
    EXPECT_GE(events, 1);
    EXPECT_EQ(control.GetInBufferCount(), 0);
    EXPECT_EQ(control.GetCommEvent(), SerialControl::EvNone);   // only while the event is reported
}

TEST_F(SerialControlTest, PortClosedAndOpenedAgainFromTheReceiveEvent)
{
    // Hanging up from inside the receive handling closes the port while its event is delivered.
    SerialControl control;
    ASSERT_TRUE(Open(control));
    QByteArray taken;
    bool closeNow = true;
    QObject::connect(&control, &SerialControl::Comm, [&] {
        taken += control.GetInput();
        // Waits for the line end, because the first event may bring just a part of the line.
        if (closeNow && taken.endsWith("\r\n"))
            control.SetPortOpen(false);
    });
    Send(QByteArray("NO CARRIER\r\n"));
    ASSERT_TRUE(WaitFor([&] { return !control.GetPortOpen(); }));
    EXPECT_EQ(taken, "NO CARRIER\r\n");

    closeNow = false;
    // Opened again without setting the port or the threshold, so both must have outlived the
    // closing.
    ASSERT_TRUE(control.SetPortOpen(true));
    Send(QByteArray("RING\r\n"));
    EXPECT_TRUE(WaitFor([&] { return taken.endsWith("RING\r\n"); }));
}

TEST_F(SerialControlTest, ThresholdAndNullDiscard)
{
    SerialControl control;
    ASSERT_TRUE(Open(control));
    int events = 0;
    QObject::connect(&control, &SerialControl::Comm, [&] { ++events; });

    // Threshold 0: no events, the bytes wait to be asked for.
    control.SetRThreshold(0);
    Send(QByteArray("OK\r\n"));
    ASSERT_TRUE(WaitFor([&] { return control.GetInBufferCount() == 4; }));
    // An event could come after the bytes are counted, so the loop runs 50 ms more before zero
    // events is believed.
    WaitFor([] { return false; }, 50);
    EXPECT_EQ(events, 0);
    EXPECT_EQ(control.GetInputText(), "OK\r\n");

    // Null discard drops zero bytes; off, they stay (Modbus frames carry them).
    control.SetNullDiscard(true);
    Send(QByteArray("a\0b", 3));
    // Three bytes are sent and two counted: the zero is dropped before it reaches the buffer.
    ASSERT_TRUE(WaitFor([&] { return control.GetInBufferCount() == 2; }));
    EXPECT_EQ(control.GetInput(), QByteArray("ab"));
    control.SetNullDiscard(false);
    Send(QByteArray("a\0b", 3));
    ASSERT_TRUE(WaitFor([&] { return control.GetInBufferCount() == 3; }));
    EXPECT_EQ(control.GetInput(), QByteArray("a\0b", 3));
}

TEST_F(SerialControlTest, DtrAndCarrier)
{
    SerialControl control;
    // Set before the opening, so the open port must put DTR off by itself.
    control.SetDtrEnable(false);
    ASSERT_TRUE(Open(control));
    ASSERT_FALSE(lines.set.empty());
    EXPECT_EQ(lines.set.back(), std::make_pair(unsigned(SerialLineControl::Dtr), false));

    // Hanging up: on, off, back as it was.
    control.SetDtrEnable(true);
    control.SetDtrEnable(false);
    EXPECT_EQ(lines.set.back(), std::make_pair(unsigned(SerialLineControl::Dtr), false));
    // The last two records are the pulse: on, then off.
    EXPECT_EQ(lines.set[lines.set.size() - 2], std::make_pair(unsigned(SerialLineControl::Dtr), true));
    EXPECT_FALSE(control.GetDtrEnable());

    EXPECT_FALSE(control.GetCarrier());
    // The status is asked for at each call, so the change shows at once without any event.
    lines.status = SerialLineControl::CarrierDetect;
    EXPECT_TRUE(control.GetCarrier());
}

TEST_F(SerialControlTest, PeerHangingUpStopsTheEvents)
{
    SerialControl control;
    ASSERT_TRUE(Open(control));
    int events = 0;
    QObject::connect(&control, &SerialControl::Comm, [&] { ++events; });
    ::close(master);
    // Keeps TearDown from closing the descriptor a second time.
    master = -1;
    // Gives a hang-up time to be reported as an event; none may come, and the port stays open
    // until the control is told to close it.
    WaitFor([] { return false; }, 100);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(control.GetPortOpen());
    EXPECT_TRUE(control.GetInput().isEmpty());
    EXPECT_TRUE(control.SetPortOpen(false));
}

TEST_F(SerialControlTest, FrameHandsReceivedDataToTheModemService)
{
    CVitrel2Doc doc;
    CMainFrame frame(&doc);
    frame.PreCreateWindow();
    ASSERT_EQ(frame.OnCreate(), 0);
    ASSERT_NE(frame.GetCommCtrl(), nullptr);
    QByteArray seen;
    // The handler has to take the input itself. It is held outside the frame and refers to the
    // local seen, so it is emptied at the end of the test, after the port is closed.
    CMainFrame::ModemService().checkIncomingCall = [&](SerialControl* control) { seen += control->GetInput(); };
    SerialControl& control = *frame.GetCommCtrl();
    ASSERT_TRUE(Open(control));
    Send(QByteArray("RING\r\n"));
    EXPECT_TRUE(WaitFor([&] { return seen == "RING\r\n"; }));
    control.SetPortOpen(false);
    CMainFrame::ModemService() = {};
}

}   // namespace
