#pragma once
#include <QDialog>
#include <algorithm>
#include <functional>

class QProgressBar;

// "Vitrel2: Zamykanie połączeń": shown modally while run time stops, until every serial polling
// thread has ended or the wait has run out. It always ends with Cancel, and only by itself: Escape
// and the window's close button do not end the wait (the stop joins the threads after it anyway).
class XCloseCom : public QDialog {
    Q_OBJECT
public:
    explicit XCloseCom(QWidget* parent = nullptr);
    ~XCloseCom() override;

    // Tells whether every polling thread has ended (empty: nothing to wait for).
    void SetThreadsEnded(std::function<bool()> ended) { threadsEnded_ = std::move(ended); }
    // The largest reply time-out of the channels, in milliseconds (bounded by the caller).
    void SetWaitTime(int ms) { waitTime_ = std::max(0, ms); }
    int WaitTime() const { return waitTime_; }

    // One tick of the window's timer (once a second): closes the window when every polling thread
    // has stopped, or when the wait has run out.
    void OnTimer();

    int SecondsWaited() const { return secondsWaited_; }
    QProgressBar* Progress() const { return progress_; }
    // The period of the window's timer, 1000 ms; tests shorten it. Process-wide: run time makes the
    // window when it stops, with nothing for a test to pass.
    static void SetTickInterval(int ms);

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<bool()> threadsEnded_;
    QProgressBar* progress_ = nullptr;
    int timerId_ = 0;
    int secondsWaited_ = 0;
    int waitTime_ = 0;
    bool opened_ = false;
    bool finishing_ = false;

    void StopTimer();
    void Finish();
};
