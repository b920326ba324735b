/*
 * Drives a StartupDownload from a window timer and shows its progress. SetDocument() prepares the
 * download, the first show begins it, each tick takes one step and refreshes the bar and the text,
 * and Finish() reports failures and closes. All of it runs on the window's own thread, so a step
 * that takes long holds up the window too.
 */
#include "comm/ui/XRsStart.h"
#include "comm/TpNet.h"
#include "comm/ui/DialogUnits.h"
#include "platform/Prompt.h"

#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <QPointer>

namespace {
// One value for the whole process. It is read when a timer starts, so a change does not reach a
// download already running.
int& StepInterval()
{
    static int interval = XRsStart::kTimerPeriodMs;
    return interval;
}
}

// Zero or less becomes 1 ms, as a Qt timer of 0 would fire on every pass of the event loop.
void XRsStart::SetStepInterval(int ms) { StepInterval() = std::max(1, ms); }

XRsStart::XRsStart(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Pobieranie danych archiwalnych ze sterowników"));
    setModal(true);
    // Nothing to close it with: it ends when the download does.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint
                   & ~Qt::WindowContextHelpButtonHint);
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("1189"));
    progress_->setTextVisible(false);
    progress_->setRange(0, 1);
    progress_->setValue(0);
    status_ = new QLabel(QStringLiteral("Łączenie ze sterownikami"), this);
    status_->setObjectName(QStringLiteral("1214"));
    status_->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(status_);
    layout->addWidget(progress_);
    layout->addStretch(1);
    setMinimumSize(DialogUnitSize(font(), 220, 56));
}

XRsStart::~XRsStart()
{
    if (timerId_ != 0)
        killTimer(timerId_);
}

void XRsStart::SetDocument(ProjectValues* project, TpNet& net)
{
    // Only prepared here; Begin() waits for the window to be shown.
    download_ = std::make_unique<StartupDownload>(project, net.GetControllerArchives());
}

QString XRsStart::StatusText() const { return status_->text(); }

void XRsStart::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once, for instance after being hidden; the download must
    // begin only the first time.
    if (opened_)
        return;
    opened_ = true;
    if (download_ && download_->Begin())
        timerId_ = startTimer(StepInterval());
    else
        // Nothing to download: closed at once (once the window is up), without a message.
        QMetaObject::invokeMethod(this, &XRsStart::Finish, Qt::QueuedConnection);
}

void XRsStart::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timerId_)
        OnTimer();
    else
        QDialog::timerEvent(event);
}

void XRsStart::OnTimer()
{
    if (!download_->Step()) {
        Finish();
        return;
    }
    // A range of 0 to 0 would be a busy bar: no records yet is an empty one.
    const int total = std::max(1, download_->Total());
    progress_->setRange(0, total);
    // The count is held within the bar: 12 done of 10 shows as 10, and 0 of 0 becomes 0 of 1.
    progress_->setValue(std::clamp(download_->Done(), 0, total));
    status_->setText(download_->Status());
}

void XRsStart::Finish()
{
    // The timer must stop before the message below: the box runs an event loop, where further
    // ticks would step the finished download and enter Finish() again.
    if (timerId_ != 0)
        killTimer(timerId_);
    timerId_ = 0;
    if (download_ && download_->Failures() > 0) {
        // A stop of run time while the box is up deletes this window.
        QPointer<XRsStart> self(this);
        Prompt::Show(QStringLiteral("Błąd transmisji!\n\rSprawdź połączenia !\n\rUruchom ponownie program !"),
                     Prompt::Ok | Prompt::IconError, QString(), this);
        if (!self)
            return;
    }
    // Closes through done(), since reject() does nothing here. The result is Accepted even after
    // failures; those are told by the download's own count.
    done(QDialog::Accepted);
}
