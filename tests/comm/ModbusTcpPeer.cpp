#include "ModbusTcpPeer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

void CloseTcpPeerFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

QByteArray LibmodbusServer()
{
#ifdef VITREL2_MODBUS_TCP_SERVER
    return QByteArrayLiteral(VITREL2_MODBUS_TCP_SERVER);
#else
    return QByteArray();
#endif
}

}

bool ModbusTcpPeer::Available(Kind kind)
{
    if (kind == Pymodbus)
        return true;
    const QByteArray path = LibmodbusServer();
    return !path.isEmpty() && QFileInfo(QString::fromLocal8Bit(path)).isExecutable();
}

ModbusTcpPeer::ModbusTcpPeer(Kind kind, int port)
{
    if (!Available(kind)) {
        error_ = QStringLiteral("no libmodbus server (libmodbus-dev missing when the tests were built)");
        return;
    }
    std::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        error_ = QStringLiteral("no pipes");
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    QByteArray python = "/usr/bin/python3", script = QByteArrayLiteral(VITREL2_TEST_DIR "/comm/peers/modbus_tcp_server.py"),
               server = LibmodbusServer(), portText = QByteArray::number(port);
    char* pyArgs[] = { python.data(), script.data(), portText.data(), nullptr };
    char* cArgs[] = { server.data(), portText.data(), nullptr };
    char** argv = kind == Pymodbus ? pyArgs : cArgs;
    const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    toPeer_ = in[1];
    fromPeer_ = out[0];
    errors_ = err[0];
    if (spawned != 0) {
        pid_ = -1;
        error_ = QStringLiteral("server did not start: ") + QString::fromLocal8Bit(strerror(spawned));
        return;
    }
    const QString line = ReadLine(20000);
    ready_ = line.startsWith(QLatin1String("ready "));
    if (ready_)
        port_ = line.mid(6).toInt();
    else
        error_ = QStringLiteral("server not ready: ") + line + ReadErrors();
}

ModbusTcpPeer::~ModbusTcpPeer()
{
    CloseTcpPeerFd(toPeer_);   // the server ends on end of input
    if (pid_ > 0) {
        QElapsedTimer timer;
        timer.start();
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (timer.elapsed() > 3000) {
                ::kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            ::usleep(10000);
        }
    }
    CloseTcpPeerFd(fromPeer_);
    CloseTcpPeerFd(errors_);
}

QString ModbusTcpPeer::ReadLine(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        const qsizetype end = pending_.indexOf('\n');
        if (end >= 0) {
            const QByteArray line = pending_.left(end);
            pending_.remove(0, end + 1);
            return QString::fromUtf8(line).trimmed();
        }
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
            return QString();
        pending_.append(buf, qsizetype(n));
    }
}

QString ModbusTcpPeer::ReadErrors()
{
    QByteArray all;
    pollfd p { errors_, POLLIN, 0 };
    char buf[512];
    while (errors_ >= 0 && ::poll(&p, 1, 200) > 0) {
        const ssize_t n = ::read(errors_, buf, sizeof buf);
        if (n <= 0)
            break;
        all.append(buf, qsizetype(n));
    }
    return QString::fromLocal8Bit(all);
}

QString ModbusTcpPeer::Command(const QString& line)
{
    if (!ready_)
        return QString();
    const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
    qsizetype put = 0;
    while (put < bytes.size()) {
        const ssize_t n = ::write(toPeer_, bytes.constData() + put, size_t(bytes.size() - put));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return QString();
        put += n;
    }
    return ReadLine(20000);
}

int ModbusTcpPeer::Get(const char* table, int address)
{
    const QString answer = Command(QStringLiteral("get %1 %2").arg(QLatin1String(table)).arg(address));
    if (!answer.startsWith(QLatin1String("value ")))
        return -1;
    return answer.mid(6).toInt();
}

bool ModbusTcpPeer::Set(const char* table, int address, int value)
{
    return Command(QStringLiteral("set %1 %2 %3").arg(QLatin1String(table)).arg(address).arg(value))
        == QLatin1String("ok");
}

bool ModbusTcpPeer::Stop() { return Command(QStringLiteral("stop")) == QLatin1String("ok"); }

bool ModbusTcpPeer::Start() { return Command(QStringLiteral("start")) == QStringLiteral("ready %1").arg(port_); }
