// The document's side of serial communication: the port slots and polling threads, the device
// write queue and the routing of written values, the poll of one block, the write of one point and
// the block-to-point copy of every tick.
#include "app/CVitrel2Doc.h"
#include "core/Tav_Idx.h"
#include "comm/SerialMaster.h"
#include "platform/Prompt.h"

#include <QDateTime>
#include <atomic>
#include <chrono>
#include <new>

namespace {

constexpr int kBlockWaitMs = 1000;
constexpr int kWriteAttempts = 5;

int64_t Now() { return QDateTime::currentSecsSinceEpoch(); }

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool IsBitType(int type) { return type == BLOK_FLAGA || type == BLOK_BITOWE_WEJ; }

}

// ---- Port slots and threads ----

int CVitrel2Doc::AddPortSlot(int com)
{
    for (int i = 0; i < SerialPolling::kSlots; ++i)
        if (polling_.portSlots[i] == com)
            return i;
    for (int i = 0; i < SerialPolling::kSlots; ++i)
        if (polling_.portSlots[i] == 0) {
            polling_.portSlots[i] = com;
            return i;
        }
    return -1;
}

int CVitrel2Doc::TakePortSlot(int slot)
{
    if (slot < 0 || slot >= SerialPolling::kSlots)
        return 0;
    int com = polling_.portSlots[slot];
    polling_.portSlots[slot] = 0;
    return com;
}

int CVitrel2Doc::FirstPortSlot()
{
    for (int i = 0; i < SerialPolling::kSlots; ++i)
        if (polling_.portSlots[i] != 0)
            return i;
    return -1;
}

int CVitrel2Doc::AllPollThreadsStopped()
{
    for (const auto& flag : polling_.stopFlags)
        if (flag.load() == 1)
            return 0;
    return 1;
}

void CVitrel2Doc::JoinPollThreads()
{
    for (std::thread& t : polling_.threads)
        if (t.joinable())
            t.join();
}

void CVitrel2Doc::ClearPortSlots()
{
    // A port is never polled by two threads: the previous run's threads end first.
    RequestPollStop();
    JoinPollThreads();
    for (int i = 0; i < SerialPolling::kSlots; ++i) {
        polling_.portSlots[i] = 0;
        polling_.stopFlags[i] = 0;
        polling_.servedPorts[i] = 0;
    }
}

int CVitrel2Doc::StartPollThreads()
{
    if (!points_ || channelCnt_ < 1 || blockCnt_ < 1)
        return 0;
    int started = 0;
    for (int i = 0; i < SerialPolling::kSlots; ++i) {
        if (polling_.portSlots[i] == 0)
            continue;
        if (polling_.threads[i].joinable()) {
            if (polling_.servedPorts[i].load() != 0)
                continue;   // still polling: never two threads on one slot
            polling_.threads[i].join();   // ended, not yet waited for
        }
        polling_.stopFlags[i] = 0;
        // Known as served before the thread runs, so writes queued at once are kept for it.
        polling_.servedPorts[i] = polling_.portSlots[i];
        try {
            polling_.threads[i] = std::thread(&CVitrel2Doc::PollThread, this, i);
            ++started;
        } catch (const std::system_error&) {
            polling_.servedPorts[i] = 0;
        }
    }
    return started;
}

void CVitrel2Doc::RequestPollStop()
{
    for (int i = 0; i < SerialPolling::kSlots; ++i)
        polling_.stopFlags[i] = polling_.threads[i].joinable() && polling_.servedPorts[i] != 0 ? 1 : 0;
    // Writes nobody will carry out any more are counted as failed.
    int dropped = writeQueue_.DropAll();
    for (int k = 0; k < dropped; ++k)
        RaiseFailedWrites();
}

void CVitrel2Doc::EndSerialPolling()
{
    RequestPollStop();
    JoinPollThreads();
    for (int i = 0; i < SerialPolling::kSlots; ++i) {
        polling_.stopFlags[i] = 0;
        polling_.servedPorts[i] = 0;
    }
    int dropped = writeQueue_.DropAll();
    for (int k = 0; k < dropped; ++k)
        RaiseFailedWrites();
}

// ---- Write routing ----

void CVitrel2Doc::QueueWrite(Adres address)
{
    PktRec* point = GetPoint(address);
    if (!point || point->block < 0 || point->block >= MAX_BLOK)
        return;
    BlokRec& block = blocks_[point->block];
    // A block has a value buffer only in run time; in the editor only the stored value changes.
    if (!block.lock.Lock(kBlockWaitMs))
        return;
    bool running = block.GetBuffer() != nullptr;
    block.lock.Unlock();
    if (!running || block.channel >= channelCnt_)
        return;
    const KanalRec& channel = channels_[block.channel];
    int32_t value = values_[address];
    if (channel.target == KAN_SERWER_SIECIOWY || channel.modem) {
        // Stand-in until the network section carries Modbus TCP, computer-link and modem writes:
        // the value cannot be sent yet, so the write is counted as failed rather than lost quietly.
        RaiseFailedWrites();
        return;
    }
    bool served = false;
    for (const auto& port : polling_.servedPorts)
        served = served || (channel.comPort != 0 && port.load() == channel.comPort);
    if (!served) {
        // No polling thread serves the port (more than 8 ports, or none started): it would never
        // be taken and would hold up every write behind it.
        RaiseFailedWrites();
        return;
    }
    if (!writeQueue_.Add(new Tav_Idx(address, value)))
        RaiseFailedWrites();
}

// ---- The polling thread ----

void CVitrel2Doc::PollThread(CVitrel2Doc* doc, int slot)
{
    if (!doc || slot < 0 || slot >= SerialPolling::kSlots)
        return;
    SerialPolling& polling = doc->polling_;
    auto stopRequested = [&] { return polling.stopFlags[slot].load() == 1; };
    auto finish = [&] {
        polling.servedPorts[slot] = 0;
        polling.stopFlags[slot] = 0;
    };
    if (!doc->points_ || !doc->channels_ || !doc->blocks_) {
        finish();
        return;
    }

    // Claim the slot's port under the write queue's lock; a busy lock is tried again.
    int com = 0;
    for (;;) {
        if (stopRequested()) {
            finish();
            return;
        }
        if (doc->writeQueue_.Lock(SerialPolling::kTableWaitMs)) {
            com = doc->TakePortSlot(slot);
            doc->writeQueue_.Unlock();
            break;
        }
    }
    if (com < 1) {
        finish();
        return;
    }
    polling.servedPorts[slot] = com;

    std::unique_ptr<SerialMaster> master;
    auto ensureMaster = [&]() -> bool {
        if (!master)
            master.reset(new (std::nothrow) SerialMaster(1));
        return master != nullptr;
    };

    Sleep(20);
    int j = 0;
    while (!stopRequested()) {
        // 1. The oldest queued write, when it is for this port.
        int dropped = 0;
        Tav_Element* item = doc->writeQueue_.TakeHeadIf(
            [&](Tav_Element* head) {
                auto* w = static_cast<Tav_Idx*>(head);
                PktRec* point = doc->GetPoint(w->GetFirst());
                if (!point || point->block < 0 || point->block >= doc->blockCnt_)
                    return CCommBlock::DropHead;
                const BlokRec& block = doc->blocks_[point->block];
                if (block.type == BLOK_LOKALNY || block.channel >= doc->channelCnt_)
                    return CCommBlock::DropHead;
                int port = doc->channels_[block.channel].comPort;
                if (port == com)
                    return CCommBlock::TakeHead;
                for (const auto& served : polling.servedPorts)
                    if (port != 0 && served.load() == port)
                        return CCommBlock::KeepHead;   // waits for that port's thread
                return CCommBlock::DropHead;
            },
            &dropped);
        for (int k = 0; k < dropped; ++k)
            doc->RaiseFailedWrites();
        if (item) {
            auto* w = static_cast<Tav_Idx*>(item);
            SerialMaster* m = ensureMaster() ? master.get() : nullptr;
            if (!doc->WritePoint(w->GetFirst(), w->GetSecond(), m))
                doc->RaiseFailedWrites();
            delete item;
        }

        // 2. Block j, when it is due.
        if (j < doc->blockCnt_) {
            BlokRec& block = doc->blocks_[j];
            bool hasBuffer = false;
            if (block.lock.Lock(kBlockWaitMs)) {
                hasBuffer = block.GetBuffer() != nullptr;
                block.lock.Unlock();
            }
            if (hasBuffer && block.type != BLOK_LOKALNY && block.channel < doc->channelCnt_) {
                KanalRec& channel = doc->channels_[block.channel];
                if (channel.comPort == com && !channel.suspended && channel.target != KAN_SERWER_SIECIOWY
                    && !channel.modem) {
                    int64_t now = Now();
                    if (block.pollPeriod < 1 || now - block.lastPoll.load() >= block.pollPeriod) {
                        auto fail = [&] {
                            if (block.errorCount.load() < BlokRec::kFailedErrorCount)
                                block.errorCount.fetch_add(1);
                            block.failCount.fetch_add(1);
                            channel.failCount.fetch_add(1);
                        };
                        if (!ensureMaster()) {
                            if (block.errorCount.load() < BlokRec::kFailedErrorCount)
                                block.errorCount.fetch_add(1);
                        } else if (master->Open(channel.comPort, channel.baudCode, channel.frameCode, channel.protocol,
                                                channel.replyTimeout)) {
                            int good = doc->PollBlock(j, *master);
                            block.lastPoll = Now();
                            if (good) {
                                block.okCount.fetch_add(1);
                                channel.okCount.fetch_add(1);
                                channel.lastGoodPoll = Now();
                            }
                        } else {
                            // The next due block makes a new master and opens the port anew.
                            master.reset();
                            fail();
                        }
                    }
                }
            }
        }

        // 3. On to the next block.
        ++j;
        if (j >= doc->blockCnt_)
            j = 0;
        Sleep(20);
    }
    master.reset();
    finish();
}

int CVitrel2Doc::PollBlock(int blockIndex, SerialMaster& master)
{
    if (blockIndex < 0 || blockIndex >= MAX_BLOK || !blocks_)
        return 0;
    BlokRec& block = blocks_[blockIndex];
    if (block.channel >= channelCnt_)
        return 0;
    KanalRec& channel = channels_[block.channel];
    if (channel.suspended || channel.modem)
        return 1;

    // The exchange runs outside the block's lock.
    int valid = master.Transact(channel.deviceAddress, block.start, block.type, block.count, channel.protocol);

    if (!block.lock.Lock(kBlockWaitMs))
        return 0;
    int result = 0;
    if (valid) {
        if (!channel.suspended) {
            block.errorCount = 0;
            channel.status = 0;
            // Stored only into a buffer that still exists: run-time stop frees it under this lock.
            if (int32_t* buffer = block.GetBuffer())
                master.Decode(buffer, block.type, std::min<int>(block.count, block.lock.GetBufferSize()),
                              channel.protocol, block.unsignedValues != 0);
        }
        result = 1;   // a reply after a suspension is dropped
    } else {
        block.failCount.fetch_add(1);
        channel.failCount.fetch_add(1);
        if (block.errorCount.load() >= BlokRec::kFailedErrorCount) {
            channel.status = 1;
            if (int32_t* buffer = block.GetBuffer())
                for (int i = 0; i < block.lock.GetBufferSize(); ++i)
                    buffer[i] = BRAK_WARTOSCI;
        } else {
            block.errorCount.fetch_add(1);
        }
    }
    block.lock.Unlock();
    return result;
}

int CVitrel2Doc::WritePoint(Adres address, int32_t value, SerialMaster* master)
{
    PktRec* point = GetPoint(address);
    if (!master || !point || point->block < 0 || point->block >= MAX_BLOK)
        return 0;
    BlokRec& block = blocks_[point->block];
    if (block.channel >= channelCnt_)
        return 0;
    KanalRec& channel = channels_[block.channel];
    // A value the register cannot hold is refused, never wrapped: sign and magnitude reach
    // -32767..32767; a block of unsigned registers holds 0..65535.
    const bool rawRegisters = block.unsignedValues && !IsBitType(block.type);
    if (rawRegisters ? (value < 0 || value > 65535) : (value < -32767 || value > 32767))
        return 0;
    if (channel.suspended)
        return 0;
    if (!master->Open(channel.comPort, channel.baudCode, channel.frameCode, channel.protocol, 0))
        return 0;
    if (block.type == BLOK_LOKALNY || block.type > BLOK_ANALOG_WEJ)
        return 0;
    const int function = IsBitType(block.type) ? 5 : 6;
    // The copy of the window thread may correct the register meanwhile: read it as one word.
    const uint16_t reg = uint16_t(std::atomic_ref<int16_t>(point->reg).load(std::memory_order_relaxed));
    for (int attempt = 0; attempt < kWriteAttempts; ++attempt) {
        if (master->WriteValue(channel.deviceAddress, reg, function, 1, channel.protocol, value)) {
            block.lastPoll = 0;   // read back at the block's next turn
            return 1;
        }
        // Protocols without a write request fail the same way every time.
        if (channel.protocol != PROT_MODBUS && channel.protocol != PROT_MODBUS_INVCRC)
            break;
    }
    return 0;
}

// ---- The block-to-point copy ----

void CVitrel2Doc::UpdateValues()
{
    // A message box below runs a nested event loop whose ticks must not copy again.
    if (polling_.copying)
        return;
    polling_.copying = true;

    // Stand-in: remote computers and Modbus TCP devices are polled here once the network section
    // carries them (every 15th call each).

    QString badPoint, badBlock;
    if (points_ && blocks_) {
        // Points of one block usually follow each other: its lock is held over the run of them.
        BlokRec* held = nullptr;
        auto release = [&] {
            if (held)
                held->lock.Unlock();
            held = nullptr;
        };
        for (int i = 0; i < pointCnt_; ++i) {
            PktRec& point = points_[i];
            if (point.block < 0 || point.name.isEmpty() || point.block >= MAX_BLOK)
                continue;
            BlokRec& block = blocks_[point.block];
            if (block.errorCount.load() >= BlokRec::kFailedErrorCount) {
                release();
                values_[i] = BRAK_WARTOSCI;
                if (net_.HasArchiveDownload() && net_.GetLossDetection()) {
                    // The restart writes "Brak komunikacji" itself, and only when it restarts.
                    int channel = block.channel;
                    if (polling_.lossRestart)
                        polling_.lossRestart(channel);
                    if (!points_ || !blocks_)
                        break;
                }
                continue;
            }
            if (held != &block) {
                release();
                if (!block.lock.Lock(kBlockWaitMs))
                    break;
                held = &block;
            }
            if (const int32_t* buffer = block.GetBuffer()) {
                // Register numbers are 16-bit addresses: one past 32767 is not a negative offset.
                int offset = int(uint16_t(point.reg)) - int(block.start);
                if (offset < 0 || offset >= block.count || offset >= block.lock.GetBufferSize()) {
                    // A polling thread may be writing this point: one word, never a torn one.
                    std::atomic_ref<int16_t>(point.reg).store(int16_t(block.start), std::memory_order_relaxed);
                    badPoint = point.name;
                    badBlock = block.name;
                    break;
                }
                values_[i] = buffer[offset];
            }
        }
        release();
    }
    // Shown with no block lock held; the corrected register does not raise it again.
    if (!badPoint.isNull())
        Prompt::Show(QStringLiteral("Zły adres punktu: %1, w bloku: %2").arg(badPoint, badBlock),
                     Prompt::Ok | Prompt::IconWarning);
    polling_.copying = false;
}
