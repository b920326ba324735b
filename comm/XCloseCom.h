#pragma once
#include <QDialog>

class CVitrel2Doc;
class QProgressBar;

// "Vitrel2: Zamykanie połączeń": shown modally while run time stops, until every serial polling
// thread has ended or the wait has run out. It always ends with Cancel.
class XCloseCom : public QDialog {
    Q_OBJECT
public:
    explicit XCloseCom(QWidget* parent = nullptr);
    ~XCloseCom() override;

    void SetDocument(CVitrel2Doc* doc) { doc_ = doc; }
    // The largest reply time-out of the channels, in milliseconds.
    void SetWaitTime(int ms) { waitTime_ = ms; }

    // One tick of the window's timer (once a second): closes the window when every polling thread
    // has stopped, or when the wait has run out.
    void OnTimer();

    int SecondsWaited() const { return secondsWaited_; }
    QProgressBar* Progress() const { return progress_; }
    // The period of the window's timer, 1000 ms; tests shorten it.
    static void SetTickInterval(int ms);

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    CVitrel2Doc* doc_ = nullptr;
    QProgressBar* progress_ = nullptr;
    int timerId_ = 0;
    int secondsWaited_ = 0;
    int waitTime_ = 0;
    bool opened_ = false;

    void StopTimer();
    void Finish();
};
