#pragma once
#include "comm/ModbusTcpFrames.h"
#include "core/Tav_Element.h"
#include "platform/TcpSocket.h"

#include <QString>
#include <chrono>
#include <cstdint>
#include <vector>

// One Modbus TCP connection to one controller (address and port), an item of the network section's
// list of them. Everything runs in the window thread and nothing waits: the connect is started by
// Reconnect and finished by a later IsConnected (or given up after kConnectTimeoutMs), requests go
// out at once, replies are taken as they have arrived.
//
// Requests are the PDU with the unit in front (unit, function, data); each carries the caller's
// transaction number, which comes back with its reply (ModbusTcpFrames checks every reply against
// its request).
class TmdbTcpKanal : public Tav_Element {
public:
    using Reply = ModbusTcpFrames::Reply;
    static constexpr int kReconnectPasses = 60;
    static constexpr int kConnectTimeoutMs = 3000;
    // Looks that found nothing while requests were awaited, after which a connection that is still
    // open but no longer answers is given up and made anew.
    static constexpr int kSilentLooks = 10;

    TmdbTcpKanal(const QString& host, int port);
    ~TmdbTcpKanal() override;

    const QString& GetHost() const { return host_; }
    int GetPort() const { return port_; }

    // 1 when connected; a connect under way is finished here when it has, and given up when it took
    // longer than its time.
    int IsConnected();
    // A connect was started and has not ended yet.
    bool IsConnecting() const { return socket_.GetState() == TcpSocket::Connecting; }
    // For a connection that is not connected, once per polling pass: while the countdown runs it
    // only counts down; at 0 a connect is started and the countdown set to kReconnectPasses. A
    // connection that was up and was lost is tried again at its next pass.
    void Reconnect();
    int GetReconnectCountdown() const { return countdown_; }

    // Sends one request (unit, function, data) tagged with the transaction number: 1 when it went;
    // 0 when not connected, the PDU is not one ModbusTcpFrames sends, or the send failed (the
    // connection is then lost).
    int Send(const uint8_t* pdu, int length, int transaction);
    // As Send, but the request waits for Flush, which sends all that waits in one write: a polling
    // pass asks its blocks with one system call. Queue gives 1 when the request waits.
    int Queue(const uint8_t* pdu, int length, int transaction);
    // False when what waited could not go whole (the connection is then lost, and its requests
    // with it); true when it went or nothing waited.
    bool Flush();
    // One reply to a request of this connection, checked against it: 1 and the reply; 0 when none
    // has arrived (within waitMs for the first byte). A stream that cannot be framed, a frame left
    // incomplete with nothing more arriving over two calls that found nothing, or kSilentLooks such
    // calls in a row while requests were awaited lose the connection.
    int Receive(Reply& reply, int waitMs = 0);
    // Waits up to waitMs for received bytes without taking them: true when some are waiting.
    bool WaitForData(int waitMs) const { return frames_.Buffered() > 0 || socket_.WaitReadable(waitMs); }

    // Replies that answered nothing awaited; connections lost; requests awaiting a reply.
    int32_t GetStrayReplies() const { return frames_.Stray(); }
    int32_t GetLostConnections() const { return lost_; }
    int GetAwaited() const { return frames_.Awaited(); }
    bool IsAwaited(int transaction) const { return frames_.IsAwaited(transaction); }

private:
    QString host_;
    int port_;
    int32_t countdown_ = 0;
    TcpSocket socket_;
    ModbusTcpFrames frames_;
    std::chrono::steady_clock::time_point connectStarted_;
    int32_t lost_ = 0;
    bool partialAtLastLook_ = false;
    bool receivedSinceLook_ = false;
    int32_t silentLooks_ = 0;
    std::vector<uint8_t> queued_;

    void Lose();
};
