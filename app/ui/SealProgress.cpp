#include "app/ui/SealProgress.h"
#include "app/TpLogIn.h"
#include "platform/PasswordSealer.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <chrono>
#include <memory>

const QString SealProgress::kLabel = QStringLiteral("Zabezpieczanie haseł użytkowników...");

void SealProgress::Wait(TpLogIn& section, QWidget* parent, int showAfterMs)
{
    section.SealInBackground();
    int left = section.PasswordsToSeal();
    if (left == 0)
        return;
    const int total = left;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QProgressDialog> dialog;
    while (left > 0) {
        const std::uint64_t seen = PasswordSealer::Finished();
        if (!dialog && clock.elapsed() >= showAfterMs) {
            // No cancel button: the save goes on once the hashes are done.
            dialog = std::make_unique<QProgressDialog>(kLabel, QString(), 0, total, parent);
            dialog->setWindowTitle(QStringLiteral("Zapis projektu"));
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setMinimumDuration(0);
            dialog->setAutoClose(false);
            dialog->setAutoReset(false);
            dialog->show();
        }
        if (dialog)
            dialog->setValue(total - left);
        // Paints and timers go on; no command can start in the middle of a save.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        PasswordSealer::WaitForMore(seen, std::chrono::milliseconds(20));
        // A hook run meanwhile may have set a password: it is begun too.
        section.SealInBackground();
        left = section.PasswordsToSeal();
    }
}
