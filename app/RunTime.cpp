#include "app/RunTime.h"
#include "automation/TpProg.h"
#include "comm/SerialMaster.h"
#include "comm/SerialPolling.h"
#include "comm/TpNet.h"
#include "comm/XCloseCom.h"
#include "comm/XNoRsOn.h"
#include "core/AddressSpace.h"
#include "core/MTime.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "comm/TagSterArch.h"
#include "history/TpAlarmy.h"
#include "history/TpArchiw.h"
#include "history/TpRaporty.h"

#include <QApplication>
#include <QDateTime>
#include <algorithm>

namespace {

RunTimeWindows& Windows()
{
    static RunTimeWindows windows;
    return windows;
}

void ShowClosingWindow(const SerialPolling& polling, int waitMs)
{
    XCloseCom window(QApplication::activeWindow());
    window.SetThreadsEnded([&polling] { return polling.AllPollThreadsStopped() != 0; });
    window.SetWaitTime(waitMs);
    window.exec();
}

void ShowNoCommunicationWindow(MTime& clock, int delaySeconds)
{
    XNoRsOn window(QApplication::activeWindow());
    window.SetProjectClock(&clock);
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

RunTime::RunTime(Links links) : links_(std::move(links)) {}

void RunTime::SetWindows(RunTimeWindows windows) { Windows() = std::move(windows); }

int RunTime::Start()
{
    // A start inside the stop's wait (its nested event loop) would race the stop.
    if (stopping_)
        return 0;
    ProjectValues& project = links_.project;
    SerialPolling& polling = links_.polling;
    TpNet& net = links_.sections.net;
    links_.journal(QStringLiteral("Początek programu"));

    // The previous run's threads end first, so that no port is ever used by two threads; the
    // write queue is emptied.
    polling.ClearPortSlots();

    PointsDatabase& db = project.Database();
    int32_t* values = db.GetValues();
    if (!values)
        return 0;
    std::fill(values, values + MAX_PKT, BRAK_WARTOSCI);
    on_ = 1;
    project.Values().SetRestartFlag();

    net.StartNetwork(&project);
    // The network section builds its Modbus TCP connections here once it carries them.

    // Error counts, poll times, port slots and fresh buffers of the blocks, the channels' status.
    if (!polling.PrepareRun(QDateTime::currentSecsSinceEpoch()))
        return 0;

    links_.sections.scripts.LoadValues();
    links_.sections.archives.OnRunStart();

    if (net.HasArchiveDownload()) {
        for (Tav_Element* item : *net.GetControllerArchives()) {
            if (static_cast<TagSterArch*>(item)->IsEnabledDirect(&project)) {
                StartupDownload();
                break;
            }
        }
    }

    if (db.GetBlockCnt() > 0 && db.GetChannelCnt() > 0)
        polling.StartPollThreads();
    return 1;
}

void RunTime::StartupDownload()
{
    // The download window comes with the controller archives; until then only a test's stands here.
    // A copy: a window may put others in place.
    if (const auto window = Windows().startupDownload)
        window();
}

void RunTime::Stop()
{
    if (stopping_)
        return;
    Flag stopping(stopping_);
    const bool wasOn = on_ != 0;
    if (wasOn) {
        links_.journal(QStringLiteral("Zamykanie programu\n"));
        links_.sections.scripts.SaveValues();
    }
    links_.sections.net.StopNetwork();
    // The network section deletes its Modbus TCP connections here once it carries them.
    if (!wasOn)
        return;

    // Every running thread is told to end, its read cut short; writes still queued are dropped and
    // counted as failed.
    SerialPolling& polling = links_.polling;
    polling.RequestPollStop();

    // The window's wait follows the largest reply time-out, bounded as the master bounds it.
    const PointsDatabase& db = links_.project.Database();
    int32_t waitMs = 0;
    for (int i = 0; i < db.GetChannelCnt(); ++i)
        waitMs = std::max(waitMs, std::clamp(db.GetChannel(i)->replyTimeout, 0, SerialMaster::kMaxExtraReplyMs));
    // The cycle goes on in the window's event loop meanwhile, with run time still on.
    if (const auto window = Windows().closing)
        window(waitMs);
    else
        ShowClosingWindow(polling, waitMs);

    // However the window ended, no thread outlives run time: each has been told, and its read is
    // cut short, so the join is a matter of milliseconds.
    polling.JoinPollThreads();
    polling.FreeBuffers();
    on_ = 0;
}

bool RunTime::LossDetection() const
{
    const TpNet& net = links_.sections.net;
    return net.HasArchiveDownload() && net.GetLossDetection();
}

void RunTime::LossRestart(int channel)
{
    // Not from a tick that a window of a stop or of this restart lets through.
    if (stopping_ || restarting_ || !on_)
        return;
    Flag restarting(restarting_);
    links_.journal(QStringLiteral("Brak komunikacji. Kanał: %1").arg(channel));
    Stop();
    const int delay = links_.sections.net.GetLossDelay();
    if (const auto window = Windows().noCommunication)
        window(delay);
    else
        ShowNoCommunicationWindow(links_.clock, delay);
    Start();
}

void RunTime::Cycle()
{
    if (!on_ || inCycle_)
        return;
    Flag inCycle(inCycle_);
    const RunTime::Sections& s = links_.sections;

    links_.clock.Refresh();
    s.net.Cycle(&links_.project);
    if (++tick_ >= 10)
        tick_ = 0;
    links_.polling.UpdateValues();
    if (!on_)
        return;
    s.scripts.Tick();

    if (drawingToScreen_) {
        int hint = 2;
        if (refreshCountdown_ > 0 && --refreshCountdown_ == 0)
            hint = 5;
        if (links_.refreshViews)
            links_.refreshViews(hint);
    }

    if (tick_ == 0) {
        s.archives.Tick(links_.clock.GetTime());
        s.reports.Tick();
        s.alarms.Tick();
    }
}
