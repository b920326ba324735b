/*
 * Sends one point's current value towards its device by following the tables from point to block
 * to channel and picking a way out by the kind of channel. Writes outside run time or with indexes
 * out of range are dropped uncounted, while one that meets a missing route, a refusing link or a
 * busy block raises the failure counter.
 */
#include "comm/WriteRouter.h"
#include "comm/SerialPolling.h"
#include "core/BlokRec.h"
#include "core/KanalRec.h"
#include "core/PktRec.h"

WriteRouter::WriteRouter(PollingTables& tables, SerialPolling& serial, std::atomic<int32_t>& failedWrites,
                         Routes routes)
    : tables_(tables), serial_(serial), failedWrites_(failedWrites), routes_(std::move(routes))
{
}

void WriteRouter::Route(Adres address)
{
    PktRec* points = tables_.Points();
    BlokRec* blocks = tables_.Blocks();
    KanalRec* channels = tables_.Channels();
    int32_t* values = tables_.Values();
    if (!points || !blocks || !channels || !values || address < 0 || address >= MAX_PKT)
        return;
    const PktRec& point = points[address];
    if (point.block < 0 || point.block >= MAX_BLOK)
        return;
    BlokRec& block = blocks[point.block];
    // The wait is bounded, so a block held by another thread delays the caller by kBlockWaitMs at
    // most.
    if (!block.lock.Lock(SerialPolling::kBlockWaitMs)) {
        Failed();   // not known whether it should go: counted, never lost quietly
        return;
    }
    const bool running = block.GetBuffer() != nullptr;
    block.lock.Unlock();
    if (!running || block.channel >= tables_.ChannelCount())
        return;
    const KanalRec& channel = channels[block.channel];
    // This test must precede the next one: both have the same target, and only the modbusTcp flag
    // tells them apart.
    if (channel.target == KAN_SERWER_SIECIOWY && channel.modbusTcp) {
        if (routes_.modbusTcp)
            routes_.modbusTcp(address);
        else
            Failed();
        return;
    }
    if (channel.target == KAN_SERWER_SIECIOWY) {
        if (!routes_.link || !routes_.link(address))
            Failed();
        return;
    }
    if (channel.modem) {
        if (routes_.modem)
            routes_.modem(address);
        else
            Failed();
        return;
    }
    // The value is taken now, at queueing; the other routes get just the address.
    serial_.QueueSerialWrite(address, values[address], channel.comPort, point.block, uint16_t(point.reg));
}
