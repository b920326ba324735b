#pragma once
#include "comm/StartupDownload.h"
#include <QDialog>
#include <memory>

class QLabel;
class QProgressBar;
class TpNet;

// "Pobieranie danych archiwalnych ze sterowników": run-time start downloads the archives of the
// directly polled controllers in this window before the polling threads start. It runs without
// an event loop of its own, takes one step a second and closes by itself at the end, after one
// message for every download that failed.
class XRsStart : public QDialog {
    Q_OBJECT
public:
    static constexpr int kTimerPeriodMs = 1000;

    explicit XRsStart(QWidget* parent = nullptr);
    ~XRsStart() override;

    // The open project and its network section's definitions; set before the window is shown.
    void SetDocument(ProjectValues* project, TpNet& net);

    QString StatusText() const;
    QProgressBar* Progress() const { return progress_; }
    const StartupDownload* Download() const { return download_.get(); }

    // The step period; tests shorten it (process-wide: run time makes the window).
    static void SetStepInterval(int ms);

protected:
    void showEvent(QShowEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    // The window ends by itself; Esc does not leave a download half done.
    void reject() override {}

private:
    std::unique_ptr<StartupDownload> download_;
    int timerId_ = 0;
    bool opened_ = false;
    QProgressBar* progress_;
    QLabel* status_;

    void OnTimer();
    void Finish();
};
