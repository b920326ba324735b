// Calls through a Hayes modem of our own (tests/comm/peers/fake_hayes_modem.py): the AT dialogue
// with scripted results, then Modbus RTU relayed to a real slave (pymodbus).
#include "ComPorts.h"
#include "ModbusPeer.h"
#include "ModemRig.h"
#include "ScriptedPrompt.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Places and receives calls over a scripted modem process and follows them from the first command
// to the hang-up. SetUp points a COM port name at the process, then builds a modem channel and a
// link to dial. A test opens the call with Dial(), or lets the modem ring, and moves it on with
// RunUntil(), which repeats Step(): wait for the modem's answer, tick once, note a new status.
// Abort() closes the dial window and waits until it is gone, so that another call can follow.
// Scripted results must be set before the call that is to meet them.
class FakeModemCall : public ::testing::Test {
protected:
    // Declared before the rig and therefore destroyed after it, so the port's other end outlasts
    // the program's side.
    ModbusPeer modem { "fake_hayes_modem.py", 1 };
    ModemRig rig;
    ScriptedPrompt prompts;
    int channel = -1;
    Tav_Link* link = nullptr;
    QStringList statuses;   // every status the window showed, in order

    void SetUp() override
    {
        ASSERT_TRUE(modem.IsReady()) << modem.Error().toStdString();
        // The port name must be mapped before the channel and the calls use it. TearDown removes
        // the entry so that it does not leak into other tests.
        SettingsStore::WriteString("Porty", QStringLiteral("COM%1").arg(kComModemFake), modem.FolderPath("modem"));
        channel = rig.ModemChannel(kComModemFake);
        link = rig.DeviceLink(QStringLiteral("Stacja"), QStringLiteral("0225551234"));
    }
    void TearDown() override { SettingsStore::Remove("Porty", QStringLiteral("COM%1").arg(kComModemFake)); }

    bool Say(const QString& command) { return modem.Command(command) == QLatin1String("ok"); }
    QStringList Log()
    {
        const QString answer = modem.Command(QStringLiteral("log"));
        QStringList lines;
        // The list starts after the first four characters of the answer. If the rest does not
        // parse as a JSON array, the log comes out empty.
        for (const QJsonValue& v : QJsonDocument::fromJson(answer.mid(4).toUtf8()).array())
            lines << v.toString();
        return lines;
    }
    // Before a tick of a state that waits for the modem: until its answer has come whole (no byte
    // for a while). A state whose answer does not come goes on when the guard runs out.
    void Settle()
    {
        // In the other states there is no answer to wait for, and the tick follows at once.
        const int waiting[] = { ModemConnection::MODEM_WAIT_OK, ModemConnection::MODEM_WAIT_CONNECT, ModemConnection::MODEM_READ_REPLY,
                                ModemConnection::MODEM_WRITE_REPLY };
        if (std::find(std::begin(waiting), std::end(waiting), rig.State()) == std::end(waiting))
            return;
        // No byte count equals -1, so the first look starts the quiet period.
        int last = -1;
        auto since = std::chrono::steady_clock::now();
        ModemRig::WaitFor([&] {
            const int n = rig.control.GetInBufferCount();
            const auto now = std::chrono::steady_clock::now();
            if (n != last) {
                last = n;
                since = now;
            }
            // With bytes arriving at 0 and 10 ms, the answer counts as whole at about 40 ms. An
            // empty buffer does not count as quiet; the wait then lasts until its 15 seconds are
            // over and the tick goes ahead regardless.
            return n > 0 && now - since >= std::chrono::milliseconds(30);
        }, 15000);
    }
    void Step()
    {
        Settle();
        rig.Tick();
        const QString status = rig.Status();
        // Repeated and empty texts are dropped, so a status that lasts many ticks appears once.
        if (!status.isEmpty() && (statuses.isEmpty() || statuses.last() != status))
            statuses << status;
    }
    // Ticks until the condition holds (at most limit ticks).
    bool RunUntil(const std::function<bool()>& condition, int limit = 400)
    {
        for (int i = 0; i < limit; ++i) {
            if (condition())
                return true;
            Step();
        }
        // One more look, for a condition that the last tick made true.
        return condition();
    }
    XDial* Dial()
    {
        XDial* window = rig.Dial(link);
        // The first status is noted before any tick, since Step() would see only what follows its
        // own tick.
        statuses << window->StatusText();
        return window;
    }
    void Abort()
    {
        // The window may be gone already when the call has ended by itself.
        if (XDial* window = rig.net.Modem().GetDialWindow())
            window->AbortButton()->click();
        ModemRig::WaitFor([&] { return rig.net.Modem().GetDialWindow() == nullptr; });
    }
};

TEST_F(FakeModemCall, DialsPollsAndWritesThroughTheModem)
{
    // The top bit is the sign and the rest the magnitude, so 0x8005 is read as -5. Writing -5
    // further down must produce the same pattern.
    ASSERT_TRUE(modem.Set("hr", 1, 0x8005));
    const int regs = rig.Block(channel, BLOK_REJESTR, 0, 4);
    // Buffers are indexed from the start of the block: index 0 is address 10, and the point at
    // address 11 is index 1.
    const int inputs = rig.Block(channel, BLOK_ANALOG_WEJ, 10, 2);
    const int coils = rig.Block(channel, BLOK_FLAGA, 0, 4);
    const int p0 = rig.Point(regs, 0), p1 = rig.Point(regs, 1), pIn = rig.Point(inputs, 11);
    const int pCoil0 = rig.Point(coils, 0), pCoil2 = rig.Point(coils, 2);
    const int target = rig.Point(regs, 3, "nastawa");

    XDial* window = Dial();
    EXPECT_EQ(window->LinkText(), "Stacja");
    // Variable 12 holds the id of the dialled link from the start of the call, before the
    // connection stands.
    EXPECT_EQ(rig.doc.GetSysVar(12), link->GetId());
    ASSERT_TRUE(RunUntil([&] { return rig.State() == ModemConnection::MODEM_CONNECTED; }));
    EXPECT_EQ(statuses, (QStringList { "Inicjowanie modemu", "Wybieranie numeru : 0225551234", "Połączony" }));
    EXPECT_EQ(Log(), (QStringList { "ATV1Q0E0", "ATDT0225551234" }));
    EXPECT_EQ(rig.doc.GetSysVar(11), 1);
    EXPECT_EQ(rig.doc.GetSysVar(13), 1);
    EXPECT_EQ(rig.doc.GetSysVar(16), 0);

    // Every block is read over the call; the sign and magnitude of a register is decoded.
    ASSERT_TRUE(RunUntil([&] {
        return rig.Buffer(regs, 1) != BRAK_WARTOSCI && rig.Buffer(inputs, 0) != BRAK_WARTOSCI
            && rig.Buffer(coils, 0) != BRAK_WARTOSCI;
    }));
    ASSERT_TRUE(RunUntil([&] { return rig.State() == ModemConnection::MODEM_READ_REPLY; }));
    EXPECT_EQ(rig.doc.GetSysVar(14), 1);
    // The waits above look at the block buffers; the point values are compared after this update.
    rig.doc.UpdateValues();
    EXPECT_EQ(rig.doc.GetValue(p0), 100);
    EXPECT_EQ(rig.doc.GetValue(p1), -5);
    EXPECT_EQ(rig.doc.GetValue(pIn), 1011);
    EXPECT_EQ(rig.doc.GetValue(pCoil0), 1);
    EXPECT_EQ(rig.doc.GetValue(pCoil2), 0);

    // Writes reach the slave and are read back.
    EXPECT_EQ(rig.doc.SetValue(target, -5), 1);
    // A coil takes any non-zero value as on: 3 is written, and 1 is read back from the slave.
    EXPECT_EQ(rig.doc.SetValue(pCoil2, 3), 1);
    ASSERT_TRUE(RunUntil([&] { return rig.net.Modem().GetWriteCount() == 0; }));
    EXPECT_EQ(modem.Get("hr", 3), 0x8005);
    EXPECT_EQ(modem.Get("co", 2), 1);
    // An empty write queue is not enough; the new values must also come back through the polling.
    ASSERT_TRUE(RunUntil([&] { return rig.Buffer(regs, 3) == -5 && rig.Buffer(coils, 2) == 1; }));
    EXPECT_EQ(rig.FailedWrites(), 0);

    // "Przerwij": the modem is told "+++" and then "ATH"; DTR is pulsed through the line control.
    rig.lines.ClearDtr();
    Abort();
    rig.TimedTicks(ModemRig::kHangUpTicks);
    // Two entries are there from the dialling, the hang-up adds two more. The modem logs them in
    // its own process, hence the wait.
    ASSERT_TRUE(ModemRig::WaitFor([&] { return Log().size() >= 4; }));
    EXPECT_EQ(Log().mid(2), (QStringList { "+++", "ATH" }));
    EXPECT_EQ(rig.lines.DtrChanges(), (std::vector<bool> { true, false, true }));
    EXPECT_EQ(rig.statusBar.last(), "Rozłączono");
    EXPECT_EQ(rig.doc.GetSysVar(11), 0);
    EXPECT_EQ(rig.doc.GetSysVar(12), BRAK_WARTOSCI);
    EXPECT_EQ(rig.doc.GetSysVar(13), 0);
    EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(FakeModemCall, FailedDialsSayWhy)
{
    struct Case {
        const char* result;
        const char* status;
        int error;
    };
    // Variable 16 is expected to be 1 for a busy number or a missing dial tone, and 0 when the far
    // end just gave no connection.
    const Case cases[] = {
        { "BUSY", "Numer zajęty", 1 },
        { "NO DIALTONE", "Brak sygnału centrali", 1 },
        { "NO CARRIER", "Brak Połączenia", 0 },
        { "NO ANSWER", "Brak Odpowiedzi", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        ASSERT_TRUE(Say(QStringLiteral("dial %1").arg(QLatin1String(c.result))));
        Dial();
        ASSERT_TRUE(RunUntil([&] { return rig.State() == ModemConnection::MODEM_FAILED; }));
        EXPECT_EQ(rig.Status(), QString::fromUtf8(c.status));
        EXPECT_EQ(rig.doc.GetSysVar(16), c.error);
        EXPECT_EQ(rig.doc.GetSysVar(11), 0);
        // Closes the failed call's window, so that the next pass dials afresh.
        Abort();
    }
}

TEST_F(FakeModemCall, IncomingRingIsAnswered)
{
    const int regs = rig.Block(channel, BLOK_REJESTR, 20, 2);
    // The last argument turns answering on; the port is then prepared without a call being
    // dialled.
    rig.ModemParams(kComModemFake, 1);
    rig.net.Modem().InitAutoAnswer();
    ASSERT_EQ(rig.net.Modem().GetSerialControl(), &rig.control);
    // The modem's "OK" to the preparation.
    ASSERT_TRUE(ModemRig::WaitFor([&] { return rig.LineStep() == ModemConnection::LINE_READY; }));
    EXPECT_EQ(Log(), QStringList { "ATV1Q0E0" });

    ASSERT_TRUE(Say(QStringLiteral("ring")));
    // No ticks are given here: the ring must be noticed and answered from the event loop alone.
    ASSERT_TRUE(ModemRig::WaitFor([&] { return rig.State() == ModemConnection::MODEM_WAIT_CONNECT; }));
    XDial* window = rig.net.Modem().GetDialWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->LinkText(), "Połączenie zewnętrzne");
    EXPECT_EQ(window->StatusText(), "Odbieranie połączenia");
    EXPECT_EQ(window->AddressEdit()->text(), "255");
    ASSERT_TRUE(ModemRig::WaitFor([&] { return Log().size() == 2; }));
    EXPECT_EQ(Log().last(), "ATA");
    ASSERT_TRUE(RunUntil([&] { return rig.Buffer(regs, 1) == 121; }));
    EXPECT_EQ(rig.doc.GetSysVar(11), 1);
    // An incoming call belongs to no stored link, so variable 12 has no value although the
    // connection stands.
    EXPECT_EQ(rig.doc.GetSysVar(12), BRAK_WARTOSCI);

    // The far end hangs up: the carrier goes, and the call ends after its 20 ticks.
    rig.lines.status = 0;
    ASSERT_TRUE(RunUntil([&] { return rig.State() == ModemConnection::MODEM_CONNECTED; }));
    ASSERT_TRUE(Say(QStringLiteral("hangup")));
    // The limit of 60 ticks leaves room for the 20 that pass without a carrier.
    ASSERT_TRUE(RunUntil([&] { return rig.State() == ModemConnection::MODEM_IDLE; }, 60));
    EXPECT_EQ(rig.Status(), "Zerwane połączenie !!!");
}

}   // namespace
