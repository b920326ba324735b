/*
 * Runs one framed TCP connection on a thread of its own, for the connecting or the accepting end.
 * Other threads reach it through the two queues and the flags, all under mutex_, while the socket
 * is worked by the connection's thread alone. Received bytes pass through reader_ into in_ and the
 * owner is notified; out_ is emptied before each wait for bytes. wake_ ends that wait, stop_ cuts
 * short a connect, a send or the pause between connects. quit_ asks for the end and finished_
 * reports it; Close joins the thread.
 */
#include "comm/TKanal.h"
#include "comm/LinkMsg.h"
#include "comm/TmmLink.h"
#include <vector>

namespace {
// One read takes at most this much; the reader holds one partial frame beside it at most.
constexpr int kChunk = 64 * 1024;

int MillisUntil(std::chrono::steady_clock::time_point when)
{
    // The cast drops fractions: 2.7 ms ahead gives 2, and 0.7 ms gives 0, which callers take as
    // time up. The cap keeps the count within int.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(when - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(std::min<int64_t>(left.count(), 1 << 30)) : 0;
}
}

TKanal::TKanal(TmmLink* owner, const QString& address, int port, int number, int helloPort)
    : owner_(owner), mode_(kConnecting), address_(address), helloPort_(helloPort), port_(port), number_(number)
{
}

// The address, port and closed flag are read from the parameter that socket_ then takes over.
// Members initialise in declaration order, so socket_ has to stay declared after those three.
TKanal::TKanal(TmmLink* owner, TcpSocket socket)
    : owner_(owner), mode_(kAccepting), address_(socket.PeerAddress()), helloPort_(0), port_(socket.PeerPort()),
      socketClosed_(!socket.IsConnected()), socket_(std::move(socket))
{
}

TKanal::~TKanal() { Close(); }

bool TKanal::Start()
{
    // A thread that has ended but was not joined is still joinable, so a second Start fails until
    // Close has run.
    if (thread_.joinable())
        return false;
    try {
        thread_ = std::thread(&TKanal::Run, this);
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

// ---- Queues (window thread and the connection's thread) ----

std::unique_ptr<CMsg> TKanal::GetDataMessage()
{
    std::lock_guard lock(mutex_);
    // Only the front is looked at: a control message waiting there holds back the data behind it
    // until GetControlMessage takes it.
    if (in_.empty() || !in_.front()->IsData())
        return nullptr;
    std::unique_ptr<CMsg> message = std::move(in_.front());
    in_.pop_front();
    inBytes_ -= message->GetLength();
    // An empty data frame is consumed here and gives null, so null does not prove that the queue
    // is empty.
    if (message->GetLength() == 0)
        return nullptr;
    return message;
}

bool TKanal::HasDataMessage() const
{
    std::lock_guard lock(mutex_);
    return !in_.empty() && in_.front()->IsData();
}

std::unique_ptr<CMsg> TKanal::GetControlMessage()
{
    std::lock_guard lock(mutex_);
    if (in_.empty() || in_.front()->IsData())
        return nullptr;
    std::unique_ptr<CMsg> message = std::move(in_.front());
    in_.pop_front();
    inBytes_ -= message->GetLength();
    return message;
}

std::unique_ptr<CMsg> TKanal::GetMessageToSend()
{
    std::lock_guard lock(mutex_);
    if (out_.empty())
        return nullptr;
    std::unique_ptr<CMsg> message = std::move(out_.front());
    out_.pop_front();
    outBytes_ -= message->GetLength();
    return message;
}

bool TKanal::Post(std::unique_ptr<CMsg> message, bool urgent)
{
    if (!message)
        return false;
    bool full = false;
    {
        std::lock_guard lock(mutex_);
        if (quit_ || finished_)
            return false;
        // A message that fills the queue exactly to the limit is still taken; one byte more ends
        // the whole connection with QueueFull, not just this message.
        full = outBytes_ + message->GetLength() > kMaxQueuedBytes;
        if (full) {
            BreakOff(QueueFull);
        } else {
            outBytes_ += message->GetLength();
            if (urgent)
                out_.push_front(std::move(message));
            else
                out_.push_back(std::move(message));
        }
    }
    // A peer that does not read holds the thread in its send: that is cut short too.
    if (full)
        stop_.Signal();
    wake_.Signal();
    return !full;
}

bool TKanal::PostMessage(std::unique_ptr<CMsg> message) { return Post(std::move(message), false); }

bool TKanal::PostUrgent(std::unique_ptr<CMsg> message) { return Post(std::move(message), true); }

// Returns 1 when the thread has already finished, 0 while its end is still to come. It does not
// wait; Close does.
int TKanal::SendDisconnect()
{
    bool canGo = false;
    {
        std::lock_guard lock(mutex_);
        if (finished_)
            return 1;
        if (quit_)
            return 0;
        // The connecting side says goodbye only once its hello was accepted; the accepting side
        // needs just an open socket.
        canGo = !socketClosed_ && (mode_ == kAccepting || accepted_);
        // At the front the goodbye overtakes all queued messages, and SendQueued stops after it,
        // so those are not sent.
        if (canGo)
            out_.push_front(std::make_unique<CMsg>(RAMKA_ROZLACZENIE, QByteArray()));
        else
            quit_ = true;
    }
    // Nothing to say goodbye on: a connect under way (or the wait for the next) ends at once.
    if (!canGo)
        stop_.Signal();
    wake_.Signal();
    return 0;
}

void TKanal::Drop()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    stop_.Signal();
    wake_.Signal();
}

// Must not be called from the connection's own thread, which also runs the owner's NotifyMessage
// and Admit: a thread cannot join itself.
void TKanal::Close()
{
    if (thread_.joinable()) {
        SendDisconnect();
        {
            // The wait releases mutex_, which the thread needs in order to set finished_.
            std::unique_lock lock(mutex_);
            // A peer that reads nothing would hold the disconnect frame (and the thread) in its send.
            if (!finishedCv_.wait_for(lock, std::chrono::milliseconds(kCloseWaitMs), [this] { return finished_; }))
                quit_ = true;
        }
        stop_.Signal();
        wake_.Signal();
        thread_.join();
    }
    ClearQueues();
}

void TKanal::ClearQueues()
{
    std::lock_guard lock(mutex_);
    in_.clear();
    out_.clear();
    inBytes_ = 0;
    outBytes_ = 0;
}

// The caller holds mutex_. The first fault is kept, so a later one cannot hide the cause.
void TKanal::BreakOff(Fault fault)
{
    if (fault_ == NoFault)
        fault_ = fault;
    quit_ = true;
}

// ---- Reassembly ----

void TKanal::AppendReceived(const char* bytes, int count)
{
    std::lock_guard lock(mutex_);
    reader_.Append(bytes, count);
}

void TKanal::ParseReceived()
{
    bool queued = false;
    {
        std::lock_guard lock(mutex_);
        // A connection broken off takes nothing more.
        if (fault_ != NoFault)
            return;
        CMsg frame;
        for (;;) {
            const LinkFrameReader::Result r = reader_.Next(frame);
            if (r == LinkFrameReader::NeedMore)
                break;
            if (r == LinkFrameReader::TooLong) {
                BreakOff(FrameTooLong);
                break;
            }
            switch (frame.GetType()) {
            // Acceptances and disconnects are used up here as flags; data and the remaining types
            // go on to in_.
            case RAMKA_DANE:
                // Before the hello was admitted nothing but the hello counts.
                if (number_ == 0)
                    continue;
                break;
            case RAMKA_AKCEPTACJA:
                accepted_ = true;
                continue;
            case RAMKA_ROZLACZENIE:
                peerDisconnected_ = true;
                socketClosed_ = true;
                quit_ = true;
                continue;
            default:
                break;
            }
            if (inBytes_ + frame.GetLength() > kMaxQueuedBytes) {
                BreakOff(QueueFull);
                break;
            }
            inBytes_ += frame.GetLength();
            auto message = std::make_unique<CMsg>(std::move(frame));
            // Worked out before the move below, which leaves message null.
            const bool hello = !message->IsData() && mode_ == kAccepting && number_ == 0;
            // Control messages go ahead of waiting data, since both getters see only the front.
            if (message->IsData())
                in_.push_back(std::move(message));
            else
                in_.push_front(std::move(message));
            queued = true;
            frame = CMsg();
            // What follows a hello waits until the hello is admitted, or it would be dropped.
            if (hello)
                break;
        }
    }
    // mutex_ is free again here, so the owner can take messages from within the callback. One
    // notice may stand for several messages.
    if (queued && owner_)
        owner_->NotifyMessage();
}

// ---- Flags ----

int TKanal::IsAccepted() const
{
    std::lock_guard lock(mutex_);
    return accepted_;
}

int TKanal::IsSocketClosed() const
{
    std::lock_guard lock(mutex_);
    return socketClosed_;
}

uint64_t TKanal::GetConnects() const
{
    std::lock_guard lock(mutex_);
    return connects_;
}

int TKanal::IsQuit() const
{
    std::lock_guard lock(mutex_);
    return quit_;
}

int TKanal::IsFinished() const
{
    std::lock_guard lock(mutex_);
    return finished_;
}

int TKanal::IsPeerDisconnected() const
{
    std::lock_guard lock(mutex_);
    return peerDisconnected_;
}

TKanal::Fault TKanal::GetFault() const
{
    std::lock_guard lock(mutex_);
    return fault_;
}

int TKanal::GetNumber() const
{
    std::lock_guard lock(mutex_);
    return number_;
}

int TKanal::GetPort() const
{
    std::lock_guard lock(mutex_);
    return port_;
}

qsizetype TKanal::QueuedIn() const
{
    std::lock_guard lock(mutex_);
    return inBytes_;
}

qsizetype TKanal::QueuedOut() const
{
    std::lock_guard lock(mutex_);
    return outBytes_;
}

// A nonzero number_ is what lets ParseReceived take data frames on the accepting side. The
// acceptance goes in front of anything already queued.
void TKanal::Admit(int port, int32_t number)
{
    {
        std::lock_guard lock(mutex_);
        port_ = port;
        number_ = number;
        out_.push_front(std::make_unique<CMsg>(RAMKA_AKCEPTACJA, QByteArray()));
    }
    wake_.Signal();
}

// ---- The connection's thread ----

void TKanal::Run()
{
    std::vector<char> chunk(kChunk);
    auto nextAttempt = Clock::now();
    // Counted once from the thread's start, so a peer that sends other bytes cannot extend its
    // time for the hello.
    const auto helloDeadline = Clock::now() + std::chrono::milliseconds(kHelloWaitMs);
    for (;;) {
        // Cleared before the queues are looked at: a message queued after this wakes the wait below.
        wake_.Reset();
        {
            std::lock_guard lock(mutex_);
            if (quit_)
                break;
        }
        if (!socket_.IsConnected()) {
            if (mode_ == kAccepting) {
                std::lock_guard lock(mutex_);
                socketClosed_ = true;
                quit_ = true;
                break;
            }
            if (Clock::now() < nextAttempt) {
                // The pause watches stop_ and not wake_: a message queued meanwhile does not bring
                // the next attempt forward.
                stop_.Wait(MillisUntil(nextAttempt));
                continue;
            }
            // Set before the attempt, so the interval runs from start to start and time spent
            // connecting counts towards it.
            nextAttempt = Clock::now() + std::chrono::milliseconds(kReconnectMs);
            ConnectOnce();
            continue;
        }
        if (!SendQueued())
            continue;

        int timeout = -1;   // until bytes come, a message is queued or the end is asked for
        if (mode_ == kAccepting && GetNumber() == 0) {
            timeout = MillisUntil(helloDeadline);
            if (timeout == 0) {
                std::lock_guard lock(mutex_);
                quit_ = true;   // no hello in time
                break;
            }
        }
        const int n = socket_.Receive(chunk.data(), kChunk, timeout, &wake_);
        // Below zero the socket is lost: the connecting side goes round to reconnect, the
        // accepting side to its end. Zero is a timeout or a wake, and the loop returns to the send
        // queue.
        if (n < 0) {
            LostSocket();
            continue;
        }
        if (n == 0)
            continue;
        AppendReceived(chunk.data(), n);
        ParseReceived();
        if (mode_ == kAccepting && GetNumber() == 0) {
            AdmitOrRefuse();
            // With a hello and a data frame in one read, the first parse stops after the hello.
            // This second one queues the data, which would otherwise lie in reader_ until more
            // bytes came.
            if (GetNumber() != 0)
                ParseReceived();
        }
    }
    socket_.Close();
    {
        std::lock_guard lock(mutex_);
        socketClosed_ = true;
        finished_ = true;
    }
    finishedCv_.notify_all();
    // Comes after finished_ is set, so the owner sees IsFinished true when it looks. owner_ must
    // therefore live until the join.
    if (owner_)
        owner_->NotifyMessage();
}

bool TKanal::ConnectOnce()
{
    if (!socket_.StartConnect(address_, GetPort()))
        return false;
    const auto deadline = Clock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
    // FinishConnect may return with the connect still under way, so the time left and quit_ are
    // checked again each round.
    while (socket_.GetState() == TcpSocket::Connecting) {
        const int left = MillisUntil(deadline);
        if (left == 0 || IsQuit())
            break;
        socket_.FinishConnect(left, &stop_);
    }
    if (!socket_.IsConnected()) {
        socket_.Close();
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        // Half a frame left from the previous connection would be joined to the new stream and
        // spoil its framing.
        reader_.Clear();
        accepted_ = false;
        socketClosed_ = false;
        ++connects_;
        // The hello goes first; what was queued while the server was away follows it.
        out_.push_front(std::make_unique<CMsg>(RAMKA_POWITANIE, LinkMsg::Words({ helloPort_, helloPort_ })));
    }
    return true;
}

// True means the queue is empty and the thread may wait for bytes; false means that Run must look
// at quit_ and the socket again first.
bool TKanal::SendQueued()
{
    for (;;) {
        if (IsQuit())
            return false;
        const std::unique_ptr<CMsg> message = GetMessageToSend();
        if (!message)
            return true;
        const QByteArray frame = message->ToFrame();
        if (socket_.Send(frame.constData(), int(frame.size()), kSendTimeoutMs, &stop_) < 0) {
            LostSocket();
            return false;
        }
        if (message->GetType() == RAMKA_ROZLACZENIE) {
            std::lock_guard lock(mutex_);
            // Set after our own goodbye as well, so this flag alone does not tell which side ended
            // the connection.
            peerDisconnected_ = true;
            socketClosed_ = true;
            quit_ = true;
            return false;
        }
    }
}

void TKanal::LostSocket()
{
    socket_.Close();
    std::lock_guard lock(mutex_);
    socketClosed_ = true;
    // Until the next acceptance SendDisconnect on the connecting side then sets quit_ directly
    // instead of queuing a goodbye.
    accepted_ = false;
    // The accepting side has nothing to reconnect to.
    if (mode_ == kAccepting)
        quit_ = true;
}

void TKanal::AdmitOrRefuse()
{
    std::unique_ptr<CMsg> hello = GetControlMessage();
    // Without a control message number_ stays 0, and Run keeps waiting until the hello deadline.
    if (!hello)
        return;
    if (owner_ && owner_->Admit(*this, *hello))
        return;
    // A refusal is a disconnect frame: Run sends it on its next round, and SendQueued then sets
    // quit_.
    SendDisconnect();
}
