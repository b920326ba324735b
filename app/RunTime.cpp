#include "app/RunTime.h"
#include "platform/FileWorker.h"
#include "automation/TpProg.h"
#include "comm/SerialMaster.h"
#include "comm/SerialPolling.h"
#include "comm/TpNet.h"
#include "comm/XCloseCom.h"
#include "comm/XNoRsOn.h"
#include "comm/ui/XRsStart.h"
#include "core/AddressSpace.h"
#include "core/MTime.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "platform/UiServices.h"
#include "comm/TagSterArch.h"
#include "history/TpAlarmy.h"
#include "history/TpArchiw.h"
#include "history/TpRaporty.h"
#include "platform/WindowParents.h"

#include <QApplication>
#include <QDateTime>
#include <QEventLoop>
#include <algorithm>
#include <utility>

namespace {

// The windows (the wait for the polling threads at stop, the countdown after a loss of
// communication) are shown modal to the application but without an event loop of their own,
// through the UI services; done is called once the window has closed (it deletes itself then).
QDialog* Open(QDialog* window, std::function<void()> done)
{
    window->setWindowModality(Qt::ApplicationModal);
    // It deletes itself once done: nothing may stand on it.
    WindowParents::MarkPassing(window);
    QObject::connect(window, &QDialog::finished, window, [window, done = std::move(done)] {
        window->deleteLater();
        done();
    });
    UiServices::Get().Show(*window);
    return window;
}

QDialog* OpenClosingWindow(const SerialPolling& polling, int waitMs, std::function<void()> done)
{
    auto* window = new XCloseCom(WindowParents::ForShown());
    window->SetThreadsEnded([&polling] { return polling.AllPollThreadsStopped() != 0; });
    window->SetWaitTime(waitMs);
    return Open(window, std::move(done));
}

QDialog* OpenNoCommunicationWindow(MTime& clock, int delaySeconds, std::function<void()> done)
{
    auto* window = new XNoRsOn(WindowParents::ForShown());
    window->SetProjectClock(&clock);
    window->SetDelay(delaySeconds);
    return Open(window, std::move(done));
}

// Counts the scopes running, however they are left.
class Depth {
public:
    explicit Depth(int& depth) : depth_(depth) { ++depth_; }
    ~Depth() { --depth_; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;

private:
    int& depth_;
};

// Runs the step unless it is under way already (a tick inside a window that it opened).
template <typename Step>
void Once(bool& busy, Step&& step)
{
    if (busy)
        return;
    busy = true;
    struct Done {
        bool& busy;
        ~Done() { busy = false; }
    } done{busy};
    step();
}

// The tick holds the file worker: what the tick posts is written once it is over. A tick that
// comes while an earlier one waits in a window (a script's box) lets the earlier one's writes go,
// for that one may wait for minutes.
class TickFileHold {
public:
    TickFileHold(FileWorker* files, bool& holding) : files_(files), holding_(holding)
    {
        if (!files_)
            return;
        if (holding_)
            files_->Release();
        files_->Hold();
        holding_ = true;
    }
    ~TickFileHold()
    {
        if (files_ && holding_) {
            files_->Release();
            holding_ = false;
        }
    }
    TickFileHold(const TickFileHold&) = delete;
    TickFileHold& operator=(const TickFileHold&) = delete;

private:
    FileWorker* files_;
    bool& holding_;
};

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

RunTime::RunTime(Links links) : links_(std::move(links))
{
    // The alarm tick's messages are shown by the frame after the tick, like every tick's.
    links_.sections.alarms.SetReport([this](const QString& text) { Report(text); });
}

RunTime::~RunTime()
{
    CloseStartupWindow();
    CloseLossWindow();
}

int RunTime::Start()
{
    // A start inside the stop's wait (its nested event loop) would race the stop, and so would one
    // while a restart's stop is still waiting for the threads.
    if (stopping_ || loss_ == Loss::Stopping)
        return 0;
    // A start from elsewhere during the countdown ends it.
    EndLossRestart();
    CloseStartupWindow();
    ProjectValues& project = links_.project;
    SerialPolling& polling = links_.polling;
    TpNet& net = links_.sections.net;
    // The clock stood still since the last tick (or since it was made): the line takes the start's
    // time.
    links_.clock.Refresh();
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
    // The scripts the operator stopped run again.
    links_.sections.scripts.ResumeScripts();
    // The clock moves only in run-time ticks: a start a day after the last stop would otherwise
    // rebuild the archives' day tables from that day.
    links_.clock.Refresh();
    links_.sections.archives.OnRunStart();
    links_.sections.alarms.OnRunStart();

    if (net.HasArchiveDownload()) {
        for (Tav_Element* item : *net.GetControllerArchives()) {
            if (static_cast<TagSterArch*>(item)->IsEnabledDirect(&project)) {
                // The download opens the channels' ports itself: the threads start once its
                // window is over.
                StartupDownload();
                return 1;
            }
        }
    }
    StartPolling();
    return 1;
}

void RunTime::StartPolling()
{
    const PointsDatabase& db = links_.project.Database();
    if (db.GetBlockCnt() > 0 && db.GetChannelCnt() > 0)
        links_.polling.StartPollThreads();
}

void RunTime::StartupDownload()
{
    // Opened without an event loop of its own: the restart after a lost link starts run time from
    // a tick. The cycle goes on meanwhile, as it does under any modal window.
    auto* window = new XRsStart(WindowParents::ForShown());
    window->SetDocument(&links_.project, links_.sections.net);
    startupWindow_ = window;
    Open(window, [this, window] {
        if (startupWindow_ == window)
            startupWindow_ = nullptr;
        if (on_ && !stopping_)
            StartPolling();
    });
}

void RunTime::CloseStartupWindow()
{
    if (!startupWindow_)
        return;
    QDialog* window = startupWindow_;
    startupWindow_ = nullptr;
    QObject::disconnect(window, nullptr, nullptr, nullptr);
    delete window;
}

void RunTime::Stop()
{
    // A stop inside the wait of one under way (an end signal while "Edytor" waits): the program may
    // end here, so what the ticks wrote since that stop's save goes to disk now.
    if (stopping_) {
        if (on_ && ticksSinceSave_)
            SaveValues();
        return;
    }
    EndLossRestart();
    // A download not yet over ends here; no polling thread starts after it.
    CloseStartupWindow();
    Flag stopping(stopping_);
    if (!on_) {
        links_.sections.net.StopNetwork();
        return;
    }
    const int waitMs = BeginStop();
    // The cycle goes on in the wait's event loop meanwhile, with run time still on.
    bool ended = false;
    QEventLoop wait;
    QPointer<QDialog> shown = OpenClosingWindow(links_.polling, waitMs, [&ended, &wait] {
        ended = true;
        wait.quit();
    });
    QObject::connect(shown, &QObject::destroyed, &wait, &QEventLoop::quit);
    if (!ended && shown)
        wait.exec();
    FinishStop();
}

int RunTime::BeginStop()
{
    links_.journal(QStringLiteral("Zamykanie programu\n"));
    SaveValues();
    links_.sections.net.StopNetwork();
    // The network section deletes its Modbus TCP connections here once it carries them.

    // Every running thread is told to end, its read cut short; writes still queued are dropped and
    // counted as failed.
    links_.polling.RequestPollStop();

    // The window's wait follows the largest reply time-out, bounded as the master bounds it.
    const PointsDatabase& db = links_.project.Database();
    int32_t waitMs = 0;
    for (int i = 0; i < db.GetChannelCnt(); ++i)
        waitMs = std::max(waitMs, std::clamp(db.GetChannel(i)->replyTimeout, 0, SerialMaster::kMaxExtraReplyMs));
    return waitMs;
}

void RunTime::FinishStop()
{
    // However the window ended, no thread outlives run time: each has been told, and its read is
    // cut short, so the join is a matter of milliseconds.
    links_.polling.JoinPollThreads();
    links_.polling.FreeBuffers();
    // The ticks ran on in the closing window's wait: the values their scripts wrote are saved
    // again, now that no tick comes any more.
    if (ticksSinceSave_)
        SaveValues();
    // The run's files are on disk (or their failures told) when run time is over.
    if (links_.files)
        links_.files->Drain();
    on_ = 0;
}

void RunTime::SaveValues()
{
    ticksSinceSave_ = false;
    links_.sections.scripts.SaveValues();
}

bool RunTime::LossDetection() const
{
    const TpNet& net = links_.sections.net;
    return net.HasArchiveDownload() && net.GetLossDetection();
}

void RunTime::LossRestart(int channel)
{
    // Not from a tick that a stop's wait lets through, nor twice.
    if (stopping_ || loss_ != Loss::None || !on_)
        return;
    links_.journal(QStringLiteral("Brak komunikacji. Kanał: %1").arg(channel));
    loss_ = Loss::Stopping;
    OpenLossWindow();
    AdvanceLoss();
}

void RunTime::OpenLossWindow()
{
    lossWindowDone_ = false;
    auto done = [this] { lossWindowDone_ = true; };
    if (loss_ == Loss::Stopping) {
        const int waitMs = BeginStop();
        lossWindow_ = OpenClosingWindow(links_.polling, waitMs, done);
    } else {
        const int delay = links_.sections.net.GetLossDelay();
        lossWindow_ = OpenNoCommunicationWindow(links_.clock, delay, done);
    }
}

bool RunTime::AdvanceLoss()
{
    if (loss_ == Loss::Stopping && lossWindowDone_) {
        FinishStop();
        loss_ = Loss::Countdown;
        OpenLossWindow();
    }
    if (loss_ == Loss::Countdown && lossWindowDone_) {
        loss_ = Loss::None;
        Start();
    }
    return loss_ == Loss::None;
}

void RunTime::EndLossRestart()
{
    if (loss_ == Loss::None)
        return;
    const Loss step = loss_;
    loss_ = Loss::None;
    CloseLossWindow();
    // Its threads have been told to end already.
    if (step == Loss::Stopping)
        FinishStop();
}

void RunTime::CloseLossWindow()
{
    if (!lossWindow_)
        return;
    QDialog* window = lossWindow_;
    lossWindow_ = nullptr;
    QObject::disconnect(window, nullptr, nullptr, nullptr);
    delete window;
}

void RunTime::Report(const QString& text, unsigned style)
{
    if (text.isEmpty())
        return;
    // A failed write that a section tells too (the alarm history, the day files of a folder) is
    // told with the second's other failures, in their box, not in one of its own besides.
    if (writeFailures_.contains(text))
        return;
    toldThisSecond_.insert(text);
    for (const TickMessage& waiting : messages_)
        if (waiting.text == text)
            return;
    messages_ << TickMessage { text, style };
}

QList<TickMessage> RunTime::TakeMessages()
{
    // Failures that a stop's wait delivered, with run time off: no tick takes them any more.
    if (!on_)
        ReportWriteFailures();
    return std::exchange(messages_, {});
}

void RunTime::ReportWriteFailure(const QString& line)
{
    if (!writeFailures_.contains(line))
        writeFailures_ << line;
}

void RunTime::ReportWriteFailures()
{
    constexpr int kNamed = 20;
    QStringList lines = std::exchange(writeFailures_, {});
    // A failure that a section told in a box of its own this second (before it was a failed write
    // of the second) is not told twice: its box may be shown and gone already.
    lines.removeIf([this](const QString& line) { return toldThisSecond_.contains(line); });
    toldThisSecond_.clear();
    if (lines.isEmpty())
        return;
    if (lines.size() > kNamed) {
        lines = lines.mid(0, kNamed);
        lines << QStringLiteral("...");
    }
    Report(lines.join(QLatin1Char('\n')));
}

void RunTime::CopyValues()
{
    SerialPolling::CopyReport report = links_.polling.UpdateValues();
    for (;;) {
        Report(report.message);
        if (report.lostChannel < 0)
            return;
        // A tick inside a window that an earlier tick's step opened neither stops run time nor
        // restarts it under that step: the copy goes past the lost link, and the first tick after
        // the window finds it again.
        if (cycleDepth_ > 1) {
            report = links_.polling.CopyValues(report.resumeAt);
            continue;
        }
        if (lossRestart_)
            lossRestart_(report.lostChannel);
        else
            LossRestart(report.lostChannel);
        // A restart still under way: the new run's first tick copies anew.
        if (loss_ != Loss::None)
            return;
        report = links_.polling.CopyValues(report.resumeAt);
    }
}

void RunTime::Cycle()
{
    // A tick may come while an earlier one waits in a window that one of its steps opened (a
    // script's message box, its record picker): it runs all the same, for everything else must go
    // on, but leaves out each step that is still under way below it. The scripts' tick is the
    // exception: every other script runs, and the waiting one refuses by its running flag.
    const bool nested = cycleDepth_ > 0;
    ticksInside_ = nested;
    Depth depth(cycleDepth_);
    // A tick that held the window (other ticks ran inside it) tells its failures at its end, not at
    // the next second's tick 0: that one may come inside a run which this tick's scripts start
    // again at once (a cyclic query due again), and its box would wait for that run's end.
    struct TellAtEnd {
        RunTime& runTime;
        bool outer;
        ~TellAtEnd()
        {
            if (outer && runTime.ticksInside_ && runTime.on_ && runTime.loss_ == Loss::None)
                runTime.ReportWriteFailures();
        }
    } tellAtEnd{*this, !nested};
    TickFileHold hold(links_.files, holdingFiles_);
    // The steps of a restart after a lost link are all that the ticks do meanwhile; they stop
    // the sections, so never under a waiting step.
    if (loss_ != Loss::None) {
        if (!nested)
            AdvanceLoss();
        return;
    }
    if (!on_)
        return;
    // From here on the tick may change values (the link's set points, the copy, the scripts).
    ticksSinceSave_ = true;
    const RunTime::Sections& s = links_.sections;
    // What the file worker finished since the last tick: failures to the journal.
    if (links_.files)
        links_.files->Deliver();

    links_.clock.Refresh();
    Once(busy_.net, [&] { s.net.Cycle(&links_.project); });
    if (++tick_ >= 10)
        tick_ = 0;
    // The ticks inside a step's window move the counter on: this tick's own is kept.
    const int tick = tick_;
    Once(busy_.copy, [&] { CopyValues(); });
    if (!on_ || loss_ != Loss::None)
        return;
    s.scripts.Tick();
    if (!on_ || loss_ != Loss::None)
        return;

    if (drawingToScreen_) {
        Once(busy_.views, [&] {
            int hint = 2;
            if (refreshCountdown_ > 0 && --refreshCountdown_ == 0)
                hint = 5;
            if (links_.refreshViews)
                links_.refreshViews(hint);
        });
    }

    if (tick == 0) {
        Once(busy_.archives, [&] {
            s.archives.Tick(links_.clock.GetTime());
            // A folder that cannot be made is told after the tick, not inside it.
            for (const QString& text : s.archives.TakeMessages())
                Report(text);
        });
        Once(busy_.reports, [&] {
            s.reports.Tick();
            for (const QString& text : s.reports.TakeMessages())
                Report(text);
        });
        Once(busy_.alarms, [&] { s.alarms.Tick(); });
        // The writes that failed since the last second, after the sections' own boxes.
        ReportWriteFailures();
    }
}
