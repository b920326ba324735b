#pragma once
#include <QString>
#include <cstdint>
#include <functional>

class MTime;
class ProjectValues;
class SerialPolling;
class TpAlarmy;
class TpArchiw;
class TpNet;
class TpProg;
class TpRaporty;

// The modal windows of run time: the wait for the polling threads at stop (given the largest reply
// time-out in ms), the countdown after a loss of communication (given the delay in seconds) and the
// start-up download of controller archives. Tests put their own; an empty function restores the
// real window (none yet for the start-up download).
struct RunTimeWindows {
    std::function<void(int waitMs)> closing;
    std::function<void(int delaySeconds)> noCommunication;
    std::function<void()> startupDownload;
};

// Run time of the open project: start, stop, the 100 ms cycle and the restart after a loss of
// communication, with the state the cycle keeps (run-time flag, tick counter, refresh countdown).
// Runs in the window thread only; the polling threads are serial polling's.
class RunTime {
public:
    // The sections run time calls by name.
    struct Sections {
        TpNet& net;
        TpProg& scripts;
        TpArchiw& archives;
        TpRaporty& reports;
        TpAlarmy& alarms;
    };
    struct Links {
        // The points database and the address space; handed on to the sections.
        ProjectValues& project;
        Sections sections;
        SerialPolling& polling;
        MTime& clock;
        // A line to the operator journal (which keeps it only while its option is on).
        std::function<void(const QString& text)> journal;
        // Every view updated with the hint.
        std::function<void(int hint)> refreshViews;
    };

    explicit RunTime(Links links);
    RunTime(const RunTime&) = delete;
    RunTime& operator=(const RunTime&) = delete;

    // Enters run time. 1 when started completely; 0 when the project has no tables (it stays in
    // the editor) or a block buffer could not be had (run time is on, without polling threads).
    int Start();
    // Leaves run time: the polling threads are told to end, waited for in the closing window and
    // joined. The journal line and the retained values only when run time was on.
    void Stop();
    // One 100 ms tick; nothing outside run time, and nothing while a tick is still running (a
    // nested event loop of a window opened inside it).
    void Cycle();
    // What the block-to-point copy calls for a failed block: whether a loss restarts run time (the
    // network section's controller-archive download with its loss detection on), and the restart:
    // journal, stop, the countdown window, start.
    bool LossDetection() const;
    void LossRestart(int channel);

    int IsOn() const { return on_; }
    // Start-up sets the flag just before it loads the run-time menus and starts run time.
    void SetOn(int flag) { on_ = flag; }
    // 0 is the tick of the once-a-second work.
    int GetTick() const { return tick_; }
    int GetRefreshCountdown() const { return refreshCountdown_; }
    void SetRefreshCountdown(int ticks) { refreshCountdown_ = ticks; }
    // 0 while the view's last drawing went to a printer: the cycle refreshes no view then.
    int IsDrawingToScreen() const { return drawingToScreen_; }
    void SetDrawingToScreen(int flag) { drawingToScreen_ = flag; }

    static void SetWindows(RunTimeWindows windows);

private:
    Links links_;
    int32_t on_ = 0;
    int32_t tick_ = 0;
    int32_t refreshCountdown_ = 0;
    int32_t drawingToScreen_ = 1;
    // Guards against re-entry from the nested event loops of the windows.
    bool inCycle_ = false;
    bool stopping_ = false;
    bool restarting_ = false;

    void StartupDownload();
};
