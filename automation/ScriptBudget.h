#pragma once
#include "platform/EventWaits.h"
#include <QString>
#include <chrono>
#include <cstdint>

// What one run of a script and the runs it starts through "Uruchom skrypt" may take of the window
// thread together: statement steps, and work. Work is the thread's computing (the interpreter,
// texts, the database engine's own), not its waits for the disk or a peer nor the system's work on
// the database files (EventWaits::DiskCpu), nor what the events
// that run meanwhile take: a step during which an event loop waited (a message box, the record
// picker) is left out, and so are the turns of the window (see EventWaits) that a long run or query
// makes. A run started inside such a wait or turn (a cyclic script of a tick, an operator's
// action) gets a budget of its own. A run that holds the window long turns it between its steps,
// and past a while puts up a box whose "Przerwij" ends it.
class ScriptBudget {
public:
    static constexpr long kMaxSteps = 1000000;
    static constexpr std::chrono::milliseconds kMaxWork{1000};

    struct Limits {
        long steps = kMaxSteps;
        std::chrono::nanoseconds work = kMaxWork;
    };
    // Tests set other limits for the scope's life span.
    class LimitsScope {
    public:
        explicit LimitsScope(Limits limits);
        ~LimitsScope();
        LimitsScope(const LimitsScope&) = delete;
        LimitsScope& operator=(const LimitsScope&) = delete;

    private:
        Limits previous_;
    };

    // The budget a run of a script spends: the one of the run that is taking a step now, when
    // this run is started by that step (not through a wait or a turn); else a new one. Kept
    // current for the run's life span.
    class Run {
    public:
        Run(bool cyclicCall, const QString& scriptName);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        ScriptBudget& Budget() { return *budget_; }

    private:
        ScriptBudget* budget_;
        ScriptBudget* previous_;
        bool own_;
    };

    // Counts a step about to be taken; false when the budget is spent or the operator stopped the
    // run (the step is not taken).
    bool Step();
    // The journal line of the spent budget, once: the first run that finds it spent tells it, the
    // runs that started it end without a line. Empty when already told.
    QString TakeReason(const QString& scriptName);

private:
    using Clock = EventWaits::Clock;
    // The thread's clock is read no oftener than this: a step costs a cheap clock's reading.
    static constexpr std::chrono::milliseconds kSampleEvery{2};

    Limits limits_;
    long steps_ = 0;
    std::chrono::nanoseconds work_{0};
    Clock::time_point sampled_;
    std::chrono::nanoseconds cpuAtSample_{0};
    std::chrono::nanoseconds turnedAtSample_{0};
    std::chrono::nanoseconds diskAtSample_{0};
    uint64_t blocks_ = 0;   // the event loops' waits as of the last step
    int depth_ = 0;         // the turns under way when the run began
    EventWaits::Hold hold_;
    enum class Spent { No, Steps, Work, Stopped } spent_ = Spent::No;
    bool told_ = false;

    explicit ScriptBudget(const QString& scriptName);
    // Whether the thread has waited for events or is turning them since the last step.
    bool Waited() const;
    // Adds the work since the last sample (unless counted is false) and starts the next.
    void Sample(Clock::time_point now, bool counted);
};
