/*
 * Shows a modal wait window that asks on every timer tick whether the polling threads have ended.
 * The first show event starts the timer, OnTimer counts ticks and polls, and Finish is the only
 * way out: reject and closeEvent do nothing until it has set finishing_.
 */
#include "comm/XCloseCom.h"
#include "comm/ui/DialogUnits.h"

#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

int& CloseTickInterval()
{
    static int interval = 1000;
    return interval;
}

}

void XCloseCom::SetTickInterval(int ms) { CloseTickInterval() = std::max(1, ms); }

XCloseCom::XCloseCom(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Vitrel2: Zamykanie połączeń"));
    setFont(QFont(QStringLiteral("Arial"), 10));
    setModal(true);
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    progress_->setObjectName(QStringLiteral("1189"));
    auto* text = new QLabel(QStringLiteral("Prosimy poczekać ...."), this);
    text->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(progress_);
    layout->addWidget(text);
    setFixedSize(DialogUnitSize(font(), 186, 68));
}

XCloseCom::~XCloseCom() { StopTimer(); }

void XCloseCom::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A repeated show event must not start a second timer: timerId_ holds one id, so the first
    // could no longer be stopped.
    if (opened_)
        return;
    opened_ = true;
    // Whole seconds only: a wait of 2500 ms gives a bar from 0 to 2.
    progress_->setRange(0, std::max(0, waitTime_ / 1000));
    progress_->setValue(0);
    timerId_ = startTimer(CloseTickInterval());
    if (timerId_ == 0) {
        // Without its timer the window would never close: it closes at once (once it is up).
        QMetaObject::invokeMethod(this, &XCloseCom::Finish, Qt::QueuedConnection);
    }
}

void XCloseCom::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timerId_)
        OnTimer();
    else
        QDialog::timerEvent(event);
}

void XCloseCom::OnTimer()
{
    ++secondsWaited_;
    // Ten ticks are allowed beyond the wait. With 2500 ms the limit is 12: ticks 1 to 11 ask the
    // threads, and tick 12 closes the window whatever they say. With no function set, the first
    // tick closes it.
    if (threadsEnded_ && secondsWaited_ < waitTime_ / 1000 + 10) {
        // Past the bar's end (the last 10 seconds) the bar stays at its end.
        progress_->setValue(std::min(secondsWaited_, progress_->maximum()));
        if (threadsEnded_())
            Finish();
    } else {
        Finish();
    }
}

void XCloseCom::StopTimer()
{
    if (timerId_ != 0)
        killTimer(timerId_);
    timerId_ = 0;
}

void XCloseCom::reject()
{
    // Escape: the window waits on; it ends only through Finish.
    if (finishing_)
        QDialog::reject();
}

void XCloseCom::closeEvent(QCloseEvent* event)
{
    if (finishing_)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

void XCloseCom::Finish()
{
    StopTimer();
    // Set before done, so that a close event arising from it passes the guard in closeEvent.
    finishing_ = true;
    done(QDialog::Rejected);
}
