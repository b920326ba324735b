/*
 * Opens, accepts and uses TCP streams with a time limit and an optional cancel on the waits. Waits
 * that must heed a cancel go through Wait, which polls the socket together with the cancel's
 * eventfd. A connection begins non-blocking in StartConnect, and FinishConnect makes it Connected;
 * SetUpConnected then turns it blocking, as it does for sockets from Accept. The descriptor, the
 * state and the remembered receive time-out belong together, and Close resets all three. Send and
 * Receive close the socket when the connection fails, so later calls return -1 until a new
 * connect.
 */
#include "platform/TcpSocket.h"
#include "platform/SerialPort.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Receive and FinishConnect keep the socket on TimedOut and Cancelled and close it on Failed, so
// these outcomes must stay distinct.
enum class SocketWait { Ready, TimedOut, Failed, Cancelled };

// Waits for the events on fd or for the cancel; a negative time-out waits without end. Without an
// eventfd in the cancel its flag is looked at every few milliseconds.
SocketWait Wait(int fd, short events, int timeoutMs, const SerialCancel* cancel, short* revents = nullptr)
{
    const bool cancelFd = cancel && cancel->Fd() >= 0;
    const bool slices = cancel && !cancelFd;
    // For a negative time-out this is simply the present moment; the check at the foot of the loop
    // does not consult it then.
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        // Looked at before each poll, so a cancel already signalled wins even when the socket is
        // ready. Without an eventfd this is the only place where the cancel is noticed.
        if (cancel && cancel->IsSignalled())
            return SocketWait::Cancelled;
        int wait = timeoutMs;
        // Worked out anew on each pass, so that interrupted or sliced polls do not lengthen the
        // total. The cast drops fractions: with 0.4 ms left the poll gets 0 and the loop spins
        // briefly until the end has passed.
        if (timeoutMs > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            wait = left > 0 ? int(left) : 0;
        }
        // With only a flag to look at, a 12 ms wait runs as polls of 5 ms at most until its end,
        // and an endless one as 5 ms polls repeated.
        if (slices && (wait < 0 || wait > 5))
            wait = 5;
        pollfd p[2] = { { fd, events, 0 }, { cancelFd ? cancel->Fd() : -1, POLLIN, 0 } };
        const int r = ::poll(p, cancelFd ? 2 : 1, wait);
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return SocketWait::Failed;
        }
        // Tested before the socket's own result, so the cancel also wins when both became ready in
        // the same poll.
        if (cancelFd && (p[1].revents & POLLIN))
            return SocketWait::Cancelled;
        // poll reports errors and hang-ups unasked, so Ready means only that there is something to
        // learn; the caller's next socket call tells whether it is data, room or a failure.
        if (r > 0) {
            if (revents)
                *revents = p[0].revents;
            return SocketWait::Ready;
        }
        if (timeoutMs >= 0 && Clock::now() >= end)
            return SocketWait::TimedOut;
    }
}

// A numeric address as a socket address; false for anything else.
bool ToSockAddr(const QString& address, int port, sockaddr_storage& out, socklen_t& length)
{
    // Checked before the casts to uint16_t below, which would wrap: 65537 would become port 1.
    if (port < 0 || port > 65535)
        return false;
    const QByteArray text = address.trimmed().toLatin1();
    // Clears the IPv6 flow and scope fields as well, which nothing below sets. inet_pton takes no
    // zone suffix such as %eth0, so text with one is refused.
    std::memset(&out, 0, sizeof out);
    auto* v4 = reinterpret_cast<sockaddr_in*>(&out);
    if (inet_pton(AF_INET, text.constData(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(uint16_t(port));
        // The length must be that of the family found, not of the whole storage, because connect
        // and bind are given it as it stands.
        length = sizeof(sockaddr_in);
        return true;
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&out);
    if (inet_pton(AF_INET6, text.constData(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(uint16_t(port));
        length = sizeof(sockaddr_in6);
        return true;
    }
    return false;
}

QString AddressText(const sockaddr_storage& s)
{
    // Zeroed, so a family that is neither IPv4 nor IPv6 yields an empty string.
    char text[INET6_ADDRSTRLEN] = {};
    if (s.ss_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(&s)->sin_addr, text, sizeof text);
    else if (s.ss_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(&s)->sin6_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

int PortOf(const sockaddr_storage& s)
{
    if (s.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(&s)->sin_port);
    if (s.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(&s)->sin6_port);
    return 0;
}

// Requests and replies are small: each goes out at once rather than waiting to be joined. A
// connected socket blocks, so that a receive with a time-out is one call (SO_RCVTIMEO) rather than
// a poll and a read; every call that must not wait says so itself (MSG_DONTWAIT).
void SetUpConnected(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    // Only sockets from StartConnect carry O_NONBLOCK here; those from accept4 are made without it
    // and need no change.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0 && (flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

}

// ---- TcpSocket ----

TcpSocket::~TcpSocket() { Close(); }

// The descriptor has one owner: the source is left with -1, so its destructor closes nothing. The
// receive time-out moves along because it mirrors an option set on that descriptor.
TcpSocket::TcpSocket(TcpSocket&& other) noexcept
    : fd_(other.fd_), state_(other.state_), receiveTimeoutMs_(other.receiveTimeoutMs_)
{
    other.fd_ = -1;
    other.state_ = NotConnected;
}

TcpSocket& TcpSocket::operator=(TcpSocket&& other) noexcept
{
    // Without this test a move onto itself would close the very descriptor it is about to take
    // over.
    if (this != &other) {
        Close();
        fd_ = other.fd_;
        state_ = other.state_;
        receiveTimeoutMs_ = other.receiveTimeoutMs_;
        other.fd_ = -1;
        other.state_ = NotConnected;
    }
    return *this;
}

void TcpSocket::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    state_ = NotConnected;
    // A new descriptor starts without SO_RCVTIMEO. A value kept from the old one would make
    // Receive skip setting the option, and its recv could then block without end.
    receiveTimeoutMs_ = 0;
}

bool TcpSocket::StartConnect(const QString& address, int port)
{
    Close();
    sockaddr_storage to;
    socklen_t length = 0;
    if (!ToSockAddr(address, port, to, length))
        return false;
    // Non-blocking, so that connect returns at once with EINPROGRESS while the handshake goes on.
    // SOCK_CLOEXEC keeps the descriptor out of programs started by exec.
    fd_ = ::socket(to.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    int r;
    do
        r = ::connect(fd_, reinterpret_cast<const sockaddr*>(&to), length);
    while (r < 0 && errno == EINTR);
    // A connect that completes at once skips the Connecting state; a later FinishConnect then
    // returns Connected without waiting.
    if (r == 0) {
        SetUpConnected(fd_);
        state_ = Connected;
        return true;
    }
    if (errno == EINPROGRESS) {
        state_ = Connecting;
        return true;
    }
    Close();
    return false;
}

TcpSocket::State TcpSocket::FinishConnect(int timeoutMs, const SerialCancel* cancel)
{
    if (state_ != Connecting)
        return state_;
    short revents = 0;
    // The socket becomes writable when the connect ends, whether it succeeded or failed; SO_ERROR
    // below tells which.
    const SocketWait w = Wait(fd_, POLLOUT, timeoutMs, cancel, &revents);
    // The socket stays open in Connecting, so the caller can come back and call again, for
    // instance with a time-out of 0 on each round of its own loop.
    if (w == SocketWait::TimedOut || w == SocketWait::Cancelled)
        return state_;
    int error = 0;
    socklen_t length = sizeof error;
    if (w == SocketWait::Failed || ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        Close();
        return state_;
    }
    SetUpConnected(fd_);
    state_ = Connected;
    return state_;
}

bool TcpSocket::Connect(const QString& address, int port, int timeoutMs, const SerialCancel* cancel)
{
    if (!StartConnect(address, port))
        return false;
    if (FinishConnect(timeoutMs, cancel) == Connected)
        return true;
    // After a time-out or cancel FinishConnect leaves the attempt running, so it has to be ended
    // here.
    Close();
    return false;
}

int TcpSocket::Send(const void* data, int size, int timeoutMs, const SerialCancel* cancel)
{
    if (state_ != Connected || size < 0)
        return -1;
    const auto* bytes = static_cast<const uint8_t*>(data);
    // One deadline for the whole message, not for each piece. A negative time-out counts as 0
    // here, unlike in Receive, where it waits without end.
    const auto end = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    int sent = 0;
    while (sent < size) {
        // The socket itself blocks, so MSG_DONTWAIT is what keeps the deadline in force, and
        // MSG_NOSIGNAL turns SIGPIPE into an error return. If 600 of 1000 bytes fit, the next pass
        // offers the remaining 400 from offset 600.
        const ssize_t n = ::send(fd_, bytes + sent, size_t(size - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            sent += int(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            if (left > 0 && Wait(fd_, POLLOUT, int(left), cancel) == SocketWait::Ready)
                continue;
        }
        // Part of a message may have gone: the stream cannot be trusted any more.
        Close();
        return -1;
    }
    return sent;
}

int TcpSocket::Receive(void* buffer, int size, int timeoutMs, const SerialCancel* cancel)
{
    if (state_ != Connected)
        return -1;
    // Must come before any recv: asking for no bytes would return 0, which is read below as the
    // peer having closed.
    if (size <= 0)
        return 0;
    // A blocking recv cannot watch the cancel's eventfd, so this shorter way is taken only without
    // a cancel.
    if (timeoutMs != 0 && !cancel) {
        // One blocking call with the socket's receive time-out (0 there: without end).
        const int wanted = timeoutMs < 0 ? 0 : timeoutMs;
        // The option stays on the socket, so a run of calls with the same time-out sets it just
        // once. 1500 ms becomes 1 s and 500000 µs.
        if (wanted != receiveTimeoutMs_) {
            timeval tv { wanted / 1000, (wanted % 1000) * 1000 };
            if (::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0)
                receiveTimeoutMs_ = wanted;
        }
        // Not equal when setsockopt failed; the call then falls through to the poll below, which
        // keeps the time-out by itself.
        if (receiveTimeoutMs_ == wanted) {
            for (;;) {
                const ssize_t n = ::recv(fd_, buffer, size_t(size), 0);
                if (n > 0)
                    return int(n);
                if (n < 0 && errno == EINTR)
                    continue;
                // With SO_RCVTIMEO set, this is how a blocking recv reports that its time ran out.
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    return 0;
                Close();   // the peer closed, or the connection failed
                return -1;
            }
        }
    }
    if (timeoutMs != 0) {
        // Waited for first: a reply to a request just sent is rarely there yet.
        const SocketWait w = Wait(fd_, POLLIN, timeoutMs, cancel);
        // Both give 0 and leave the connection usable; a caller that must tell them apart has to
        // ask the cancel.
        if (w == SocketWait::TimedOut || w == SocketWait::Cancelled)
            return 0;
        if (w == SocketWait::Failed) {
            Close();
            return -1;
        }
    }
    // A time-out of 0 comes straight here. MSG_DONTWAIT matters after a wait too: if the readiness
    // has gone again, the call returns 0 instead of blocking.
    for (;;) {
        const ssize_t n = ::recv(fd_, buffer, size_t(size), MSG_DONTWAIT);
        if (n > 0)
            return int(n);
        if (n == 0) {
            Close();   // the peer closed
            return -1;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        Close();
        return -1;
    }
}

// Linux does not keep TCP_QUICKACK on for good, so this has to be called again for later receives
// and cannot be set once at connect.
void TcpSocket::AcknowledgeNow()
{
    const int on = 1;
    if (fd_ >= 0)
        ::setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

// Takes nothing from the stream, so a Receive with time-out 0 can follow to fetch the bytes or
// learn of the peer's end.
bool TcpSocket::WaitReadable(int timeoutMs, const SerialCancel* cancel) const
{
    return state_ == Connected && Wait(fd_, POLLIN, timeoutMs, cancel) == SocketWait::Ready;
}

QString TcpSocket::PeerAddress() const
{
    sockaddr_storage s {};
    socklen_t length = sizeof s;
    // getpeername also fails while a connect is still under way, so the peer is known only once
    // the connection stands.
    if (fd_ < 0 || ::getpeername(fd_, reinterpret_cast<sockaddr*>(&s), &length) != 0)
        return QString();
    return AddressText(s);
}

int TcpSocket::PeerPort() const
{
    sockaddr_storage s {};
    socklen_t length = sizeof s;
    if (fd_ < 0 || ::getpeername(fd_, reinterpret_cast<sockaddr*>(&s), &length) != 0)
        return 0;
    return PortOf(s);
}

// StartConnect binds no port of its own, so this is the one the system picked during the connect.
int TcpSocket::LocalPort() const
{
    sockaddr_storage s {};
    socklen_t length = sizeof s;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&s), &length) != 0)
        return 0;
    return PortOf(s);
}

// ---- TcpListener ----

TcpListener::~TcpListener() { Close(); }

void TcpListener::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool TcpListener::Listen(int port, const QString& address)
{
    Close();
    sockaddr_storage at;
    socklen_t length = 0;
    // The default is the IPv4 wildcard, so a listener without an address takes IPv4 connections
    // only.
    if (!ToSockAddr(address.trimmed().isEmpty() ? QStringLiteral("0.0.0.0") : address, port, at, length))
        return false;
    // Accept depends on the non-blocking mode: its accept4 must return EAGAIN, not wait, when
    // nobody is there.
    fd_ = ::socket(at.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0)
        return false;
    // A port left in TIME_WAIT by the previous run can be taken again; one still listening cannot.
    const int on = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // The reuse option has to be set before bind to have effect on it.
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&at), length) != 0 || ::listen(fd_, SOMAXCONN) != 0) {
        Close();
        return false;
    }
    return true;
}

// Asks the system rather than keeping the number given to Listen, so after Listen(0) it tells the
// port really chosen.
int TcpListener::Port() const
{
    sockaddr_storage s {};
    socklen_t length = sizeof s;
    if (fd_ < 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&s), &length) != 0)
        return 0;
    return PortOf(s);
}

TcpSocket TcpListener::Accept(int timeoutMs, const SerialCancel* cancel)
{
    TcpSocket socket;
    if (fd_ < 0)
        return socket;
    const auto end = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    for (;;) {
        // Tried before any wait, so a connection already queued is taken even with a time-out of 0
        // or a cancel already signalled.
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0) {
            SetUpConnected(fd);
            socket.fd_ = fd;
            socket.state_ = TcpSocket::Connected;
            return socket;
        }
        // ECONNABORTED means that a queued peer left before it was taken; the next one may still
        // be good.
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return socket;
        int wait = timeoutMs;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
            // A time-out of 0 passes this test although nothing is left, and gets one look through
            // Wait; a positive one ends here once less than 1 ms remains.
            if (left <= 0 && timeoutMs > 0)
                return socket;
            wait = left > 0 ? int(left) : 0;
        }
        // Ready only leads back to accept4, since the connection may have gone in the meantime;
        // the deadline then still holds.
        if (Wait(fd_, POLLIN, wait, cancel) != SocketWait::Ready)
            return socket;
    }
}
