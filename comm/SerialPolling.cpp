#include "comm/SerialPolling.h"
#include "comm/SerialMaster.h"
#include "core/BlokRec.h"
#include "core/KanalRec.h"
#include "core/PktRec.h"

#include <QDateTime>
#include <algorithm>
#include <new>

namespace {

// A consecutive error count rises up to the failed mark and stays there.
void RaiseErrorCount(BlokRec& block)
{
    if (block.errorCount.load() < BlokRec::kFailedErrorCount)
        block.errorCount.fetch_add(1);
}

}

SerialPolling::SerialPolling(PollingTables& tables, std::atomic<int32_t>& failedWrites, Hooks hooks)
    : tables_(tables), failedWrites_(failedWrites), hooks_(std::move(hooks))
{
}

SerialPolling::~SerialPolling() { EndSerialPolling(); }

void SerialPolling::RaiseFailedWrites(int count)
{
    if (count > 0)
        failedWrites_.fetch_add(count);
}

// ---- Port slots and threads ----

int SerialPolling::AddPortSlot(int com)
{
    for (int i = 0; i < kSlots; ++i)
        if (portSlots_[i] == com)
            return i;
    for (int i = 0; i < kSlots; ++i)
        if (portSlots_[i] == 0) {
            portSlots_[i] = com;
            return i;
        }
    return -1;
}

int SerialPolling::TakePortSlot(int slot)
{
    if (slot < 0 || slot >= kSlots)
        return 0;
    int com = portSlots_[slot];
    portSlots_[slot] = 0;
    return com;
}

int SerialPolling::FirstPortSlot() const
{
    for (int i = 0; i < kSlots; ++i)
        if (portSlots_[i] != 0)
            return i;
    return -1;
}

int SerialPolling::AllPollThreadsStopped() const
{
    for (const auto& flag : stopFlags_)
        if (flag.load() == 1)
            return 0;
    return 1;
}

int SerialPolling::CountPollThreads() const
{
    int count = 0;
    for (const std::thread& t : threads_)
        count += t.joinable() ? 1 : 0;
    return count;
}

int SerialPolling::PollThreadPort(int slot) const
{
    if (slot < 0 || slot >= kSlots || !threads_[slot].joinable())
        return 0;
    return servedPorts_[slot].load();
}

void SerialPolling::JoinPollThreads()
{
    for (std::thread& t : threads_)
        if (t.joinable())
            t.join();
}

void SerialPolling::RequestPollStop()
{
    for (int i = 0; i < kSlots; ++i) {
        const bool running = threads_[i].joinable() && servedPorts_[i].load() != 0;
        stopFlags_[i] = running ? 1 : 0;
        if (running)
            cancels_[i].Signal();   // a read or a pause in progress ends now
    }
    // Writes nobody will carry out any more are counted as failed.
    RaiseFailedWrites(writeQueue_.DropAll());
}

void SerialPolling::ClearPortSlots()
{
    // A port is never polled by two threads: the previous run's threads end first.
    RequestPollStop();
    JoinPollThreads();
    for (int i = 0; i < kSlots; ++i) {
        portSlots_[i] = 0;
        stopFlags_[i] = 0;
        servedPorts_[i] = 0;
    }
}

void SerialPolling::EndSerialPolling()
{
    RequestPollStop();
    JoinPollThreads();
    for (int i = 0; i < kSlots; ++i) {
        stopFlags_[i] = 0;
        servedPorts_[i] = 0;
    }
    RaiseFailedWrites(writeQueue_.DropAll());
}

bool SerialPolling::PrepareRun(int64_t now)
{
    BlokRec* blocks = tables_.Blocks();
    KanalRec* channels = tables_.Channels();
    if (!blocks || !channels)
        return true;
    const int blockCnt = tables_.BlockCount();
    const int channelCnt = tables_.ChannelCount();
    for (int i = 0; i < blockCnt; ++i) {
        BlokRec& block = blocks[i];
        // A block the program cannot poll as it stands shows as failed from the start.
        block.errorCount = block.HasUsableSettings() ? 0 : BlokRec::kFailedErrorCount;
        block.lastPoll = now;
        if (block.channel >= channelCnt || !channels[block.channel].IsUsed())
            continue;
        const KanalRec& channel = channels[block.channel];
        if (channel.IsNetwork())
            block.lastPoll = 0;   // due at once
        else
            AddPortSlot(channel.comPort);
        if (block.lock.Lock(kBlockWaitMs)) {
            block.lock.FreeBuffer();
            block.lock.Unlock();
        }
    }
    for (int i = 0; i < channelCnt; ++i)
        channels[i].status = 1;   // no communication until the first good poll

    for (int i = 0; i < blockCnt; ++i) {
        BlokRec& block = blocks[i];
        if (block.type == BLOK_LOKALNY || block.count == 0 || !block.IsUsed())
            continue;
        if (!block.lock.Lock(kBlockWaitMs))
            return false;
        try {
            block.lock.AllocBuffer(block.count);
        } catch (const std::bad_alloc&) {
            block.lock.Unlock();
            return false;
        }
        block.lock.Unlock();
    }
    return true;
}

PollPlanBlock SerialPolling::PlanEntry(int blockIndex)
{
    PollPlanBlock e;
    BlokRec* blocks = tables_.Blocks();
    KanalRec* channels = tables_.Channels();
    if (!blocks || !channels || blockIndex < 0 || blockIndex >= MAX_BLOK)
        return e;
    const BlokRec& block = blocks[blockIndex];
    e.type = block.type;
    e.start = block.start;
    e.count = block.count;
    e.unsignedValues = block.unsignedValues != 0;
    e.pollPeriod = block.pollPeriod;
    e.channel = block.channel;
    if (block.channel >= tables_.ChannelCount())
        return e;
    const KanalRec& channel = channels[block.channel];
    e.valid = true;
    e.com = channel.comPort;
    e.deviceAddress = channel.deviceAddress;
    e.baudCode = channel.baudCode;
    e.frameCode = channel.frameCode;
    e.protocol = channel.protocol;
    e.extraReplyMs = channel.replyTimeout;
    e.modem = channel.modem != 0;
    return e;
}

PollPlan SerialPolling::BuildPlan(int com)
{
    PollPlan plan;
    plan.com = com;
    plan.blockTable = tables_.Blocks();
    plan.channelTable = tables_.Channels();
    if (!plan.blockTable || !plan.channelTable)
        return plan;
    const int blockCnt = tables_.BlockCount();
    plan.blocks.reserve(size_t(std::max(0, blockCnt)));
    for (int i = 0; i < blockCnt; ++i) {
        PollPlanBlock e = PlanEntry(i);
        BlokRec& block = plan.blockTable[i];
        bool hasBuffer = false;
        if (block.lock.Lock(kBlockWaitMs)) {
            hasBuffer = block.GetBuffer() != nullptr;
            block.lock.Unlock();
        }
        e.polled = e.valid && hasBuffer && e.type != BLOK_LOKALNY && block.HasUsableSettings() && e.com == com
            && !plan.channelTable[e.channel].IsNetwork() && !e.modem;
        plan.blocks.push_back(e);
    }
    return plan;
}

int SerialPolling::StartPollThreads()
{
    if (!tables_.Points() || tables_.ChannelCount() < 1 || tables_.BlockCount() < 1)
        return 0;
    int started = 0;
    for (int i = 0; i < kSlots; ++i) {
        if (portSlots_[i] == 0)
            continue;
        if (threads_[i].joinable()) {
            if (servedPorts_[i].load() != 0)
                continue;   // still polling: never two threads on one slot
            threads_[i].join();   // ended, not yet waited for
        }
        const int com = TakePortSlot(i);
        if (com < 1)
            continue;
        PollPlan plan = BuildPlan(com);
        stopFlags_[i] = 0;
        cancels_[i].Reset();
        // Known as served before the thread runs, so writes queued at once are kept for it.
        servedPorts_[i] = com;
        try {
            threads_[i] = std::thread(&SerialPolling::Run, this, i, std::move(plan));
            ++started;
        } catch (const std::system_error&) {
            servedPorts_[i] = 0;
            portSlots_[i] = com;
        }
    }
    return started;
}

void SerialPolling::FreeBuffers()
{
    BlokRec* blocks = tables_.Blocks();
    if (!blocks)
        return;
    for (int i = 0; i < tables_.BlockCount(); ++i) {
        BlokRec& block = blocks[i];
        if (block.lock.Lock(kBlockWaitMs)) {
            block.lock.FreeBuffer();
            block.lock.Unlock();
        }
    }
}

// ---- The write queue ----

void SerialPolling::QueueSerialWrite(Adres address, int32_t value, int com, int block, uint16_t reg)
{
    bool served = false;
    for (const auto& port : servedPorts_)
        served = served || (com != 0 && port.load() == com);
    if (!served) {
        // No polling thread serves the port (more than 8 ports, or none started): it would never
        // be taken and would hold up every write behind it.
        RaiseFailedWrites();
        return;
    }
    if (!writeQueue_.Add(new QueuedWrite(address, value, com, block, reg)))
        RaiseFailedWrites();
}

// ---- The polling thread ----

void SerialPolling::Run(int slot, PollPlan plan)
{
    const SerialCancel& cancel = cancels_[slot];
    auto stopRequested = [&] { return stopFlags_[slot].load() == 1; };
    std::unique_ptr<SerialMaster> master;
    const int com = plan.com;
    const int blockCnt = int(plan.blocks.size());

    cancel.Wait(20);
    int j = 0;
    while (!stopRequested()) {
        // 1. The oldest queued write, when it is for this port.
        int dropped = 0;
        Tav_Element* item = writeQueue_.TakeHeadIf(
            [&](Tav_Element* head) {
                auto* w = dynamic_cast<QueuedWrite*>(head);
                if (!w)
                    return CCommBlock::DropHead;
                if (w->Com() == com)
                    return CCommBlock::TakeHead;
                for (const auto& served : servedPorts_)
                    if (served.load() == w->Com())
                        return CCommBlock::KeepHead;   // waits for that port's thread
                return CCommBlock::DropHead;
            },
            &dropped);
        RaiseFailedWrites(dropped);
        if (item) {
            auto* w = static_cast<QueuedWrite*>(item);
            const int b = w->Block();
            int done = 0;
            if (b >= 0 && b < blockCnt && plan.blocks[b].polled) {
                if (!master) {
                    master.reset(new (std::nothrow) SerialMaster(1));
                    if (master)
                        master->SetCancel(&cancel);
                }
                if (master)
                    done = WritePlanned(plan.blockTable[b], plan.channelTable[plan.blocks[b].channel], plan.blocks[b],
                                        w->Register(), w->GetSecond(), *master, &cancel);
            }
            if (!done)
                RaiseFailedWrites();
            delete item;
        }

        // 2. Block j, when it is due.
        if (j < blockCnt && plan.blocks[j].polled)
            PollStep(plan, j, master, cancel);

        // 3. On to the next block.
        if (++j >= blockCnt)
            j = 0;
        cancel.Wait(20);
    }
    master.reset();
    servedPorts_[slot] = 0;
    stopFlags_[slot] = 0;
}

void SerialPolling::PollStep(const PollPlan& plan, int j, std::unique_ptr<SerialMaster>& master,
                             const SerialCancel& cancel)
{
    const PollPlanBlock& e = plan.blocks[j];
    BlokRec& block = plan.blockTable[j];
    KanalRec& channel = plan.channelTable[e.channel];
    if (channel.suspended.load())
        return;
    if (e.pollPeriod >= 1 && QDateTime::currentSecsSinceEpoch() - block.lastPoll.load() < e.pollPeriod)
        return;
    if (!master) {
        master.reset(new (std::nothrow) SerialMaster(1));
        if (!master) {
            RaiseErrorCount(block);
            return;
        }
        master->SetCancel(&cancel);
    }
    if (!master->Open(plan.com, e.baudCode, e.frameCode, e.protocol, e.extraReplyMs)) {
        // The next due block makes a new master and opens the port anew.
        master.reset();
        RaiseErrorCount(block);
        block.failCount.fetch_add(1);
        channel.failCount.fetch_add(1);
        return;
    }
    const int good = PollPlanned(block, channel, e, *master, &cancel);
    if (good < 0)
        return;   // cut short by the stop: nothing happened to count
    block.lastPoll = QDateTime::currentSecsSinceEpoch();
    if (good) {
        block.okCount.fetch_add(1);
        channel.okCount.fetch_add(1);
        channel.lastGoodPoll = QDateTime::currentSecsSinceEpoch();
    }
}

int SerialPolling::PollBlock(int blockIndex, SerialMaster& master)
{
    const PollPlanBlock e = PlanEntry(blockIndex);
    if (!e.valid)
        return 0;
    BlokRec& block = tables_.Blocks()[blockIndex];
    KanalRec& channel = tables_.Channels()[e.channel];
    if (!block.HasUsableSettings()) {
        block.errorCount = BlokRec::kFailedErrorCount;
        return 0;
    }
    return std::max(0, PollPlanned(block, channel, e, master, nullptr));
}

int SerialPolling::PollPlanned(BlokRec& block, KanalRec& channel, const PollPlanBlock& e, SerialMaster& master,
                               const SerialCancel* cancel)
{
    if (channel.suspended.load() || e.modem)
        return 1;

    // The exchange runs outside the block's lock.
    const int valid = master.Transact(e.deviceAddress, e.start, e.type, e.count, e.protocol);
    if (!valid && cancel && cancel->IsSignalled())
        return -1;

    if (!block.lock.Lock(kBlockWaitMs))
        return 0;
    int result = 0;
    if (valid) {
        if (!channel.suspended.load()) {
            block.errorCount = 0;
            channel.status = 0;
            // Stored only into a buffer that still exists, and never past it.
            if (int32_t* buffer = block.lock.GetBuffer())
                master.Decode(buffer, e.type, std::min(e.count, block.lock.GetBufferSize()), e.protocol,
                              e.unsignedValues);
        }
        result = 1;   // a reply after a suspension is dropped
    } else {
        block.failCount.fetch_add(1);
        channel.failCount.fetch_add(1);
        if (block.errorCount.load() >= BlokRec::kFailedErrorCount) {
            channel.status = 1;
            if (int32_t* buffer = block.lock.GetBuffer())
                std::fill(buffer, buffer + block.lock.GetBufferSize(), BRAK_WARTOSCI);
        } else {
            block.errorCount.fetch_add(1);
        }
    }
    block.lock.Unlock();
    return result;
}

int SerialPolling::WritePoint(Adres address, int32_t value, SerialMaster* master)
{
    PktRec* points = tables_.Points();
    if (!master || !points || address < 0 || address >= MAX_PKT)
        return 0;
    const PktRec& point = points[address];
    const PollPlanBlock e = PlanEntry(point.block);
    if (!e.valid)
        return 0;
    return WritePlanned(tables_.Blocks()[point.block], tables_.Channels()[e.channel], e, uint16_t(point.reg), value,
                        *master, nullptr);
}

int SerialPolling::WritePlanned(BlokRec& block, KanalRec& channel, const PollPlanBlock& e, uint16_t reg,
                                int32_t value, SerialMaster& master, const SerialCancel* cancel)
{
    // A value the register cannot hold is refused, never wrapped: sign and magnitude reach
    // -32767..32767; a block of unsigned registers holds 0..65535.
    const bool rawRegisters = e.unsignedValues && !BlokRec::IsBitType(e.type);
    if (rawRegisters ? (value < 0 || value > 65535) : (value < -32767 || value > 32767))
        return 0;
    if (channel.suspended.load())
        return 0;
    if (!master.Open(e.com, e.baudCode, e.frameCode, e.protocol, 0))
        return 0;
    if (e.type == BLOK_LOKALNY || e.type > BLOK_ANALOG_WEJ)
        return 0;
    const int function = BlokRec::IsBitType(e.type) ? 5 : 6;
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        if (master.WriteValue(e.deviceAddress, reg, function, 1, e.protocol, value)) {
            block.lastPoll = 0;   // read back at the block's next turn
            return 1;
        }
        // Protocols without a write request fail the same way every time; a stop ends the tries.
        if (e.protocol != PROT_MODBUS && e.protocol != PROT_MODBUS_INVCRC)
            break;
        if (cancel && cancel->IsSignalled())
            break;
    }
    return 0;
}

// ---- The block-to-point copy ----

bool SerialPolling::IdleModemChannel(int channel)
{
    const KanalRec* channels = tables_.Channels();
    if (!channels || channel < 0 || channel >= tables_.ChannelCount() || !channels[channel].modem)
        return false;
    return !(hooks_.modemConnected && hooks_.modemConnected());
}

SerialPolling::CopyReport SerialPolling::UpdateValues()
{
    // Network blocks are filled from their servers first (every 15th call).
    if (hooks_.remotePoll)
        hooks_.remotePoll();
    return CopyValues(0);
}

SerialPolling::CopyReport SerialPolling::CopyValues(int from)
{
    CopyReport report;
    PktRec* points = tables_.Points();
    BlokRec* blocks = tables_.Blocks();
    int32_t* values = tables_.Values();
    if (!points || !blocks || !values)
        return report;
    // Points of one block usually follow each other: its lock is held over the run of them.
    BlokRec* held = nullptr;
    auto release = [&] {
        if (held)
            held->lock.Unlock();
        held = nullptr;
    };
    for (int i = std::max(0, from); i < tables_.PointCount(); ++i) {
        PktRec& point = points[i];
        if (point.block < 0 || point.name.isEmpty() || point.block >= MAX_BLOK)
            continue;
        BlokRec& block = blocks[point.block];
        if (block.errorCount.load() >= BlokRec::kFailedErrorCount) {
            release();
            values[i] = BRAK_WARTOSCI;
            // A block that cannot be polled as it stands is no lost link: a restart would not
            // bring it back. Nor is a modem channel between calls, whose blocks show failed
            // until the next call: a restart would only come round again and again.
            if (block.HasUsableSettings() && !IdleModemChannel(block.channel) && hooks_.lossDetection
                && hooks_.lossDetection()) {
                report.lostChannel = block.channel;
                report.resumeAt = i + 1;
                break;
            }
            continue;
        }
        if (held != &block) {
            release();
            if (!block.lock.Lock(kBlockWaitMs)) {
                report.busyBlock = point.block;
                break;
            }
            held = &block;
        }
        if (const int32_t* buffer = block.lock.GetBuffer()) {
            // Register numbers are 16-bit addresses: one past 32767 is not a negative offset.
            int offset = int(uint16_t(point.reg)) - int(block.start);
            if (offset < 0 || offset >= block.count || offset >= block.lock.GetBufferSize()) {
                // The corrected register does not raise the message again.
                point.reg = int16_t(block.start);
                report.message = QStringLiteral("Zły adres punktu: %1, w bloku: %2").arg(point.name, block.name);
                break;
            }
            values[i] = buffer[offset];
        }
    }
    release();
    return report;
}
