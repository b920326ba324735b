#include "platform/EndSignals.h"
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int kEndSignals[] = { SIGTERM, SIGINT, SIGHUP };

// The pipe's ends, for the handler (which may touch nothing else).
volatile sig_atomic_t g_endWriteFd = -1;
int g_endReadFd = -1;
struct sigaction g_endPrevious[std::size(kEndSignals)];

void OnEndSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe holds signals enough already.
    if (g_endWriteFd >= 0) {
        [[maybe_unused]] const ssize_t n = ::write(g_endWriteFd, &byte, 1);
    }
    errno = saved;
}

}   // namespace

EndSignals::EndSignals(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler))
{
    if (g_endReadFd >= 0)
        return;   // another object has them
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_endReadFd = fds[0];
    g_endWriteFd = fds[1];
    notifier_ = new QSocketNotifier(fds[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { Read(); });
    struct sigaction action {};
    action.sa_handler = OnEndSignal;
    sigemptyset(&action.sa_mask);
    // Calls the signal cuts short go on by themselves; those that cannot say EINTR as before.
    action.sa_flags = SA_RESTART;
    installed_ = true;
    for (size_t i = 0; i < std::size(kEndSignals); ++i)
        installed_ = ::sigaction(kEndSignals[i], &action, &g_endPrevious[i]) == 0 && installed_;
}

EndSignals::~EndSignals()
{
    if (!notifier_)
        return;
    for (size_t i = 0; i < std::size(kEndSignals); ++i)
        ::sigaction(kEndSignals[i], &g_endPrevious[i], nullptr);
    const int writeFd = g_endWriteFd;
    g_endWriteFd = -1;
    ::close(writeFd);
    ::close(g_endReadFd);
    g_endReadFd = -1;
}

void EndSignals::Read()
{
    unsigned char taken[64];
    const ssize_t n = ::read(g_endReadFd, taken, sizeof taken);
    // Each signal once, in the order they came; a handler that ends the process ends it at the
    // first.
    for (ssize_t i = 0; i < n; ++i)
        if (handler_)
            handler_(taken[i]);
}

void EndSignals::EndBy(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
    // A signal whose default is not to end (none of ours): the exit status says which it was.
    std::_Exit(128 + signal);
}
