#pragma once
#include "comm/CCommBlock.h"
#include "core/Adres.h"
#include "core/Tav_Idx.h"
#include "platform/SerialPort.h"
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

struct BlokRec;
struct KanalRec;
struct PktRec;
class SerialMaster;

// The points database as serial polling reads it: the tables and their high-water counts. Asked in
// the window thread only; a polling thread works from the plan it was given at its start.
class PollingTables {
public:
    virtual ~PollingTables() = default;
    // Null without tables.
    virtual PktRec* Points() = 0;
    virtual KanalRec* Channels() = 0;
    virtual BlokRec* Blocks() = 0;
    // The current point values, MAX_PKT of them.
    virtual int32_t* Values() = 0;
    virtual int PointCount() = 0;
    virtual int ChannelCount() = 0;
    virtual int BlockCount() = 0;
};

// A device write in the queue: the point and its value (Tav_Idx), and where it goes, fixed when it
// was queued so that the polling thread never reads the tables for it.
class QueuedWrite : public Tav_Idx {
public:
    QueuedWrite(Adres point, int32_t value, int com, int block, uint16_t reg)
        : Tav_Idx(point, value), com_(com), block_(block), reg_(reg)
    {
    }
    int Com() const { return com_; }
    int Block() const { return block_; }
    uint16_t Register() const { return reg_; }

private:
    int com_;
    int block_;
    uint16_t reg_;
};

// A block as polling sees it: its own settings and its channel's, copied in one go.
struct PollPlanBlock {
    bool valid = false;    // its channel exists
    bool polled = false;   // in a thread's plan: on the thread's port and polled by it
    int channel = 0;
    int com = 0;
    int deviceAddress = 0;
    int baudCode = 0;
    int frameCode = 0;
    int protocol = 0;
    int extraReplyMs = 0;
    bool modem = false;
    int type = 0;
    int start = 0;
    int count = 0;
    bool unsignedValues = false;
    int pollPeriod = 0;
};

// What one polling thread works from for its whole run, copied at its start and never changed: its
// port, one entry per block of the table (in table order, so that it steps through the table as it
// always has), and the tables whose counters and buffers it writes. Counters are atomic and values
// go only into the block buffers, under their locks.
struct PollPlan {
    int com = 0;
    BlokRec* blockTable = nullptr;
    KanalRec* channelTable = nullptr;
    std::vector<PollPlanBlock> blocks;
};

// Serial polling of run time: the port slots, one thread per port (at most 8) with its stop flag
// and its cancel, the device write queue, and the block-to-point copy of every tick. The tables it
// reads must outlive every thread: End (or the destructor) joins them first.
class SerialPolling {
public:
    static constexpr int kSlots = 8;
    static constexpr int kBlockWaitMs = 1000;
    static constexpr int kWriteAttempts = 5;

    // What the copy needs of the rest of the program.
    struct Hooks {
        // The network section has a controller-archive download and its loss detection is on: a
        // failed block is then a lost link that the copy reports.
        std::function<bool()> lossDetection;
        // Every tick before the copy: the network blocks are polled from their servers.
        std::function<void()> remotePoll;
        // A call is up (none: no modem).
        std::function<bool()> modemConnected;
    };

    // failedWrites: system variable 17, raised from any thread.
    SerialPolling(PollingTables& tables, std::atomic<int32_t>& failedWrites, Hooks hooks = {});
    ~SerialPolling();
    SerialPolling(const SerialPolling&) = delete;
    SerialPolling& operator=(const SerialPolling&) = delete;

    // What one block-to-point copy found. It runs inside the tick, which shows nothing and waits for
    // no one: run time restarts on a lost link and the frame shows the message after the tick.
    struct CopyReport {
        // "Zły adres punktu: …": a point's register outside its block (corrected); the copy ended there.
        QString message;
        // A lost link: the channel of a failed block, with loss detection on. The copy stopped after
        // that point; CopyValues(resumeAt) goes on with the next one.
        int lostChannel = -1;
        int resumeAt = -1;
        // A block whose lock was not had within kBlockWaitMs; the copy ended there.
        int busyBlock = -1;
    };

    CCommBlock& WriteQueue() { return writeQueue_; }

    // Port slots of this run: the slot holding the COM number (registering it in the first free
    // one), -1 when all 8 are taken; a slot's COM number, freeing it; the first slot in use or -1.
    int AddPortSlot(int com);
    int TakePortSlot(int slot);
    int FirstPortSlot() const;
    // 1 when no polling thread is still to end.
    int AllPollThreadsStopped() const;

    // Run-time start, in its order: the previous run's threads end and the slots are cleared (and
    // the write queue emptied); the blocks get their error counts, poll times, port slots and fresh
    // buffers and the channels their status (false when a buffer could not be had); then one thread
    // per registered slot, each with its plan (the number started).
    void ClearPortSlots();
    bool PrepareRun(int64_t now);
    int StartPollThreads();
    // Run-time stop: every running thread is told to end, its wait cut short; writes still queued are
    // counted as failed. Then the join, and the buffers go.
    void RequestPollStop();
    void JoinPollThreads();
    void FreeBuffers();
    // Stop, join and empty the queue: before the tables go.
    void EndSerialPolling();

    int CountPollThreads() const;
    // The COM number the thread of a slot polls (0: none).
    int PollThreadPort(int slot) const;

    // The plan a thread of that port would get now.
    PollPlan BuildPlan(int com);
    // A block's settings and its channel's (valid false for a channel outside the table).
    PollPlanBlock PlanEntry(int block);

    // A device write for the polling thread of its port (WriteRouter decides that it goes there):
    // queued, or counted as failed when no thread serves the port or the queue is full.
    void QueueSerialWrite(Adres address, int32_t value, int com, int block, uint16_t reg);
    // One poll of a block through the master: 1 on a good poll.
    int PollBlock(int block, SerialMaster& master);
    // 1 when written; 0 when the write failed or could not be made (the caller counts it).
    int WritePoint(Adres address, int32_t value, SerialMaster* master);
    // Per tick: remote polling, then the block-to-point copy from the first point.
    CopyReport UpdateValues();
    // The copy from that point on.
    CopyReport CopyValues(int from);

private:
    PollingTables& tables_;
    std::atomic<int32_t>& failedWrites_;
    Hooks hooks_;
    CCommBlock writeQueue_;
    int32_t portSlots_[kSlots] {};                 // COM numbers registered for this run; 0 = free
    std::thread threads_[kSlots];
    std::atomic<int32_t> stopFlags_[kSlots] {};    // 1: the thread is to end; it clears the flag as it ends
    std::atomic<int32_t> servedPorts_[kSlots] {};  // COM number a running thread polls; 0 = none
    SerialCancel cancels_[kSlots];                 // cuts a thread's wait short at a stop

    void Run(int slot, PollPlan plan);
    // A modem channel while no call is up.
    bool IdleModemChannel(int channel);
    void PollStep(const PollPlan& plan, int block, std::unique_ptr<SerialMaster>& master, const SerialCancel& cancel);
    int PollPlanned(BlokRec& block, KanalRec& channel, const PollPlanBlock& entry, SerialMaster& master,
                    const SerialCancel* cancel);
    int WritePlanned(BlokRec& block, KanalRec& channel, const PollPlanBlock& entry, uint16_t reg, int32_t value,
                     SerialMaster& master, const SerialCancel* cancel);
    void RaiseFailedWrites(int count = 1);
};
