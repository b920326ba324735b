#pragma once
#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class MTime;
class QLabel;
class QProgressBar;

// "Błąd komunikacji": the countdown shown after run time stopped itself because a controller link
// was lost. Run time starts again when it closes, on its own at the end of the delay or at once
// with "Wznów pracę". It always ends with Cancel.
class XNoRsOn : public QDialog {
    Q_OBJECT
public:
    // Seconds since 1970.
    using Clock = std::function<int64_t()>;

    explicit XNoRsOn(QWidget* parent = nullptr);
    ~XNoRsOn() override;

    // The project clock, whose time the countdown starts from (null: nothing to count down).
    void SetProjectClock(MTime* clock) { projectClock_ = clock; }
    // The network section's loss delay in seconds.
    void SetDelay(int seconds) { delay_ = seconds; }
    int Delay() const { return delay_; }

    // One tick of the window's timer (every 100 ms): the countdown moves on; the window closes at
    // the end of the delay.
    void OnTimer();

    const QString& CountdownText() const { return countdown_; }
    QProgressBar* Progress() const { return progress_; }
    int64_t StartTime() const { return startTime_; }

    // The time the countdown reads (the system time); tests give their own. An empty function
    // restores the system time. Process-wide as the system clock is: run time makes the window.
    static void SetClock(Clock clock);
    // The period of the window's timer, 100 ms; tests shorten it (process-wide, as above).
    static void SetTickInterval(int ms);

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int64_t startTime_ = 0;
    int timerId_ = 0;
    int delay_ = 0;
    MTime* projectClock_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QString countdown_;
    QLabel* countdownLabel_ = nullptr;
    bool opened_ = false;

    void SetCountdown(int64_t remaining);
    void StopTimer();
    void Finish();
};
