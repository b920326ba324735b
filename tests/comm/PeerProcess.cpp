/*
 * Runs a child process for a test and talks to it in lines of text over pipes. Start wires the
 * child's standard streams to three pipes; Command then writes one line and takes the next output
 * line as its reply. Output read beyond that line stays in pending_ for the next ReadLine. The
 * destructor closes the child's input first, then waits for it to exit.
 */
#include "PeerProcess.h"

#include <QElapsedTimer>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

void ClosePeerFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

}

bool PeerProcess::Start(QList<QByteArray> argv, QString& error)
{
    // A peer that died fails the test's command; its closed input must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        error = QStringLiteral("no pipes");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dup2 clears close-on-exec on the copy, so the child keeps only 0, 1 and 2 from these pipes.
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    std::vector<char*> args;
    for (QByteArray& arg : argv)
        args.push_back(arg.data());
    // posix_spawn needs a null-terminated array; the pointers stay valid because argv is this
    // function's own copy. args[0] is used as a path, with no PATH search.
    args.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    toPeer_ = in[1];
    fromPeer_ = out[0];
    errors_ = err[0];
    if (spawned != 0) {
        // Keeps the destructor from waiting on a child that never existed.
        pid_ = -1;
        error = QStringLiteral("peer did not start: ") + QString::fromLocal8Bit(strerror(spawned));
        return false;
    }
    return true;
}

PeerProcess::~PeerProcess()
{
    ClosePeerFd(toPeer_);   // the peer ends on end of input
    if (pid_ > 0) {
        QElapsedTimer timer;
        timer.start();
        int status = 0;
        // Polls every 10 ms for about 3 seconds before killing; the blocking waitpid afterwards
        // reaps the killed child.
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (timer.elapsed() > 3000) {
                ::kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            ::usleep(10000);
        }
    }
    ClosePeerFd(fromPeer_);
    ClosePeerFd(errors_);
}

QString PeerProcess::ReadLine(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const qsizetype end = pending_.indexOf('\n');
        // With "ok\nne" pending, this returns "ok" and keeps "ne". A buffered line is returned
        // even when no time is left.
        if (end >= 0) {
            const QByteArray line = pending_.left(end);
            pending_.remove(0, end + 1);
            return QString::fromUtf8(line).trimmed();
        }
        // The timeout covers the whole line, not each read: with 1000 ms given and 300 used, poll
        // waits at most 700.
        const int left = timeoutMs - int(timer.elapsed());
        if (fromPeer_ < 0 || left <= 0)
            return QString();
        pollfd p { fromPeer_, POLLIN, 0 };
        const int r = ::poll(&p, 1, left);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return QString();
        char buf[256];
        const ssize_t n = ::read(fromPeer_, buf, sizeof buf);
        if (n <= 0)
            return QString();   // the peer is gone
        pending_.append(buf, qsizetype(n));
    }
}

QString PeerProcess::ReadErrors()
{
    QByteArray all;
    pollfd p { errors_, POLLIN, 0 };
    char buf[512];
    // Collects until end of file or 200 ms of silence, so a live peer does not block it.
    while (errors_ >= 0 && ::poll(&p, 1, 200) > 0) {
        const ssize_t n = ::read(errors_, buf, sizeof buf);
        if (n <= 0)
            break;
        all.append(buf, qsizetype(n));
    }
    return QString::fromLocal8Bit(all);
}

QString PeerProcess::Command(const QString& line, int timeoutMs)
{
    if (toPeer_ < 0)
        return QString();
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    qsizetype put = 0;
    // write may accept only part of the line, so put marks where to resume.
    while (put < bytes.size()) {
        const ssize_t n = ::write(toPeer_, bytes.constData() + put, size_t(bytes.size() - put));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return QString();
        put += n;
    }
    return ReadLine(timeoutMs);
}
