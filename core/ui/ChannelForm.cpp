/*
 * Holds a channel's settings as the texts, numbers and flags a dialog edits, and moves them from
 * and to the record. FromRecord turns table codes and link ids into texts, and WriteTo turns them
 * back. The target and the flags decide which fields are visible, and UsedFields uses that to
 * choose which numbers are checked. The list of links passed to FromRecord should also go to
 * WriteTo, because links are matched by name on the way back.
 */
#include "core/ui/ChannelForm.h"
#include "core/KanalRec.h"
#include "core/ui/RecordChoices.h"

namespace {

constexpr int32_t kModemLinkKind = 0;
constexpr int32_t kServerKind = 1;
// FromRecord shows these entries for codes outside their tables. WriteTo then stores what is
// shown, so such a speed code becomes 3 after a save even if the user changed nothing.
constexpr int kShownSpeed = 3;      // "9600" for a code past the table
constexpr int kShownFrame = 3;      // "8n1"
constexpr int kShownProtocol = 0;   // "Modbus invCRC"

QStringList NamesOfKind(const std::vector<LinkChoice>& links, int32_t kind)
{
    QStringList names;
    for (const LinkChoice& link : links)
        if (link.kind == kind)
            names << link.name;
    return names;
}

// Kind and id must both match, so a server that shares an id with a modem link is not taken for
// it. No match gives an empty text.
QString NameOfId(const std::vector<LinkChoice>& links, int32_t kind, int32_t id)
{
    for (const LinkChoice& link : links)
        if (link.kind == kind && link.id == id)
            return link.name;
    return QString();
}

// The id of the first definition of the kind with exactly this name; false when there is none.
bool IdOfName(const std::vector<LinkChoice>& links, int32_t kind, const QString& name, int32_t& id)
{
    for (const LinkChoice& link : links) {
        if (link.kind == kind && link.name == name) {
            id = link.id;
            return true;
        }
    }
    return false;
}

template <typename T>
void TakeCode(const QStringList& table, const QString& text, T& field)
{
    // A text that is not in the table leaves the field as it was, so an unknown entry cannot
    // overwrite a stored code.
    const int code = RecordChoices::IndexOfText(table, text);
    if (code >= 0)
        field = T(code);
}

}   // namespace

FieldRange ChannelForm::RangeOf(Field field)
{
    switch (field) {
    case Com: return kComRange;
    case DeviceAddress: return kDeviceAddressRange;
    case Port: return kPortRange;
    case UnitAddress: return kUnitAddressRange;
    case Timeout: return kTimeoutRange;
    }
    return {};
}

// The flags build on each other: a device with modem and allLinks both set shows the modem links
// but leaves them disabled, while a network server with the modem flag set does not show them at
// all.
ChannelForm::Visibility ChannelForm::VisibilityFor(int target, bool modem, bool allLinks, bool modbus)
{
    Visibility v;
    v.device = target == KAN_URZADZENIE;
    v.modemLinks = v.device && modem;
    v.modemLinksEnabled = v.modemLinks && !allLinks;
    v.serverIp = target == KAN_SERWER_SIECIOWY;
    v.modbus = target == KAN_SERWER_SIECIOWY;
    v.tcpFields = v.modbus && modbus;
    v.modemServer = target == KAN_SERWER_MODEMOWY;
    return v;
}

QString ChannelForm::Caption(const KanalRec& channel)
{
    return QStringLiteral("Kanał: ") + channel.name;
}

QStringList ChannelForm::ModemLinkNames(const std::vector<LinkChoice>& links)
{
    return NamesOfKind(links, kModemLinkKind);
}

QStringList ChannelForm::ModemServerNames(const std::vector<LinkChoice>& links)
{
    return NamesOfKind(links, kServerKind);
}

ChannelForm ChannelForm::FromRecord(const KanalRec& channel, const std::vector<LinkChoice>& links)
{
    ChannelForm f;
    f.target = channel.target;
    f.speed = RecordChoices::TextOfIndex(RecordChoices::Speeds(), channel.baudCode, kShownSpeed);
    f.frame = RecordChoices::TextOfIndex(RecordChoices::Frames(), channel.frameCode, kShownFrame);
    f.protocol = RecordChoices::TextOfIndex(RecordChoices::Protocols(), channel.protocol, kShownProtocol);
    f.com = channel.comPort;
    f.deviceAddress = channel.deviceAddress;
    f.timeout = channel.replyTimeout;
    f.modem = channel.modem != 0;
    // Any negative link means all links; WriteTo stores that choice as -1.
    f.allLinks = channel.modemLink < 0;
    f.modemLink = NameOfId(links, kModemLinkKind, channel.modemLink);
    f.modemServer = NameOfId(links, kServerKind, channel.modemServerLink);
    f.serverIp = channel.serverIp;
    f.modbus = channel.modbusTcp != 0;
    f.port = channel.tcpPort;
    f.unitAddress = channel.unitAddress;
    return f;
}

std::vector<ChannelForm::Field> ChannelForm::UsedFields() const
{
    // Numbers of hidden fields are left out, so a bad port cannot block saving a device channel
    // whose port the user cannot see. The timeout applies to every target.
    const Visibility v = Shown();
    std::vector<Field> used;
    if (v.device) {
        used.push_back(Com);
        used.push_back(DeviceAddress);
    }
    if (v.tcpFields) {
        used.push_back(Port);
        used.push_back(UnitAddress);
    }
    used.push_back(Timeout);
    return used;
}

int ChannelForm::Number(Field field) const
{
    switch (field) {
    case Com: return com;
    case DeviceAddress: return deviceAddress;
    case Port: return port;
    case UnitAddress: return unitAddress;
    case Timeout: return timeout;
    }
    return 0;
}

void ChannelForm::SetNumber(Field field, int value)
{
    switch (field) {
    case Com: com = value; break;
    case DeviceAddress: deviceAddress = value; break;
    case Port: port = value; break;
    case UnitAddress: unitAddress = value; break;
    case Timeout: timeout = value; break;
    }
}

bool ChannelForm::WriteTo(KanalRec& channel, const std::vector<LinkChoice>& links) const
{
    // The whole check runs before the first assignment, so a refusal leaves the record unchanged.
    for (Field field : UsedFields())
        if (!RangeOf(field).Contains(Number(field)))
            return false;
    const Visibility v = Shown();
    channel.target = target;
    // The port and device address are written only while shown. For another target the record
    // keeps its old values, which are there again if the channel is switched back.
    if (v.device) {
        channel.comPort = uint8_t(com);
        channel.deviceAddress = uint8_t(deviceAddress);
    }
    channel.replyTimeout = timeout;
    TakeCode(RecordChoices::Speeds(), speed, channel.baudCode);
    TakeCode(RecordChoices::Frames(), frame, channel.frameCode);
    TakeCode(RecordChoices::Protocols(), protocol, channel.protocol);
    channel.modem = modem ? 1 : 0;
    // If the name matches no definition, IdOfName leaves modemLink alone and the record keeps its
    // earlier link. Its result is not needed for that.
    if (modem && !allLinks)
        IdOfName(links, kModemLinkKind, modemLink, channel.modemLink);
    else
        channel.modemLink = -1;
    // Unlike the device and TCP numbers, the server address, the modem server and the flags are
    // stored whatever the target is.
    channel.serverIp = serverIp;
    IdOfName(links, kServerKind, modemServer, channel.modemServerLink);
    channel.modbusTcp = modbus ? 1 : 0;
    if (v.tcpFields) {
        channel.tcpPort = port;
        channel.unitAddress = unitAddress;
    }
    return true;
}
