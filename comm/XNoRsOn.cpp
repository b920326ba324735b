/*
 * Tells the operator that the controller does not answer and counts down to the resumption of the
 * program. The first show event notes the start time and starts the timer; each tick works out the
 * elapsed time from the clock and updates the bar and label. The button, the end of the delay and
 * a missing clock or timer all lead to Finish, with the same dialog result.
 */
#include "comm/XNoRsOn.h"
#include "comm/ui/DialogUnits.h"
#include "core/MTime.h"

#include <QApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Kept inside a function so that it is constructed on first use, whatever the order of static
// initialisation elsewhere.
XNoRsOn::Clock& ClockHook()
{
    static XNoRsOn::Clock clock;
    return clock;
}

int& RetryTickInterval()
{
    static int interval = 100;
    return interval;
}

int64_t ClockNow()
{
    // An empty hook means the system clock, in whole seconds since 1970.
    return ClockHook() ? ClockHook()() : QDateTime::currentSecsSinceEpoch();
}

}

void XNoRsOn::SetClock(Clock clock) { ClockHook() = std::move(clock); }
void XNoRsOn::SetTickInterval(int ms) { RetryTickInterval() = std::max(1, ms); }

XNoRsOn::XNoRsOn(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Błąd komunikacji"));
    setModal(true);
    auto* message = new QLabel(QStringLiteral("Brak połączenia ze sterownikiem."), this);
    message->setAlignment(Qt::AlignCenter);
    progress_ = new QProgressBar(this);
    progress_->setTextVisible(false);
    progress_->setObjectName(QStringLiteral("1189"));
    auto* resumeIn = new QLabel(QStringLiteral("Wznowienie pracy programu za: "), this);
    countdownLabel_ = new QLabel(this);
    countdownLabel_->setObjectName(QStringLiteral("1236"));
    auto* resume = new QPushButton(QStringLiteral("Wznów pracę"), this);
    resume->setObjectName(QStringLiteral("cancel"));
    resume->setDefault(true);
    // Connected to Finish rather than to reject, so the timer is stopped before the dialog ends.
    connect(resume, &QPushButton::clicked, this, &XNoRsOn::Finish);

    auto* countdownRow = new QHBoxLayout;
    countdownRow->addWidget(resumeIn);
    countdownRow->addWidget(countdownLabel_, 1);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    buttonRow->addWidget(resume);
    buttonRow->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
    layout->addWidget(progress_);
    layout->addLayout(countdownRow);
    layout->addLayout(buttonRow);
    setMinimumSize(DialogUnitSize(font(), 172, 74));
}

XNoRsOn::~XNoRsOn() { StopTimer(); }

void XNoRsOn::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (opened_)
        return;
    opened_ = true;
    timerId_ = startTimer(RetryTickInterval());
    // The timer may be running even when there is no project clock; the queued Finish then stops
    // it.
    if (timerId_ != 0 && projectClock_) {
        QApplication::beep();
        QApplication::beep();
        progress_->setRange(0, std::max(0, delay_));
        progress_->setValue(0);
        // Ticks subtract this from ClockNow, so both clocks must count seconds from the same
        // origin.
        startTime_ = projectClock_->GetTime();
        SetCountdown(delay_);
    } else {
        // Nothing to count down: run time starts again at once (once the window is up).
        QMetaObject::invokeMethod(this, &XNoRsOn::Finish, Qt::QueuedConnection);
    }
}

void XNoRsOn::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timerId_)
        OnTimer();
    else
        QDialog::timerEvent(event);
}

void XNoRsOn::OnTimer()
{
    // Taken from the clock rather than by counting ticks, so late or lost ticks do not lengthen
    // the delay.
    const int64_t elapsed = ClockNow() - startTime_;
    // A clock set back makes the elapsed time negative and a late tick can overshoot the delay;
    // the clamp keeps the bar within its range, outside which QProgressBar ignores a value.
    progress_->setValue(int(std::clamp<int64_t>(elapsed, 0, progress_->maximum())));
    SetCountdown(delay_ - elapsed);
    // The button can end the wait earlier; with a delay of 0 the first tick ends it.
    if (elapsed >= delay_)
        Finish();
}

void XNoRsOn::SetCountdown(int64_t remaining)
{
    // With a delay of 90 and 25 seconds elapsed, 65 remain: 65 / 60 is 1 and 65 % 60 is 5, shown
    // as "1 min. 5 sek.".
    countdown_ = QStringLiteral("%1 min. %2 sek.").arg(remaining / 60).arg(remaining % 60);
    countdownLabel_->setText(countdown_);
}

void XNoRsOn::StopTimer()
{
    if (timerId_ != 0)
        killTimer(timerId_);
    // Zero marks that no timer runs, so the destructor can call this again after Finish.
    timerId_ = 0;
}

void XNoRsOn::Finish()
{
    StopTimer();
    done(QDialog::Rejected);
}
