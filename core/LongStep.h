#pragma once
#include "core/SectionRoles.h"
#include <chrono>

// A step on the window thread that may take long: once it has run past the delay it shows the
// wait cursor, which goes when the step ends. Step() is called between the parts of the work.
class LongStep {
public:
    static constexpr int kDefaultDelayMs = 500;

    explicit LongStep(RunTimeServices& services, int delayMs = kDefaultDelayMs)
        : services_(services), delay_(delayMs), start_(std::chrono::steady_clock::now())
    {
    }
    ~LongStep()
    {
        if (shown_)
            services_.ShowBusy(false);
    }
    LongStep(const LongStep&) = delete;
    LongStep& operator=(const LongStep&) = delete;

    void Step()
    {
        if (shown_ || std::chrono::steady_clock::now() - start_ < delay_)
            return;
        shown_ = true;
        services_.ShowBusy(true);
    }
    bool IsShown() const { return shown_; }

private:
    RunTimeServices& services_;
    std::chrono::milliseconds delay_;
    std::chrono::steady_clock::time_point start_;
    bool shown_ = false;
};
