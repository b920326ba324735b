#pragma once
#include <QString>
#include <chrono>
#include <cstdint>

// The window thread's turns from inside a long step of its own (a database query, a script run):
// paints and timers go on meanwhile; the operator's input waits, until it has waited kBoxAfter and
// a box that can stop the step is up, which then takes it. Whoever measures the thread's work (the
// scripts' budget) leaves out what the turns took, and every event loop that waited. Window
// thread only.
namespace EventWaits {

using Clock = std::chrono::steady_clock;
// How often a long step lets the events run, and how long the operator's input may wait before a
// box that can stop the step is up.
constexpr std::chrono::milliseconds kTurnEvery{40};
constexpr std::chrono::milliseconds kBoxAfter{500};

// Hooks the thread's event dispatcher (once per dispatcher; cheap afterwards).
void Watch();
// How often an event loop of the thread went to wait for events (the main loop, a box's loop).
uint64_t Blocks();
// The thread's CPU time so far (what it waited for, the disk or a peer, is not in it).
std::chrono::nanoseconds ThreadCpu();
// The part of it that the system spent on the database files' reads, writes and syncs: the disk's
// work, not the thread's computing. The databases' store notes it.
std::chrono::nanoseconds DiskCpu();
void NoteDiskCpu(std::chrono::nanoseconds cpu);
// A clock of a few milliseconds' resolution, cheap enough to read at every script step.
Clock::time_point Coarse();
// The turns under way, one inside another; the CPU time the turns begun at that depth took.
int Depth();
std::chrono::nanoseconds TurnedCpu(int depth);
// The events are due to run: kTurnEvery since they last ran.
bool Due(Clock::time_point now);

// One long step that holds the window thread for its life span. The first that finds the input
// waiting too long puts up the stop box with its text; the box stays until the outermost step
// ends, and its "Przerwij" stops every step under way.
class Hold {
public:
    Hold(QString title, QString boxText);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    // Lets the events run; true when the operator asked to stop.
    bool Turn();
    bool Stopped() const;

private:
    QString title_;
    QString text_;
};

}   // namespace EventWaits
