#include "comm/TmdbTcpKanal.h"

TmdbTcpKanal::TmdbTcpKanal(const QString& host, int port) : host_(host), port_(port) {}

TmdbTcpKanal::~TmdbTcpKanal() { socket_.Close(); }

int TmdbTcpKanal::IsConnected()
{
    if (socket_.GetState() == TcpSocket::Connecting) {
        const TcpSocket::State state = socket_.FinishConnect(0);
        if (state == TcpSocket::Connecting
            && std::chrono::steady_clock::now() - connectStarted_ > std::chrono::milliseconds(kConnectTimeoutMs))
            socket_.Close();   // tried again when the countdown has run out
    }
    return socket_.IsConnected() ? 1 : 0;
}

void TmdbTcpKanal::Reconnect()
{
    if (socket_.GetState() == TcpSocket::Connecting)
        return;   // left to finish or run out of time
    if (countdown_ > 0) {
        --countdown_;
        return;
    }
    frames_.Reset();
    partialAtLastLook_ = false;
    receivedSinceLook_ = false;
    silentLooks_ = 0;
    connectStarted_ = std::chrono::steady_clock::now();
    socket_.StartConnect(host_, port_);
    countdown_ = kReconnectPasses;
}

void TmdbTcpKanal::Lose()
{
    queued_.clear();
    socket_.Close();
    frames_.Reset();
    partialAtLastLook_ = false;
    receivedSinceLook_ = false;
    silentLooks_ = 0;
    ++lost_;
    countdown_ = 0;
}

int TmdbTcpKanal::Send(const uint8_t* pdu, int length, int transaction)
{
    return Queue(pdu, length, transaction) && Flush() ? 1 : 0;
}

int TmdbTcpKanal::Queue(const uint8_t* pdu, int length, int transaction)
{
    if (!IsConnected())
        return 0;
    uint8_t request[ModbusTcpFrames::kMaxAdu];
    const int size = frames_.BuildRequest(transaction, pdu, length, request);
    if (size == 0)
        return 0;
    queued_.insert(queued_.end(), request, request + size);
    return 1;
}

bool TmdbTcpKanal::Flush()
{
    if (queued_.empty())
        return true;
    // A pass's requests are a few hundred bytes: with no room for them at once the peer has
    // stopped reading.
    const int size = int(queued_.size());
    const bool sent = IsConnected() && socket_.Send(queued_.data(), size, 0) == size;
    queued_.clear();
    if (!sent) {
        Lose();
        return false;
    }
    return true;
}

int TmdbTcpKanal::Receive(Reply& reply, int waitMs)
{
    if (!IsConnected())
        return 0;
    uint8_t chunk[4096];
    for (;;) {
        if (frames_.Next(reply))
            return 1;
        if (frames_.IsBroken()) {
            Lose();
            return 0;
        }
        const int n = socket_.Receive(chunk, int(sizeof chunk), waitMs);
        waitMs = 0;
        if (n < 0) {
            Lose();
            return 0;
        }
        if (n == 0) {
            // A frame begun and not continued since the last look will not be finished; a peer that
            // keeps the connection and answers nothing is as good as gone.
            const bool partial = frames_.HasPartialFrame();
            silentLooks_ = frames_.Awaited() > 0 && !receivedSinceLook_ ? silentLooks_ + 1 : 0;
            if ((partial && partialAtLastLook_ && !receivedSinceLook_) || silentLooks_ >= kSilentLooks) {
                Lose();
                return 0;
            }
            partialAtLastLook_ = partial;
            receivedSinceLook_ = false;
            return 0;
        }
        receivedSinceLook_ = true;
        frames_.Feed(chunk, n);
        // More replies are due: a device that holds each reply until the last is acknowledged
        // sends the next at once.
        if (frames_.Awaited() > 1)
            socket_.AcknowledgeNow();
    }
}
