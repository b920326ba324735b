#pragma once
#include "platform/SerialPort.h"
#include "platform/TcpSocket.h"
#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CMsg;
class TKanal;

// The computer link's manager: up to 10 connections (TKanal), the listener thread that takes
// incoming connections, and the operations the window thread uses to connect to a server, send
// to it, test and close the connection.
//
// Every computer listens on its link port (the first free one of it and the nine after it) and
// addresses other computers at the link port. An incoming connection is accepted at once and its
// thread waits for the hello, so a peer that never greets holds up nobody; one the manager cannot
// take (stopping, table full) is accepted and closed straight away. Connections awaiting their
// hello are few at a time: a newcomer takes the place of the oldest one awaited from its own
// address when that address holds kMaxGreetingPerAddress, else of the oldest of all when
// kMaxGreeting are awaited, so idle connections, however often renewed, cannot keep out a peer
// that greets.
// The allowed server (SetServer) is the allow-list: with an empty address any peer is admitted.
//
// Connections are held through shared pointers: whoever takes one from the table keeps it alive
// while another thread retires it. A connection's thread never holds one, so a thread is always
// joined by another; connections retired by a connection's thread (a peer that greeted again) or
// by the listener (a newcomer took their place) are destroyed once ended by the window thread
// (Reap), the listener or Stop.
class TmmLink {
public:
    static constexpr int kLinkPort = 14251;
    static constexpr int kMaxConnections = 10;
    static constexpr int kListenPorts = 10;
    // Incoming connections awaiting their hello at one time, in all and from one address.
    static constexpr int kMaxGreeting = 10;
    static constexpr int kMaxGreetingPerAddress = 3;

    // The program listens on the link port or the first free one of the nine after it; another
    // listen port is tried alone (0: one the system gives, see GetListenPort).
    static constexpr int kListenAtLinkPort = -1;

    explicit TmmLink(int linkPort = kLinkPort, int listenPort = kListenAtLinkPort);
    ~TmmLink();
    TmmLink(const TmmLink&) = delete;
    TmmLink& operator=(const TmmLink&) = delete;

    // Listens and starts the listener thread: 1 when listening; 0 when no port could be had or a
    // listener runs already (connecting still works then).
    int Start();
    // Closes every connection (each sends its disconnect frame when it can) and ends the listener.
    int Stop();
    // The only peer Connect may reach and an incoming hello may come from (its address and the
    // port its hello announces); an empty address or port 0 allows any.
    void SetServer(const QString& address, int port);

    // A connection to the peer (its thread connects): its number, or 0 when refused (stopping, not
    // the allowed server, connected already, the table full).
    int Connect(const QString& address, int port);
    // Queues a copy of the bytes on the connection to that peer: 1, or 0 when there are no bytes
    // or no connection that the peer accepted and that still runs.
    int Send(const QString& address, int port, const char* bytes, int length);
    // 1 when a connection to the peer exists, is not ending and has its socket open; strict: the
    // peer accepted it too.
    int IsConnected(const QString& address, int port, int strict);
    // Closes and destroys the connection to that peer: 1, or 0 when there is none.
    int Disconnect(const QString& address, int port);
    // This computer's connection to that peer (one it made), in table order; null when there is
    // none or the peer disconnected it. A peer's own connection to this computer is not one: so
    // two computers that poll each other each keep their own.
    std::shared_ptr<TKanal> FindConnection(const QString& address, int port);
    // Removes the connection from the table, closes it and lets it go.
    void CloseConnection(const std::shared_ptr<TKanal>& connection);
    int GetMaxConnections() const { return kMaxConnections; }
    // The connection in a slot 0..9, null for a free slot or another index.
    std::shared_ptr<TKanal> GetConnection(int slot);

    int GetLinkPort() const { return linkPort_; }
    // The port listened on, 0 when not listening.
    int GetListenPort() const;
    // Destroys the connections that ended outside the table (refused, silent, replaced).
    void Reap();
    // Incoming connections awaiting their hello.
    int GetGreetingCount() const;

    // A count that grows whenever a connection queues a received message or ends; WaitForMessage
    // returns once it differs from seen, or at the time given.
    uint64_t MessageCount() const;
    void WaitForMessage(uint64_t seen, std::chrono::steady_clock::time_point until);

    // From a connection's thread: its hello. Admits the connection (its number, the accept frame,
    // a slot; an older connection of the same peer is retired) or refuses it (false).
    bool Admit(TKanal& connection, const CMsg& hello);
    void NotifyMessage();

private:
    const int linkPort_;
    const int listenAt_;
    mutable std::mutex mutex_;   // everything below up to the listener
    std::shared_ptr<TKanal> slots_[kMaxConnections];
    std::vector<std::shared_ptr<TKanal>> greeting_;   // accepted, awaiting their hello, oldest first
    std::vector<std::shared_ptr<TKanal>> retired_;    // told to end; destroyed once ended
    int32_t nextNumber_ = 1000;
    QString serverAddress_;
    int serverPort_ = 0;
    bool stopping_ = false;

    TcpListener listener_;
    int listenPort_ = 0;
    SerialCancel listenStop_;
    std::thread listenThread_;

    mutable std::mutex messageMutex_;
    std::condition_variable messageCv_;
    uint64_t messageCount_ = 0;

    void Listen();
    void TakeIncoming(TcpSocket socket);
    std::shared_ptr<TKanal> FindLocked(const QString& address, int port) const;
    bool ServerSetLocked() const { return serverPort_ != 0 && !serverAddress_.isEmpty(); }
};
