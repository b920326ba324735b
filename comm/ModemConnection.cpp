#include "comm/ModemConnection.h"
#include "comm/ModemConnectionParts.h"
#include "comm/Tav_Link.h"
#include "comm/TpNet.h"
#include "comm/ui/XDial.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "comm/TagSterArch.h"
#include "platform/Prompt.h"

#include <QTimer>

// The connection's set-up, its links and channels, the dial window and messages, and dialling.
// The call's states and requests are in ModemConnectionStates.cpp, the hang-up, the answer side
// and the line in ModemConnectionLine.cpp.

using namespace ModemConnectionParts;

namespace {

// The modem's answers are searched for short words; older text is of no use.
constexpr qsizetype kReceivedKeep = 1024;

const QString kInitialising = QStringLiteral("Inicjowanie modemu");
const QString kNoModemChannel = QStringLiteral("Brak kanału modemowego dla tego połączenia");
const QString kBadChannel = QStringLiteral("Nieprawidłowe ustawienia kanału: %1");

}   // namespace

ModemConnection::Links::Links() : context(std::make_unique<QObject>()) {}

ModemConnection::Links::~Links()
{
    // The connections to the window go first: a window closed now tells nobody.
    context.reset();
    if (window)
        delete window.data();
}

ModemConnection::ModemConnection(TpNet& section) : section_(section) {}

// A hang-up under way is finished: no modem is left between "+++" and "ATH".
ModemConnection::~ModemConnection() { FinishLine(); }

void ModemConnection::Reset()
{
    EndServices();
    countdown_ = 0;
    currentBlock_ = 0;
    writePoint_ = -1;
    writeRetries_ = 0;
    state_ = MODEM_IDLE;
    currentLink_ = nullptr;
    leasedLine_ = 0;
    noModemInit_ = 0;
}

void ModemConnection::EndServices()
{
    writes_.Clear();
    connected_ = 0;
}

void ModemConnection::SetHost(Host host)
{
    modem_.hostControl = host.control;
    modem_.mainWindow = host.window;
    host_.project = host.project;
    host_.statusText = std::move(host.statusText);
}

void ModemConnection::SetArchiveStep(ArchiveStep step) { archiveStep_ = std::move(step); }

XDial* ModemConnection::GetDialWindow() const { return modem_.window.data(); }

SerialControl* ModemConnection::GetSerialControl() const { return modem_.control.data(); }

// ---- Links and channels ----

Tav_Link* ModemConnection::CurrentLink() const
{
    // The list may have lost the link (deleted in the connection list during a call).
    if (!currentLink_)
        return nullptr;
    for (Tav_Element* item : *section_.GetLinks()) {
        if (item == currentLink_)
            return currentLink_->GetId() == modem_.linkId ? currentLink_ : nullptr;
    }
    return nullptr;
}

int32_t ModemConnection::GetCurrentLinkId() const { return CurrentLink() ? modem_.linkId : BRAK_WARTOSCI; }

int ModemConnection::HasModemChannel(ProjectValues* project)
{
    if (!project || !project->Database().HasTables())
        return 0;
    PointsDatabase& db = project->Database();
    for (int i = 0; i < db.GetChannelCnt(); ++i) {
        if (IsModemChannel(*db.GetChannel(i)))
            return 1;
    }
    return 0;
}

int ModemConnection::DialChannel(ProjectValues* project, int32_t linkId)
{
    if (!project || !project->Database().HasTables())
        return -1;
    PointsDatabase& db = project->Database();
    for (int i = 0; i < db.GetChannelCnt(); ++i) {
        const KanalRec& c = *db.GetChannel(i);
        if (IsModemChannel(c) && (c.modemLink < 0 || c.modemLink == linkId))
            return i;
    }
    return -1;
}

// A call reaches the channels that name its link or every link; an answered call, every modem
// channel.
bool ModemConnection::ChannelOnCall(ProjectValues* project, int channel) const
{
    PointsDatabase& db = project->Database();
    if (channel < 0 || channel >= db.GetChannelCnt())
        return false;
    const KanalRec& c = *db.GetChannel(channel);
    if (!IsModemChannel(c))
        return false;
    return modem_.linkId == BRAK_WARTOSCI || c.modemLink < 0 || c.modemLink == modem_.linkId;
}

TagSterArch* ModemConnection::ArchiveAt(int index) const
{
    if (index < 0)
        return nullptr;
    int i = 0;
    for (Tav_Element* item : *section_.GetControllerArchives()) {
        if (i++ == index)
            return static_cast<TagSterArch*>(item);
    }
    return nullptr;
}

// ---- Window, status, messages ----

void ModemConnection::SetStatus(const QString& text)
{
    if (modem_.window)
        modem_.window->SetStatusText(text);
}

void ModemConnection::Failed(const QString& status)
{
    state_ = MODEM_FAILED;
    SetStatus(status);
}

void ModemConnection::AttachWindow(XDial* window)
{
    if (modem_.window == window)
        return;
    DetachWindow();
    modem_.window = window;
    if (!window)
        return;
    QObject::connect(window, &XDial::Closed, modem_.context.get(), [this] { Disconnect(); });
    QObject::connect(window, &XDial::AddressChanged, modem_.context.get(),
                     [this](int address) { deviceAddress_ = address; });
}

// Forgets the window and closes it without its end coming back here.
void ModemConnection::DetachWindow()
{
    XDial* window = modem_.window.data();
    modem_.window = nullptr;
    if (!window)
        return;
    QObject::disconnect(window, nullptr, modem_.context.get(), nullptr);
    window->Close();
}

// Kept for the frame, and shown after the tick that raised it, outside the cycle, so that the
// state machine has moved on; a message the frame took by then is not shown here.
void ModemConnection::PostMessage(const QString& text, unsigned style)
{
    messages_.push_back({ text, style });
    QPointer<QWidget> parent = modem_.mainWindow;
    QTimer::singleShot(0, modem_.context.get(), [this, parent] {
        if (const std::optional<Message> message = TakeMessage())
            Prompt::Show(message->text, message->style, QString(), parent);
    });
}

std::optional<ModemConnection::Message> ModemConnection::TakeMessage()
{
    if (messages_.empty())
        return std::nullopt;
    Message message = std::move(messages_.front());
    messages_.pop_front();
    return message;
}

void ModemConnection::TakeInput()
{
    if (modem_.control)
        modem_.control->GetInput();
}

void ModemConnection::AppendReceived(const QString& text)
{
    receivedText_ += text;
    if (receivedText_.size() > kReceivedKeep)
        receivedText_ = receivedText_.right(kReceivedKeep);
}

// ---- Dialling ----

void ModemConnection::StartDial(Tav_Link* link, SerialControl* control, XDial* window)
{
    if (!link) {
        if (window)
            window->Close();
        return;
    }
    if (!window)
        return;
    if (!control) {
        window->Close();
        return;
    }
    // The port is wanted now: a hang-up under way ends at once.
    FinishLine();
    if (modem_.control && modem_.control->GetPortOpen())
        modem_.control->SetPortOpen(false);
    modem_.control = control;
    AttachWindow(window);
    currentLink_ = link;
    modem_.linkId = link->GetId();
    window->SetLinkText(link->GetName());
    SetStatus(kInitialising);

    if (link->GetKind() != POL_URZADZENIE) {
        DetachWindow();
        modem_.control = nullptr;
        currentLink_ = nullptr;
        modem_.linkId = BRAK_WARTOSCI;
        return;
    }

    ProjectValues* project = host_.project;
    const int index = DialChannel(project, link->GetId());
    if (index < 0) {
        // Nothing to dial: the window stays, telling why, until the operator closes it.
        SetStatus(kNoModemChannel);
        return;
    }
    const KanalRec& channel = *project->Database().GetChannel(index);
    if (!channel.HasUsableCodes()) {
        SetStatus(kBadChannel.arg(channel.UnusableFields()));
        return;
    }

    variableAddress_ = link->IsVariableAddress() > 0 ? 1 : 0;
    leasedLine_ = link->IsLeasedLine() > 0 ? 1 : 0;
    noModemInit_ = link->IsNoModemInit() > 0 ? 1 : 0;
    deviceAddress_ = channel.deviceAddress;
    window->SetAddress(variableAddress_, deviceAddress_);

    // 8 data bits always; parity E or O only for frame codes 1 and 2; 2 stop bits for code 0.
    const QChar parity = channel.frameCode == 1 ? QLatin1Char('E') : channel.frameCode == 2 ? QLatin1Char('O')
                                                                                             : QLatin1Char('N');
    const QString settings = QStringLiteral("%1,%2,%3,%4")
                                 .arg(QLatin1String(kBaudTexts[channel.baudCode]))
                                 .arg(parity)
                                 .arg(8)
                                 .arg(channel.frameCode == 0 ? 2 : 1);
    control->SetSettings(settings);
    control->SetHandshaking(leasedLine_ && noModemInit_ ? SerialControl::HandshakeNone
                                                        : SerialControl::HandshakeRtsCts);
    control->SetCommPort(short(ParamsOf(section_).port >= 1 ? ParamsOf(section_).port : channel.comPort));
    control->SetRThreshold(1);
    control->SetSThreshold(1);
    control->SetNullDiscard(false);
    if (!control->GetPortOpen() && !control->SetPortOpen(true)) {
        Failed(control->LastError());
        return;
    }
    state_ = MODEM_INIT;
    countdown_ = 0;
    carrierCountdown_ = kCarrierTicks;
}
