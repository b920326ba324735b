/*
 * Drives the channel dialog XKanDlg through its own widgets and compares what it shows, and what
 * it writes back, with a KanalRec held in a test document. The tests hand over the document and
 * the channel, then either look at the widgets without opening the dialog or run it through
 * RunRecordDialog, whose callback types and clicks while the dialog is up. The record is the state
 * shared by fixture and dialog: a refused OK or a cancel must leave it as it was, and an accepted
 * OK fills it from the visible fields.
 */
#include "RecordDialogsTest.h"
#include "ScriptedPrompt.h"
#include "core/KanalRec.h"
#include "core/ui/XKanDlg.h"
#include "platform/DialogCheck.h"
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// A device channel on COM 2 over a modem link, in a project with two modem links and a server.
struct XKanDlgFixture : testing::Test {
    BazaTestDocument doc;
    // Points into the document's database, so it is not deleted here and must not be used after
    // doc is gone.
    KanalRec* channel = nullptr;

    void SetUp() override
    {
        // The numbers 7, 3 and 12 are ids, not positions: modemLink 12 below means Pompownia, the
        // third entry. The last value divides the entries: the two with 0 are offered in the modem
        // link list, the one with 1 is not.
        doc.links = {{QStringLiteral("Stacja"), 7, 0}, {QStringLiteral("Serwer A"), 3, 1},
                     {QStringLiteral("Pompownia"), 12, 0}};
        // The count comes first, because channel 0 has to exist before GetChannel(0) can return
        // it.
        doc.Database().SetChannelCnt(1);
        channel = doc.Database().GetChannel(0);
        channel->name = QStringLiteral("Obiekt");
        channel->comPort = 2;
        channel->deviceAddress = 17;
        channel->baudCode = 7;   // past the table
        channel->frameCode = 3;
        channel->modem = 1;
        channel->modemLink = 12;
        channel->replyTimeout = 100;
    }

    // Some tests never open the dialog, and isVisible() is false for every child of a closed
    // window. isVisibleTo asks instead whether the widget would show if the dialog did.
    static bool Shown(const XKanDlg& dialog, const QWidget* w) { return w->isVisibleTo(&dialog); }
};

}   // namespace

// The dialog is not executed here: SetDocument and SetChannel alone must fill the widgets and
// settle which of them show.
TEST_F(XKanDlgFixture, OpensOnTheRecordWithTheFieldsOfItsTarget)
{
    XKanDlg dialog;
    dialog.SetDocument(&doc);
    dialog.SetChannel(channel);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Kanał: Obiekt"));
    EXPECT_TRUE(dialog.TargetButton(0)->isChecked());
    EXPECT_EQ(dialog.TargetButton(1)->text(), QStringLiteral("do serwera sieciowego"));
    EXPECT_FALSE(dialog.TargetButton(2)->isEnabled());
    EXPECT_EQ(dialog.ComEdit()->text(), QStringLiteral("2"));
    // Code 7 has no entry in the speed table, so the list falls back to 9600 rather than to an
    // empty line.
    EXPECT_EQ(dialog.SpeedList()->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(dialog.FrameList()->currentText(), QStringLiteral("8n1"));
    EXPECT_EQ(dialog.ModemLinkList()->currentText(), QStringLiteral("Pompownia"));
    // Two entries out of three links: Serwer A does not belong in this list.
    EXPECT_EQ(dialog.ModemLinkList()->count(), 2);
    EXPECT_EQ(dialog.ModemServerList()->currentText(), QString());
    EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("Koniec"));
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("Anuluj"));

    EXPECT_TRUE(Shown(dialog, dialog.ComEdit()));
    EXPECT_TRUE(Shown(dialog, dialog.ModemLinkList()));
    EXPECT_TRUE(dialog.ModemLinkList()->isEnabled());
    EXPECT_FALSE(Shown(dialog, dialog.ServerIpEdit()));
    EXPECT_FALSE(Shown(dialog, dialog.ModbusCheck()));
    EXPECT_FALSE(Shown(dialog, dialog.ModemServerList()));
    EXPECT_TRUE(Shown(dialog, dialog.TimeoutEdit()));
}

// click() runs the connected handlers before it returns, so each expectation sees the new state
// without an event loop. The steps build on each other: every click starts from the state the
// previous one left.
TEST_F(XKanDlgFixture, ChoicesShowAndHideFieldsAtOnce)
{
    XKanDlg dialog;
    dialog.SetDocument(&doc);
    dialog.SetChannel(channel);

    // With all links chosen a single link has no meaning, so the list is disabled but stays in
    // place; the second click gives it back.
    dialog.AllLinksCheck()->click();
    EXPECT_FALSE(dialog.ModemLinkList()->isEnabled());
    dialog.AllLinksCheck()->click();
    EXPECT_TRUE(dialog.ModemLinkList()->isEnabled());

    // Modem off empties the list and hides it with its check; on again shows both.
    dialog.ModemCheck()->click();
    EXPECT_FALSE(Shown(dialog, dialog.ModemLinkList()));
    EXPECT_FALSE(Shown(dialog, dialog.AllLinksCheck()));
    EXPECT_EQ(dialog.ModemLinkList()->currentText(), QString());
    dialog.ModemCheck()->click();
    EXPECT_TRUE(Shown(dialog, dialog.ModemLinkList()));
    EXPECT_TRUE(Shown(dialog, dialog.AllLinksCheck()));

    dialog.TargetButton(1)->click();
    EXPECT_FALSE(Shown(dialog, dialog.ComEdit()));
    EXPECT_FALSE(Shown(dialog, dialog.ModemCheck()));
    EXPECT_TRUE(Shown(dialog, dialog.ServerIpEdit()));
    EXPECT_TRUE(Shown(dialog, dialog.ModbusCheck()));
    // Choosing the server is not enough for the port: it waits for the Modbus check.
    EXPECT_FALSE(Shown(dialog, dialog.PortEdit()));
    dialog.ModbusCheck()->click();
    // The edits and labels are of different classes, so each is cast to QWidget* to give the
    // braced list one element type.
    for (QWidget* w : {static_cast<QWidget*>(dialog.PortEdit()), static_cast<QWidget*>(dialog.PortLabel()),
                       static_cast<QWidget*>(dialog.UnitAddressEdit()),
                       static_cast<QWidget*>(dialog.UnitAddressLabel())})
        EXPECT_TRUE(Shown(dialog, w));
    EXPECT_EQ(dialog.PortLabel()->text(), QStringLiteral("Port:"));
    EXPECT_EQ(dialog.UnitAddressLabel()->text(), QStringLiteral("adres:"));
    dialog.ModbusCheck()->click();
    EXPECT_FALSE(Shown(dialog, dialog.UnitAddressEdit()));

    // Back to the device: its fields again, with the modem rule.
    dialog.TargetButton(0)->click();
    EXPECT_TRUE(Shown(dialog, dialog.ComEdit()));
    // The modem check was left on before the target changed, so the list returns with it.
    EXPECT_TRUE(Shown(dialog, dialog.ModemLinkList()));
    EXPECT_FALSE(Shown(dialog, dialog.ServerIpEdit()));
}

// Presses OK three times on one open dialog. The first press stops at the COM port, the second at
// the device address, and the third passes and writes the record. The checks go in field order and
// end at the first failure, so a refused press brings one message.
TEST_F(XKanDlgFixture, KoniecWritesTheRecordAfterTheRangeChecks)
{
    ScriptedPrompt prompt;
    XKanDlg dialog;
    dialog.SetDocument(&doc);
    dialog.SetChannel(channel);
    const int result = RunRecordDialog(dialog, [&] {
        // Both fields are one past their limits, 255 and 247. The single message after the click
        // shows that the address has not been looked at yet.
        dialog.ComEdit()->setText(QStringLiteral("256"));
        dialog.AddressEdit()->setText(QStringLiteral("248"));
        dialog.OkButton()->click();
        // The first field out of range is refused and selected; the dialog stays open.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(prompt.Texts(), QStringList(DialogCheck::RangeMessage(1, 255)));
        EXPECT_EQ(dialog.focusWidget(), dialog.ComEdit());
        EXPECT_EQ(dialog.ComEdit()->selectedText(), QStringLiteral("256"));
        // A refused value does not reach the record.
        EXPECT_EQ(channel->comPort, 2);
        dialog.ComEdit()->setText(QStringLiteral("255"));
        dialog.OkButton()->click();
        EXPECT_TRUE(prompt.Saw(DialogCheck::RangeMessage(0, 247)));
        EXPECT_EQ(dialog.focusWidget(), dialog.AddressEdit());
        dialog.AddressEdit()->setText(QStringLiteral("247"));
        dialog.SpeedList()->setCurrentText(QStringLiteral("4800"));
        dialog.ProtocolList()->setCurrentText(QStringLiteral("OLM_ZTRK"));
        dialog.ModemLinkList()->setCurrentText(QStringLiteral("Stacja"));
        dialog.TimeoutEdit()->setText(QStringLiteral("250"));
        dialog.OkButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(prompt.Texts().size(), 2);
    EXPECT_EQ(channel->comPort, 255);
    EXPECT_EQ(channel->deviceAddress, 247);
    // The record holds the code of the speed, not the speed: 4800 is code 2, next to 9600 with
    // code 3.
    EXPECT_EQ(channel->baudCode, 2);
    EXPECT_EQ(channel->frameCode, 3);
    EXPECT_EQ(channel->protocol, PROT_OLM_ZTRK);
    // The id of Stacja is stored, not its position in the list.
    EXPECT_EQ(channel->modemLink, 7);
    EXPECT_EQ(channel->replyTimeout, 250);
    EXPECT_EQ(channel->name, QStringLiteral("Obiekt"));
}

// Follows the network branch of the checks: the port must be 1 to 65535 and the unit address 0 to
// 255. The COM port of 0 would fail the device branch, which asks for 1 to 255, so the accepted
// result also proves that hidden device fields are left out.
TEST_F(XKanDlgFixture, ModbusTcpChannelChecksPortAndUnitAddress)
{
    ScriptedPrompt prompt;
    channel->comPort = 0;   // a network channel has no port of its own: not checked
    XKanDlg dialog;
    dialog.SetDocument(&doc);
    dialog.SetChannel(channel);
    const int result = RunRecordDialog(dialog, [&] {
        dialog.TargetButton(1)->click();
        dialog.ServerIpEdit()->setText(QStringLiteral("192.168.0.7"));
        dialog.ModbusCheck()->click();
        // One value below the range, one above it and one that is no number. The first two bring
        // the range message, the third a message of its own, and all three put the focus back on
        // the port.
        for (const char* port : {"0", "65536", "abc"}) {
            dialog.PortEdit()->setText(QString::fromLatin1(port));
            dialog.OkButton()->click();
            EXPECT_TRUE(dialog.isVisible()) << port;
            EXPECT_EQ(dialog.focusWidget(), dialog.PortEdit()) << port;
        }
        dialog.PortEdit()->setText(QStringLiteral("65535"));
        // The limit here is 255, not the 247 of a device address, so 256 is the first value
        // refused.
        dialog.UnitAddressEdit()->setText(QStringLiteral("256"));
        dialog.OkButton()->click();
        EXPECT_EQ(dialog.focusWidget(), dialog.UnitAddressEdit());
        dialog.UnitAddressEdit()->setText(QStringLiteral("255"));
        dialog.OkButton()->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(prompt.Texts(), QStringList({DialogCheck::RangeMessage(1, 65535), DialogCheck::RangeMessage(1, 65535),
                                           DialogCheck::NotANumberMessage(), DialogCheck::RangeMessage(0, 255)}));
    EXPECT_EQ(channel->target, KAN_SERWER_SIECIOWY);
    EXPECT_EQ(channel->serverIp, QStringLiteral("192.168.0.7"));
    EXPECT_EQ(channel->modbusTcp, 1);
    EXPECT_EQ(channel->tcpPort, 65535);
    EXPECT_EQ(channel->unitAddress, 255);
    EXPECT_EQ(channel->comPort, 0);
}

TEST_F(XKanDlgFixture, AnulujAndEscapeLeaveTheRecordEnterConfirms)
{
    // A copy of the values, since the dialog works on the very record that channel points to.
    const KanalRec before(*channel);
    XKanDlg dialog;
    dialog.SetDocument(&doc);
    dialog.SetChannel(channel);
    EXPECT_EQ(RunRecordDialog(dialog, [&] {
                  dialog.ComEdit()->setText(QStringLiteral("9"));
                  dialog.TargetButton(1)->click();
                  dialog.CancelButton()->click();
              }),
              QDialog::Rejected);
    EXPECT_EQ(channel->comPort, before.comPort);
    EXPECT_EQ(channel->target, before.target);

    XKanDlg keys;
    keys.SetDocument(&doc);
    keys.SetChannel(channel);
    EXPECT_EQ(RunRecordDialog(keys, [&] {
                  keys.ComEdit()->setText(QStringLiteral("9"));
                  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                  // QLineEdit has no use for Escape, so the event travels up to the dialog, which
                  // takes it as a cancel. sendEvent delivers before it returns, so the event can
                  // live on the stack.
                  QApplication::sendEvent(keys.ComEdit(), &escape);
              }),
              QDialog::Rejected);
    EXPECT_EQ(channel->comPort, before.comPort);

    XKanDlg enter;
    enter.SetDocument(&doc);
    enter.SetChannel(channel);
    EXPECT_EQ(RunRecordDialog(enter, [&] {
                  enter.ComEdit()->setText(QStringLiteral("9"));
                  QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                  // Return also passes from the edit to the dialog, which then presses its default
                  // button, the OK button.
                  QApplication::sendEvent(enter.ComEdit(), &ret);
              }),
              QDialog::Accepted);
    EXPECT_EQ(channel->comPort, 9);
    // A speed past the table was shown as "9600" and is stored so.
    EXPECT_EQ(channel->baudCode, 3);
}

// exec() is called without anything to drive it, so it must return by itself. A dialog that opened
// here would wait for input and the test would not end.
TEST_F(XKanDlgFixture, WithoutChannelOrDocumentEndsCancelled)
{
    XKanDlg noChannel;
    noChannel.SetDocument(&doc);
    EXPECT_EQ(noChannel.exec(), QDialog::Rejected);
    XKanDlg noDocument;
    noDocument.SetChannel(channel);
    EXPECT_EQ(noDocument.exec(), QDialog::Rejected);
    EXPECT_EQ(channel->comPort, 2);
}

TEST_F(XKanDlgFixture, TabFollowsTheFieldsInOrder)
{
    XKanDlg dialog;
    dialog.SetDocument(&doc);
    dialog.SetChannel(channel);
    // The order for a device channel with the modem on; the fields of the other target are not in
    // it.
    const std::vector<QWidget*> order = {dialog.ComEdit(), dialog.SpeedList(), dialog.FrameList(),
                                         dialog.AddressEdit(), dialog.ProtocolList(), dialog.ModemCheck(),
                                         dialog.AllLinksCheck(), dialog.ModemLinkList(), dialog.TimeoutEdit(),
                                         dialog.OkButton()};
    size_t next = 0;
    QWidget* w = dialog.ComEdit();
    // Walks the focus chain and moves next on each time the awaited widget turns up, passing over
    // others in between. The chain is a ring, so the step limit ends the walk if a widget is
    // missing. An editable combo box may be represented by its inner line edit, so for the link
    // list either one counts.
    for (int steps = 0; steps < 100 && next < order.size(); ++steps, w = w->nextInFocusChain())
        if (w == order[next] || (order[next] == dialog.ModemLinkList() && w == dialog.ModemLinkList()->lineEdit()))
            ++next;
    EXPECT_EQ(next, order.size());
}
