#include "comm/NetLink.h"
#include "comm/CMsg.h"
#include "comm/LinkMsg.h"
#include "comm/NetFetchFile.h"
#include "core/NetArchives.h"
#include "comm/NetHost.h"
#include "comm/TKanal.h"
#include "comm/TmmLink.h"
#include "core/AddressSpace.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "platform/Paths.h"
#include "platform/Prompt.h"

#include <QDateTime>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

// A server not reached yet is first tried this long after polling starts (16 - 10 s) ...
constexpr int kFirstTrySeconds = 10;
// ... and then every 16 s; a connection whose requests the server does not take for 11 s is closed.
constexpr int kConnectEverySeconds = 16;
constexpr int kUnacceptedSeconds = 11;
constexpr int kDaySeconds = 86400;
constexpr int kBlockWaitMs = 1000;
// Messages taken from one connection on one tick: a peer cannot hold the window thread.
constexpr int kMessagesPerTick = 1000;
// Archive requests awaiting their answer (a server without the day sends none).
constexpr size_t kMaxArchiveAsks = 4096;

const QString kFetchFile = QStringLiteral("archnet.get");

QString FaultText(TKanal::Fault fault)
{
    switch (fault) {
    case TKanal::FrameTooLong: return QStringLiteral("za długa ramka");
    case TKanal::QueueFull: return QStringLiteral("przepełniona kolejka");
    default: return QStringLiteral("błędna wiadomość");
    }
}

QDate LocalDate(int64_t time) { return QDateTime::fromSecsSinceEpoch(time).date(); }

CMsg* DataMessage(QByteArray data) { return new CMsg(RAMKA_DANE, std::move(data)); }

// Sets a flag for the length of a scope, however it is left.
class Busy {
public:
    explicit Busy(bool& flag) : flag_(flag) { flag_ = true; }
    ~Busy() { flag_ = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool& flag_;
};

}

void NetHost::WriteFile(const QString& path, const QByteArray& bytes) { Paths::WriteAtomically(path, bytes); }

// ---- Start, stop, the tick ----

static_assert(TmmLink::kListenAtLinkPort == -1, "NetLink's default listen port");

NetLink::NetLink() = default;

NetLink::~NetLink() = default;

void NetLink::Start(bool tcpIp, const QString& serverAddress)
{
    if (!tcpIp)
        return;
    if (!link_) {
        link_ = std::make_unique<TmmLink>(linkPort_, listenPort_);
        // This computer can still reach its servers without listening.
        if (!link_->Start())
            Prompt::Show(QStringLiteral("Błąd przy inicjowaniu sieci !"), Prompt::Ok | Prompt::IconWarning);
    }
    link_->SetServer(serverAddress, linkPort_);
    lastRemoteSends_.clear();
    archiveAsks_.clear();
    dayAsks_.clear();
    brokenConnections_.clear();
    // What is owed is what the file says (or, when it cannot be read, what this program still
    // holds); each owed day is asked at the first pass.
    LoadFetchTime();
    for (OwedDay& o : owed_) {
        o.on.reset();
        o.nextAsk = 0;
    }
    savedFetchDay_ = QDate();
}

void NetLink::Stop()
{
    if (link_) {
        link_->Stop();
        link_.reset();
    }
    archiveAsks_.clear();
    // Days asked are asked afresh at the next start: a stop breaks no reply.
    dayAsks_.clear();
    brokenConnections_.clear();
    for (OwedDay& o : owed_)
        o.on.reset();
    // An owed day that came since the last pass is not asked again at the next start.
    if (owedChanged_)
        WriteFetchFile(savedFetchTime_);
}

void NetLink::Reset()
{
    Stop();
    archiveFetchTime_ = 0;
    savedFetchTime_ = 0;
    owed_.clear();
    owedChanged_ = false;
    remotePollTick_ = 0;
}

int64_t NetLink::NetNow() const
{
    return netHost_ ? netHost_->ProjectTime() : QDateTime::currentSecsSinceEpoch();
}

void NetLink::NetJournal(const QString& text)
{
    if (netHost_)
        netHost_->WriteJournal(text);
}

void NetLink::ServeLink(ProjectValues* project, const TKanal* skip, bool silenceRule)
{
    if (!link_)
        return;
    link_->Reap();
    const int64_t now = NetNow();
    for (int slot = 0; slot < link_->GetMaxConnections(); ++slot) {
        const std::shared_ptr<TKanal> c = link_->GetConnection(slot);
        if (!c || c.get() == skip)
            continue;
        // A peer that sends faster than it is served is not served further.
        if (c->GetFault() == TKanal::QueueFull) {
            CloseBroken(c, TKanal::QueueFull);
            continue;
        }
        // What came whole before a frame that cannot be read is taken: the reply that broke the
        // connection is then the first one still awaited on it.
        bool took = false;
        bool broken = false;
        bool drained = false;
        for (int n = 0; n < kMessagesPerTick && c->GetFault() != TKanal::QueueFull; ++n) {
            const std::unique_ptr<CMsg> message = c->GetDataMessage();
            if (!message) {
                drained = true;
                break;
            }
            took = true;
            if (!HandleMessage(*message, *c, project)) {
                broken = true;
                break;
            }
        }
        if (broken || c->GetFault() != TKanal::NoFault) {
            CloseBroken(c, broken ? TKanal::BadMessage : c->GetFault());
            continue;
        }
        // A connection whose thread has ended (its peer went or said goodbye) holds a slot that a
        // live peer may need: it goes once its messages are taken.
        if (c->IsFinished() && drained) {
            link_->CloseConnection(c);
            continue;
        }
        if (took) {
            c->SetLastActivity(now);
            continue;
        }
        if (!silenceRule)
            continue;
        if (c->GetLastActivity() == 0) {
            c->SetLastActivity(now);
        } else if (now - c->GetLastActivity() > kSilentSeconds) {
            NetJournal(QStringLiteral("Usuwam nieaktywnego klienta ") + c->GetAddress());
            link_->CloseConnection(c);
        }
    }
}

void NetLink::CloseBroken(const std::shared_ptr<TKanal>& connection, int fault)
{
    const auto f = TKanal::Fault(fault);
    NetJournal(QStringLiteral("Zamykanie połączenia z IP = %1: %2").arg(connection->GetAddress(), FaultText(f)));
    if (f == TKanal::FrameTooLong || f == TKanal::BadMessage)
        brokenConnections_.push_back({ connection, connection->GetConnects(), FaultText(f) });
    link_->CloseConnection(connection);
}

// ---- Received messages ----

int NetLink::HandleMessage(const CMsg& message, TKanal& connection, ProjectValues* project)
{
    const QByteArray& data = message.GetData();
    switch (LinkMsg::Check(data)) {
    case LinkMsg::Broken:
        return 0;
    case LinkMsg::Ignore:
        return 1;
    case LinkMsg::Handle:
        break;
    }
    if (!project)
        return 1;
    using namespace LinkMsg;
    const QString& peer = connection.GetAddress();
    switch (Word(data, 0)) {
    case ValuesRequest:
        AnswerValues(project, connection, Word(data, 1), Word(data, 2), Word(data, 3));
        ++handledMessages_;
        break;
    case ValuesReply:
        // A negative block word is the mark of a fetch pass; marks run from 1, so the lowest
        // word, which has no negation, is nobody's.
        if (Word(data, 1) >= 0)
            TakeValues(project, connection, data);
        else if (Word(data, 1) != std::numeric_limits<int32_t>::min())
            TakeMark(connection, -Word(data, 1));
        ++handledMessages_;
        break;
    case SetPoint:
        SetPointOfPeer(project, Word(data, 1), Word(data, 2));
        ++handledMessages_;
        break;
    case ArchiveDayRequest:
        if (std::unique_ptr<CMsg> reply = BuildArchiveDayReply(Word(data, 1), Word(data, 2), Word(data, 3),
                                                                Word(data, 4), Word(data, 5)))
            connection.PostMessage(std::move(reply));
        break;
    case ArchiveDayReply:
        if (TakeArchiveAsk(peer, ArchiveDayRequest, data)) {
            if (IsArchiveOfPeer(project, Word(data, 2), Word(data, 1), peer))
                StoreArchiveDay(project, message);
            // Answered, whether taken or not: the record moves on.
            TakeDayAnswer(project, peer, Word(data, 2), Word(data, 3), Word(data, 4), Word(data, 5));
        }
        break;
    case ArchiveStateRequest:
        AnswerArchiveState(connection, Word(data, 1), Word(data, 2));
        break;
    case ArchiveStateReply:
        if (TakeArchiveAsk(peer, ArchiveStateRequest, data) && IsArchiveOfPeer(project, Word(data, 2), Word(data, 1), peer))
            TakeArchiveState(data);
        break;
    case ReportRequest: {
        std::unique_ptr<CMsg> reply = BuildReportReply(message);
        if (!reply)
            reply.reset(DataMessage(Words({ ReportReply })));
        connection.PostMessage(std::move(reply));
        break;
    }
    default:
        break;   // a report reply is taken only by the request that waits for it
    }
    return 1;
}

void NetLink::AnswerValues(ProjectValues* project, TKanal& connection, int32_t b, int32_t a, int32_t n)
{
    AddressSpace& values = project->Values();
    QByteArray reply(8 + 4 * qsizetype(n), Qt::Uninitialized);
    char* out = reply.data();
    qToLittleEndian<int32_t>(LinkMsg::ValuesReply, out);
    qToLittleEndian<int32_t>(b, out + 4);
    for (int32_t i = 0; i < n; ++i)
        qToLittleEndian<int32_t>(values.GetValue(a + i), out + 8 + 4 * qsizetype(i));
    connection.PostMessage(std::unique_ptr<CMsg>(DataMessage(std::move(reply))));
}

// Taken only for a network block of this computer that polls that peer, and only with the
// block's own count of values.
void NetLink::TakeValues(ProjectValues* project, const TKanal& connection, const QByteArray& data)
{
    PointsDatabase& db = project->Database();
    const int32_t b = LinkMsg::Word(data, 1);
    const int n = int(data.size() - 8) / 4;
    if (!db.HasTables() || b < 0 || b >= db.GetBlockCnt())
        return;
    BlokRec& block = *db.GetBlock(b);
    if (block.type == BLOK_LOKALNY || block.channel >= db.GetChannelCnt() || n != block.count)
        return;
    KanalRec& channel = *db.GetChannel(block.channel);
    if (!channel.IsNetwork() || channel.modbusTcp || channel.serverIp != connection.GetAddress())
        return;
    if (!block.lock.Lock(kBlockWaitMs))
        return;
    if (int32_t* buffer = block.GetBuffer(); buffer && block.lock.GetBufferSize() >= n) {
        for (int i = 0; i < n; ++i)
            buffer[i] = LinkMsg::Word(data, 2 + i);
        block.replyWait = 0;
        block.errorCount = 0;
        channel.status = 0;
    }
    block.lock.Unlock();
}

// A peer sets only what the address space lets be written: a point in use, a channel's status, a
// block's error count; and only through the address space, which forwards a device point.
void NetLink::SetPointOfPeer(ProjectValues* project, int32_t address, int32_t value)
{
    AddressSpace& values = project->Values();
    if (address < 0 || address >= ADR_SYS || !values.IsValidAddr(address))
        return;
    if (address < ADR_KANAL) {
        const PktRec* point = project->Database().GetPoint(address);
        if (!point || !point->IsUsed())
            return;
    }
    values.SetValue(address, value);
}

// ---- Remote polling ----

void NetLink::PollRemote(ProjectValues* project)
{
    if (++remotePollTick_ < kRemotePollTicks)
        return;
    remotePollTick_ = 0;
    if (!link_ || !project)
        return;
    FetchArchives(project);

    PointsDatabase& db = project->Database();
    if (!db.HasTables())
        return;
    const int64_t now = NetNow();
    for (int b = 0; b < db.GetBlockCnt(); ++b) {
        BlokRec& block = *db.GetBlock(b);
        if (!block.GetBuffer() || block.type == BLOK_LOKALNY || block.channel >= db.GetChannelCnt())
            continue;
        KanalRec& channel = *db.GetChannel(block.channel);
        if (!channel.IsNetwork() || channel.modbusTcp)
            continue;
        if (now - block.lastPoll.load() < block.pollPeriod)
            continue;
        block.lastPoll = now;
        // The count falls to 0 with each reply; the 30th request without one fails the block, once.
        if (block.replyWait < kReplyWaitLimit && ++block.replyWait == kReplyWaitLimit) {
            NetJournal(QStringLiteral("zanik transmisji z serwera"));
            if (block.lock.Lock(kBlockWaitMs)) {
                if (int32_t* buffer = block.GetBuffer())
                    std::fill(buffer, buffer + block.lock.GetBufferSize(), BRAK_WARTOSCI);
                block.lock.Unlock();
            }
            block.errorCount = BlokRec::kFailedErrorCount;
            channel.status = 1;
        }

        const QByteArray request = LinkMsg::Words({ LinkMsg::ValuesRequest, b, block.start, block.count });
        const QString& server = channel.serverIp;
        int64_t& lastSend = lastRemoteSends_[server];
        if (link_->IsConnected(server, linkPort_, 0)) {
            if (link_->Send(server, linkPort_, request.constData(), int(request.size()))) {
                block.errorCount = 0;
                channel.status = 0;
                lastSend = now;
            } else if (now - lastSend >= kUnacceptedSeconds) {
                NetJournal(QStringLiteral("Zamykanie nieaktywnego połączenia do IP = %1").arg(server));
                link_->Disconnect(server, linkPort_);
                lastSend = now;
            }
        } else {
            if (lastSend == 0)
                lastSend = now - kFirstTrySeconds;
            if (now - lastSend >= kConnectEverySeconds) {
                link_->Connect(server, linkPort_);
                NetJournal(QStringLiteral("Próba połączenia do IP = %1").arg(server));
                lastSend = now;
            }
        }
    }
}

int NetLink::SendPointValue(ProjectValues* project, Adres point)
{
    if (!link_ || !project)
        return 0;
    int32_t reg = 0;
    const QString server = ServerOfPoint(project, point, reg);
    if (server.isEmpty() || !link_->IsConnected(server, linkPort_, 0))
        return 0;
    const QByteArray message = LinkMsg::Words({ LinkMsg::SetPoint, reg, project->Values().GetValue(point) });
    return link_->Send(server, linkPort_, message.constData(), int(message.size()));
}

QString NetLink::ServerOfPoint(ProjectValues* project, Adres point, int32_t& reg) const
{
    PointsDatabase& db = project->Database();
    if (!db.HasTables() || point < 0 || point >= db.GetPointCnt())
        return QString();
    const PktRec& p = *db.GetPoint(point);
    if (p.block < 0 || p.block >= db.GetBlockCnt())
        return QString();
    const BlokRec& block = *db.GetBlock(p.block);
    if (block.channel >= db.GetChannelCnt())
        return QString();
    const KanalRec& channel = *db.GetChannel(block.channel);
    if (!channel.IsNetwork() || channel.modbusTcp)
        return QString();
    // Registers are 16-bit numbers: the server's address as the client's point names it.
    reg = int32_t(uint16_t(p.reg));
    return channel.serverIp;
}

// ---- Archive fetch ----

void NetLink::FetchArchives(ProjectValues* project)
{
    const int64_t now = NetNow();
    if (archiveFetchTime_ == 0)
        archiveFetchTime_ = now - kDaySeconds;
    const QDate today = LocalDate(now);
    // The earliest day that a network archive still lacks; none once every one has caught up.
    std::optional<int64_t> lacking;
    if (netHost_ && link_ && project) {
        std::unordered_map<const NetArchiveRecord*, DayAsk> asks;
        std::vector<std::pair<std::shared_ptr<TKanal>, int32_t>> marks;
        const std::vector<NetArchiveRecord*> records = netHost_->Archives().Records();
        SettleLostAsks(records);
        for (NetArchiveRecord* record : records) {
            if (!record || !record->IsNetArchive() || record->IsNetFetchDone())
                continue;
            const int32_t p = record->GetPoint();
            int32_t s = 0;
            const QString server = ServerOfPoint(project, p, s);
            if (server.isEmpty())
                continue;
            if (record->GetNextFetchTime() == 0)
                record->SetNextFetchTime(archiveFetchTime_);
            if (AwaitsDay(*record, server, project)) {
                asks.insert(dayAsks_.extract(record));
            } else {
                // What the day's earlier connections showed goes with it to the next one.
                auto lost = dayAsks_.extract(record);
                if (link_->IsConnected(server, linkPort_, 0)) {
                    const int64_t asked = record->GetNextFetchTime();
                    const QDate date = LocalDate(asked);
                    if (date.isValid() && date <= today) {
                        if (std::optional<Asked> on = AskDay(server, s, p, date, marks)) {
                            DayAsk ask { asked, std::move(*on) };
                            if (!lost.empty()) {
                                ask.brokenReplies = lost.mapped().brokenReplies;
                                ask.fault = lost.mapped().fault;
                            }
                            asks[record] = std::move(ask);
                            lost = {};
                        }
                    } else {
                        const QByteArray request = LinkMsg::Words({ LinkMsg::ArchiveStateRequest, s, p });
                        if (SendToServer(server, request)) {
                            AddArchiveAsk(server, request);
                            record->SetNetFetchDone(true);
                            record->SetNextFetchTime(0);
                        }
                    }
                }
                if (!lost.empty() && !record->IsNetFetchDone())
                    asks.insert(std::move(lost));
            }
            if (!record->IsNetFetchDone())
                lacking = std::min(lacking.value_or(record->GetNextFetchTime()), record->GetNextFetchTime());
        }
        // Asks of records gone or done are forgotten.
        dayAsks_ = std::move(asks);
        AskOwedDays(project, marks);
        // Every server answers a request for no values, in its turn, with its kind and block word:
        // once the mark comes back, a day asked before it on that connection that did not come is
        // one the server does not have.
        for (const auto& [c, mark] : marks) {
            c->PostMessage(std::unique_ptr<CMsg>(DataMessage(LinkMsg::Words({ LinkMsg::ValuesRequest, -mark, 0, 0 }))));
        }
    }
    // "archnet.get" names the earliest day still lacking, so that a run stopped before the
    // fetch is done starts it there again; "now" only once every archive has caught up. The days
    // passed over are kept in it apart, and hold back no later day.
    int64_t fetchFrom = now;
    if (lacking)
        fetchFrom = std::min(*lacking, now);
    else
        archiveFetchTime_ = now;
    // The fetch goes by days: the file follows when the day it names changes (and once a run),
    // or the owed days change, not on every pass.
    const QDate day = LocalDate(fetchFrom);
    if (day != savedFetchDay_ || owedChanged_) {
        savedFetchDay_ = day;
        WriteFetchFile(fetchFrom);
    }
}

int32_t NetLink::MarkOf(std::vector<std::pair<std::shared_ptr<TKanal>, int32_t>>& marks, const std::shared_ptr<TKanal>& c)
{
    const auto mark = std::find_if(marks.begin(), marks.end(), [&](const auto& m) { return m.first == c; });
    if (mark != marks.end())
        return mark->second;
    marks.emplace_back(c, nextMark_);
    nextMark_ = nextMark_ == std::numeric_limits<int32_t>::max() ? 1 : nextMark_ + 1;
    return marks.back().second;
}

std::optional<NetLink::Asked> NetLink::AskDay(const QString& server, int32_t s, int32_t p, const QDate& date,
                                              std::vector<std::pair<std::shared_ptr<TKanal>, int32_t>>& marks)
{
    const QByteArray request = LinkMsg::Words({ LinkMsg::ArchiveDayRequest, s, p, date.year(), date.month(), date.day() });
    uint64_t connects = 0;
    const std::shared_ptr<TKanal> c = SendToServer(server, request, &connects);
    if (!c)
        return std::nullopt;
    AddArchiveAsk(server, request);
    return Asked { server, c, connects, MarkOf(marks, c), nextAskOrder_++ };
}

void NetLink::AskOwedDays(ProjectValues* project, std::vector<std::pair<std::shared_ptr<TKanal>, int32_t>>& marks)
{
    const int64_t now = NetNow();
    NetArchives& archives = netHost_->Archives();
    for (auto it = owed_.begin(); it != owed_.end();) {
        OwedDay& o = *it;
        const NetArchiveRecord* record = archives.FindRecord(o.point);
        int32_t s = 0;
        const QString server = record && record->IsNetArchive() ? ServerOfPoint(project, o.point, s) : QString();
        const QString date = o.day.toString(QStringLiteral("dd-MM-yyyy"));
        // An archive no longer fetched from a server owes nothing.
        if (server.isEmpty() || o.none) {
            if (o.none)
                NetJournal(QStringLiteral("Brak dnia %1 archiwum \"%2\" na IP = %3: nie pytam o niego więcej")
                               .arg(date, ArchiveName(project, o.point), o.on ? o.on->server : server));
            it = owed_.erase(it);
            owedChanged_ = true;
            continue;
        }
        ++it;
        if (o.on && IsAwaitedOn(*o.on))
            continue;
        o.on.reset();
        // A clock set back by more than the interval does not hold the day back either.
        const bool due = now >= o.nextAsk || o.nextAsk - now > askOwedEvery_;
        if (!due || !link_->IsConnected(server, linkPort_, 0))
            continue;
        if (std::optional<Asked> on = AskDay(server, s, o.point, o.day, marks)) {
            o.on = std::move(on);
            o.nextAsk = now + askOwedEvery_;
        }
    }
}

bool NetLink::IsAwaitedOn(const Asked& on)
{
    const std::shared_ptr<TKanal> c = on.connection.lock();
    // The link connects again on the same connection, perhaps before a pass could see the old
    // one gone: an answer asked there cannot come on the new one.
    return !on.connectionGone && c && c == link_->FindConnection(on.server, linkPort_) && !c->IsFinished()
        && !c->IsSocketClosed() && c->GetConnects() == on.connects;
}

void NetLink::SettleLostAsks(const std::vector<NetArchiveRecord*>& records)
{
    // The asks whose connection went, with the record's ask where it is one (an owed day's
    // is not counted: it is owed already).
    std::vector<std::pair<Asked*, DayAsk*>> gone;
    for (const NetArchiveRecord* record : records) {
        const auto it = record ? dayAsks_.find(record) : dayAsks_.end();
        if (it == dayAsks_.end())
            continue;
        DayAsk& ask = it->second;
        if (ask.passedOver || ask.on.connectionGone || ask.asked != record->GetNextFetchTime() || IsAwaitedOn(ask.on))
            continue;
        gone.emplace_back(&ask.on, &ask);
    }
    for (OwedDay& o : owed_) {
        if (o.on && !o.on->connectionGone && !IsAwaitedOn(*o.on))
            gone.emplace_back(&*o.on, nullptr);
    }
    // The server answers in the order asked: on a connection that went, the answers before the
    // earliest still awaited came, and those after it could not. Only a connection that what came
    // on it broke counts against that answer.
    std::sort(gone.begin(), gone.end(), [](const auto& a, const auto& b) { return a.first->order < b.first->order; });
    const auto same = [](const std::weak_ptr<TKanal>& a, uint64_t aConnects, const Asked& b) {
        return aConnects == b.connects && !a.owner_before(b.connection) && !b.connection.owner_before(a);
    };
    std::vector<std::pair<std::weak_ptr<TKanal>, uint64_t>> seen;
    for (const auto& [asked, ask] : gone) {
        const Asked& on = *asked;
        if (std::any_of(seen.begin(), seen.end(), [&](const auto& c) { return same(c.first, c.second, on); }))
            continue;
        seen.emplace_back(on.connection, on.connects);
        const auto broken = std::find_if(brokenConnections_.begin(), brokenConnections_.end(),
                                         [&](const BrokenConnection& b) { return same(b.connection, b.connects, on); });
        if (ask && broken != brokenConnections_.end()) {
            ++ask->brokenReplies;
            ask->fault = broken->fault;
        }
    }
    for (const auto& [on, ask] : gone) {
        on->connection.reset();
        on->connectionGone = true;
    }
    // A connection closed is out of the table at once: this pass has seen every ask it held.
    brokenConnections_.clear();
}

QString NetLink::ArchiveName(ProjectValues* project, int32_t point) const
{
    const PktRec* p = project ? project->Database().GetPoint(point) : nullptr;
    return p ? p->name : QString::number(point);
}

bool NetLink::AwaitsDay(NetArchiveRecord& record, const QString& server, ProjectValues* project)
{
    const auto it = dayAsks_.find(&record);
    if (it == dayAsks_.end())
        return false;
    const DayAsk& ask = it->second;
    // A record set back meanwhile (a new fetch date) is asked afresh.
    if (ask.asked != record.GetNextFetchTime() || ask.on.server != server) {
        dayAsks_.erase(it);
        return false;
    }
    if (ask.passedOver) {
        record.SetNextFetchTime(NextDay(ask.asked));
        dayAsks_.erase(it);
        return false;
    }
    if (ask.brokenReplies >= kBrokenRepliesToPassOver) {
        const int32_t p = record.GetPoint();
        const QDate day = LocalDate(ask.asked);
        const QString every = askOwedEvery_ % 60 == 0 ? QStringLiteral("%1 min").arg(askOwedEvery_ / 60)
                                                      : QStringLiteral("%1 s").arg(askOwedEvery_);
        NetJournal(QStringLiteral("Pominięty dzień %1 archiwum \"%2\" z IP = %3: odpowiedź %4 razy zerwała połączenie "
                                  "(%5), pytam o niego ponownie co %6")
                       .arg(day.toString(QStringLiteral("dd-MM-yyyy")), ArchiveName(project, p), server)
                       .arg(ask.brokenReplies)
                       .arg(ask.fault, every));
        const bool known = std::any_of(owed_.begin(), owed_.end(), [&](const OwedDay& o) { return o.point == p && o.day == day; });
        if (!known) {
            owed_.push_back({ p, day, NetNow() + askOwedEvery_ });
            owedChanged_ = true;
        }
        record.SetNextFetchTime(NextDay(ask.asked));
        dayAsks_.erase(it);
        return false;
    }
    // While the connection it went on lasts, the answer may still come; once that is gone it will
    // not, and the day is asked again (the ask stays for its count).
    return IsAwaitedOn(ask.on);
}

int64_t NetLink::NextDay(int64_t time)
{
    // By the calendar, whatever the clock change.
    return QDateTime::fromSecsSinceEpoch(time).addDays(1).toSecsSinceEpoch();
}

void NetLink::TakeDayAnswer(ProjectValues* project, const QString& peer, int32_t c, int year, int month, int day)
{
    if (!netHost_)
        return;
    const QDate date(year, month, day);
    for (NetArchiveRecord* record : netHost_->Archives().Records()) {
        const auto it = dayAsks_.find(record);
        if (it == dayAsks_.end() || record->GetPoint() != c || record->GetNextFetchTime() != it->second.asked
            || LocalDate(it->second.asked) != date)
            continue;
        record->SetNextFetchTime(NextDay(it->second.asked));
        dayAsks_.erase(it);
    }
    // An owed day has come, however it was asked.
    for (auto it = owed_.begin(); it != owed_.end();) {
        if (it->point != c || it->day != date) {
            ++it;
            continue;
        }
        NetJournal(QStringLiteral("Pobrany pominięty dzień %1 archiwum \"%2\" z IP = %3")
                       .arg(date.toString(QStringLiteral("dd-MM-yyyy")), ArchiveName(project, c), peer));
        it = owed_.erase(it);
        owedChanged_ = true;
    }
}

void NetLink::TakeMark(const TKanal& connection, int32_t mark)
{
    // Only on the connection the day went on: a mark that went out on the next one says nothing
    // of a day asked on the one before.
    const auto on = [&](const Asked& a) {
        return a.mark == mark && a.connection.lock().get() == &connection && a.connects == connection.GetConnects();
    };
    for (auto& [record, ask] : dayAsks_) {
        if (on(ask.on))
            ask.passedOver = true;
    }
    for (OwedDay& o : owed_) {
        if (o.on && on(*o.on))
            o.none = true;
    }
}

std::vector<std::pair<int32_t, QDate>> NetLink::OwedDays() const
{
    std::vector<std::pair<int32_t, QDate>> days;
    for (const OwedDay& o : owed_)
        days.emplace_back(o.point, o.day);
    return days;
}

std::shared_ptr<TKanal> NetLink::SendToServer(const QString& server, const QByteArray& bytes, uint64_t* connects)
{
    std::shared_ptr<TKanal> c = link_->FindConnection(server, linkPort_);
    if (!c || !c->IsAccepted() || c->IsFinished())
        return nullptr;
    // Taken first: bytes queued as the connection goes may still go out on the next one.
    if (connects)
        *connects = c->GetConnects();
    if (!c->PostMessage(std::unique_ptr<CMsg>(DataMessage(bytes))))
        return nullptr;
    return c;
}

void NetLink::AddArchiveAsk(const QString& server, const QByteArray& request)
{
    if (archiveAsks_.size() >= kMaxArchiveAsks)
        archiveAsks_.pop_front();
    archiveAsks_.push_back({ server, request });
}

// An archive answer is taken only when this computer asked that peer for exactly it (the reply
// repeats the request's words after its kind).
bool NetLink::TakeArchiveAsk(const QString& peer, int32_t requestKind, const QByteArray& reply)
{
    const int words = requestKind == LinkMsg::ArchiveDayRequest ? 6 : 3;
    for (auto it = archiveAsks_.begin(); it != archiveAsks_.end(); ++it) {
        if (it->server != peer || LinkMsg::Word(it->request, 0) != requestKind)
            continue;
        bool same = true;
        for (int i = 1; i < words && same; ++i)
            same = LinkMsg::Word(it->request, i) == LinkMsg::Word(reply, i);
        if (same) {
            archiveAsks_.erase(it);
            return true;
        }
    }
    return false;
}

// The record of point c is a network archive of point s of that peer.
bool NetLink::IsArchiveOfPeer(ProjectValues* project, int32_t c, int32_t s, const QString& peer)
{
    if (!netHost_)
        return false;
    NetArchiveRecord* record = netHost_->Archives().FindRecord(c);
    int32_t reg = 0;
    return record && record->IsNetArchive() && ServerOfPoint(project, c, reg) == peer && reg == s;
}

std::unique_ptr<CMsg> NetLink::BuildArchiveDayReply(int32_t s, int32_t c, int year, int month, int day)
{
    if (s < 0 || !netHost_)
        return nullptr;
    NetArchives& archives = netHost_->Archives();
    NetArchiveRecord* record = archives.FindRecord(s);
    if (!record)
        return nullptr;
    std::vector<int32_t> daySlots(LinkMsg::kDay1, BRAK_WARTOSCI);
    if (!record->ReadDay(archives.ArchiveDir(), daySlots.data(), year, month, day))
        return nullptr;
    const bool quarter = record->IsArch15();
    const int m = quarter ? LinkMsg::kDay15 : LinkMsg::kDay1;
    QByteArray reply = LinkMsg::Words({ LinkMsg::ArchiveDayReply, s, c, year, month, day, m });
    reply.reserve(28 + 4 * m);
    for (int i = 0; i < m; ++i)
        LinkMsg::Append(reply, daySlots[size_t(quarter ? 15 * i : i)]);
    return std::unique_ptr<CMsg>(DataMessage(std::move(reply)));
}

// A day is taken only when it holds as many values as the record's own day file (1440 or 96): a
// day of the other kind would put its values into the wrong slots.
void NetLink::StoreArchiveDay(ProjectValues* project, const CMsg& reply)
{
    (void)project;
    const QByteArray& data = reply.GetData();
    if (!netHost_ || LinkMsg::Check(data) != LinkMsg::Handle || LinkMsg::Word(data, 0) != LinkMsg::ArchiveDayReply)
        return;
    const int32_t c = LinkMsg::Word(data, 2);
    const int32_t m = LinkMsg::Word(data, 6);
    NetArchives& archives = netHost_->Archives();
    NetArchiveRecord* record = c >= 0 ? archives.FindRecord(c) : nullptr;
    if (!record)
        return;
    const int32_t own = record->IsArch15() ? LinkMsg::kDay15 : LinkMsg::kDay1;
    if (m != own || data.size() < 28 + 4 * qsizetype(m))
        return;
    std::vector<int32_t> values(LinkMsg::kDay1, BRAK_WARTOSCI);
    for (int i = 0; i < m; ++i)
        values[size_t(i)] = LinkMsg::Word(data, 7 + i);
    record->WriteDay(archives.ArchiveDir(), values.data(), LinkMsg::Word(data, 3), LinkMsg::Word(data, 4),
                     LinkMsg::Word(data, 5));
}

void NetLink::AnswerArchiveState(TKanal& connection, int32_t s, int32_t c)
{
    if (s < 0 || !netHost_)
        return;
    NetArchiveRecord* record = netHost_->Archives().FindRecord(s);
    ArchBlok block {};
    if (!record || !record->ExportBuffers(block))
        return;
    block[0] = LinkMsg::ArchiveStateReply;
    block[1] = s;
    block[2] = c;
    QByteArray reply;
    reply.reserve(LinkMsg::kArchBlokBytes);
    for (int32_t word : block)
        LinkMsg::Append(reply, word);
    connection.PostMessage(std::unique_ptr<CMsg>(DataMessage(std::move(reply))));
}

void NetLink::TakeArchiveState(const QByteArray& data)
{
    NetArchiveRecord* record = netHost_ ? netHost_->Archives().FindRecord(LinkMsg::Word(data, 2)) : nullptr;
    if (!record)
        return;
    ArchBlok block {};
    for (int i = 0; i < LinkMsg::kArchBlokWords; ++i)
        block[size_t(i)] = LinkMsg::Word(data, i);
    record->ImportBuffers(block);
}

// ---- Reports ----

std::unique_ptr<CMsg> NetLink::BuildReportReply(const CMsg& request)
{
    const QByteArray& data = request.GetData();
    if (!netHost_ || LinkMsg::Check(data) != LinkMsg::Handle || LinkMsg::Word(data, 0) != LinkMsg::ReportRequest)
        return nullptr;
    const std::optional<QByteArray> text = netHost_->Archives().ReportText(
        LinkMsg::ReportName(data), LinkMsg::Word(data, 1), LinkMsg::Word(data, 2), LinkMsg::Word(data, 3));
    // A text too long for one frame cannot go: the peer gets the empty answer.
    if (!text || 4 + text->size() > CMsg::kMaxDataSize)
        return nullptr;
    QByteArray reply = LinkMsg::Words({ LinkMsg::ReportReply });
    reply.append(*text);
    return std::unique_ptr<CMsg>(DataMessage(std::move(reply)));
}

std::unique_ptr<CMsg> NetLink::RequestReport(ProjectValues* project, const QString& name, const QString& server,
                                           int year, int month, int day)
{
    if (!link_ || waitingForReport_ || !link_->IsConnected(server, linkPort_, 0))
        return nullptr;
    const QByteArray request = LinkMsg::ReportRequestOf(name, year, month, day);
    if (request.size() > CMsg::kMaxDataSize || !link_->Send(server, linkPort_, request.constData(), int(request.size())))
        return nullptr;
    // A monotonic clock: the project clock stands still while the window thread waits here.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReportWaitMs);
    const std::shared_ptr<TKanal> connection = link_->FindConnection(server, linkPort_);
    if (!connection)
        return nullptr;
    Busy busy(waitingForReport_);
    for (;;) {
        const uint64_t seen = link_->MessageCount();
        // An empty data message is taken and dropped without a message: what stands behind it
        // is read on, not left for the next arrival.
        while (connection->HasDataMessage()) {
            std::unique_ptr<CMsg> message = connection->GetDataMessage();
            if (!message)
                continue;
            const QByteArray& data = message->GetData();
            if (data.size() >= 4 && LinkMsg::Word(data, 0) == LinkMsg::ReportReply)
                return data.size() > 4 ? std::move(message) : nullptr;
            if (!HandleMessage(*message, *connection, project)) {
                CloseBroken(connection, TKanal::BadMessage);
                return nullptr;
            }
        }
        // The other connections are served meanwhile.
        ServeLink(project, connection.get(), false);
        if (connection->IsFinished() || connection->GetFault() != TKanal::NoFault)
            return nullptr;
        if (std::chrono::steady_clock::now() >= deadline)
            return nullptr;
        link_->WaitForMessage(seen, deadline);
    }
}

// ---- The fetch file ----

void NetLink::LoadFetchTime()
{
    const QString folder = netHost_ ? netHost_->Archives().ArchiveDir() : QString();
    if (folder.isEmpty())
        return;
    QFile file(Paths::Resolve(Paths::Join(folder, kFetchFile)));
    if (!file.open(QIODevice::ReadOnly))
        return;
    int64_t time = 0;
    std::vector<NetFetchFile::OwedDay> owed;
    if (!NetFetchFile::Parse(file.read(NetFetchFile::kMaxFileBytes), time, owed))
        return;
    archiveFetchTime_ = time;
    savedFetchTime_ = time;
    owed_.clear();
    for (const NetFetchFile::OwedDay& d : owed)
        owed_.push_back({ d.point, d.day });
    owedChanged_ = false;
}

void NetLink::SaveFetchTime() { WriteFetchFile(archiveFetchTime_); }

void NetLink::WriteFetchFile(int64_t time)
{
    const QString folder = netHost_ ? netHost_->Archives().ArchiveDir() : QString();
    if (folder.isEmpty())
        return;
    std::vector<NetFetchFile::OwedDay> owed;
    for (const OwedDay& o : owed_)
        owed.push_back({ o.point, o.day });
    savedFetchTime_ = time;
    owedChanged_ = false;
    // Off the window thread, in order with the archive's writes, whole (a temporary renamed over
    // it). A folder that is not there yet: the time is kept in memory and written with the next
    // day.
    if (netHost_)
        netHost_->WriteFile(Paths::Resolve(Paths::Join(folder, kFetchFile)), NetFetchFile::Pack(time, owed));
}
