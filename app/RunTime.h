#pragma once
#include "app/TickMessages.h"
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class FileWorker;
class MTime;
class QDialog;
class ProjectValues;
class SerialPolling;
class TpAlarmy;
class TpArchiw;
class TpNet;
class TpProg;
class TpRaporty;

// Run time of the open project: start, stop, the 100 ms cycle and the restart after a loss of
// communication, with the state the cycle keeps (run-time flag, tick counter, refresh countdown).
// Runs in the window thread only; the polling threads are serial polling's.
//
// A tick never opens a modal window, a message box or an event loop of its own, and never sleeps:
// what it has to tell goes to the messages that the frame shows after it, and the restart after a
// lost link is a state machine whose steps the ticks take (stop begun with the closing window
// shown; stop finished and the countdown shown; run time started again). What the sections run in
// it may (a script's message box): the ticks go on inside that window, each step that is under way
// below them left out, the scripts' tick excepted (the waiting script refuses to run again).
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
        // The file worker whose results each tick delivers and whose jobs a stop waits for.
        FileWorker* files = nullptr;
    };

    explicit RunTime(Links links);
    ~RunTime();
    RunTime(const RunTime&) = delete;
    RunTime& operator=(const RunTime&) = delete;

    // Enters run time. 1 when started completely; 0 when the project has no tables (it stays in
    // the editor) or a block buffer could not be had (run time is on, without polling threads).
    int Start();
    // Leaves run time: the polling threads are told to end, waited for in the closing window and
    // joined. The journal line and the retained values only when run time was on; the values are
    // saved again after the wait when ticks ran in it, so that the last tick's writes are kept. A
    // restart after a lost link that is under way ends here. Not from a tick.
    void Stop();
    // One 100 ms tick; nothing outside run time. A tick inside a window that a step of an earlier
    // tick opened runs the steps that are not under way (and never a restart's). While a restart
    // after a lost link is under way, its next step is all a tick does.
    void Cycle();
    // The block-to-point copy of a tick, with what it found: its message for the frame, and a lost
    // link restarts run time (after which the copy goes on when run time is on again at once).
    void CopyValues();
    // Whether a failed block is a lost link (the network section's controller-archive download with
    // its loss detection on), and the restart it begins: journal, stop, the countdown window,
    // start, each step taken as soon as the one before has ended (the windows' ends come by ticks).
    bool LossDetection() const;
    void LossRestart(int channel);
    // Tests put their own restart in place of LossRestart (empty: LossRestart).
    void SetLossRestart(std::function<void(int channel)> restart) { lossRestart_ = std::move(restart); }
    // A restart after a lost link is under way (run time stopping, or the countdown shown).
    bool IsRestarting() const { return loss_ != Loss::None; }

    // A message for the operator; the frame shows it after the tick (a text already waiting is not
    // added again). The messages waiting, taken.
    void Report(const QString& text, unsigned style = Prompt::Ok | Prompt::IconWarning);
    QList<TickMessage> TakeMessages();
    // A write that failed, for the operator: those of one second (a full disk fails many files at
    // once) are shown in one box, the first twenty named, after the once-a-second tick.
    void ReportWriteFailure(const QString& line);
    bool IsInCycle() const { return cycleDepth_ > 0; }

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

private:
    Links links_;
    int32_t on_ = 0;
    int32_t tick_ = 0;
    int32_t refreshCountdown_ = 0;
    int32_t drawingToScreen_ = 1;
    // Ticks running, one inside a window of another's step; and the steps under way.
    int cycleDepth_ = 0;
    // Ticks ran inside the outermost one under way.
    bool ticksInside_ = false;
    struct Busy {
        bool net = false;
        bool copy = false;
        bool views = false;
        bool archives = false;
        bool reports = false;
        bool alarms = false;
    } busy_;
    bool stopping_ = false;
    // A tick ran since the retained values were last saved by a stop.
    bool ticksSinceSave_ = false;
    // The file worker is held by the tick under way (the innermost, when ticks nest).
    bool holdingFiles_ = false;
    QList<TickMessage> messages_;
    QStringList writeFailures_;
    // The texts reported since the second's failed writes were last told.
    QSet<QString> toldThisSecond_;

    void ReportWriteFailures();

    // The restart after a lost link: run time stopping (closing window shown), then the countdown.
    enum class Loss { None, Stopping, Countdown };
    Loss loss_ = Loss::None;
    // The window of the current step has closed.
    bool lossWindowDone_ = false;
    QPointer<QDialog> lossWindow_;
    std::function<void(int channel)> lossRestart_;

    // The start-up download window of the controller archives while it is open; the polling
    // threads start when it closes.
    QPointer<QDialog> startupWindow_;

    void StartupDownload();
    void CloseStartupWindow();
    void StartPolling();
    // The stop in two halves: the journal, the sections and the threads told to end (the wait in
    // ms that the closing window gets), then the join and the buffers once the window is over.
    int BeginStop();
    void FinishStop();
    // The retained values saved for a stop.
    void SaveValues();
    // The restart's next steps, as far as the windows let it; true when it is over.
    bool AdvanceLoss();
    void OpenLossWindow();
    // Ends a restart under way (its stop finished), for a stop or start from elsewhere.
    void EndLossRestart();
    void CloseLossWindow();
};
