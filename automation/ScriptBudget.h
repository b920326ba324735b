#pragma once
#include <QString>
#include <chrono>
#include <cstdint>

// What one run of a script and the runs it starts through "Uruchom skrypt" may take of the window
// thread together: statement steps, and working time. A step during which the thread waited for
// events (a message box, the record picker, any window a statement opened) is not counted as
// working time: the wait and the ticks that run in its event loop are not the script's. A run
// started inside such a wait (a cyclic script of a tick in the box's loop, an operator's action)
// gets a budget of its own.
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
    // this run is started by that step (not through a wait); else a new one. Kept current for the
    // run's life span.
    class Run {
    public:
        explicit Run(bool cyclicCall);
        ~Run();
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        ScriptBudget& Budget() { return *budget_; }

    private:
        ScriptBudget* budget_;
        ScriptBudget* previous_;
        bool own_;
    };

    // Counts a step about to be taken; false when the budget is spent (the step is not taken).
    bool Step();
    // The journal line of the spent budget, once: the first run that finds it spent tells it, the
    // runs that started it end without a line. Empty when already told.
    QString TakeReason(const QString& scriptName);

private:
    using Clock = std::chrono::steady_clock;
    Limits limits_;
    long steps_ = 0;
    std::chrono::nanoseconds work_{0};
    Clock::time_point stepStart_{};
    uint64_t waitsAtStepStart_ = 0;
    enum class Spent { No, Steps, Work } spent_ = Spent::No;
    bool told_ = false;

    ScriptBudget();
    // Whether the thread has waited for events since the current step began.
    bool Waited() const;
};
