#pragma once
#include <QObject>
#include <functional>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (the computer shutting down, a service manager, Ctrl+C, a terminal
// closed) taken to the window thread, so that the program ends in order rather than dropping what
// it still has to write. The handler only writes the signal's number into a pipe; a socket notifier
// on the pipe calls the handler given here from the event loop of the thread that made the object,
// nested loops included (a message box's, a modal dialog's, a wait's). One object at a time in the
// process; while it lives the signals no longer end the process by themselves.
class EndSignals : public QObject {
public:
    using Handler = std::function<void(int signal)>;

    explicit EndSignals(Handler handler, QObject* parent = nullptr);
    // The signals' earlier handling back.
    ~EndSignals() override;
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

    // False when the pipe or a handler could not be set up: the signals end the process as before.
    bool Installed() const { return installed_; }

    // Ends the process as the signal does when nobody takes it, so that whoever sent it (a shell,
    // a service manager) sees it ended by that signal.
    [[noreturn]] static void EndBy(int signal);

private:
    Handler handler_;
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;

    void Read();
};
