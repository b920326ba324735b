#pragma once
#include <QString>
#include <cstdint>

class SerialCancel;

// One TCP connection over a POSIX socket: a connect that can be started without waiting and
// finished later (or waited for with a time-out and a cancel), sends and receives with time-outs
// (0: only look). The socket never blocks beyond the time given; SIGPIPE is never raised. Numeric
// addresses only (IPv4 or IPv6): a name would need a lookup that may block.
class TcpSocket {
public:
    enum State { NotConnected, Connecting, Connected };

    TcpSocket() = default;
    ~TcpSocket();
    TcpSocket(TcpSocket&& other) noexcept;
    TcpSocket& operator=(TcpSocket&& other) noexcept;
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Starts connecting (a socket still open is closed first): false when the address is not a
    // numeric address or the connect failed at once; the state is then NotConnected.
    bool StartConnect(const QString& address, int port);
    // Waits up to timeoutMs (0: only looks) for the connect in progress: the state after it. A
    // connect that failed closes the socket; one still under way stays Connecting.
    State FinishConnect(int timeoutMs, const SerialCancel* cancel = nullptr);
    // Both in one: true when connected within the time; otherwise the socket is closed.
    bool Connect(const QString& address, int port, int timeoutMs, const SerialCancel* cancel = nullptr);

    State GetState() const { return state_; }
    bool IsConnected() const { return state_ == Connected; }
    bool IsOpen() const { return fd_ >= 0; }
    void Close();

    // Sends all size bytes, waiting up to timeoutMs for room: size, or -1 when the connection
    // failed, the time ran out or the cancel came; after -1 the stream is cut and the socket closed.
    int Send(const void* data, int size, int timeoutMs, const SerialCancel* cancel = nullptr);
    // Takes what has arrived, up to size bytes, waiting up to timeoutMs for the first (0: only
    // looks): the count, 0 when nothing came in time (or the cancel came), -1 when the peer closed
    // or the connection failed (the socket is then closed).
    int Receive(void* buffer, int size, int timeoutMs, const SerialCancel* cancel = nullptr);
    // Acknowledges what was received at once rather than after the delayed-ACK time: a peer that
    // holds its next small reply until the last is acknowledged (Nagle) then answers a run of
    // requests without a pause per reply.
    void AcknowledgeNow();

    // Waits up to timeoutMs for something to receive (bytes, the peer's end or an error) without
    // taking it: true when there is.
    bool WaitReadable(int timeoutMs, const SerialCancel* cancel = nullptr) const;

    // The peer's numeric address and port, and this end's port (empty, 0 when not known).
    QString PeerAddress() const;
    int PeerPort() const;
    int LocalPort() const;
    int Handle() const { return fd_; }

private:
    friend class TcpListener;
    int fd_ = -1;
    State state_ = NotConnected;
    int receiveTimeoutMs_ = 0;   // SO_RCVTIMEO as set; 0 none
};

// A listening TCP socket. Accept waits with a time-out and a cancel, so a thread waiting in it can
// be told to end.
class TcpListener {
public:
    TcpListener() = default;
    ~TcpListener();
    TcpListener(const TcpListener&) = delete;
    TcpListener& operator=(const TcpListener&) = delete;

    // Listens on the port (0: a free one the system picks) of the numeric address (empty: every
    // address of this computer); false when the port is taken or the address refused.
    bool Listen(int port, const QString& address = QString());
    bool IsListening() const { return fd_ >= 0; }
    int Port() const;
    void Close();

    // Waits up to timeoutMs (negative: without end) for a connection: a connected socket, or one
    // that is not open when none came in time, the cancel came or the wait failed.
    TcpSocket Accept(int timeoutMs, const SerialCancel* cancel = nullptr);

private:
    int fd_ = -1;
};
