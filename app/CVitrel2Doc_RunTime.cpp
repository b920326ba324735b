// The project document's run time: start, stop, the 100 ms cycle and the restart after a loss of
// communication.
#include "app/CVitrel2Doc.h"
#include "comm/XCloseCom.h"
#include "comm/XNoRsOn.h"
#include "history/TagSterArch.h"

#include <QApplication>
#include <QDateTime>
#include <algorithm>
#include <new>

namespace {

constexpr int kBlockWaitMs = 1000;

CVitrel2Doc::RunTimeWindows& Windows()
{
    static CVitrel2Doc::RunTimeWindows windows;
    return windows;
}

void ShowClosingWindow(CVitrel2Doc& doc, int waitMs)
{
    XCloseCom window(QApplication::activeWindow());
    window.SetDocument(&doc);
    window.SetWaitTime(waitMs);
    window.exec();
}

void ShowNoCommunicationWindow(CVitrel2Doc& doc, int delaySeconds)
{
    XNoRsOn window(QApplication::activeWindow());
    window.SetDocument(&doc);
    window.SetDelay(delaySeconds);
    window.exec();
}

// Set while a scope runs; cleared however the scope is left.
class Flag {
public:
    explicit Flag(bool& flag) : flag_(flag) { flag_ = true; }
    ~Flag() { flag_ = false; }
    Flag(const Flag&) = delete;
    Flag& operator=(const Flag&) = delete;

private:
    bool& flag_;
};

}

void CVitrel2Doc::SetRunTimeWindows(RunTimeWindows windows) { Windows() = std::move(windows); }

int CVitrel2Doc::CountPollThreads() const
{
    int count = 0;
    for (const std::thread& t : polling_.threads)
        count += t.joinable() ? 1 : 0;
    return count;
}

int CVitrel2Doc::PollThreadPort(int slot) const
{
    if (slot < 0 || slot >= SerialPolling::kSlots || !polling_.threads[slot].joinable())
        return 0;
    return polling_.servedPorts[slot].load();
}

int CVitrel2Doc::StartRunTime()
{
    // A start inside the stop's wait (its nested event loop) would race the stop.
    if (stopping_)
        return 0;
    WriteJournal(QStringLiteral("Początek programu"));

    // The previous run's threads end first, so that no port is ever used by two threads; the
    // write queue is emptied.
    ClearPortSlots();

    if (!values_)
        return 0;
    std::fill(values_.get(), values_.get() + MAX_PKT, BRAK_WARTOSCI);
    runTime_ = 1;
    SetRestartFlag();

    HandOff("network.StartNetwork");
    net_.StartNetwork(this);
    // The network section builds its Modbus TCP connections here once it carries them.

    // Set once: a restart runs inside this function object.
    if (!polling_.lossRestart)
        SetLossRestart([this](int channel) { LossRestart(channel); });

    const int64_t now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < blockCnt_; ++i) {
        BlokRec& block = blocks_[i];
        block.errorCount = 0;
        block.lastPoll = now;
        if (block.channel >= channelCnt_ || !channels_[block.channel].IsUsed())
            continue;
        const KanalRec& channel = channels_[block.channel];
        if (channel.IsNetwork())
            block.lastPoll = 0;   // due at once
        else
            AddPortSlot(channel.comPort);
        if (block.lock.Lock(kBlockWaitMs)) {
            block.lock.FreeBuffer();
            block.lock.Unlock();
        }
    }
    for (int i = 0; i < channelCnt_; ++i)
        channels_[i].status = 1;   // no communication until the first good poll

    for (int i = 0; i < blockCnt_; ++i) {
        BlokRec& block = blocks_[i];
        if (block.type == BLOK_LOKALNY || block.count == 0 || !block.IsUsed())
            continue;
        if (!block.lock.Lock(kBlockWaitMs))
            return 0;
        try {
            block.lock.AllocBuffer(block.count);
        } catch (const std::bad_alloc&) {
            block.lock.Unlock();
            return 0;
        }
        block.lock.Unlock();
    }

    HandOff("scripts.LoadValues");
    scripts_.LoadValues(this);
    HandOff("archives.OnRunStart");
    archives_.OnRunStart(this);

    if (net_.HasArchiveDownload()) {
        for (Tav_Element* item : *net_.GetControllerArchives()) {
            if (static_cast<TagSterArch*>(item)->IsEnabledDirect(this)) {
                StartupDownload();
                break;
            }
        }
    }

    if (blockCnt_ > 0 && channelCnt_ > 0)
        StartPollThreads();
    return 1;
}

// Stand-in until the controller archives land: their start-up download window runs here.
void CVitrel2Doc::StartupDownload() { HandOff("XRsStart"); }

void CVitrel2Doc::StopRunTime()
{
    if (stopping_)
        return;
    Flag stopping(stopping_);
    const bool wasOn = runTime_ != 0;
    if (wasOn) {
        WriteJournal(QStringLiteral("Zamykanie programu\n"));
        HandOff("scripts.SaveValues");
        scripts_.SaveValues(this);
    }
    HandOff("network.StopNetwork");
    net_.StopNetwork();
    // The network section deletes its Modbus TCP connections here once it carries them.
    if (!wasOn)
        return;

    // Every running thread is told to end; writes still queued are dropped and counted as failed.
    RequestPollStop();

    int32_t waitMs = 0;
    for (int i = 0; i < channelCnt_; ++i)
        waitMs = std::max(waitMs, channels_[i].replyTimeout);
    // The cycle goes on in the window's event loop meanwhile, with run time still on.
    const RunTimeWindows& windows = Windows();
    if (windows.closing)
        windows.closing(*this, waitMs);
    else
        ShowClosingWindow(*this, waitMs);

    // A thread that ends later stores nothing: a poll stores only into a buffer that still exists.
    for (int i = 0; i < blockCnt_; ++i) {
        BlokRec& block = blocks_[i];
        if (block.lock.Lock(kBlockWaitMs)) {
            block.lock.FreeBuffer();
            block.lock.Unlock();
        }
    }
    runTime_ = 0;
}

void CVitrel2Doc::LossRestart(int channel)
{
    // Not from a tick that a window of a stop or of this restart lets through.
    if (stopping_ || restarting_ || !runTime_)
        return;
    Flag restarting(restarting_);
    WriteJournal(QStringLiteral("Brak komunikacji. Kanał: %1").arg(channel));
    StopRunTime();
    const RunTimeWindows& windows = Windows();
    if (windows.noCommunication)
        windows.noCommunication(*this, net_.GetLossDelay());
    else
        ShowNoCommunicationWindow(*this, net_.GetLossDelay());
    StartRunTime();
}

void CVitrel2Doc::Cycle()
{
    if (!runTime_ || inCycle_)
        return;
    Flag inCycle(inCycle_);

    clock_.Refresh();
    HandOff("network.Cycle");
    net_.Cycle(this);
    if (++tickCounter_ >= 10)
        tickCounter_ = 0;
    UpdateValues();
    if (!runTime_)
        return;
    HandOff("scripts.Tick");
    scripts_.Tick(this);

    if (drawingToScreen_) {
        int hint = 2;
        if (refreshCountdown_ > 0 && --refreshCountdown_ == 0)
            hint = 5;
        if (views_.update)
            views_.update(hint);
    }

    if (tickCounter_ == 0) {
        HandOff("archives.Tick");
        archives_.Tick(clock_.GetTime());
        HandOff("reports.Tick");
        reports_.Tick();
        HandOff("alarms.Tick");
        alarms_.Tick();
    }
}
