// The project document's run time: start, stop, the 100 ms cycle and the restart after a loss of
// communication.
#include "app/CVitrel2Doc.h"
#include "automation/TpProg.h"
#include "comm/SerialMaster.h"
#include "comm/TpNet.h"
#include "comm/XCloseCom.h"
#include "comm/XNoRsOn.h"
#include "history/TagSterArch.h"
#include "history/TpAlarmy.h"
#include "history/TpArchiw.h"
#include "history/TpRaporty.h"

#include <QApplication>
#include <QDateTime>
#include <algorithm>

namespace {

CVitrel2Doc::RunTimeWindows& Windows()
{
    static CVitrel2Doc::RunTimeWindows windows;
    return windows;
}

void ShowClosingWindow(const SerialPolling& polling, int waitMs)
{
    XCloseCom window(QApplication::activeWindow());
    window.SetThreadsEnded([&polling] { return polling.AllPollThreadsStopped() != 0; });
    window.SetWaitTime(waitMs);
    window.exec();
}

void ShowNoCommunicationWindow(CVitrel2Doc& doc, int delaySeconds)
{
    XNoRsOn window(QApplication::activeWindow());
    window.SetProjectClock(&doc.GetClock());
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

int CVitrel2Doc::CountPollThreads() const { return polling_.CountPollThreads(); }

int CVitrel2Doc::PollThreadPort(int slot) const { return polling_.PollThreadPort(slot); }

int CVitrel2Doc::StartRunTime()
{
    // A start inside the stop's wait (its nested event loop) would race the stop.
    if (stopping_)
        return 0;
    WriteJournal(QStringLiteral("Początek programu"));

    // The previous run's threads end first, so that no port is ever used by two threads; the
    // write queue is emptied.
    polling_.ClearPortSlots();

    int32_t* values = Database().GetValues();
    if (!values)
        return 0;
    std::fill(values, values + MAX_PKT, BRAK_WARTOSCI);
    runTime_ = 1;
    SetRestartFlag();

    GetNet().StartNetwork(this);
    // The network section builds its Modbus TCP connections here once it carries them.

    // Error counts, poll times, port slots and fresh buffers of the blocks, the channels' status.
    if (!polling_.PrepareRun(QDateTime::currentSecsSinceEpoch()))
        return 0;

    GetScripts().LoadValues(this);
    GetArchives().OnRunStart(this);

    if (GetNet().HasArchiveDownload()) {
        for (Tav_Element* item : *GetNet().GetControllerArchives()) {
            if (static_cast<TagSterArch*>(item)->IsEnabledDirect(this)) {
                StartupDownload();
                break;
            }
        }
    }

    if (Database().GetBlockCnt() > 0 && Database().GetChannelCnt() > 0)
        polling_.StartPollThreads();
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
        GetScripts().SaveValues(this);
    }
    GetNet().StopNetwork();
    // The network section deletes its Modbus TCP connections here once it carries them.
    if (!wasOn)
        return;

    // Every running thread is told to end, its read cut short; writes still queued are dropped and
    // counted as failed.
    polling_.RequestPollStop();

    // The window's wait follows the largest reply time-out, bounded as the master bounds it.
    int32_t waitMs = 0;
    for (int i = 0; i < Database().GetChannelCnt(); ++i)
        waitMs = std::max(waitMs, std::clamp(Database().GetChannel(i)->replyTimeout, 0, SerialMaster::kMaxExtraReplyMs));
    // The cycle goes on in the window's event loop meanwhile, with run time still on.
    const RunTimeWindows& windows = Windows();
    if (windows.closing)
        windows.closing(*this, waitMs);
    else
        ShowClosingWindow(polling_, waitMs);

    // However the window ended, no thread outlives run time: each has been told, and its read is
    // cut short, so the join is a matter of milliseconds.
    polling_.JoinPollThreads();
    polling_.FreeBuffers();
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
        windows.noCommunication(*this, GetNet().GetLossDelay());
    else
        ShowNoCommunicationWindow(*this, GetNet().GetLossDelay());
    StartRunTime();
}

void CVitrel2Doc::Cycle()
{
    if (!runTime_ || inCycle_)
        return;
    Flag inCycle(inCycle_);

    clock_.Refresh();
    GetNet().Cycle(this);
    if (++tickCounter_ >= 10)
        tickCounter_ = 0;
    UpdateValues();
    if (!runTime_)
        return;
    GetScripts().Tick(this);

    if (drawingToScreen_) {
        int hint = 2;
        if (refreshCountdown_ > 0 && --refreshCountdown_ == 0)
            hint = 5;
        if (views_.update)
            views_.update(hint);
    }

    if (tickCounter_ == 0) {
        GetArchives().Tick(clock_.GetTime());
        GetReports().Tick();
        GetAlarms().Tick();
    }
}
