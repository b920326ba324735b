/*
 * Charges a script's statement steps and computing time to a budget and refuses further steps once
 * it is spent. Run picks the budget and keeps it in g_current, Step is asked before a statement is
 * taken, and TakeReason words the end for the journal. A budget copies g_limits when it is built,
 * so a later LimitsScope does not alter one already in use.
 */
#include "automation/ScriptBudget.h"

namespace {

ScriptBudget::Limits g_limits;
ScriptBudget* g_current = nullptr;

}   // namespace

ScriptBudget::LimitsScope::LimitsScope(Limits limits) : previous_(g_limits) { g_limits = limits; }

ScriptBudget::LimitsScope::~LimitsScope() { g_limits = previous_; }

ScriptBudget::ScriptBudget(const QString& scriptName)
    : limits_(g_limits),
      hold_(QStringLiteral("Skrypt"), QStringLiteral("Trwa wykonywanie skryptu \"%1\"...").arg(scriptName))
{
    EventWaits::Watch();
    blocks_ = EventWaits::Blocks();
    depth_ = EventWaits::Depth();
    Sample(EventWaits::Coarse(), false);
}

bool ScriptBudget::Waited() const { return EventWaits::Blocks() != blocks_ || EventWaits::Depth() != depth_; }

ScriptBudget::Run::Run(bool cyclicCall, const QString& scriptName) : previous_(g_current)
{
    // A step that waited or turns has run events: whatever starts in them is not that step's work.
    own_ = cyclicCall || !g_current || g_current->Waited();
    budget_ = own_ ? new ScriptBudget(scriptName) : g_current;
    g_current = budget_;
}

// Runs nest like a stack and must end in reverse order. The outer budget is made current again
// before this one is deleted, so g_current does not point at a deleted object.
ScriptBudget::Run::~Run()
{
    g_current = previous_;
    if (own_)
        delete budget_;
}

void ScriptBudget::Sample(Clock::time_point now, bool counted)
{
    const std::chrono::nanoseconds cpu = EventWaits::ThreadCpu();
    const std::chrono::nanoseconds turned = EventWaits::TurnedCpu(depth_);
    const std::chrono::nanoseconds disk = EventWaits::DiskCpu();
    if (counted) {
        // If the thread used 10 ms since the last sample, 3 of them in turns and 2 on database
        // files, 5 ms are charged.
        const std::chrono::nanoseconds worked =
            (cpu - cpuAtSample_) - (turned - turnedAtSample_) - (disk - diskAtSample_);
        if (worked.count() > 0)
            work_ += worked;
    }
    sampled_ = now;
    cpuAtSample_ = cpu;
    turnedAtSample_ = turned;
    diskAtSample_ = disk;
}

bool ScriptBudget::Step()
{
    if (spent_ != Spent::No)
        return false;
    // With a limit of 1000 the 1000th step is still taken and the 1001st is refused. spent_ is not
    // reset, so later calls are refused too.
    if (++steps_ > limits_.steps) {
        spent_ = Spent::Steps;
        return false;
    }
    const Clock::time_point now = EventWaits::Coarse();
    const uint64_t blocks = EventWaits::Blocks();
    if (blocks != blocks_) {
        // An event loop waited since the last step (a box): that stretch is not the run's work.
        blocks_ = blocks;
        Sample(now, false);
    } else if (now - sampled_ >= kSampleEvery) {
        Sample(now, true);
        if (work_ > limits_.work) {
            spent_ = Spent::Work;
            return false;
        }
    }
    if (EventWaits::Due(now) && hold_.Turn()) {
        spent_ = Spent::Stopped;
        return false;
    }
    return true;
}

QString ScriptBudget::TakeReason(const QString& scriptName)
{
    if (told_ || spent_ == Spent::No)
        return QString();
    told_ = true;
    if (spent_ == Spent::Steps)
        return QStringLiteral("Skrypt \"%1\" przerwany po %2 krokach").arg(scriptName).arg(limits_.steps);
    if (spent_ == Spent::Stopped)
        return QStringLiteral("Skrypt \"%1\" przerwany przez operatora").arg(scriptName);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limits_.work).count();
    return QStringLiteral("Skrypt \"%1\" przerwany po %2 ms pracy").arg(scriptName).arg(ms);
}
