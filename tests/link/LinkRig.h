#pragma once
#include "app/CVitrel2Doc.h"
#include "app/TpDziennik.h"
#include "app/TpLogIn.h"
#include "comm/CMsg.h"
#include "comm/LinkFrameReader.h"
#include "comm/LinkMsg.h"
#include "comm/TKanal.h"
#include "comm/TmmLink.h"
#include "comm/NetLink.h"
#include "comm/TpNet.h"
#include "platform/Cp1250.h"
#include "platform/TcpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

const QString kLoopback = QStringLiteral("127.0.0.1");

// Ports the system gave, held until the test ends (bound, never listening), so that no other
// program takes them meanwhile: a listener of the test binds them again (both reuse the address),
// and a connect to a held port that nobody listens on is refused. For what a listener on port 0
// cannot show: a peer tried before its server listens, the link port taken.
class HeldPorts {
public:
    // count consecutive ports; First() is 0 when no such run could be had.
    explicit HeldPorts(int count = 1)
    {
        for (int attempt = 0; attempt < 100 && fds_.empty(); ++attempt) {
            const int first = Hold(0);
            for (int i = 1; first > 0 && i < count && Hold(first + i) > 0; ++i) {}
            if (int(fds_.size()) != count)
                Release();
        }
    }
    ~HeldPorts() { Release(); }
    HeldPorts(const HeldPorts&) = delete;
    HeldPorts& operator=(const HeldPorts&) = delete;
    int First() const { return first_; }

private:
    std::vector<int> fds_;
    int first_ = 0;

    int Hold(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        sockaddr_in at {};
        at.sin_family = AF_INET;
        at.sin_port = htons(uint16_t(port));
        socklen_t length = sizeof at;
        if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0
            || ::bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0
            || ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length) != 0) {
            if (fd >= 0)
                ::close(fd);
            return 0;
        }
        fds_.push_back(fd);
        if (port == 0)
            first_ = ntohs(at.sin_port);
        return ntohs(at.sin_port);
    }
    void Release()
    {
        for (int fd : fds_)
            ::close(fd);
        fds_.clear();
        first_ = 0;
    }
};

// Waits for a condition that another thread brings about, without a time limit of its own: the cap
// only ends a test that would otherwise hang. Qt events are served meanwhile.
inline bool WaitUntil(const std::function<bool()>& done, int capMs = 60000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A peer at the byte level: whatever it sends, and the frames it gets back.
class RawPeer {
public:
    RawPeer() = default;
    explicit RawPeer(TcpSocket socket) : socket_(std::move(socket)) {}
    bool Connect(int port) { return socket_.Connect(kLoopback, port, 5000); }
    bool Send(const QByteArray& bytes)
    {
        return socket_.Send(bytes.constData(), int(bytes.size()), 10000) == int(bytes.size());
    }
    bool SendFrame(uint32_t type, const QByteArray& data) { return Send(CMsg(type, data).ToFrame()); }
    bool Hello(int32_t first, int32_t second)
    {
        return SendFrame(RAMKA_POWITANIE, LinkMsg::Words({ first, second }));
    }
    // The next frame, none when the connection ended (or the cap passed; 0: only what is there).
    std::optional<CMsg> NextFrame(int capMs = 30000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(capMs);
        for (;;) {
            CMsg frame;
            if (reader_.Next(frame) == LinkFrameReader::Frame)
                return frame;
            if (!socket_.IsConnected())
                return std::nullopt;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            const int wait = int(std::clamp<int64_t>(left.count(), 0, 50));
            char buffer[65536];
            const int n = socket_.Receive(buffer, sizeof buffer, wait);
            if (n > 0)
                reader_.Append(buffer, n);
            else if (wait == 0)
                return reader_.Next(frame) == LinkFrameReader::Frame ? std::optional<CMsg>(frame) : std::nullopt;
        }
    }
    // The frame types that come until the connection ends (or the cap passes); ended tells which.
    std::vector<uint32_t> TypesUntilClosed(bool& ended, int capMs = 30000)
    {
        std::vector<uint32_t> types;
        while (auto f = NextFrame(capMs))
            types.push_back(f->GetType());
        ended = !socket_.IsConnected();
        return types;
    }
    bool IsOpen() const { return socket_.IsConnected(); }
    // Still open with nothing to read: a peer the other side has not given up on.
    bool StillOpen()
    {
        char b;
        const int n = socket_.Receive(&b, 1, 0);
        if (n > 0)
            reader_.Append(&b, 1);
        return n >= 0 && socket_.IsConnected();
    }
    void Close() { socket_.Close(); }

private:
    TcpSocket socket_;
    LinkFrameReader reader_;
};

// A connection that never greets, made from a loopback address of the test's choosing
// (127.0.0.n), so that to the manager it is a computer of that address.
class IdlePeer {
public:
    IdlePeer(const QString& from, int port)
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at {};
        at.sin_family = AF_INET;
        sockaddr_in to = at;
        to.sin_port = htons(uint16_t(port));
        if (fd_ < 0 || ::inet_pton(AF_INET, from.toLatin1().constData(), &at.sin_addr) != 1
            || ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr) != 1
            || ::bind(fd_, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0
            || ::connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0)
            Close();
    }
    ~IdlePeer() { Close(); }
    IdlePeer(const IdlePeer&) = delete;
    IdlePeer& operator=(const IdlePeer&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // The other side let it go (closed it, or sent anything: before a hello only a goodbye can
    // come), within waitMs; one never made or closed here counts as let go.
    bool IsLetGo(int waitMs = 0) const
    {
        pollfd p { fd_, POLLIN, 0 };
        return fd_ < 0 || ::poll(&p, 1, waitMs) > 0;
    }
    bool StillOpen() const { return !IsLetGo(); }
    void Close()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// The project clock of the stations, moved on by the test.
struct VirtualClock {
    std::atomic<int64_t> ms { 1'717'000'000'000 };   // 2024-05-29
    MTime::Source Source()
    {
        return [this] { return ms.load(); };
    }
};

// A document with TCP/IP on, its journal kept in a folder of its own, its clock the test's. It
// listens on a port the system gives (ListenPort once run time is on) and reaches its servers at
// linkPort (ReachAt: a server station's ListenPort).
struct Station {
    QTemporaryDir dir;
    CVitrel2Doc doc;

    explicit Station(VirtualClock& clock, int linkPort = 0)
    {
        doc.AllocBaza();
        doc.GetLogIn().SetJournalOn(1);
        doc.GetJournal().SetPath(dir.filePath(QStringLiteral("p.v2p")));
        doc.GetClock() = MTime(clock.Source());
        doc.GetNet().SetNetFlags(1, 0);
        doc.GetNet().Link().SetLinkPort(linkPort);
        doc.GetNet().Link().SetListenPort(0);
    }
    ~Station() { doc.StopRunTime(); }

    void ReachAt(int port) { doc.GetNet().Link().SetLinkPort(port); }
    int ListenPort()
    {
        const TmmLink* manager = doc.GetNet().Link().GetLinkManager();
        return manager ? manager->GetListenPort() : 0;
    }

    // A network channel to the server and a block of count registers from start, polled every
    // period seconds, with a point on each register.
    int NetworkBlock(const QString& server, int start, int count, int period = 1)
    {
        KanalRec c;
        c.name = QStringLiteral("serwer");
        c.target = KAN_SERWER_SIECIOWY;
        c.serverIp = server;
        const int channel = doc.AddChannel(c, 0, -1);
        BlokRec b;
        b.name = QStringLiteral("zdalny");
        b.channel = uint8_t(channel);
        b.type = BLOK_REJESTR;
        b.start = uint16_t(start);
        b.count = uint8_t(count);
        const int block = doc.AddBlock(b, 0, -1);
        doc.GetBlock(block)->pollPeriod = period;
        for (int r = 0; r < count; ++r)
            Point(block, start + r, QStringLiteral("zdalny%1").arg(r));
        return block;
    }
    int Point(int block, int reg, const QString& name)
    {
        PktRec p;
        p.name = name;
        p.block = int16_t(block);
        p.reg = int16_t(reg);
        return doc.AddPoint(p, 1);
    }
    QString Text(Adres a)
    {
        QString text;
        doc.GetValueText(a, text);
        return text;
    }
    // The journal's texts without their time stamps.
    QStringList Journal() const
    {
        QFile file(dir.filePath(QStringLiteral("dziennik.txt")));
        QStringList texts;
        if (!file.open(QIODevice::ReadOnly))
            return texts;
        for (const QString& line : Cp1250::Decode(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            texts << line.mid(line.indexOf(QStringLiteral(" - ")) + 3);
        return texts;
    }
};

// Every station's 100 ms tick, as the main frame's timer gives it, with the project clock moved on
// by the tick. The project clock runs far faster than the real one, so a tick waits until the
// link's threads have carried what it left between the stations: a connection of one station to
// another greeted and accepted, and every message between them on its way. Otherwise, on a busy
// machine, a hello or a reply would take many ticks of project time and the 20-second silence
// rule would cut a connection that is only slow. A short real pause then lets the last messages
// in.
struct Stations {
    VirtualClock clock;
    std::vector<Station*> all;
    // A relay of the test between two of the stations: the port it listens on (a station reaches
    // its server there) and whether it holds bytes on their way.
    int relayPort = 0;
    std::function<bool()> relayBusy;

    void Tick()
    {
        clock.ms += 100;
        for (Station* s : all)
            s->doc.Cycle();
        QCoreApplication::processEvents();
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A connection between two of the stations (one made to a station's listen port, or one
    // taken whose hello names a station's link port) that is still greeting or has messages to
    // send. Peers written by hand are left to their tests.
    bool LinkBusy()
    {
        if (relayBusy && relayBusy())
            return true;
        std::vector<int> listened, named;
        if (relayPort)
            listened.push_back(relayPort);
        for (Station* s : all) {
            if (const int port = s->ListenPort())
                listened.push_back(port);
            if (const int port = s->doc.GetNet().Link().GetLinkPort())
                named.push_back(port);
        }
        for (Station* s : all) {
            TmmLink* link = s->doc.GetNet().Link().GetLinkManager();
            for (int i = 0; link && i < link->GetMaxConnections(); ++i) {
                const std::shared_ptr<TKanal> c = link->GetConnection(i);
                if (!c || c->IsFinished() || c->IsSocketClosed())
                    continue;
                const std::vector<int>& ours = c->GetMode() == TKanal::kConnecting ? listened : named;
                if (std::find(ours.begin(), ours.end(), c->GetPort()) == ours.end())
                    continue;
                if (c->QueuedOut() > 0 || (c->GetMode() == TKanal::kConnecting && !c->IsAccepted()))
                    return true;
            }
        }
        return false;
    }
    void Settle()
    {
        // The cap only ends the wait of a link that is stuck; the test then sees it.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (LinkBusy() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Ticks until done; the number of ticks taken, or -1 at the cap.
    int TickUntil(const std::function<bool()>& done, int capTicks = 20000)
    {
        for (int n = 0; n < capTicks; ++n) {
            if (done())
                return n;
            Tick();
        }
        return done() ? capTicks : -1;
    }
};
