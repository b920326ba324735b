#include "comm/ModemConnection.h"
#include "comm/ModemConnectionParts.h"
#include "comm/ui/XDial.h"

// Hanging up, ending and answering calls, and the line's steps that free and prepare the port.

using namespace ModemConnectionParts;

namespace {

const QString kIncoming = QStringLiteral("Połączenie zewnętrzne");
const QString kAnswering = QStringLiteral("Odbieranie połączenia");
const QString kDisconnected = QStringLiteral("Rozłączono");

}   // namespace

// ---- Hanging up, ending, answering ----

void ModemConnection::HangUp()
{
    if (SerialControl* control = modem_.control.data()) {
        // The port goes to the line, which hangs up over the next ticks.
        lineControl_ = control;
        lineStep_ = LINE_ESCAPE;
    }
    connected_ = 0;
    DropWrites(host_.project);
    state_ = MODEM_IDLE;
    currentLink_ = nullptr;
    modem_.linkId = BRAK_WARTOSCI;
    modem_.control = nullptr;
    if (host_.statusText)
        host_.statusText(kDisconnected);
}

void ModemConnection::Disconnect()
{
    const bool hadLine = modem_.control;
    HangUp();
    DetachWindow();
    // A modem that hung up settles before it is prepared again.
    if (hadLine)
        answerAfterHangUp_ = true;
    else
        InitAutoAnswer();
}

void ModemConnection::ClosePort()
{
    FinishLine();
    if (modem_.control && modem_.control->GetPortOpen())
        modem_.control->SetPortOpen(false);
    modem_.control = nullptr;
}

void ModemConnection::InitAutoAnswer()
{
    const ModemParams params = ParamsOf(section_);
    if (!params.answer || !HasModemChannel(host_.project))
        return;
    if (lineStep_ != LINE_READY && lineStep_ != LINE_AWAIT_OK) {
        answerAfterHangUp_ = true;   // the port is still being freed
        return;
    }
    if (modem_.control || params.port < 1 || !modem_.mainWindow || !modem_.hostControl)
        return;
    SerialControl& control = *modem_.hostControl;
    if (control.GetPortOpen())
        control.SetPortOpen(false);
    control.SetSettings(QStringLiteral("%1,%2,%3,%4").arg(QStringLiteral("9600")).arg(QLatin1Char('N')).arg(8).arg(1));
    control.SetHandshaking(SerialControl::HandshakeRtsCts);
    control.SetCommPort(short(params.port));
    control.SetRThreshold(1);
    control.SetSThreshold(1);
    control.SetNullDiscard(false);
    if (!control.SetPortOpen(true)) {
        if (host_.statusText)
            host_.statusText(control.LastError());
        return;
    }
    modem_.control = &control;
    control.GetInput();
    control.SetOutput(params.init + QLatin1Char('\r'));
    receivedText_.clear();
    lineStep_ = LINE_AWAIT_OK;
    lineCountdown_ = kAnswerOkTicks;
}

void ModemConnection::CheckIncomingCall()
{
    if (state_ != MODEM_IDLE || !modem_.control || !modem_.mainWindow)
        return;
    SerialControl& control = *modem_.control;
    AppendReceived(control.GetInputText());
    // Until the preparation's "OK", what the modem says is its answer to the preparation.
    if (lineStep_ == LINE_AWAIT_OK && !TakeAnswerOk())
        return;
    if (!ParamsOf(section_).answer || !HasModemChannel(host_.project)) {
        receivedText_.clear();
        return;
    }
    if (!receivedText_.contains(QLatin1String("RING")))
        return;
    auto* window = new XDial(modem_.mainWindow);
    AttachWindow(window);
    currentLink_ = nullptr;
    modem_.linkId = BRAK_WARTOSCI;
    variableAddress_ = 0;
    leasedLine_ = 0;
    noModemInit_ = 0;
    deviceAddress_ = 255;
    window->SetAddress(0, deviceAddress_);
    window->SetLinkText(kIncoming);
    SetStatus(kAnswering);
    window->show();
    control.GetInput();
    control.SetOutput(QStringLiteral("ATA\r"));
    countdown_ = kConnectTicks;
    carrierCountdown_ = kCarrierTicks;
    receivedText_.clear();
    state_ = MODEM_WAIT_CONNECT;
}

// ---- The line ----

void ModemConnection::StepLine()
{
    switch (lineStep_) {
    case LINE_ESCAPE: LineEscape(); break;
    case LINE_DTR_PULSE: LineDtrPulse(); break;
    case LINE_DTR_LOW: LineDtrLow(); break;
    case LINE_SETTLE: LineSettle(); break;
    case LINE_AWAIT_OK: LineAwaitOk(); break;
    default: break;
    }
}

// A tick after the last request: the escape to command mode stands apart from the data.
void ModemConnection::LineEscape()
{
    if (lineControl_)
        lineControl_->SetOutput(QStringLiteral("+++"));
    lineStep_ = LINE_DTR_PULSE;
}

void ModemConnection::LineDtrPulse()
{
    if (lineControl_) {
        lineDtr_ = lineControl_->GetDtrEnable();
        lineControl_->SetDtrEnable(true);
        lineControl_->SetDtrEnable(false);
    }
    lineStep_ = LINE_DTR_LOW;
    lineCountdown_ = kDtrLowTicks;
}

void ModemConnection::LineDtrLow()
{
    if (--lineCountdown_ > 0)
        return;
    if (SerialControl* control = lineControl_.data()) {
        control->SetDtrEnable(lineDtr_);
        control->SetOutput(QStringLiteral("ATH\r"));
        if (control->GetPortOpen())
            control->SetPortOpen(false);
    }
    LineFree();
}

void ModemConnection::LineFree()
{
    lineControl_ = nullptr;
    lineStep_ = answerAfterHangUp_ ? LINE_SETTLE : LINE_READY;
    lineCountdown_ = kSettleTicks;
}

void ModemConnection::LineSettle()
{
    if (--lineCountdown_ > 0)
        return;
    lineStep_ = LINE_READY;
    answerAfterHangUp_ = false;
    InitAutoAnswer();
}

void ModemConnection::LineAwaitOk()
{
    if (!modem_.control) {
        lineStep_ = LINE_READY;
        return;
    }
    AppendReceived(modem_.control->GetInputText());
    if (TakeAnswerOk())
        return;
    if (--lineCountdown_ > 0)
        return;
    // No "OK": the modem is left as it is, answering or not.
    receivedText_.clear();
    lineStep_ = LINE_READY;
}

// What came before the "OK" is the modem's echo of the preparation; what came after it (a "RING"
// in the same read) is kept.
bool ModemConnection::TakeAnswerOk()
{
    const qsizetype at = receivedText_.indexOf(QLatin1String("OK"));
    if (at < 0)
        return false;
    receivedText_.remove(0, at + 2);
    lineStep_ = LINE_READY;
    return true;
}

void ModemConnection::FinishLine()
{
    answerAfterHangUp_ = false;
    while (lineStep_ == LINE_ESCAPE || lineStep_ == LINE_DTR_PULSE || lineStep_ == LINE_DTR_LOW) {
        lineCountdown_ = 0;
        StepLine();
    }
    lineStep_ = LINE_READY;
}
