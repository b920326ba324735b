/*
 * Copies a channel field by field, names the codes outside their tables, and moves the record to
 * and from a project file. Load and Save must keep the same field order, because the record
 * carries no field names. Save writes the full newest layout without a version number, whereas
 * Load skips the groups an older version did not carry. Status, suspension, counters and the last
 * good poll are not stored.
 */
#include "core/KanalRec.h"
#include "platform/Archive.h"
#include <QStringList>

// Atomics have no copy assignment, which is why the copy is written out; a field left out here
// would be lost in copies and in Load, which finishes through Assign.
void KanalRec::Assign(const KanalRec& other)
{
    if (this == &other)
        return;
    unitAddress = other.unitAddress;
    modbusTcp = other.modbusTcp;
    tcpPort = other.tcpPort;
    suspended = other.suspended.load();
    target = other.target;
    name = other.name;
    comPort = other.comPort;
    deviceAddress = other.deviceAddress;
    baudCode = other.baudCode;
    reserved1 = other.reserved1;
    frameCode = other.frameCode;
    reserved2 = other.reserved2;
    protocol = other.protocol;
    status = other.status.load();
    modem = other.modem;
    serverIp = other.serverIp;
    modemServerLink = other.modemServerLink;
    modemLink = other.modemLink;
    replyTimeout = other.replyTimeout;
    okCount = other.okCount.load();
    failCount = other.failCount.load();
    lastGoodPoll = other.lastGoodPoll.load();
}

QString KanalRec::UnusableFields() const
{
    QStringList fields;
    if (baudCode < 0 || baudCode >= kBaudCodes)
        fields << QStringLiteral("szybkość %1").arg(baudCode);
    // frameCode and protocol are unsigned, so only the upper bound needs a test.
    if (frameCode >= kFrameCodes)
        fields << QStringLiteral("format %1").arg(frameCode);
    if (protocol >= kProtocols)
        fields << QStringLiteral("protokół %1").arg(protocol);
    if (target < 0 || target >= kTargets)
        fields << QStringLiteral("cel %1").arg(target);
    return fields.join(QStringLiteral(", "));
}

void KanalRec::Load(Archive& ar, int version)
{
    // Reading into a copy also means that an exception partway leaves this channel untouched until
    // Assign at the end.
    KanalRec r(*this);   // fields this version does not carry stay as they are
    r.name = ar.ReadLine();
    r.comPort = ar.ReadUInt8();
    r.deviceAddress = ar.ReadUInt8();
    r.baudCode = ar.ReadInt16();
    r.reserved1 = ar.ReadUInt8();
    r.frameCode = ar.ReadUInt8();
    r.reserved2 = ar.ReadUInt8();
    r.protocol = ar.ReadUInt8();
    if (version > 1) {
        r.target = ar.ReadInt32();
        r.modem = ar.ReadInt32();
        r.modemServerLink = ar.ReadInt32();
        r.modemLink = ar.ReadInt32();
        r.serverIp = ar.ReadLine();
    }
    if (version > 2)
        r.replyTimeout = ar.ReadInt32();
    if (version > 3) {
        r.tcpPort = ar.ReadInt32();
        r.modbusTcp = ar.ReadInt32();
        r.unitAddress = ar.ReadInt32();
    }
    Assign(r);
}

void KanalRec::Save(Archive& ar) const
{
    ar.WriteLine(name);
    ar.WriteUInt8(comPort);
    ar.WriteUInt8(deviceAddress);
    ar.WriteInt16(baudCode);
    ar.WriteUInt8(reserved1);
    ar.WriteUInt8(frameCode);
    ar.WriteUInt8(reserved2);
    ar.WriteUInt8(protocol);
    ar.WriteInt32(target);
    ar.WriteInt32(modem);
    ar.WriteInt32(modemServerLink);
    ar.WriteInt32(modemLink);
    ar.WriteLine(serverIp);
    ar.WriteInt32(replyTimeout);
    ar.WriteInt32(tcpPort);
    ar.WriteInt32(modbusTcp);
    ar.WriteInt32(unitAddress);
}
