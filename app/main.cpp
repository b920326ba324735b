#include "app/CVitrel2App.h"
#include "platform/EndSignals.h"
#include "platform/LocalZone.h"
#include "platform/Prompt.h"
#include <QApplication>
#include <new>

namespace {
// The last guard: a failure that escaped its handler is reported and the event loop goes on.
class Vitrel2Application : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::bad_alloc&) {
            Report(QStringLiteral("Za mało pamięci."));
        } catch (const std::exception& e) {
            const QString what = QString::fromLocal8Bit(e.what());
            Report(what.isEmpty() ? QStringLiteral("Wystąpił nieoczekiwany błąd programu.") : what);
        } catch (...) {
            Report(QStringLiteral("Wystąpił nieoczekiwany błąd programu."));
        }
        return false;
    }

private:
    bool reporting_ = false;
    void Report(const QString& text)
    {
        if (reporting_)
            return;
        reporting_ = true;
        try {
            Prompt::Show(text);
        } catch (...) {
        }
        reporting_ = false;
    }
};
}

int main(int argc, char* argv[])
{
    LocalZone::Pin();
    Vitrel2Application app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QOR - software"));
    QCoreApplication::setApplicationName(QStringLiteral("Vitrel2"));
    CVitrel2App::InstallTranslations();

    // The computer shutting down, a service manager, Ctrl+C, a closed terminal: the program ends
    // as when its window is closed, whatever box is up. A signal while it ends changes nothing,
    // nor does one once the window is closed (the application object's end, the document's last
    // writes among it, finishes by itself): the signals are taken until that object is gone.
    CVitrel2App* program = nullptr;
    bool closed = false;
    EndSignals endSignals([&program, &closed](int signal) {
        if (closed)
            return;
        if (!program || program->EndInOrder())
            EndSignals::EndBy(signal);
    });
    CVitrel2App theApp;
    program = &theApp;
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    bool started = false;
    try {
        started = theApp.InitInstance(args);
    } catch (const std::bad_alloc&) {
        Prompt::Show(QStringLiteral("Za mało pamięci."));
    } catch (const std::exception& e) {
        Prompt::Show(QString::fromLocal8Bit(e.what()));
    }
    const int code = started ? app.exec() : 1;
    closed = true;
    return code;
}
