#pragma once
#include "comm/CMsg.h"
#include "comm/LinkFrameReader.h"
#include "platform/SerialPort.h"
#include "platform/TcpSocket.h"
#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class TmmLink;

// One connection of the computer link, with the thread that serves it: on the connecting side it
// connects (again every 5 s while the server is away), greets the server and waits for its accept;
// on the accepting side it waits at most 15 s for the peer's hello, which the manager admits or
// refuses. Either way the thread writes the out-queue and cuts what arrives into frames.
//
// Everything two threads touch is guarded by the connection's mutex; the thread never sleeps in
// a loop: it waits in poll for bytes, a queued message or the end. The manager owns connections
// through shared pointers, so the window thread may hold one while another thread retires it.
class TKanal {
public:
    enum Mode { kAccepting = 3, kConnecting = 4 };
    // Why the connection was broken off (the window thread reports it in the journal).
    enum Fault { NoFault, FrameTooLong, BadMessage, QueueFull };

    static constexpr int kReconnectMs = 5000;
    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr int kSendTimeoutMs = 10000;
    static constexpr int kHelloWaitMs = 15000;
    // How long a close waits for the disconnect frame to go before it cuts the connection.
    static constexpr int kCloseWaitMs = 1000;
    // Bytes each queue may hold: a peer that sends faster than it is served, or does not read its
    // replies, is cut off rather than let the program grow.
    static constexpr qsizetype kMaxQueuedBytes = 4 * 1024 * 1024;

    // Connecting side: to the peer's address and link port; the hello announces helloPort.
    TKanal(TmmLink* owner, const QString& address, int port, int number, int helloPort);
    // Accepting side: the socket the listener accepted; number 0 until admitted.
    TKanal(TmmLink* owner, TcpSocket socket);
    ~TKanal();
    TKanal(const TKanal&) = delete;
    TKanal& operator=(const TKanal&) = delete;

    // Starts the connection's thread; false when it could not be made.
    bool Start();

    // The head of the in-queue when it is a data message with bytes (one without bytes is taken
    // and dropped); null when the queue is empty or a control message stands first.
    std::unique_ptr<CMsg> GetDataMessage();
    // Whether a data message (with bytes or without) stands first in the in-queue.
    bool HasDataMessage() const;
    // The head of the in-queue when it is a control message (a hello), else null.
    std::unique_ptr<CMsg> GetControlMessage();
    // The head of the out-queue (the connection's thread sends it), null when empty.
    std::unique_ptr<CMsg> GetMessageToSend();
    // Appends to the out-queue (at its head: PostUrgent); false when the queue is full, and the
    // connection is then broken off.
    bool PostMessage(std::unique_ptr<CMsg> message);
    bool PostUrgent(std::unique_ptr<CMsg> message);
    // Puts a disconnect frame first when it can still go, otherwise tells the thread to end: 1
    // when the thread has ended already, else 0.
    int SendDisconnect();
    // Tells the thread to end and close the socket without a disconnect frame, as a refused
    // newcomer is closed: a peer that had not greeted yet connects again by itself.
    void Drop();
    // Sends the disconnect frame (waiting up to kCloseWaitMs for it), ends and joins the thread,
    // and drops what is still queued. Never from the connection's own thread.
    void Close();

    // Received bytes, and their reassembly into the in-queue (the thread calls both; tests too):
    // data frames go to the tail (dropped before the connection is admitted), an accept frame
    // sets the accepted flag, a disconnect frame ends the connection, any other frame goes to the
    // head; on an accepted connection not admitted yet the bytes after a hello wait until the
    // hello is decided. A frame over the bound, or more than the in-queue may hold, breaks the
    // connection off.
    void AppendReceived(const char* bytes, int count);
    void ParseReceived();

    int IsAccepted() const;
    int IsSocketClosed() const;
    // How many times the connecting side has connected: its own connection made again keeps
    // the object, so what went on the one before is told apart by this number.
    uint64_t GetConnects() const;
    int IsQuit() const;
    int IsFinished() const;
    int IsPeerDisconnected() const;
    Fault GetFault() const;
    int GetMode() const { return mode_; }
    int GetNumber() const;
    int GetPort() const;
    const QString& GetAddress() const { return address_; }
    // Bytes waiting in the in-queue and the out-queue.
    qsizetype QueuedIn() const;
    qsizetype QueuedOut() const;
    // When a data message was last taken (project clock; 0 = never). Window thread only.
    int64_t GetLastActivity() const { return lastActivity_; }
    void SetLastActivity(int64_t time) { lastActivity_ = time; }

    // The manager admits an accepted connection with its hello (the port it announced, its number
    // and the accept frame first in its out-queue).
    void Admit(int port, int32_t number);

private:
    using Clock = std::chrono::steady_clock;

    TmmLink* const owner_;
    const int mode_;
    const QString address_;
    const int helloPort_;

    mutable std::mutex mutex_;
    std::condition_variable finishedCv_;
    int port_ = 0;
    int32_t number_ = 0;
    bool accepted_ = false;
    bool socketClosed_ = true;
    uint64_t connects_ = 0;
    bool quit_ = false;
    bool finished_ = false;
    bool peerDisconnected_ = false;
    Fault fault_ = NoFault;
    std::deque<std::unique_ptr<CMsg>> in_;
    std::deque<std::unique_ptr<CMsg>> out_;
    qsizetype inBytes_ = 0;
    qsizetype outBytes_ = 0;
    LinkFrameReader reader_;

    // The thread's own: its socket, and two wake-ups: one for a queued message (cuts a wait for
    // bytes short), one for the end (cuts a connect or a send short as well).
    TcpSocket socket_;
    SerialCancel wake_;
    SerialCancel stop_;
    std::thread thread_;
    int64_t lastActivity_ = 0;

    void Run();
    bool ConnectOnce();
    bool SendQueued();
    void LostSocket();
    void AdmitOrRefuse();
    void BreakOff(Fault fault);   // under the mutex
    bool Post(std::unique_ptr<CMsg> message, bool urgent);
    void ClearQueues();
};
