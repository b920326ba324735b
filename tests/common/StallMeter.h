#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <algorithm>

// How long the window thread went without turning its event loop, by a timer of a few
// milliseconds: the longest gap between its calls while it lives (a benchmark's figure), and how
// often it came (a test's: the loop turned while something ran).
class StallMeter {
public:
    explicit StallMeter(int everyMs = 5)
    {
        clock_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, clock_.elapsed() - last_);
            last_ = clock_.elapsed();
            ++turns_;
        });
        timer_.start(everyMs);
    }
    // The longest gap so far, the current one counted; in ms.
    qint64 Longest() const { return std::max(longest_, clock_.elapsed() - last_); }
    qint64 Elapsed() const { return clock_.elapsed(); }
    int Turns() const { return turns_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
    int turns_ = 0;
};
