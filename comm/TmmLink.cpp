/*
 * Keeps the connections to other computers in a table of slots. Connect puts an outgoing
 * connection straight into a slot; a listener thread accepts incoming ones, which wait in
 * greeting_ until their hello passes Admit and then move to a slot. A connection that was replaced
 * or displaced stays in retired_ until it has finished. mutex_ guards these lists, and connections
 * are started, closed and let go outside it. Arriving messages are counted under a mutex of their
 * own, on which a reader can wait.
 */
#include "comm/TmmLink.h"
#include "comm/CMsg.h"
#include "comm/LinkMsg.h"
#include "comm/TKanal.h"
#include <algorithm>

namespace {
// A listener whose accept keeps failing (no descriptors left) waits this long before it tries again.
constexpr int kAcceptRetryMs = 50;

using Connections = std::vector<std::shared_ptr<TKanal>>;

// Takes the ended connections out of the list (to be let go outside the lock).
void TakeFinished(Connections& from, Connections& into)
{
    for (auto it = from.begin(); it != from.end();) {
        if ((*it)->IsFinished()) {
            // Moved, not dropped: were this the last reference, the erase would destroy the
            // connection while the caller holds the lock.
            into.push_back(std::move(*it));
            it = from.erase(it);
        } else {
            ++it;
        }
    }
}
}

TmmLink::TmmLink(int linkPort, int listenPort) : linkPort_(linkPort), listenAt_(listenPort) {}

// The listener thread and the connections hold a plain pointer to this object, so they are ended
// before its members go.
TmmLink::~TmmLink() { Stop(); }

// Gives 1 once the listener thread runs, and 0 when it already runs, Stop has been called, no port
// could be opened or the thread could not be created.
int TmmLink::Start()
{
    {
        std::lock_guard lock(mutex_);
        if (listenThread_.joinable() || stopping_)
            return 0;
    }
    if (listenAt_ == kListenAtLinkPort) {
        // The first port that opens is kept. With linkPort_ 5000 the search goes 5000, 5001 and so
        // on for kListenPorts tries; numbers outside 1 to 65535 are passed over.
        for (int i = 0; i < kListenPorts && !listener_.IsListening(); ++i) {
            const int port = linkPort_ + i;
            if (port > 0 && port <= 65535 && listener_.Listen(port))
                listenPort_ = port;
        }
    } else if (listenAt_ >= 0 && listenAt_ <= 65535 && listener_.Listen(listenAt_)) {
        // Port 0 is let through above and leaves the choice to the system, so the actual number is
        // asked of the listener.
        listenPort_ = listener_.Port();
    }
    if (!listener_.IsListening())
        return 0;
    // An event still signalled would end Listen at its first test.
    listenStop_.Reset();
    try {
        listenThread_ = std::thread(&TmmLink::Listen, this);
    } catch (const std::system_error&) {
        listener_.Close();
        listenPort_ = 0;
        return 0;
    }
    return 1;
}

int TmmLink::Stop()
{
    {
        std::lock_guard lock(mutex_);
        // Set before the lists are emptied: Connect, TakeIncoming and Admit test it under the same
        // lock, so no connection can be added behind Stop's back.
        stopping_ = true;
    }
    // Wakes the thread from its accept or from its retry pause; the listener is closed only after
    // the join, since the thread uses it until then.
    listenStop_.Signal();
    if (listenThread_.joinable())
        listenThread_.join();
    listener_.Close();
    listenPort_ = 0;

    // The connections are gathered here and closed after the lock is released, because one that is
    // just being admitted needs mutex_ to go on.
    Connections all;
    {
        std::lock_guard lock(mutex_);
        for (auto& slot : slots_)
            if (slot)
                all.push_back(std::move(slot));
        std::move(greeting_.begin(), greeting_.end(), std::back_inserter(all));
        std::move(retired_.begin(), retired_.end(), std::back_inserter(all));
        greeting_.clear();
        retired_.clear();
    }
    // Every disconnect frame is on its way before the first close waits for its own.
    for (auto& c : all)
        c->SendDisconnect();
    for (auto& c : all)
        c->Close();
    return 1;
}

void TmmLink::SetServer(const QString& address, int port)
{
    std::lock_guard lock(mutex_);
    serverAddress_ = address;
    serverPort_ = port;
}

int TmmLink::GetListenPort() const
{
    std::lock_guard lock(mutex_);
    return listenPort_;
}

// ---- Window thread ----

std::shared_ptr<TKanal> TmmLink::FindLocked(const QString& address, int port) const
{
    for (const auto& c : slots_) {
        // Accepted connections are passed over. A match whose peer has disconnected counts as
        // none, so Send and Disconnect give 0 for it.
        if (c && c->GetMode() == TKanal::kConnecting && c->GetPort() == port && c->GetAddress() == address)
            return c->IsPeerDisconnected() ? nullptr : c;
    }
    return nullptr;
}

std::shared_ptr<TKanal> TmmLink::FindConnection(const QString& address, int port)
{
    std::lock_guard lock(mutex_);
    return FindLocked(address, port);
}

std::shared_ptr<TKanal> TmmLink::GetConnection(int slot)
{
    if (slot < 0 || slot >= kMaxConnections)
        return nullptr;
    std::lock_guard lock(mutex_);
    // The caller gets a reference of its own, which keeps the connection alive even if the slot is
    // emptied meanwhile.
    return slots_[slot];
}

int TmmLink::Connect(const QString& address, int port)
{
    // Reap takes mutex_ itself, so it must run before the lock below.
    Reap();
    Connections ended;
    std::shared_ptr<TKanal> connection;
    {
        std::lock_guard lock(mutex_);
        for (auto& slot : slots_) {
            // A connection that finished without a disconnect from its peer keeps its slot, and a
            // new Connect to the same address and port gives 0 until it is taken out, as
            // Disconnect does.
            if (slot && slot->IsFinished() && slot->IsPeerDisconnected())
                ended.push_back(std::move(slot));
        }
        if (stopping_)
            return 0;
        if (ServerSetLocked() && (port != serverPort_ || address != serverAddress_))
            return 0;
        if (FindLocked(address, port))
            return 0;
        auto free = std::find(std::begin(slots_), std::end(slots_), nullptr);
        if (free == std::end(slots_))
            return 0;
        // The slot is filled under the lock and the connection started after it, so no other
        // newcomer can take the slot in between; a failed start empties it again.
        connection = std::make_shared<TKanal>(this, address, port, ++nextNumber_, linkPort_);
        *free = connection;
    }
    if (!connection->Start()) {
        CloseConnection(connection);
        return 0;
    }
    return connection->GetNumber();
}

int TmmLink::Send(const QString& address, int port, const char* bytes, int length)
{
    if (!bytes || length <= 0)
        return 0;
    const std::shared_ptr<TKanal> connection = FindConnection(address, port);
    if (!connection || !connection->IsAccepted() || connection->IsFinished())
        return 0;
    auto message = std::make_unique<CMsg>();
    message->SetData(bytes, length);
    return connection->PostMessage(std::move(message)) ? 1 : 0;
}

int TmmLink::IsConnected(const QString& address, int port, int strict)
{
    const std::shared_ptr<TKanal> c = FindConnection(address, port);
    if (!c || c->IsQuit() || c->IsSocketClosed())
        return 0;
    // Without strict, a connection still waiting to be accepted counts as connected too; Send
    // needs an accepted one.
    return !strict || c->IsAccepted() ? 1 : 0;
}

int TmmLink::Disconnect(const QString& address, int port)
{
    const std::shared_ptr<TKanal> c = FindConnection(address, port);
    if (!c)
        return 0;
    CloseConnection(c);
    return 1;
}

// The caller must pass a shared_ptr of its own, not a reference to an entry of slots_: the loop
// would set that very entry to null before Close is called through it.
void TmmLink::CloseConnection(const std::shared_ptr<TKanal>& connection)
{
    if (!connection)
        return;
    {
        std::lock_guard lock(mutex_);
        for (auto& slot : slots_)
            if (slot == connection)
                slot = nullptr;
        std::erase(greeting_, connection);
        std::erase(retired_, connection);
    }
    connection->Close();
}

void TmmLink::Reap()
{
    // Declared before the lock, so the ended connections go (and their threads are joined, at
    // once: they have ended) after it is released.
    Connections ended;
    std::lock_guard lock(mutex_);
    TakeFinished(greeting_, ended);
    TakeFinished(retired_, ended);
}

int TmmLink::GetGreetingCount() const
{
    std::lock_guard lock(mutex_);
    return int(greeting_.size());
}

// ---- Messages arriving ----

uint64_t TmmLink::MessageCount() const
{
    std::lock_guard lock(messageMutex_);
    return messageCount_;
}

// Read MessageCount first, then look for messages, then wait with that count. If the count was 7
// and a message came during the look, it is now 8 and the wait returns at once.
void TmmLink::WaitForMessage(uint64_t seen, std::chrono::steady_clock::time_point until)
{
    std::unique_lock lock(messageMutex_);
    messageCv_.wait_until(lock, until, [&] { return messageCount_ != seen; });
}

void TmmLink::NotifyMessage()
{
    {
        // The count changes under the mutex, so a waiter that has just tested it cannot fall
        // asleep past the notification.
        std::lock_guard lock(messageMutex_);
        ++messageCount_;
    }
    messageCv_.notify_all();
}

// ---- Listener thread ----

void TmmLink::Listen()
{
    while (!listenStop_.IsSignalled()) {
        TcpSocket socket = listener_.Accept(-1, &listenStop_);
        if (!socket.IsOpen()) {
            // A socket that is not open means a stop or a failed accept; the event tells which.
            if (listenStop_.IsSignalled())
                break;
            // Waiting on the stop event instead of sleeping lets Stop cut the pause short.
            listenStop_.Wait(kAcceptRetryMs);
            continue;
        }
        TakeIncoming(std::move(socket));
    }
}

void TmmLink::TakeIncoming(TcpSocket socket)
{
    Connections ended;
    std::shared_ptr<TKanal> connection;
    std::shared_ptr<TKanal> displaced;
    {
        std::lock_guard lock(mutex_);
        TakeFinished(greeting_, ended);
        TakeFinished(retired_, ended);
        for (auto& slot : slots_) {
            if (slot && slot->IsFinished() && slot->IsPeerDisconnected())
                ended.push_back(std::move(slot));
        }
        // The free slot is not reserved. Several greeting connections may count on the same one,
        // so Admit searches again.
        const bool slotFree = std::find(std::begin(slots_), std::end(slots_), nullptr) != std::end(slots_);
        if (!stopping_ && slotFree) {
            connection = std::make_shared<TKanal>(this, std::move(socket));
            // A full waiting table gives up its oldest: from the newcomer's address when that one
            // holds its share, else from any. Waiting out the hello time of idle connections would
            // let whoever renews them keep every other peer out.
            const QString& from = connection->GetAddress();
            // greeting_ is in order of arrival, so the first match is the oldest. The address
            // share is tested first: a peer over its share loses its own connection, not
            // another's.
            const auto sameAddress = [&](const auto& c) { return c->GetAddress() == from; };
            auto oldest = greeting_.end();
            if (std::count_if(greeting_.begin(), greeting_.end(), sameAddress) >= kMaxGreetingPerAddress)
                oldest = std::find_if(greeting_.begin(), greeting_.end(), sameAddress);
            else if (int(greeting_.size()) >= kMaxGreeting)
                oldest = greeting_.begin();
            if (oldest != greeting_.end()) {
                displaced = std::move(*oldest);
                greeting_.erase(oldest);
                retired_.push_back(displaced);
            }
            // Must be listed before Start below, since Admit refuses a connection it does not find
            // here.
            greeting_.push_back(connection);
        }
    }
    // Closed as a refused newcomer would be (a station that was about to greet connects again);
    // let go once ended, by the window thread or here.
    if (displaced)
        displaced->Drop();
    // Refused: closed at once, so the listener is never left with a backlog it does not take.
    if (!connection) {
        // The socket is moved from only when a connection is made, so here it is still this
        // function's to close.
        socket.Close();
        return;
    }
    if (!connection->Start())
        CloseConnection(connection);
}

bool TmmLink::Admit(TKanal& connection, const CMsg& hello)
{
    const QByteArray& data = hello.GetData();
    // The hello holds four-byte words: the peer's port, then the server port, which is needed only
    // when a server is set. Four bytes are therefore enough without a server, eight with one.
    if (data.size() < 4)
        return false;
    const int port = LinkMsg::Word(data, 0);
    std::shared_ptr<TKanal> older;
    {
        std::lock_guard lock(mutex_);
        if (stopping_)
            return false;
        if (ServerSetLocked()
            && (data.size() < 8 || LinkMsg::Word(data, 1) != serverPort_ || connection.GetAddress() != serverAddress_))
            return false;
        const auto self = std::find_if(greeting_.begin(), greeting_.end(),
                                       [&](const auto& c) { return c.get() == &connection; });
        // A connection displaced by TakeIncoming while its hello was arriving is no longer listed
        // and must not get a slot.
        if (self == greeting_.end())
            return false;
        // A peer that greets again replaces its older connection to this computer, in its slot.
        auto slot = std::find_if(std::begin(slots_), std::end(slots_), [&](const auto& c) {
            // Only accepted connections are compared, so one this computer opened to the same peer
            // stays beside the new one.
            return c && c->GetMode() == TKanal::kAccepting && c->GetPort() == port
                && c->GetAddress() == connection.GetAddress();
        });
        if (slot == std::end(slots_))
            slot = std::find(std::begin(slots_), std::end(slots_), nullptr);
        if (slot == std::end(slots_))
            return false;
        older = std::move(*slot);
        // Port and number are given under the lock, before the slot makes the connection visible
        // to other callers.
        connection.Admit(port, nextNumber_++);
        *slot = std::move(*self);
        greeting_.erase(self);
        // retired_ keeps the older connection alive after this function returns, until
        // TakeFinished finds it ended.
        if (older)
            retired_.push_back(older);
    }
    // Ends by itself once its disconnect frame is out; let go by the window thread.
    if (older)
        older->SendDisconnect();
    return true;
}
