/*
 * Polls Modbus TCP devices and writes points to them over shared connections. Every 15th Poll runs
 * a Pass, which first takes the replies that have come or reconnects what is lost, then queues the
 * blocks' reads and flushes them. Replies go first because they clear waited_, from which
 * SendRequests tells whether a read is still unanswered. A tag links request and reply: the
 * block's index for a read, a number from kWriteTagBase up for a write. Block buffers are touched
 * only under the block's lock. Build has to run first, or Poll and Write find no connections.
 */
#include "comm/ModbusTcpPolling.h"
#include "core/AddressSpace.h"
#include "core/BlokRec.h"
#include "core/KanalRec.h"
#include "core/ModbusWords.h"
#include "core/PktRec.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"

#include <QDateTime>
#include <algorithm>

namespace {

// block.type is sent as the function code, so the types from BLOK_FLAGA to BLOK_ANALOG_WEJ have to
// stay the codes 1 to 4 that BuildRequest takes as reads.
bool IsReadType(int type) { return type >= BLOK_FLAGA && type <= BLOK_ANALOG_WEJ; }

// The unit byte of a channel's requests: its unit address (the field the channel dialog offers for
// Modbus TCP); -1 when it is not a byte.
int UnitOf(const KanalRec& channel)
{
    return channel.unitAddress >= 0 && channel.unitAddress <= 255 ? channel.unitAddress : -1;
}

void PutWord(uint8_t* p, int value)
{
    p[0] = uint8_t(value >> 8);
    p[1] = uint8_t(value);
}

}

bool ModbusTcpPolling::IsModbusTcp(const KanalRec& channel) { return channel.IsNetwork() && channel.modbusTcp != 0; }

// ---- Connections ----

void ModbusTcpPolling::Build(ProjectValues* project)
{
    Delete();
    built_ = true;
    tick_ = 0;
    std::fill(std::begin(waited_), std::end(waited_), 0);
    if (!project)
        return;
    const PointsDatabase& db = project->Database();
    for (int i = 0; i < db.GetChannelCnt(); ++i) {
        const KanalRec* channel = db.GetChannel(i);
        if (!channel || !channel->IsUsed() || !IsModbusTcp(*channel))
            continue;
        const QString host = channel->serverIp.trimmed();
        // Channels with the same trimmed address and port share one connection; SendRequests and
        // Write trim as well, or Find would miss it.
        if (host.isEmpty() || Find(host, channel->tcpPort))
            continue;
        connections_.AddTail(new TmdbTcpKanal(host, channel->tcpPort));
    }
}

void ModbusTcpPolling::Delete()
{
    connections_.Clear();
    built_ = false;
}

TmdbTcpKanal* ModbusTcpPolling::Find(const QString& host, int port) const
{
    for (Tav_Element* item : connections_) {
        auto* connection = static_cast<TmdbTcpKanal*>(item);
        if (connection->GetPort() == port && connection->GetHost() == host)
            return connection;
    }
    return nullptr;
}

// ---- Polling ----

void ModbusTcpPolling::Poll(ProjectValues* project)
{
    if (connections_.IsEmpty())
        return;
    if (++tick_ < kPassTicks)
        return;
    tick_ = 0;
    Pass(project);
}

void ModbusTcpPolling::Pass(ProjectValues* project)
{
    if (!project || connections_.IsEmpty())
        return;
    for (Tav_Element* item : connections_) {
        auto* connection = static_cast<TmdbTcpKanal*>(item);
        if (connection->IsConnected())
            TakeReplies(project, *connection);
        else
            connection->Reconnect();
    }
    SendRequests(project);
}

void ModbusTcpPolling::TakeReplies(ProjectValues* project, TmdbTcpKanal& connection)
{
    PointsDatabase& db = project->Database();
    TmdbTcpKanal::Reply reply;
    while (connection.Receive(reply)) {
        const int b = reply.tag;
        // Block indices have to stay below kWriteTagBase, or a read's reply would be taken for a
        // write's.
        if (b >= kWriteTagBase) {
            // The device refused the value or answered with something else.
            if (reply.status != ModbusTcpFrames::Good)
                project->Values().RaiseFailedWrites();
            continue;
        }
        BlokRec* block = b >= 0 && b < db.GetBlockCnt() ? db.GetBlock(b) : nullptr;
        if (!block)
            continue;
        // Cleared for a failed reply too: the device has answered, so SendRequests may ask again
        // in this same pass.
        waited_[b] = 0;
        KanalRec* channel = block->channel < db.GetChannelCnt() ? db.GetChannel(block->channel) : nullptr;
        // errorCount is left alone here, so a device that answers only with exceptions still fails
        // its blocks.
        if (reply.status != ModbusTcpFrames::Good) {
            block->failCount.fetch_add(1);
            if (channel)
                channel->failCount.fetch_add(1);
            continue;
        }
        if (!block->lock.Lock(kBlockWaitMs))
            continue;   // dropped: the next pass brings another
        // For a suspended channel the reply is dropped and errorCount goes on rising, so its
        // blocks end up as BRAK_WARTOSCI while reads are still sent.
        if (!channel || !channel->suspended.load()) {
            block->errorCount = 0;
            block->okCount.fetch_add(1);
            if (channel) {
                channel->status = 0;
                channel->okCount.fetch_add(1);
                channel->lastGoodPoll = QDateTime::currentSecsSinceEpoch();
            }
            // The buffer may have gone since the read was sent, or have another size; the smaller
            // count keeps Decode inside it.
            if (int32_t* buffer = block->lock.GetBuffer())
                Decode(reply.function, reply.data, reply.size, std::min(reply.quantity, block->lock.GetBufferSize()),
                       block->unsignedValues != 0, buffer);
        }
        block->lock.Unlock();
    }
}

void ModbusTcpPolling::SendRequests(ProjectValues* project)
{
    PointsDatabase& db = project->Database();
    for (int b = 0; b < db.GetBlockCnt(); ++b) {
        BlokRec& block = *db.GetBlock(b);
        if (!IsReadType(block.type) || !block.HasUsableSettings() || block.channel >= db.GetChannelCnt())
            continue;
        KanalRec& channel = *db.GetChannel(block.channel);
        if (!IsModbusTcp(channel))
            continue;
        // The lock is held only to see whether the block has a buffer, not while the request is
        // queued; a block whose lock cannot be had sits out this pass and counts no failure.
        if (!block.lock.Lock(kBlockWaitMs))
            continue;
        const bool running = block.GetBuffer() != nullptr;
        block.lock.Unlock();
        if (!running)
            continue;
        TmdbTcpKanal* connection = Find(channel.serverIp.trimmed(), channel.tcpPort);
        if (!connection)
            continue;

        // The previous read still unanswered, or this one that cannot go, is a failed poll.
        const bool unanswered = waited_[b] > 0;
        bool sent = false;
        // A read sent in pass 1 leaves waited_ at 1; passes 2 and 3 without a reply make it 2 and
        // 3, and pass 4 sends it anew and sets it back to 1. If the connection no longer awaits
        // it, it is sent anew at once.
        if (unanswered && waited_[b] < kResendPasses && connection->IsAwaited(b)) {
            ++waited_[b];
        } else {
            const int unit = UnitOf(channel);
            uint8_t pdu[6];
            if (unit >= 0)
                BuildRead(block, unit, pdu);
            sent = unit >= 0 && connection->Queue(pdu, 6, b);
            waited_[b] = sent ? 1 : 0;
        }
        // At most one failure a pass, even when the old read is unanswered and the new one cannot
        // go.
        if (unanswered || waited_[b] == 0) {
            block.failCount.fetch_add(1);
            channel.failCount.fetch_add(1);
        }
        if (sent)
            block.lastPoll = QDateTime::currentSecsSinceEpoch();

        // Counted up on each pass and set to 0 by a good reply, so a block answered before the
        // next pass moves between 0 and 1. At kFailedErrorCount it stops rising, and the buffer is
        // filled again on each pass until a good reply comes.
        if (block.errorCount.load() < BlokRec::kFailedErrorCount) {
            block.errorCount.fetch_add(1);
        } else {
            channel.status = 1;
            if (block.lock.Lock(kBlockWaitMs)) {
                if (int32_t* buffer = block.lock.GetBuffer())
                    std::fill(buffer, buffer + block.lock.GetBufferSize(), BRAK_WARTOSCI);
                block.lock.Unlock();
            }
        }
    }
    // The pass's reads go out together, one write a connection. Those of a connection that is lost
    // on it are unanswered at the next pass, and counted and asked again then.
    for (Tav_Element* item : connections_)
        static_cast<TmdbTcpKanal*>(item)->Flush();
}

// ---- Writes ----

void ModbusTcpPolling::Write(ProjectValues* project, Adres address)
{
    if (!project || address < 0 || address >= MAX_PKT)
        return;
    PointsDatabase& db = project->Database();
    const PktRec* point = db.GetPoint(address);
    if (!point || point->block < 0 || point->block >= db.GetBlockCnt())
        return;
    const int b = point->block;
    const BlokRec& block = *db.GetBlock(b);
    if (block.channel >= db.GetChannelCnt() || !IsModbusTcp(*db.GetChannel(block.channel)))
        return;
    const KanalRec& channel = *db.GetChannel(block.channel);
    const int32_t value = project->Values().GetValue(address);

    uint8_t pdu[6];
    const int unit = UnitOf(channel);
    TmdbTcpKanal* connection = Find(channel.serverIp.trimmed(), channel.tcpPort);
    const int tag = kWriteTagBase + nextWrite_;
    const bool sent = unit >= 0 && !channel.suspended.load() && connection
        && BuildWrite(block, uint16_t(point->reg), value, unit, pdu) && connection->Send(pdu, 6, tag);
    // The tag advances only when the request went out; tags run from 10000 to 1058575 and then
    // start over.
    if (sent)
        nextWrite_ = (nextWrite_ + 1) % kWriteTags;
    else
        project->Values().RaiseFailedWrites();
}

// ---- Requests and replies ----

void ModbusTcpPolling::BuildRead(const BlokRec& block, int unit, uint8_t pdu[6])
{
    pdu[0] = uint8_t(unit);
    pdu[1] = block.type;
    PutWord(pdu + 2, block.start);
    PutWord(pdu + 4, block.count);
}

bool ModbusTcpPolling::BuildWrite(const BlokRec& block, int reg, int32_t value, int unit, uint8_t pdu[6])
{
    if (!IsReadType(block.type))
        return false;
    int word;
    if (BlokRec::IsBitType(block.type)) {
        word = ModbusWords::CoilWord(value);
    } else {
        // Refused, never wrapped: sign and magnitude reach -32767..32767, raw registers 0..65535.
        const bool raw = block.unsignedValues != 0;
        if (raw ? (value < 0 || value > 65535) : (value < -32767 || value > 32767))
            return false;
        word = ModbusWords::RegisterWord(value);
    }
    pdu[0] = uint8_t(unit);
    pdu[1] = BlokRec::IsBitType(block.type) ? 5 : 6;
    PutWord(pdu + 2, reg);
    PutWord(pdu + 4, word);
    return true;
}

int ModbusTcpPolling::Decode(int function, const uint8_t* data, int size, int count, bool unsignedValues, int32_t* out)
{
    if (!data || !out || count <= 0 || size <= 0)
        return 0;
    if (function == 1 || function == 2) {
        const int n = std::min(count, size * 8);
        // Value 9 is bit 1 of byte 1; a first data byte of 0x05 gives 1, 0, 1 for the first three
        // values.
        for (int i = 0; i < n; ++i)
            out[i] = (data[i / 8] >> (i % 8)) & 1;
        return n;
    }
    if (function == 3 || function == 4) {
        const int n = std::min(count, size / 2);
        // The bytes 0x01 0x2C make register 0x012C, 300 in either coding.
        for (int i = 0; i < n; ++i)
            out[i] = ModbusWords::DecodeRegister(uint16_t((data[2 * i] << 8) | data[2 * i + 1]), unsignedValues);
        return n;
    }
    return 0;
}
