// The modem connection's state machine against a modem played by the test on a pseudo-terminal:
// each answer and each reply is given exactly when the test wants it, and ticks are counted.
#include "ComPorts.h"
#include "ModemRig.h"
#include "ScriptedPrompt.h"
#include "comm/TagSterArch.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>

namespace {

// Runs the modem connection step by step, with the test holding the far end of a pseudo-terminal.
// A test dials or lets a call come in, waits for the bytes the program sends, puts an answer in
// the control's buffer and then ticks, so the number of ticks in a state can be checked exactly.
// Results are read from the state, the dial window, the system variables, the block buffers and
// the recorded DTR changes. Messages to the operator come through the event loop after the tick,
// so tests that expect one must let events run. The archive tests at the end replace the archive's
// own steps with scripted ones.
constexpr int kPhoneLinkId = 0;

// Members are destroyed in reverse order: the pseudo-terminal goes before the rig, whose
// destructor then takes the host away and closes the port.
class ModemState : public ::testing::Test {
protected:
    ModemRig rig;
    PtyModem modem { kComModemPty };
    ScriptedPrompt prompts;
    int channel = -1;
    Tav_Link* link = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(modem.IsReady());
        // The channel names no link, so it serves them all. Its defaults (address 1, baud code 3,
        // frame code 3) give the 9600,N,8,1 line and the leading 1 of the Modbus frames below.
        channel = rig.ModemChannel(kComModemPty);
        link = rig.DeviceLink(QStringLiteral("Stacja"), QStringLiteral("0225551234"));
        // The tests compare system variable 12 with this id, so the first link of a new project
        // must get number 0.
        ASSERT_EQ(link->GetId(), kPhoneLinkId);
    }

    // Dials the link and answers OK and CONNECT: the call is up, nothing left unheard.
    void Connect(const char* connectText = "\r\nCONNECT 9600\r\n")
    {
        // The call takes four ticks: one sends the initialisation string, two lead from "OK" to
        // the dialled number, one takes "CONNECT". A failed ASSERT leaves only this helper, so
        // callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        rig.Dial(link);
        ASSERT_EQ(rig.State(), ModemConnection::MODEM_INIT);
        rig.Tick();
        ASSERT_TRUE(modem.Heard("ATV1Q0E0\r"));
        ASSERT_TRUE(modem.Say(rig.control, "\r\nOK\r\n"));
        rig.Tick(2);
        ASSERT_TRUE(modem.Heard("ATDT0225551234\r"));
        // Say returns once the control holds the bytes, so the tick that follows is sure to find
        // the whole answer. A bare write to the terminal would race with it.
        ASSERT_TRUE(modem.Say(rig.control, connectText));
        rig.Tick();
        ASSERT_EQ(rig.State(), ModemConnection::MODEM_CONNECTED);
        // Empties what was heard, so that the next Request holds nothing but the bytes sent after
        // the connection.
        modem.Take();
    }
    // Ends the call as "Przerwij" does, and lets the window go.
    void Abort()
    {
        // No tick is run here, so after a live call the hang-up is still pending. The next dial
        // finishes it first, and its "+++ATH" comes ahead of the initialisation string; Heard
        // searches all the bytes, so that does no harm.
        if (XDial* window = rig.net.Modem().GetDialWindow())
            window->AbortButton()->click();
        // The window goes away through the event loop, not inside the click; waiting here keeps
        // the next dial from meeting the old one.
        ModemRig::WaitFor([&] { return rig.net.Modem().GetDialWindow() == nullptr; });
        modem.Take();
    }
    // The next request the program sends (8 bytes).
    QByteArray Request() { return modem.Take(8); }
    // Ticks until the state is left (at most limit ticks): the ticks it took.
    int TicksIn(int state, int limit = 1000)
    {
        // The tick that leaves the state is counted too. The limit ends the loop if the state is
        // never left, and its default of 1000 is above the longest wait measured here, 900.
        int ticks = 0;
        while (rig.State() == state && ticks < limit) {
            rig.Tick();
            ++ticks;
        }
        return ticks;
    }
};

// Each answer gets a complete call of its own on the same link, so a case also shows that nothing
// of the previous call is left behind in the state or the system variables.
TEST_F(ModemState, DiallingShowsEachStepAndTheModemsAnswer)
{
    struct Case {
        const char* answer;
        int state;
        const char* status;
        int connectionError;
    };
    const Case cases[] = {
        { "CONNECT 9600", ModemConnection::MODEM_CONNECTED, "Połączony", 0 },
        { "CARRIER 9600", ModemConnection::MODEM_CONNECTED, "Połączony", 0 },
        // Holds "CARRIER", but fails the call.
        { "NO CARRIER", ModemConnection::MODEM_FAILED, "Brak Połączenia", 0 },
        { "ERROR", ModemConnection::MODEM_FAILED, "Błąd", 1 },
        { "NO DIALTONE", ModemConnection::MODEM_FAILED, "Brak sygnału centrali", 1 },
        { "BUSY", ModemConnection::MODEM_FAILED, "Numer zajęty", 1 },
        { "NO ANSWER", ModemConnection::MODEM_FAILED, "Brak Odpowiedzi", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        XDial* window = rig.Dial(link);
        EXPECT_EQ(window->LinkText(), "Stacja");
        EXPECT_EQ(window->StatusText(), "Inicjowanie modemu");
        EXPECT_EQ(rig.doc.GetSysVar(12), kPhoneLinkId);
        rig.Tick();
        ASSERT_TRUE(modem.Heard("ATV1Q0E0\r"));
        ASSERT_TRUE(modem.Say(rig.control, "\r\nOK\r\n"));
        rig.Tick(2);
        EXPECT_EQ(window->StatusText(), "Wybieranie numeru : 0225551234");
        ASSERT_TRUE(modem.Heard("ATDT0225551234\r"));
        EXPECT_EQ(rig.State(), ModemConnection::MODEM_WAIT_CONNECT);
        // Starting from a QByteArray makes each + join text; two plain literals and a char pointer
        // could not be added.
        ASSERT_TRUE(modem.Say(rig.control, QByteArray("\r\n") + c.answer + "\r\n"));
        rig.Tick();
        EXPECT_EQ(rig.State(), c.state);
        EXPECT_EQ(window->StatusText(), QString::fromUtf8(c.status));
        const bool connected = c.state == ModemConnection::MODEM_CONNECTED;
        EXPECT_EQ(rig.doc.GetSysVar(11), connected ? 1 : 0);
        EXPECT_EQ(rig.doc.GetSysVar(13), connected ? 1 : 0);
        // Variable 16 is raised by ERROR, NO DIALTONE and BUSY only. NO CARRIER and NO ANSWER fail
        // the call as well but leave it at 0, so it can't stand in for the failed state.
        EXPECT_EQ(rig.doc.GetSysVar(16), c.connectionError);
        EXPECT_EQ(window->isMinimized(), connected);
        // A failed call waits for the operator.
        rig.Tick(5);
        // The connected case stays put too, because this project has no blocks to poll.
        EXPECT_EQ(rig.State(), c.state);
        Abort();
        EXPECT_EQ(rig.State(), ModemConnection::MODEM_IDLE);
        EXPECT_EQ(rig.doc.GetSysVar(11), 0);
        EXPECT_EQ(rig.doc.GetSysVar(12), BRAK_WARTOSCI);
    }
}

// The call up, the dial window goes down alone: as a dialog of the main window a window manager
// would iconify the main window with it. On an X display the test waits for the window manager's
// answer; offscreen the states are the program's own.
TEST_F(ModemState, AConnectedCallMinimisesTheDialWindowAlone)
{
    rig.mainWindow.setWindowTitle(QStringLiteral("Vitrel2"));
    rig.mainWindow.resize(640, 400);
    rig.mainWindow.show();
    ASSERT_NO_FATAL_FAILURE(Connect());
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        // The condition is the clock itself: WaitFor is used as a pause of 1.5 s that keeps
        // handling window events, which a plain sleep would not do.
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
        ModemRig::WaitFor([&] { return std::chrono::steady_clock::now() >= until; });
    }
    XDial* window = rig.net.Modem().GetDialWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->StatusText(), "Połączony");
    EXPECT_TRUE(window->isMinimized());
    // Checked apart from the visible result, because offscreen there is no window manager to
    // iconify the main window along with a dialog.
    EXPECT_NE(window->windowType(), Qt::Dialog);
    EXPECT_TRUE(rig.mainWindow.isVisible());
    EXPECT_FALSE(rig.mainWindow.isMinimized());
    Abort();
}

// With tone dialling off the command is ATDP in place of ATDT, and the stored string replaces the
// default initialisation. The modem port of -1 leaves the channel's own port in use.
TEST_F(ModemState, PulseDiallingAndTheInitialisationString)
{
    rig.ModemParams(-1, 0, 0, 0, QStringLiteral("ATZ"));
    rig.Dial(link);
    rig.Tick();
    ASSERT_TRUE(modem.Heard("ATZ\r"));
    ASSERT_TRUE(modem.Say(rig.control, "\r\nOK\r\n"));
    rig.Tick(2);
    EXPECT_TRUE(modem.Heard("ATDP0225551234\r"));
}

// Counts both waits from the tick after the sending one. At the 100 ms of the cycle timer, 20
// ticks for "OK" are 2 s and 900 ticks for "CONNECT" are 90 s.
TEST_F(ModemState, SilentModemRunsOutOfTicks)
{
    rig.Dial(link);
    rig.Tick();   // the initialisation string goes
    EXPECT_EQ(TicksIn(ModemConnection::MODEM_WAIT_OK), 20);
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_FAILED);
    EXPECT_EQ(rig.Status(), "Bład inicjowania modemu");
    Abort();

    rig.Dial(link);
    rig.Tick();
    // Only an "OK" leads on to the second wait, so this call has to be answered once before the
    // modem falls silent.
    ASSERT_TRUE(modem.Say(rig.control, "\r\nOK\r\n"));
    rig.Tick(2);
    ASSERT_EQ(rig.State(), ModemConnection::MODEM_WAIT_CONNECT);
    EXPECT_EQ(TicksIn(ModemConnection::MODEM_WAIT_CONNECT), 900);
    EXPECT_EQ(rig.Status(), "Próba zakończona niepomyślnie");
}

// Speed, parity and stop bits come from the channel that is dialled, while a port set in the modem
// parameters wins over the channel's. For example codes 0 and 1 with modem port 14 give
// "1200,E,8,1" on COM14, though the channel names another port.
TEST_F(ModemState, LineSettingsFollowTheDialledChannel)
{
    struct Case {
        int baudCode, frameCode, modemPort;
        const char* settings;
        int port;
    };
    // 7-bit frames (codes 4 to 7) still give 8 data bits without parity over the modem.
    const Case cases[] = {
        { 3, 5, -1, "9600,N,8,1", kComModemPty },
        { 4, 0, -1, "19200,N,8,2", kComModemPty },
        { 0, 1, 14, "1200,E,8,1", 14 },
        { 2, 2, 14, "4800,O,8,1", 14 },
    };
    // COM14 is a second name for the same terminal, so the port really opens when the modem
    // parameters choose it.
    SettingsStore::WriteString("Porty", "COM14", SerialPort::DeviceForCom(kComModemPty));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        KanalRec& ch = *rig.doc.GetChannel(channel);
        ch.baudCode = int16_t(c.baudCode);
        ch.frameCode = uint8_t(c.frameCode);
        rig.ModemParams(c.modemPort);
        rig.Dial(link);
        EXPECT_EQ(rig.control.GetSettings(), c.settings);
        EXPECT_EQ(rig.control.GetHandshaking(), SerialControl::HandshakeRtsCts);
        EXPECT_EQ(rig.control.GetCommPort(), c.port);
        // A threshold of 1 raises a receive event from the first byte on, which is how a RING gets
        // noticed. Zero bytes must be kept because Modbus frames are binary: the register value 5
        // arrives as 0, 5.
        EXPECT_EQ(rig.control.GetRThreshold(), 1);
        EXPECT_FALSE(rig.control.GetNullDiscard());
        EXPECT_TRUE(rig.control.GetPortOpen());
        Abort();
    }
    // The mapping is in the shared settings store and would outlive the terminal it points to.
    SettingsStore::Remove("Porty", "COM14");
}

// A leased line is already through, so no number is dialled. The two halves differ in the second
// option word: 1 leaves out the initialisation string, 0 sends it and waits for "OK" before the
// line counts as connected.
TEST_F(ModemState, LeasedLineSkipsTheDialogue)
{
    rig.Block(channel, BLOK_REJESTR, 0, 1);
    // Without initialisation: no handshake, connected at once, no carrier watched.
    link->SetOptions(0, 1, 1);
    rig.Dial(link);
    EXPECT_EQ(rig.control.GetHandshaking(), SerialControl::HandshakeNone);
    // Set after the dial and before the ticks, so the whole call runs without a carrier.
    rig.lines.status = 0;
    rig.Tick(2);
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_CONNECTED);
    EXPECT_EQ(rig.Status(), "Połączony");
    // Twice the 20 ticks after which a dialled call without a carrier is given up.
    rig.Tick(40);
    EXPECT_NE(rig.State(), ModemConnection::MODEM_FAILED);
    EXPECT_EQ(rig.net.Modem().GetSerialControl(), &rig.control);
    // Only requests went out, no AT command.
    const QByteArray sent = modem.Take(8);
    EXPECT_FALSE(sent.contains("AT"));
    // Only the first 8 bytes are compared: the request is never answered, so 40 ticks may have
    // sent it more than once.
    EXPECT_EQ(sent.left(8), RtuFrame({ 1, 3, 0, 0, 0, 1 }));
    Abort();

    // With initialisation: "OK" and no dialling.
    rig.lines.status = SerialLineControl::CarrierDetect;
    link->SetOptions(0, 0, 1);
    rig.Dial(link);
    rig.Tick();
    ASSERT_TRUE(modem.Heard("ATV1Q0E0\r"));
    ASSERT_TRUE(modem.Say(rig.control, "\r\nOK\r\n"));
    rig.Tick(2);
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_CONNECTED);
    EXPECT_FALSE(modem.Take().contains("ATD"));
}

// The dial takes its port and address from the first channel that has the modem flag and serves
// the link. Address 7 is given to the expected channel alone, so the window's address field tells
// which one was picked.
TEST_F(ModemState, DialChannelIsTheFirstModemChannelOfTheLink)
{
    // Channel 0 (without the modem flag, "all links" by default) and a modem channel of another link
    // come first.
    rig.doc.GetChannel(channel)->modem = 0;
    rig.ModemChannel(78, 99);
    const int dialled = rig.ModemChannel(kComModemPty, kPhoneLinkId, 3, 3, PROT_MODBUS, 7);
    XDial* window = rig.Dial(link);
    EXPECT_EQ(rig.control.GetCommPort(), kComModemPty);
    EXPECT_EQ(window->AddressEdit()->text(), "7");
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_INIT);
    Abort();

    // No modem channel for the link: the window says so and stays until it is closed.
    rig.doc.GetChannel(dialled)->modemLink = 98;
    // Link 98 does not exist, so no channel serves link 0 any more. The dial then ends before a
    // port is opened: the state stays idle, and there is nothing for ticks to move on.
    window = rig.Dial(link);
    EXPECT_EQ(window->StatusText(), "Brak kanału modemowego dla tego połączenia");
    rig.Tick(5);
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_IDLE);
    EXPECT_EQ(rig.net.Modem().GetDialWindow(), window);
    EXPECT_FALSE(rig.control.GetPortOpen());
    Abort();
    EXPECT_EQ(rig.net.Modem().GetSerialControl(), nullptr);
}

// A baud code is used as an index, and 9 lies past the end of the table. The dial refuses it
// before opening the port, and polling has to refuse it again, because a call on a good channel
// also walks over the blocks of other modem channels.
TEST_F(ModemState, BaudCodeOutsideTheTableIsNeverDialledNorTimed)
{
    rig.doc.GetChannel(channel)->baudCode = 9;
    XDial* window = rig.Dial(link);
    EXPECT_EQ(window->StatusText(), "Nieprawidłowe ustawienia kanału: szybkość 9");
    EXPECT_FALSE(rig.control.GetPortOpen());
    Abort();

    // In a call the block of such a channel is passed over (its reply wait would divide by 0).
    const int broken = rig.ModemChannel(kComModemPty);
    rig.doc.GetChannel(broken)->baudCode = 9;
    rig.doc.GetChannel(channel)->baudCode = 3;
    // This block comes first in the polling order, so it would be the first one asked. The single
    // tick below already sends the request for register 60, which shows that the skip costs no
    // tick.
    rig.Block(broken, BLOK_REJESTR, 50, 1);
    rig.Block(channel, BLOK_REJESTR, 60, 1);
    ASSERT_NO_FATAL_FAILURE(Connect());
    rig.Tick();
    EXPECT_EQ(Request(), RtuFrame({ 1, 3, 0, 60, 0, 1 }));
}

// Blocks 0, 1, 2 and 4 belong to the cable and only block 3 to the modem. One tick has to pass
// over the first three and send the request, otherwise a large project would poll the modem
// slowly.
TEST_F(ModemState, ReachesTheModemBlockAndWaitsItsReplyTime)
{
    const int cable = rig.SerialChannel(77);
    for (int i = 0; i < 5; ++i)
        rig.Block(i == 3 ? channel : cable, BLOK_REJESTR, i == 3 ? 100 : 0, 10);
    rig.ModemParams(-1, 0, 3);
    ASSERT_NO_FATAL_FAILURE(Connect());
    rig.Tick();
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_READ_REPLY);
    EXPECT_EQ(rig.doc.GetSysVar(14), 1);
    EXPECT_EQ(Request(), RtuFrame({ 1, 3, 0, 100, 0, 10 }));
    // Address, function, byte count 20, ten registers and two checksum bytes make 25. The first
    // register is 0x8005, the second 7, the rest 0.
    QByteArray reply = RtuFrame({ 1, 3, 20, 0x80, 5, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
    ASSERT_EQ(reply.size(), 25);
    ASSERT_TRUE(modem.Say(rig.control, reply));
    // 10 registers at 9600 baud: 1 tick, the extra 3, and the one state 7 adds.
    EXPECT_EQ(TicksIn(ModemConnection::MODEM_READ_REPLY), 5);
    // Registers hold sign and magnitude: in 0x8005 the top bit is the minus and the rest is 5.
    // Read as two's complement it would be -32763.
    EXPECT_EQ(rig.Buffer(3, 0), -5);
    EXPECT_EQ(rig.Buffer(3, 1), 7);
    EXPECT_EQ(rig.doc.GetValue(ADR_BLOK + 3), 0);
    EXPECT_EQ(rig.doc.GetValue(ADR_KANAL + channel), 0);
    // The cable's blocks were never asked for.
    EXPECT_EQ(rig.Buffer(0, 0), BRAK_WARTOSCI);
}

// The block type picks the function code (registers 3, analog inputs 4, flags 1) and the block's
// unsigned flag picks how a register is read. The same bytes 0x80, 5 are therefore used twice,
// giving -5 in one block and 32773 in the other.
TEST_F(ModemState, RepliesAreDecodedAsTheBlockAsks)
{
    const int signedRegs = rig.Block(channel, BLOK_REJESTR, 10, 2);
    const int rawRegs = rig.Block(channel, BLOK_ANALOG_WEJ, 20, 1, true);
    const int coils = rig.Block(channel, BLOK_FLAGA, 0, 10);
    ASSERT_NO_FATAL_FAILURE(Connect());
    struct Step {
        int block;
        QByteArray request, reply;
    };
    // The steps stand in the order the blocks were made, as polling takes one block per request in
    // that order.
    const Step steps[] = {
        { signedRegs, RtuFrame({ 1, 3, 0, 10, 0, 2 }), RtuFrame({ 1, 3, 4, 0x80, 5, 0x12, 0x34 }) },
        { rawRegs, RtuFrame({ 1, 4, 0, 20, 0, 1 }), RtuFrame({ 1, 4, 2, 0x80, 5 }) },
        { coils, RtuFrame({ 1, 1, 0, 0, 0, 10 }), RtuFrame({ 1, 1, 2, 0x05, 0x02 }) },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.block);
        rig.Tick();
        ASSERT_EQ(Request(), s.request);
        ASSERT_TRUE(modem.Say(rig.control, s.reply));
        TicksIn(ModemConnection::MODEM_READ_REPLY);
    }
    EXPECT_EQ(rig.Buffer(signedRegs, 0), -5);
    EXPECT_EQ(rig.Buffer(signedRegs, 1), 0x1234);
    // The block's unsigned flag holds over the modem too.
    EXPECT_EQ(rig.Buffer(rawRegs, 0), 32773);
    // Coils are packed from the lowest bit up: 0x05 sets coils 0 and 2, and 0x02 in the second
    // byte sets coil 8 + 1 = 9.
    const int bits[10] = { 1, 0, 1, 0, 0, 0, 0, 0, 0, 1 };
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(rig.Buffer(coils, i), bits[i]) << i;
}

// A block's status counts its failures in a row and stops at 10. The channel is marked only by the
// failure after that, the eleventh, and one good reply clears both.
TEST_F(ModemState, BadRepliesFailTheBlockAndThenItsChannel)
{
    const int block = rig.Block(channel, BLOK_REJESTR, 0, 1);
    ASSERT_NO_FATAL_FAILURE(Connect());
    QByteArray damaged = RtuFrame({ 1, 3, 2, 0, 9 });
    // Flipping bits in the last checksum byte leaves address, function and length correct, so only
    // the checksum can reject the frame.
    damaged[damaged.size() - 1] = char(damaged.back() ^ 0x55);
    for (int i = 1; i <= 11; ++i) {
        SCOPED_TRACE(i);
        rig.Tick();
        // Waits for the request and throws it away, so that a damaged reply arrives after it was
        // sent and not among older input.
        Request();
        // Every other failure is a reply that never came.
        if (i % 2 == 0)
            ASSERT_TRUE(modem.Say(rig.control, damaged));
        TicksIn(ModemConnection::MODEM_READ_REPLY);
        EXPECT_EQ(rig.doc.GetValue(ADR_BLOK + block), std::min(i, 10));
        EXPECT_EQ(rig.doc.GetValue(ADR_KANAL + channel), i > 10 ? 1 : 0);
    }
    rig.Tick();
    Request();
    ASSERT_TRUE(modem.Say(rig.control, RtuFrame({ 1, 3, 2, 0, 9 })));
    TicksIn(ModemConnection::MODEM_READ_REPLY);
    EXPECT_EQ(rig.doc.GetValue(ADR_BLOK + block), 0);
    EXPECT_EQ(rig.doc.GetValue(ADR_KANAL + channel), 0);
    EXPECT_EQ(rig.Buffer(block, 0), 9);
}

// A Modbus reply does not name the register it answers, so a late one with a good checksum looks
// right for the next request. Input waiting in the port has to be dropped before a request is
// sent; otherwise the block would get 0x03E7 = 999 in place of 5.
TEST_F(ModemState, LateReplyIsNeverTakenForTheNextRequest)
{
    const int block = rig.Block(channel, BLOK_REJESTR, 0, 1);
    ASSERT_NO_FATAL_FAILURE(Connect());
    // A reply that came too late for an earlier request waits in the port.
    ASSERT_TRUE(modem.Say(rig.control, RtuFrame({ 1, 3, 2, 0x03, 0xE7 })));
    rig.Tick();
    Request();
    ASSERT_TRUE(modem.Say(rig.control, RtuFrame({ 1, 3, 2, 0, 5 })));
    TicksIn(ModemConnection::MODEM_READ_REPLY);
    EXPECT_EQ(rig.Buffer(block, 0), 5);
}

TEST_F(ModemState, WritesGoOutInTheEncodingOfTheirBlock)
{
    const int regs = rig.Block(channel, BLOK_REJESTR, 0, 10);
    const int raw = rig.Block(channel, BLOK_REJESTR, 20, 2, true);
    const int coils = rig.Block(channel, BLOK_FLAGA, 0, 8);
    // A point names the device's register, not an offset in its block: register 21 in the block
    // starting at 20 goes out as 21.
    const int pReg = rig.Point(regs, 5), pRaw = rig.Point(raw, 21), pCoil = rig.Point(coils, 3);
    ASSERT_NO_FATAL_FAILURE(Connect());
    struct Case {
        int point;
        int32_t value;
        QByteArray request;   // empty: not sent
    };
    // A signed register takes -32767 to 32767 as sign and magnitude, so -5 becomes 0x8005 and
    // -32768 has no form at all. An unsigned one takes 0 to 65535, with 40000 as 0x9C40. For a
    // coil any value but 0 means on, sent as 0xFF00.
    const Case cases[] = {
        { pReg, -5, RtuFrame({ 1, 6, 0, 5, 0x80, 0x05 }) },
        { pReg, 32767, RtuFrame({ 1, 6, 0, 5, 0x7F, 0xFF }) },
        { pRaw, 40000, RtuFrame({ 1, 6, 0, 21, 0x9C, 0x40 }) },
        { pCoil, 2, RtuFrame({ 1, 5, 0, 3, 0xFF, 0x00 }) },
        { pCoil, -1, RtuFrame({ 1, 5, 0, 3, 0xFF, 0x00 }) },
        { pCoil, 0, RtuFrame({ 1, 5, 0, 3, 0x00, 0x00 }) },
        // Outside what the register holds: counted as failed, never wrapped and sent.
        { pReg, 40000, {} },
        { pReg, -32768, {} },
        { pRaw, -1, {} },
        { pRaw, 65536, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // SetValue only queues the write; the next tick takes it ahead of the polling reads,
        // although three blocks are waiting to be read.
        ASSERT_EQ(rig.doc.SetValue(c.point, c.value), 1);
        ASSERT_EQ(rig.net.Modem().GetWriteCount(), 1);
        rig.Tick();
        if (c.request.isEmpty()) {
            EXPECT_EQ(rig.net.Modem().GetWriteCount(), 0);
            // Reading the variable clears it, so each case sees only its own failure.
            EXPECT_EQ(rig.FailedWrites(), 1);
            EXPECT_EQ(rig.State(), ModemConnection::MODEM_CONNECTED);
            continue;
        }
        ASSERT_EQ(rig.State(), ModemConnection::MODEM_WRITE_REPLY);
        const QByteArray request = Request();
        EXPECT_EQ(request, c.request);
        // The echo, with bytes after it that are not looked at.
        ASSERT_TRUE(modem.Say(rig.control, request + "\x01\x02\x03"));
        TicksIn(ModemConnection::MODEM_WRITE_REPLY);
        EXPECT_EQ(rig.net.Modem().GetWriteCount(), 0);
        EXPECT_EQ(rig.FailedWrites(), 0);
    }
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

// With no call up a write is not queued for a later one: it is dropped and counted inside
// SetValue. The box follows through the event loop, hence the wait before the texts are compared.
TEST_F(ModemState, WriteWithoutACallIsRefused)
{
    const int block = rig.Block(channel, BLOK_REJESTR, 0, 1);
    const int point = rig.Point(block, 0);
    rig.doc.SetValue(point, 4);
    EXPECT_EQ(rig.net.Modem().GetWriteCount(), 0);
    EXPECT_EQ(rig.FailedWrites(), 1);
    ModemRig::WaitFor([&] { return !prompts.Texts().isEmpty(); });
    EXPECT_EQ(prompts.Texts(), QStringList { "Brak połączenia z urządzeniem" });
}

// The box runs its own event loop, in which the cycle timer goes on ticking. The failed write must
// be out of the queue before the box opens, or a tick inside it would send that write again.
TEST_F(ModemState, FailedWriteBoxComesAfterTheStateMovedOn)
{
    const int block = rig.Block(channel, BLOK_REJESTR, 0, 4);
    const int first = rig.Point(block, 1, "pierwszy"), second = rig.Point(block, 2, "drugi");
    ASSERT_NO_FATAL_FAILURE(Connect());
    rig.doc.SetValue(first, 11);
    rig.doc.SetValue(second, 22);
    // The box: the window's timer ticks on while it is open.
    QStringList boxes;
    // -1 is neither a state nor a count, so a box that never opened can't pass for a good result.
    int stateInBox = -1, queuedInBox = -1;
    TestUi ui;
    ui.OnPrompt([&](const Prompt::Request& r) {
        boxes << r.text;
        rig.Tick();
        stateInBox = rig.State();
        queuedInBox = rig.net.Modem().GetWriteCount();
        return int(Prompt::AnswerOk);
    });
    // Five sends of the first write without a good reply (one bad, the rest silent).
    for (int attempt = 1; attempt <= 5; ++attempt) {
        SCOPED_TRACE(attempt);
        rig.Tick();
        ASSERT_EQ(Request(), RtuFrame({ 1, 6, 0, 1, 0, 11 }));
        // The reply has a valid checksum but echoes 12 where 11 was sent; a write counts as done
        // only when its echo matches.
        if (attempt == 1)
            ASSERT_TRUE(modem.Say(rig.control, RtuFrame({ 1, 6, 0, 1, 0, 12 })));
        TicksIn(ModemConnection::MODEM_WRITE_REPLY);
        EXPECT_TRUE(boxes.isEmpty());
    }
    // The first write is given up after its fifth send and leaves the queue; the one remaining is
    // the second.
    EXPECT_EQ(rig.net.Modem().GetWriteCount(), 1);
    EXPECT_EQ(rig.FailedWrites(), 1);
    ModemRig::WaitFor([&] { return !boxes.isEmpty(); });
    // The handler refers to variables of this test, so it is taken out once the box has been seen.
    ui.OnPrompt({});
    EXPECT_EQ(boxes, QStringList { "Błąd ustawiania wartości punktu: pierwszy" });
    // The tick inside the box sent the second write and kept it queued.
    EXPECT_EQ(stateInBox, ModemConnection::MODEM_WRITE_REPLY);
    // A write stays queued until its echo has come, which lets a failed attempt be repeated.
    EXPECT_EQ(queuedInBox, 1);
    EXPECT_EQ(Request(), RtuFrame({ 1, 6, 0, 2, 0, 22 }));
}

// Writes belong to the call they were made in. Sending them in a later call could set values the
// operator had long given up, possibly at another station, so the abort empties the queue and
// counts each one as failed.
TEST_F(ModemState, AbortHangsUpAndDropsTheWritesOfTheCall)
{
    const int block = rig.Block(channel, BLOK_REJESTR, 0, 4);
    const int p1 = rig.Point(block, 1), p2 = rig.Point(block, 2);
    ASSERT_NO_FATAL_FAILURE(Connect());
    rig.doc.SetValue(p1, 1);
    rig.doc.SetValue(p2, 2);
    // Opening the port changed DTR too; from here on only the changes of the hang-up are recorded.
    rig.lines.ClearDtr();
    XDial* window = rig.net.Modem().GetDialWindow();
    ASSERT_NE(window, nullptr);
    window->AbortButton()->click();
    rig.Tick(ModemRig::kHangUpTicks);
    const QByteArray heard = modem.Take(7);
    EXPECT_EQ(heard, "+++ATH\r");
    // DTR on, off, and back as it was.
    EXPECT_EQ(rig.lines.DtrChanges(), (std::vector<bool> { true, false, true }));
    EXPECT_EQ(rig.statusBar.last(), "Rozłączono");
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_IDLE);
    EXPECT_EQ(rig.net.Modem().GetSerialControl(), nullptr);
    EXPECT_FALSE(rig.control.GetPortOpen());
    EXPECT_EQ(rig.net.Modem().GetWriteCount(), 0);
    // Both queued writes are counted, though no tick ever sent them.
    EXPECT_EQ(rig.FailedWrites(), 2);
    EXPECT_TRUE(ModemRig::WaitFor([&] { return rig.net.Modem().GetDialWindow() == nullptr; }));

    // The next call starts with reads: the lost call's writes never go out.
    ASSERT_NO_FATAL_FAILURE(Connect());
    rig.Tick();
    EXPECT_EQ(Request(), RtuFrame({ 1, 3, 0, 0, 0, 4 }));
}

// A short drop of the carrier is ridden out: 20 ticks without it keep the call, the next one ends
// it. While it is missing nothing is sent, as the bytes would only reach the modem itself.
TEST_F(ModemState, LostCarrierEndsTheCallAfterTwentyTicks)
{
    rig.Block(channel, BLOK_REJESTR, 0, 1);
    link->SetOptions(0, 1, 0);   // no initialisation: straight to the dial
    rig.Dial(link);
    rig.Tick(2);
    ASSERT_TRUE(modem.Heard("ATDT0225551234\r"));
    // "CONNECT" without a speed is accepted as well.
    ASSERT_TRUE(modem.Say(rig.control, "\r\nCONNECT\r\n"));
    rig.Tick();
    ASSERT_EQ(rig.State(), ModemConnection::MODEM_CONNECTED);
    modem.Take();
    rig.lines.status = 0;
    rig.Tick(20);
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_CONNECTED);
    EXPECT_EQ(modem.Take(), QByteArray());
    rig.Tick();
    EXPECT_EQ(rig.Status(), "Zerwane połączenie !!!");
    rig.Tick(ModemRig::kHangUpTicks);
    EXPECT_EQ(modem.Take(7), "+++ATH\r");
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_IDLE);
    // Unlike after an abort by the operator, the window stays open, so that the message about the
    // broken call can be read.
    EXPECT_NE(rig.net.Modem().GetDialWindow(), nullptr);
    EXPECT_EQ(rig.net.Modem().GetSerialControl(), nullptr);
}

// An incoming call goes from preparation through RING, "ATA" and "CONNECT" into normal polling.
// There is no link behind it, so variable 12 has no value and the window's address button is off.
TEST_F(ModemState, IncomingCallIsAnsweredWhenAnsweringIsOn)
{
    // Answered calls reach every modem channel, whichever link it names.
    rig.doc.GetChannel(channel)->modemLink = 42;
    const int block = rig.Block(channel, BLOK_REJESTR, 0, 1);
    rig.ModemParams(kComModemPty, 1);
    // HeardRaw keeps a buffer of its own and handles no events, so it may run beside the window
    // thread. The join comes before the next use of the modem, so the two threads do not read from
    // it together.
    std::thread okay([&] {
        // The modem answers the initialisation while the program waits for it.
        if (modem.HeardRaw("ATV1Q0E0\r"))
            (void)!::write(modem.master, "\r\nOK\r\n", 6);
    });
    rig.net.Modem().InitAutoAnswer();
    okay.join();
    ASSERT_EQ(rig.net.Modem().GetSerialControl(), &rig.control);
    EXPECT_EQ(rig.control.GetSettings(), "9600,N,8,1");
    EXPECT_EQ(rig.control.GetHandshaking(), SerialControl::HandshakeRtsCts);
    modem.Take();

    // Written directly, not with Say: the receive event consumes the RING while events are
    // handled, so waiting for the control to hold these bytes could fail. The event alone starts
    // the answer, with no tick.
    ASSERT_EQ(::write(modem.master, "\r\nRING\r\n", 8), 8);
    ASSERT_TRUE(ModemRig::WaitFor([&] { return rig.State() == ModemConnection::MODEM_WAIT_CONNECT; }));
    EXPECT_TRUE(modem.Heard("ATA\r"));
    XDial* window = rig.net.Modem().GetDialWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->LinkText(), "Połączenie zewnętrzne");
    EXPECT_EQ(window->StatusText(), "Odbieranie połączenia");
    EXPECT_EQ(window->AddressEdit()->text(), "255");
    EXPECT_FALSE(window->AddressButton()->isEnabled());
    EXPECT_EQ(rig.doc.GetSysVar(12), BRAK_WARTOSCI);
    modem.Take();
    ASSERT_TRUE(modem.Say(rig.control, "\r\nCONNECT 9600\r\n"));
    rig.Tick();
    ASSERT_EQ(rig.State(), ModemConnection::MODEM_CONNECTED);
    rig.Tick();
    EXPECT_EQ(Request(), RtuFrame({ 1, 3, 0, 0, 0, 1 }));
    ASSERT_TRUE(modem.Say(rig.control, RtuFrame({ 1, 3, 2, 0, 3 })));
    TicksIn(ModemConnection::MODEM_READ_REPLY);
    EXPECT_EQ(rig.Buffer(block, 0), 3);
}

// The hang-up's pauses are ticks of the line: the window thread never waits for the modem.
TEST_F(ModemState, HangUpIsStepsOfTheTicksNotAPauseOfTheWindow)
{
    ASSERT_NO_FATAL_FAILURE(Connect());
    rig.lines.ClearDtr();
    rig.net.Modem().GetDialWindow()->AbortButton()->click();
    // The call ends at once; nothing has gone to the modem yet.
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_IDLE);
    EXPECT_EQ(rig.doc.GetSysVar(11), 0);
    EXPECT_EQ(rig.net.Modem().GetSerialControl(), nullptr);
    EXPECT_EQ(rig.LineStep(), ModemConnection::LINE_ESCAPE);
    // The connection has already given up its control, yet the port stays open, because the steps
    // of the hang-up still have to send through it.
    EXPECT_TRUE(rig.control.GetPortOpen());
    EXPECT_EQ(modem.Take(), QByteArray());
    struct Step {
        QByteArray heard;
        std::vector<bool> dtr;
        bool open;
    };
    // The DTR lists add up from step to step. The second tick drops DTR, it stays low over the
    // next two, and the fifth raises it, sends "ATH" and closes the port.
    const Step steps[] = {
        { "+++", {}, true },
        { "", { true, false }, true },
        { "", { true, false }, true },
        { "", { true, false }, true },
        { "ATH\r", { true, false, true }, false },
    };
    // Ties the table to the rig's constant, so a change of the DTR time shows up here and not as a
    // puzzling mismatch in a later step.
    ASSERT_EQ(std::size(steps), size_t(ModemRig::kHangUpTicks));
    int tick = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(++tick);
        rig.Tick();
        // For a silent step the size is 0, so this takes what has come without waiting.
        EXPECT_EQ(modem.Take(int(s.heard.size())), s.heard);
        EXPECT_EQ(rig.lines.DtrChanges(), s.dtr);
        EXPECT_EQ(rig.control.GetPortOpen(), s.open);
        EXPECT_EQ(rig.State(), ModemConnection::MODEM_IDLE);
    }
    // The operator closed the window: the modem settles a tick before it is prepared for calls.
    EXPECT_EQ(rig.LineStep(), ModemConnection::LINE_SETTLE);
    // Answering was not turned on, so the modem ends up ready with its port closed.
    rig.Tick();
    EXPECT_EQ(rig.LineStep(), ModemConnection::LINE_READY);
    EXPECT_FALSE(rig.control.GetPortOpen());
}

// With answering on, the settling tick is followed by opening the port again and sending the
// initialisation string. The port is closed in between, so the line starts afresh with the
// settings for incoming calls.
TEST_F(ModemState, AfterAHangUpTheModemIsPreparedForCallsOnceItSettled)
{
    rig.ModemParams(kComModemPty, 1);
    ASSERT_NO_FATAL_FAILURE(Connect());
    rig.net.Modem().GetDialWindow()->AbortButton()->click();
    rig.Tick(ModemRig::kHangUpTicks);
    EXPECT_EQ(modem.Take(7), "+++ATH\r");
    EXPECT_FALSE(rig.control.GetPortOpen());
    rig.Tick();
    EXPECT_TRUE(rig.control.GetPortOpen());
    EXPECT_EQ(rig.control.GetSettings(), "9600,N,8,1");
    EXPECT_EQ(rig.net.Modem().GetSerialControl(), &rig.control);
    EXPECT_EQ(modem.Take(9), "ATV1Q0E0\r");
    EXPECT_EQ(rig.LineStep(), ModemConnection::LINE_AWAIT_OK);
}

// Both callers need the port at once and can't wait for ticks, so the remaining steps are carried
// out inside the call, in the same order as over ticks. The line then goes straight to ready,
// skipping the settling tick.
TEST_F(ModemState, NewDialOrTheEditorFinishesAHangUpAtOnce)
{
    for (const bool dial : { true, false }) {
        SCOPED_TRACE(dial ? "dial" : "editor");
        ASSERT_NO_FATAL_FAILURE(Connect());
        rig.lines.ClearDtr();
        rig.net.Modem().GetDialWindow()->AbortButton()->click();
        ASSERT_EQ(rig.LineStep(), ModemConnection::LINE_ESCAPE);
        if (dial)
            rig.Dial(link);
        else
            rig.net.ClosePort();
        // No modem is left between "+++" and "ATH", and no preparation is left to come.
        EXPECT_EQ(modem.Take(7), "+++ATH\r");
        // (A port opened for the dial raises DTR after that.)
        const std::vector<bool> dtr = rig.lines.DtrChanges();
        // Only the first three changes are compared, as a dial adds one of its own; the min keeps
        // the range valid should fewer have been recorded.
        EXPECT_EQ(std::vector<bool>(dtr.begin(), dtr.begin() + std::min<size_t>(3, dtr.size())),
                  (std::vector<bool> { true, false, true }));
        EXPECT_EQ(rig.LineStep(), ModemConnection::LINE_READY);
        EXPECT_EQ(rig.control.GetPortOpen(), dial);
        EXPECT_EQ(rig.State(), dial ? ModemConnection::MODEM_INIT : ModemConnection::MODEM_IDLE);
        if (dial)
            Abort();
    }
}

// Before, the window waited here for up to 2 s for the modem's "OK".
TEST_F(ModemState, PreparingForCallsWaitsForTheOkOverTicks)
{
    rig.ModemParams(kComModemPty, 1);
    rig.net.Modem().InitAutoAnswer();
    ASSERT_EQ(rig.net.Modem().GetSerialControl(), &rig.control);
    EXPECT_TRUE(modem.Heard("ATV1Q0E0\r"));
    // A silent modem: its 20 ticks, then the port waits for calls all the same.
    EXPECT_EQ(rig.LineStep(), ModemConnection::LINE_AWAIT_OK);
    // Stops one tick short of the limit, so that the single tick below shows exactly when the wait
    // ends.
    rig.Tick(ModemConnection::kAnswerOkTicks - 1);
    EXPECT_EQ(rig.LineStep(), ModemConnection::LINE_AWAIT_OK);
    rig.Tick();
    EXPECT_EQ(rig.LineStep(), ModemConnection::LINE_READY);
    modem.Take();
    ASSERT_EQ(::write(modem.master, "\r\nRING\r\n", 8), 8);
    ASSERT_TRUE(ModemRig::WaitFor([&] { return rig.State() == ModemConnection::MODEM_WAIT_CONNECT; }));
    EXPECT_TRUE(modem.Heard("ATA\r"));
}

// Both messages, 6 and 8 bytes, are written in one go. Taking the "OK" must not throw away what
// follows it, or the caller would ring unheard. No tick runs here: the receive event alone handles
// both.
TEST_F(ModemState, RingInTheSameReadAsThePreparationsOkIsAnswered)
{
    rig.ModemParams(kComModemPty, 1);
    rig.net.Modem().InitAutoAnswer();
    ASSERT_TRUE(modem.Heard("ATV1Q0E0\r"));
    modem.Take();
    ASSERT_EQ(::write(modem.master, "\r\nOK\r\n\r\nRING\r\n", 14), 14);
    ASSERT_TRUE(ModemRig::WaitFor([&] { return rig.State() == ModemConnection::MODEM_WAIT_CONNECT; }));
    EXPECT_EQ(rig.LineStep(), ModemConnection::LINE_READY);
    EXPECT_TRUE(modem.Heard("ATA\r"));
}

// The frame may take a message of the tick and show it itself; the box that would follow the
// tick then shows nothing.
TEST_F(ModemState, MessageTakenAfterTheTickIsNotShownAgain)
{
    const int block = rig.Block(channel, BLOK_REJESTR, 0, 1);
    const int point = rig.Point(block, 0);
    rig.doc.SetValue(point, 4);
    // Taking the message also removes it: the second call below gives nothing, and the box already
    // on its way finds no text to show.
    const std::optional<ModemConnection::Message> message = rig.net.Modem().TakeMessage();
    ASSERT_TRUE(message.has_value());
    EXPECT_EQ(message->text, "Brak połączenia z urządzeniem");
    EXPECT_TRUE(message->style & Prompt::IconWarning);
    EXPECT_FALSE(rig.net.Modem().TakeMessage().has_value());
    // Several rounds, so that a box posted by an earlier event would have come up by now.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.Texts().isEmpty());
    EXPECT_EQ(rig.FailedWrites(), 1);
}

// Preparation needs both answering turned on and a channel with the modem flag. The setting is
// looked at again when a RING comes, so turning it off works on a port already prepared.
TEST_F(ModemState, IncomingCallIgnoredWithoutAnsweringOrAModemChannel)
{
    // Answering off: the port is not prepared.
    rig.ModemParams(kComModemPty, 0);
    rig.net.Modem().InitAutoAnswer();
    EXPECT_EQ(rig.net.Modem().GetSerialControl(), nullptr);
    EXPECT_FALSE(rig.control.GetPortOpen());

    // No modem channel: neither.
    rig.doc.GetChannel(channel)->modem = 0;
    rig.ModemParams(kComModemPty, 1);
    rig.net.Modem().InitAutoAnswer();
    EXPECT_EQ(rig.net.Modem().GetSerialControl(), nullptr);

    // Prepared, then answering turned off: a RING is not answered.
    rig.doc.GetChannel(channel)->modem = 1;
    rig.net.Modem().InitAutoAnswer();
    ASSERT_EQ(rig.net.Modem().GetSerialControl(), &rig.control);
    modem.Take();
    rig.ModemParams(kComModemPty, 0);
    // The rig counts an event after it was handed on. Waiting for the count to rise proves that
    // the RING was seen and ignored, not merely late.
    const int events = rig.commEvents;
    ASSERT_EQ(::write(modem.master, "\r\nRING\r\n", 8), 8);
    ASSERT_TRUE(ModemRig::WaitFor([&] { return rig.commEvents > events; }));
    rig.Tick(3);
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_IDLE);
    EXPECT_EQ(rig.net.Modem().GetDialWindow(), nullptr);
    EXPECT_FALSE(modem.Take().contains("ATA"));
}

// Without a call the old readings must not pass for current ones. A tick looks at one block, so
// the first goes to the cable's block and changes nothing, and the second clears both values of
// the modem's block and marks block and channel as failed.
TEST_F(ModemState, IdleModemBlocksLoseTheirValuesOneATick)
{
    const int cable = rig.SerialChannel(77);
    const int cableBlock = rig.Block(cable, BLOK_REJESTR, 0, 2);
    const int modemBlock = rig.Block(channel, BLOK_REJESTR, 0, 2);
    for (int b : { cableBlock, modemBlock }) {
        BlokRec& rec = *rig.doc.GetBlock(b);
        rec.GetBuffer()[0] = 5;
        rec.GetBuffer()[1] = 6;
    }
    rig.Tick();   // the cable's block: untouched
    EXPECT_EQ(rig.Buffer(cableBlock, 0), 5);
    EXPECT_EQ(rig.Buffer(modemBlock, 0), 5);
    rig.Tick();
    EXPECT_EQ(rig.Buffer(modemBlock, 0), BRAK_WARTOSCI);
    EXPECT_EQ(rig.Buffer(modemBlock, 1), BRAK_WARTOSCI);
    EXPECT_EQ(rig.doc.GetValue(ADR_BLOK + modemBlock), 10);
    // "No communication", as the value conditions read a channel's status.
    EXPECT_EQ(rig.doc.GetValue(ADR_KANAL + channel), 1);
    EXPECT_EQ(rig.doc.GetValue(ADR_KANAL + cable), 0);
    EXPECT_EQ(rig.Buffer(cableBlock, 1), 6);
}

TEST_F(ModemState, LinkNames)
{
    EXPECT_EQ(rig.net.GetLinkName(kPhoneLinkId), "Stacja");
    EXPECT_EQ(rig.net.GetLinkName(7), "Nieznane połączenie");
}

// ---- Controller archives, through a stand-in for the archive's own steps ----

class ModemArchive : public ModemState {
protected:
    struct Call {
        int mode;
        int step;
        QByteArray bytes;
    };
    std::vector<Call> calls;
    // What the next steps give: for a request, the step it reaches; for a reply, the new step.
    std::vector<int> requestSteps, replySteps;
    int32_t done = 0, total = 0;

    void SetUp() override
    {
        ModemState::SetUp();
        // A failed ASSERT in the base set-up returns only from there, so it has to be asked for
        // before the project is built further.
        if (HasFatalFailure())
            return;
        const int block = rig.Block(channel, BLOK_REJESTR, 0, 4);
        auto* archive = new TagSterArch;
        archive->SetPoints(-1, -1, rig.Point(block, 0), -1, -1, -1);
        rig.net.GetControllerArchives()->AddTail(archive);
        // Takes the place of the archive's own step function. The function refers to this fixture;
        // the rig's destructor takes it out again.
        rig.net.Modem().SetArchiveStep([this](TagSterArch&, ProjectValues*, int32_t& step, int32_t& d, int32_t& t, int mode,
                                      uint8_t* frame, int32_t* length) {
            if (mode == 1) {
                calls.push_back({ mode, step, {} });
                // Step 100 means that the archive is finished. It is also the answer once the
                // script runs out, so a download ends by itself, and its length of 0 says there is
                // nothing to send.
                const int reached = requestSteps.empty() ? 100 : requestSteps.front();
                if (!requestSteps.empty())
                    requestSteps.erase(requestSteps.begin());
                *length = reached == 100 ? 0 : 4;
                // The bytes carry the step reached, so the test can tell requests apart on the
                // line: step 7 is sent as four times 0xA7.
                for (int i = 0; i < *length; ++i)
                    frame[i] = uint8_t(0xA0 + reached);
                return reached;
            }
            calls.push_back({ mode, step, QByteArray(reinterpret_cast<const char*>(frame), *length) });
            d = done;
            t = total;
            // A test must list a step for each reply it brings about, as an empty list is not
            // checked here.
            const int next = replySteps.front();
            replySteps.erase(replySteps.begin());
            return next;
        });
    }
    TagSterArch& Archive() { return *static_cast<TagSterArch*>(rig.net.GetControllerArchives()->Head()); }
};

// Follows one archive from the connection to its end. The window comes up from its minimised state
// for the progress and goes down again when polling resumes.
TEST_F(ModemArchive, DownloadStartsOnConnectionAndShowsItsProgress)
{
    requestSteps = { 7, 10 };
    replySteps = { 10, 100 };
    ASSERT_NO_FATAL_FAILURE(Connect());
    // The first tick of the call starts the download and sends its first request (step 7).
    rig.Tick();
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_DOWNLOAD_REPLY);
    EXPECT_EQ(rig.Status(), "Pobieranie archiwum 0 %");
    EXPECT_EQ(rig.doc.GetSysVar(15), 1);
    EXPECT_FALSE(rig.net.Modem().GetDialWindow()->isMinimized());
    EXPECT_EQ(modem.Take(4), QByteArray(4, char(0xA7)));
    done = 1;
    total = 2;
    ASSERT_TRUE(modem.Say(rig.control, "reply"));
    // The wait depends on the step of the request: 10 ticks after step 7, 5 after step 10. It runs
    // its full length although the reply is already there.
    EXPECT_EQ(TicksIn(ModemConnection::MODEM_DOWNLOAD_REPLY), 10);
    EXPECT_EQ(calls.back().bytes, "reply");
    // 1 of 2 gives 50 %; the bar gets the same two numbers as position and maximum.
    EXPECT_EQ(rig.Status(), "Pobieranie archiwum - 50 %");
    EXPECT_EQ(rig.net.Modem().GetDialWindow()->ProgressMaximum(), 2);
    EXPECT_EQ(rig.net.Modem().GetDialWindow()->ProgressPosition(), 1);

    rig.Tick();   // step 10: 5 ticks
    EXPECT_EQ(modem.Take(4), QByteArray(4, char(0xAA)));
    EXPECT_EQ(TicksIn(ModemConnection::MODEM_DOWNLOAD_REPLY), 5);
    // Done with the only archive: back to polling.
    rig.Tick();
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_CONNECTED);
    EXPECT_EQ(rig.Status(), "Połączony");
    EXPECT_EQ(rig.doc.GetSysVar(15), 0);
    EXPECT_EQ(rig.net.Modem().GetDialWindow()->ProgressMaximum(), 0);
    EXPECT_TRUE(rig.net.Modem().GetDialWindow()->isMinimized());
    // Sought once per call.
    rig.Tick();
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_READ_REPLY);
}

// With minimal delays the wait after step 7 falls from 10 ticks to 5 and after step 10 from 5 to
// 4; step 3 takes 2.
TEST_F(ModemArchive, MinimalDelaysShortenTheWaits)
{
    Archive().SetMinimalDelays(1);
    requestSteps = { 7, 10, 3 };
    replySteps = { 10, 3, 100 };
    ASSERT_NO_FATAL_FAILURE(Connect());
    for (int expected : { 5, 4, 2 }) {
        SCOPED_TRACE(expected);
        rig.Tick();
        EXPECT_EQ(TicksIn(ModemConnection::MODEM_DOWNLOAD_REPLY), expected);
    }
}

// Step 200 reports a failed transmission. The download is closed and the state is back to
// connected before the box opens, so ticks running inside the box go on with the call and not with
// the broken download.
TEST_F(ModemArchive, FailedTransmissionIsShownAfterTheDownloadEnded)
{
    requestSteps = { 3 };
    replySteps = { 200 };
    ASSERT_NO_FATAL_FAILURE(Connect());
    int stateInBox = -1;
    unsigned style = 0;
    QString text;
    TestUi ui;
    ui.OnPrompt([&](const Prompt::Request& r) {
        text = r.text;
        style = r.style;
        stateInBox = rig.State();
        return int(Prompt::AnswerOk);
    });
    rig.Tick();
    TicksIn(ModemConnection::MODEM_DOWNLOAD_REPLY);
    ModemRig::WaitFor([&] { return !text.isEmpty(); });
    ui.OnPrompt({});
    EXPECT_EQ(text, "Błąd transmisji !\n\rSprawdź połączenia !\n\rUruchom ponownie program !");
    EXPECT_TRUE(style & Prompt::IconError);
    EXPECT_EQ(stateInBox, ModemConnection::MODEM_CONNECTED);
    EXPECT_EQ(rig.doc.GetSysVar(15), 0);
    EXPECT_EQ(rig.doc.GetSysVar(11), 1);   // the call stays
}

// A download asked for by a script starts in the middle of a call, even for an archive left out of
// the automatic one. The line may still carry the tail of polling, so the start state waits 5
// ticks and empties the input before the first request.
TEST_F(ModemArchive, ScriptRequestWaitsDiscardsAndStarts)
{
    Archive().SetAutoDownload(0);
    requestSteps = { 3 };
    replySteps = { 100 };
    ASSERT_NO_FATAL_FAILURE(Connect());
    rig.Tick();   // nothing enabled for the automatic download: polling goes on
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_READ_REPLY);
    ASSERT_TRUE(modem.Say(rig.control, RtuFrame({ 1, 3, 8, 0, 1, 0, 2, 0, 3, 0, 4 })));
    TicksIn(ModemConnection::MODEM_READ_REPLY);
    modem.Take();

    // Takes effect inside the call: the number of records, the state and the window's text are all
    // set before the next tick.
    rig.net.Modem().StartArchiveDownload(&rig.doc, 1234);
    EXPECT_EQ(Archive().GetRecordsWanted(), 1234);
    EXPECT_EQ(rig.State(), ModemConnection::MODEM_DOWNLOAD_START);
    EXPECT_EQ(rig.Status(), "Pobieranie archiwum 0 %");
    ASSERT_TRUE(modem.Say(rig.control, "stale"));
    EXPECT_EQ(TicksIn(ModemConnection::MODEM_DOWNLOAD_START), 5);
    EXPECT_EQ(rig.control.GetInBufferCount(), 0);
    rig.Tick();
    EXPECT_EQ(modem.Take(4), QByteArray(4, char(0xA3)));
    ASSERT_TRUE(modem.Say(rig.control, "fresh"));
    TicksIn(ModemConnection::MODEM_DOWNLOAD_REPLY);
    // Only the bytes that came after the request reach the archive; "stale" in front of them would
    // have spoilt the reply.
    EXPECT_EQ(calls.back().bytes, "fresh");
}

}   // namespace
