#include "core/BlokRec.h"
#include "core/ModbusWords.h"
#include "platform/Archive.h"
#include <QDateTime>

namespace {
// The wait for a block's lock, as polling and the block-to-point copy wait for it.
constexpr int kBufferWaitMs = 1000;
}

BlokRec::BlokRec() : lastPoll(QDateTime::currentSecsSinceEpoch())
{
}

BlokRec::BlokRec(const BlokRec& other) : BlokRec()
{
    *this = other;
}

BlokRec& BlokRec::operator=(const BlokRec& other)
{
    if (this == &other)
        return *this;
    AssignTemplate(other);
    errorCount = other.errorCount.load();
    replyWait = other.replyWait;
    pollPeriod = other.pollPeriod;
    lastPoll = other.lastPoll.load();
    okCount = other.okCount.load();
    failCount = other.failCount.load();
    unsignedValues = other.unsignedValues;
    return *this;
}

void BlokRec::AssignTemplate(const BlokRec& other)
{
    if (this == &other)
        return;
    name = other.name;
    channel = other.channel;
    type = other.type;
    start = other.start;
    count = other.count;
    errorCount = 0;
    replyWait = 0;
    // A block replaced in run time may be in a polling thread's hands: its buffer goes only under
    // its lock. A lock that cannot be had keeps the buffer, whose users never read past its size.
    if (lock.Lock(kBufferWaitMs)) {
        lock.FreeBuffer();
        lock.Unlock();
    }
    lock.spare = -1;
}

bool BlokRec::HasUsableSettings() const
{
    return type < kTypes && ModbusWords::RegisterCountAllowed(type, count);
}

QString BlokRec::UnusableFields() const
{
    if (type >= kTypes)
        return QStringLiteral("typ %1").arg(type);
    if (!ModbusWords::RegisterCountAllowed(type, count))
        return QStringLiteral("liczba rejestrów %1").arg(count);
    return QString();
}

void BlokRec::Load(Archive& ar, int version)
{
    QString n = ar.ReadLine();
    uint8_t c = ar.ReadUInt8();
    uint8_t t = ar.ReadUInt8();
    uint16_t s = ar.ReadUInt16();
    uint8_t k = ar.ReadUInt8();
    int32_t period = version >= 5 ? ar.ReadInt32() : 2;
    int32_t uns = version >= 6 ? ar.ReadInt32() : 0;
    name = n;
    channel = c;
    type = t;
    start = s;
    count = k;
    pollPeriod = period;
    unsignedValues = uns;
}

void BlokRec::Save(Archive& ar) const
{
    ar.WriteLine(name);
    ar.WriteUInt8(channel);
    ar.WriteUInt8(type);
    ar.WriteUInt16(start);
    ar.WriteUInt8(count);
    ar.WriteInt32(pollPeriod);
    ar.WriteInt32(unsignedValues);
}
