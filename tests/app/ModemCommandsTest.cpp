// The network and modem commands on the main frame, and the frame's serial control lent to the
// network section.
#include "ScriptedPrompt.h"
#include "app/CMainFrame.h"
#include "app/CVitrel2Doc.h"
#include "app/MenuIds.h"
#include "app/ModemCommands.h"
#include "comm/ComPorts.h"
#include "comm/Tav_Link.h"
#include "comm/ModemConnection.h"
#include "comm/TpNet.h"
#include "comm/ui/XDial.h"
#include "comm/ui/XMLinks.h"
#include "comm/ui/XModemNet.h"
#include "comm/ui/XSiec.h"
#include "platform/SerialControl.h"
#include "screens/ui/XNewValue.h"
#include <QLineEdit>
#include "platform/SettingsStore.h"
#include "PtyName.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <memory>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace Cmd;


// Drives the network and modem commands through a real main frame bound to a fresh document, whose
// network section holds the links, the modem settings and the modem connection. Each test first
// puts links, flags or a modem channel into that document, then runs a command or the connection
// itself and checks the dialogs, the dial window and the connection's state. The dialogs are
// answered by handlers registered on a TestUi beforehand, as a command opens and finishes its
// dialog within the call. A port's path is read from the "Porty" settings, so a test picks the
// outcome by mapping the COM number to a missing device or to a pseudo-terminal.
struct ModemCommandsTest : ::testing::Test {
    CVitrel2Doc doc;
    std::unique_ptr<CMainFrame> frame;

    // OnCreate must return 0 before the commands are registered. If it does not, the assertion
    // skips the test body, yet TearDown still runs.
    void SetUp() override
    {
        doc.AllocBaza();
        frame = std::make_unique<CMainFrame>(&doc);
        frame->PreCreateWindow();
        ASSERT_EQ(frame->OnCreate(), 0);
        ModemCommands::Register(*frame, doc);
    }
    void TearDown() override
    {
        // The prompt belongs to the class, not to one window, so it would outlast this test's
        // frame.
        XDial::SetAddressPrompt(nullptr);
        // The dial window is a child of the frame, so it goes first, then the port is closed, and
        // only then the frame whose serial control the connection may be using.
        if (XDial* window = doc.GetNet().Modem().GetDialWindow())
            delete window;
        doc.GetNet().Modem().ClosePort();
        frame.reset();
    }
    Tav_Link* AddLink(const QString& name, int kind)
    {
        auto* link = new Tav_Link;
        link->SetName(name);
        link->SetKind(kind);
        // The link takes the current counter value and the counter then moves on by one, so links
        // added in a row get different ids.
        link->SetId(doc.GetNet().GetNextLinkId());
        doc.GetNet().SetNextLinkId(doc.GetNet().GetNextLinkId() + 1);
        doc.GetNet().GetLinks()->AddTail(link);
        return link;
    }
    int ModemChannel(int com)
    {
        KanalRec c;
        c.name = QStringLiteral("modem");
        c.comPort = uint8_t(com);
        c.baudCode = 3;
        c.frameCode = 3;
        c.protocol = PROT_MODBUS;
        c.modem = 1;
        return doc.AddChannel(c, 0, -1);
    }
};

// UpdateCommandUI runs only once, at the start: the later checks expect IsCommandEnabled to follow
// the document's links and flags as they change.
TEST_F(ModemCommandsTest, EnableRules)
{
    frame->UpdateCommandUI();
    EXPECT_TRUE(frame->IsCommandEnabled(ID_SIEC));
    EXPECT_TRUE(frame->IsCommandEnabled(ID_LINKS));
    EXPECT_FALSE(frame->IsCommandEnabled(ID_CONNECT_DEVICE));
    EXPECT_FALSE(frame->IsCommandEnabled(ID_MODEM_PARAMS));
    EXPECT_FALSE(frame->IsCommandEnabled(ID_CONNECT_SERVER));
    // A server link alone must not enable the device command; that takes a link of kind
    // POL_URZADZENIE.
    AddLink(QStringLiteral("Centrala"), POL_SERWER);
    EXPECT_FALSE(frame->IsCommandEnabled(ID_CONNECT_DEVICE));
    AddLink(QStringLiteral("Stacja"), POL_URZADZENIE);
    EXPECT_TRUE(frame->IsCommandEnabled(ID_CONNECT_DEVICE));
    EXPECT_TRUE(frame->IsCommandEnabled(ID_MODEM_PARAMS));
    doc.GetNet().SetNetFlags(1, 0);
    EXPECT_TRUE(frame->IsCommandEnabled(ID_CONNECT_SERVER));
}

TEST_F(ModemCommandsTest, CommandsOpenTheirDialogs)
{
    AddLink(QStringLiteral("Stacja"), POL_URZADZENIE);
    AddLink(QStringLiteral("Centrala"), POL_SERWER);
    doc.GetNet().SetNetFlags(1, 1);
    struct Case {
        int id;
        const char* caption;
    };
    const Case cases[] = {
        { ID_SIEC, "Konfiguracja sieciowa" },
        { ID_LINKS, "Połączenia do urządzeń" },
        { ID_CONNECT_SERVER, "Połączenia do serwerów" },
        { ID_MODEM_PARAMS, "Parametry modemu" },
    };
    QString caption;
    const std::function<void(QDialog&)> closeShown = [&caption](QDialog& dialog) {
        caption = dialog.windowTitle();
        dialog.reject();
    };
    TestUi ui;
    // Three handlers serve four commands, because the device and server lists are both XMLinks and
    // differ by caption.
    ui.RunDialog<XSiec>(closeShown);
    ui.RunDialog<XMLinks>(closeShown);
    ui.RunDialog<XModemNet>(closeShown);
    for (const Case& c : cases) {
        // Without this, a command that opened nothing would be compared with the caption left by
        // the one before.
        caption.clear();
        EXPECT_TRUE(frame->OnCommand(c.id)) << c.id;
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
    }
}

TEST_F(ModemCommandsTest, ConnectOpensTheDialWindowOnTheFrame)
{
    Tav_Link* link = AddLink(QStringLiteral("Stacja"), POL_URZADZENIE);
    ModemChannel(kComModemFrame);
    doc.SetRunTimeFlag(1);
    // The path does not exist, so opening the port fails on any machine and the test needs no
    // modem.
    SettingsStore::WriteString("Porty", QStringLiteral("COM%1").arg(kComModemFrame), "/nonexistent/ttyS77");
    TestUi ui;
    ui.RunDialog<XMLinks>([](XMLinks& list) {
        list.List()->setCurrentRow(0);
        list.ConnectButton()->click();
    });
    EXPECT_TRUE(frame->OnCommand(ID_CONNECT_DEVICE));
    // Removed before the first assertion that could leave the test early, so that the mapping does
    // not reach other tests.
    SettingsStore::Remove("Porty", QStringLiteral("COM%1").arg(kComModemFrame));
    XDial* window = doc.GetNet().Modem().GetDialWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->parentWidget(), frame.get());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->LinkText(), link->GetName());
    // The frame's serial control could not open the port: the window tells why.
    EXPECT_EQ(doc.GetNet().Modem().GetSerialControl(), frame->GetCommCtrl());
    EXPECT_TRUE(window->StatusText().contains(QStringLiteral("COM%1").arg(kComModemFrame)));
    EXPECT_EQ(doc.GetNet().Modem().GetState(), ModemConnection::MODEM_FAILED);
    window->AbortButton()->click();
    EXPECT_EQ(doc.GetNet().Modem().GetDialWindow(), nullptr);
    EXPECT_EQ(frame->PaneText(CMainFrame::PaneMessage), "Rozłączono");
}

TEST_F(ModemCommandsTest, DialWindowAsksTheAddressInTheValueDialog)
{
    XDial window(frame.get());
    window.SetAddress(1, 12);
    QString caption, shown;
    TestUi ui;
    ui.RunDialog<XNewValue>([&](XNewValue& dialog) {
        caption = dialog.windowTitle();
        shown = dialog.ValueEdit()->text();
        dialog.ValueEdit()->setText(QStringLiteral("33"));
        dialog.OkButton()->click();
    });
    window.AddressButton()->click();
    EXPECT_EQ(caption, "Adres sterownika");
    EXPECT_EQ(shown, "12");
    EXPECT_EQ(window.GetAddress(), 33);
}

TEST_F(ModemCommandsTest, FrameHandsIncomingCallsToTheNetworkSection)
{
    int master = -1, slave = -1;
    char terminal[128] = {};
    termios raw {};
    // Raw mode turns off echo and line-end translation, so the "\r" closing each command arrives
    // unchanged and the program does not read back its own bytes.
    cfmakeraw(&raw);
    ASSERT_EQ(openpty(&master, &slave, terminal, &raw, nullptr), 0);
    auto name = std::make_unique<PtyName>(QString::fromLocal8Bit(terminal));
    ASSERT_FALSE(name->Path().isEmpty());
    SettingsStore::WriteString("Porty", QStringLiteral("COM%1").arg(kComModemFrame), name->Path());
    ModemChannel(kComModemFrame);
    doc.GetNet().SetModemParams(1, kComModemFrame, QStringLiteral("ATZ"), 1, 0);
    // Plays the modem from a second thread, since the main thread is inside InitAutoAnswer when
    // the reply is due. Bytes are gathered until "ATZ\r" is complete, as one read may return only
    // part of it.
    std::thread okay([&] {
        char buffer[64];
        QByteArray got;
        while (!got.contains("ATZ\r")) {
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                return;
            got.append(buffer, int(n));
        }
        (void)!::write(master, "\r\nOK\r\n", 6);
    });
    doc.GetNet().Modem().InitAutoAnswer();
    // After the join the main thread is the only reader of the master end, so the answer to the
    // ring cannot be swallowed by the helper.
    okay.join();
    ASSERT_EQ(doc.GetNet().Modem().GetSerialControl(), frame->GetCommCtrl());
    ASSERT_EQ(::write(master, "\r\nRING\r\n", 8), 8);
    QByteArray heard;
    // Set only now: the helper relied on blocking reads and would have quit on the first empty
    // one.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    // The ring is handled through the event loop, so events are pumped between reads. With 2 ms of
    // sleep per empty read, 10000 rounds wait at least 20 seconds before giving up.
    for (int i = 0; i < 10000 && !heard.contains("ATA\r"); ++i) {
        QCoreApplication::processEvents();
        char buffer[64];
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0)
            heard.append(buffer, int(n));
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(heard.contains("ATA\r"));
    // The call is answered but no connect message was sent, so the connection is still waiting for
    // one.
    EXPECT_EQ(doc.GetNet().Modem().GetState(), ModemConnection::MODEM_WAIT_CONNECT);
    ASSERT_NE(doc.GetNet().Modem().GetDialWindow(), nullptr);
    EXPECT_EQ(doc.GetNet().Modem().GetDialWindow()->parentWidget(), frame.get());
    // The program lets go of the port before the terminal pair behind it is taken down.
    doc.GetNet().Modem().ClosePort();
    name.reset();
    ::close(master);
    ::close(slave);
}

}   // namespace
