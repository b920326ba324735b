#pragma once
#include <QString>
#include <chrono>

// The window thread's turns from inside a long step of its own (a database query, a script run):
// paints and timers go on meanwhile. The operator's keys and clicks are not served in a turn: they
// are held (HeldInput) and given once the step ends: what he typed into a dialog, a box or a field
// whole, clicks and keys to a screen only within kBoxAfter of them, each only where it was given.
// Input held kBoxAfter brings up a box that can stop the steps. Window thread only.
namespace EventWaits {

using Clock = std::chrono::steady_clock;
// How often a long step lets the events run, and how long the operator's input may wait: past
// that a box that can stop the step is up (a click is dropped then), and the wait cursor shows.
constexpr std::chrono::milliseconds kTurnEvery{40};
constexpr std::chrono::milliseconds kBoxAfter{500};
// Turns inside turns past which a cyclic step due waits for a later tick (Crowded): each long
// cyclic script started in a turn nests one more.
constexpr int kCrowdedTurns = 32;

// Hooks the thread's event dispatcher (once per dispatcher; cheap afterwards).
void Watch();
// A clock of a few milliseconds' resolution, cheap enough to read at every script step.
Clock::time_point Coarse();
// The events are due to run: kTurnEvery since they last ran.
bool Due(Clock::time_point now);

// Input held back from the windows while a step held them, still to be given or dropped.
bool InputKept();
// A step holds the window now.
bool Holding();
// Input given now would be held by a step (not served by a window that the step waits on).
bool HoldsInput();
// So many turns are under way inside one another that a cyclic step due now waits for a later tick
// rather than nest one more.
bool Crowded();
// The operator stopped steps that still hold the window: a cyclic step due waits for a later tick
// rather than start in a turn of theirs, so that the window is free once they are over.
bool Stopping();
// A box or a dialog that a step opens waits while the operator has a menu open (the box would close
// it under his pointer); the menu is the operator's meanwhile. Nothing when no step is under way.
void WaitWhileMenuOpen();

// One long step that holds the window thread for its life span; steps inside it (a query of a
// script) hold it with it. A window that the step waits on (a message box, a dialog, a menu) gives
// the window back to the operator: the steps below it are not holding it meanwhile, and one that
// begins inside that window holds it on its own. The first turn that finds the operator's input
// held for kBoxAfter puts up the stop box with its text; the box is up while the steps holding the
// window run, and its "Przerwij" stops every step that holds the window then (not the steps below
// a window they wait on). Its Alt+R comes to it from whatever window has the focus meanwhile.
class Hold {
public:
    // The box's text; a "%1" in it is arg (the text is made only when the box is put up).
    Hold(QString title, QString boxText, QString arg = QString());
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    // Lets the events run; true when the operator asked to stop this step.
    bool Turn();
    bool Stopped() const { return stopped_; }

private:
    friend struct HoldStack;
    QString title_;
    QString text_;
    QString arg_;
    Hold* below_;
    int depth_;
    Clock::time_point start_;
    bool stopped_ = false;
};

}   // namespace EventWaits
