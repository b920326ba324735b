#pragma once
#include "core/Adres.h"
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

class CMsg;
class NetArchiveRecord;
class NetHost;
class TKanal;
class TmmLink;
class ProjectValues;

// The computer link of the network section: its start and stop, the received messages of every
// connection on each tick and the answers to them, the polling of network blocks from their
// servers, point writes to the servers, the archive fetch and report requests. Everything here
// runs in the window thread; the link's own threads only move bytes.
class NetLink {
public:
    // Every computer listens on the link port (the first free one of it and the nine after it) and
    // addresses other computers at it.
    static constexpr int kLinkPort = 14251;
    static constexpr int kRemotePollTicks = 15;
    // Requests of a block without a reply before its values are given up.
    static constexpr int kReplyWaitLimit = 30;
    // A connection that brings no data message for longer is dropped.
    static constexpr int kSilentSeconds = 20;
    static constexpr int kReportWaitMs = 6000;
    // A day passed over is asked again this long after, and so on until it comes.
    static constexpr int64_t kAskOwedEverySeconds = 120;

    NetLink();
    ~NetLink();
    NetLink(const NetLink&) = delete;
    NetLink& operator=(const NetLink&) = delete;

    // The document's clock, journal and archive and report sections; without it none of them.
    void SetNetHost(NetHost* host) { netHost_ = host; }
    // Not stored; tests give each station of their own a port of its own.
    void SetLinkPort(int port) { linkPort_ = port; }
    int GetLinkPort() const { return linkPort_; }
    // Not stored either: where the next start listens. By default (-1) the link port or the first
    // free one of the nine after it; tests give 0, a port the system picks (the manager's
    // GetListenPort tells it), so no two runs need the same port.
    void SetListenPort(int port) { listenPort_ = port; }
    // Not stored: how often a day passed over is asked again (seconds of the project clock).
    void SetAskOwedEvery(int64_t seconds) { askOwedEvery_ = seconds; }
    // The link manager, while run time is on with TCP/IP.
    TmmLink* GetLinkManager() const { return link_.get(); }

    // Run-time start (only with TCP/IP on: the manager made and started, the fetch time read) and
    // stop; Reset also forgets the fetch time and the poll count of a project that goes.
    void Start(bool tcpIp, const QString& serverAddress);
    void Stop();
    void Reset();
    // Every tick: the data messages of every connection, with the 20-second silence rule.
    void Serve(ProjectValues* project) { ServeLink(project, nullptr, true); }

    // One received data message, on either side: 1 when handled or ignored, 0 when it is broken
    // (its counts do not fit its length) and its connection is to be closed.
    int HandleMessage(const CMsg& message, TKanal& connection, ProjectValues* project);
    // Every 15th call: the archive fetch, then a values request for each network block that is due.
    void PollRemote(ProjectValues* project);
    void FetchArchives(ProjectValues* project);
    // Sends the current value of a point of a network channel to its server: 1 when queued.
    int SendPointValue(ProjectValues* project, Adres point);
    // Asks the server for a report and waits for it (at most kReportWaitMs, serving the other
    // messages meanwhile): the reply with its text, or null.
    std::unique_ptr<CMsg> RequestReport(ProjectValues* project, const QString& name, const QString& server, int year,
                                        int month, int day);
    std::unique_ptr<CMsg> BuildArchiveDayReply(int32_t s, int32_t c, int year, int month, int day);
    void StoreArchiveDay(ProjectValues* project, const CMsg& reply);
    std::unique_ptr<CMsg> BuildReportReply(const CMsg& request);
    // "archnet.get" in the archive folder, with the days passed over that are still owed; a file
    // that cannot be read or written is passed over.
    void LoadFetchTime();
    void SaveFetchTime();
    // The days passed over that are still owed: point and day, in the order passed over.
    std::vector<std::pair<int32_t, QDate>> OwedDays() const;
    int64_t GetArchiveFetchTime() const { return archiveFetchTime_; }
    void SetArchiveFetchTime(int64_t time) { archiveFetchTime_ = time; }
    // Data messages handled since the section was made.
    int32_t GetMessageCount() const { return handledMessages_; }

private:
    struct ArchiveAsk {
        QString server;
        QByteArray request;
    };
    // Where a day was asked: its answer can come only on that connection (and that connect of
    // it), in the order the requests went; a mark sent after it on the same connection that comes
    // back without the day shows that the server has none.
    struct Asked {
        QString server;
        std::weak_ptr<TKanal> connection;
        uint64_t connects = 0;   // the connection's count of connects when asked
        int32_t mark = 0;
        uint64_t order = 0;
        bool connectionGone = false;   // to be asked again
    };
    // A record's day asked and not answered yet: the record stays at it until the day comes, or
    // the server has shown that it has none, and asks again when that connection is gone. Only a
    // reply that breaks the link by what it holds (a frame or message the link cannot read) counts
    // against the day: once it has done so on two connections, the day is passed over, so that it
    // does not hold back the later days, and is owed. A connection that went any other way (the
    // server's goodbye or restart, a cut line, a silence) only has the day asked again.
    struct DayAsk {
        int64_t asked = 0;   // the record's next fetch time when asked
        Asked on;
        bool passedOver = false;   // the mark came back without the day
        int brokenReplies = 0;     // connections its reply broke
        QString fault;             // how the last of them broke
    };
    // A day passed over and still owed: asked again every so often (not holding back the record's
    // later days) until it comes or the server shows it has none; kept in "archnet.get".
    struct OwedDay {
        int32_t point = -1;
        QDate day;
        int64_t nextAsk = 0;   // project time; 0: at the first pass (after a start)
        std::optional<Asked> on;   // asked, the answer awaited
        bool none = false;         // the server has shown it has none
    };
    // A connection closed because what came on it could not be read.
    struct BrokenConnection {
        std::weak_ptr<TKanal> connection;
        uint64_t connects = 0;
        QString fault;
    };
    // Connections whose reply to a day broke them before the day is passed over.
    static constexpr int kBrokenRepliesToPassOver = 2;
    std::unique_ptr<TmmLink> link_;
    NetHost* netHost_ = nullptr;
    int linkPort_ = kLinkPort;
    int listenPort_ = -1;
    int32_t remotePollTick_ = 0;
    int32_t handledMessages_ = 0;
    int64_t archiveFetchTime_ = 0;
    // The local day of the fetch time last handed to "archnet.get" in this run.
    QDate savedFetchDay_;
    // The last request taken (or connect tried), per server.
    QHash<QString, int64_t> lastRemoteSends_;
    // Archive requests sent and not answered yet, oldest first.
    std::deque<ArchiveAsk> archiveAsks_;
    std::unordered_map<const NetArchiveRecord*, DayAsk> dayAsks_;
    std::vector<OwedDay> owed_;
    // The owed days changed since "archnet.get" was last written.
    bool owedChanged_ = false;
    int64_t askOwedEvery_ = kAskOwedEverySeconds;
    // The fetch time last handed to "archnet.get" (written again with the owed days).
    int64_t savedFetchTime_ = 0;
    // Since the last fetch pass.
    std::vector<BrokenConnection> brokenConnections_;
    int32_t nextMark_ = 1;
    uint64_t nextAskOrder_ = 1;
    bool waitingForReport_ = false;

    // The data messages of every connection but skip; the 20-second silence rule when asked.
    void ServeLink(ProjectValues* project, const TKanal* skip, bool silenceRule);
    // Closes a connection broken off, with its journal line; one broken by what came on it is
    // kept for the next fetch pass.
    void CloseBroken(const std::shared_ptr<TKanal>& connection, int fault);
    int64_t NetNow() const;
    void NetJournal(const QString& text);
    void AnswerValues(ProjectValues* project, TKanal& connection, int32_t b, int32_t a, int32_t n);
    void TakeValues(ProjectValues* project, const TKanal& connection, const QByteArray& data);
    void SetPointOfPeer(ProjectValues* project, int32_t address, int32_t value);
    // The server of a point of a network channel and the point's register there; empty otherwise.
    QString ServerOfPoint(ProjectValues* project, Adres point, int32_t& reg) const;
    void AddArchiveAsk(const QString& server, const QByteArray& request);
    // Queues the bytes on this computer's connection to the server: the connection, or null;
    // its count of connects before the bytes were queued in connects.
    std::shared_ptr<TKanal> SendToServer(const QString& server, const QByteArray& bytes, uint64_t* connects = nullptr);
    // The record's asked day is still to come; otherwise it was passed over (the record moved
    // on) or its connection went (asked again, its ask kept for the count of lost connections),
    // or none was asked.
    bool AwaitsDay(NetArchiveRecord& record, const QString& server, ProjectValues* project);
    // The connection a day was asked on is still there, so its answer may still come.
    bool IsAwaitedOn(const Asked& on);
    // Asks whose connection went: on each such connection that a reply broke, the earliest one
    // still awaited was the answer next in line, and counts it; the others could not come.
    void SettleLostAsks(const std::vector<NetArchiveRecord*>& records);
    // Asks the owed days that are due, on the connections of their servers.
    void AskOwedDays(ProjectValues* project, std::vector<std::pair<std::shared_ptr<TKanal>, int32_t>>& marks);
    // The mark of this pass on the connection (one per connection and pass).
    int32_t MarkOf(std::vector<std::pair<std::shared_ptr<TKanal>, int32_t>>& marks, const std::shared_ptr<TKanal>& c);
    // Sends an archive-day request; where it went, or none.
    std::optional<Asked> AskDay(const QString& server, int32_t s, int32_t p, const QDate& date,
                                std::vector<std::pair<std::shared_ptr<TKanal>, int32_t>>& marks);
    QString ArchiveName(ProjectValues* project, int32_t point) const;
    static int64_t NextDay(int64_t time);
    void WriteFetchFile(int64_t time);
    void TakeDayAnswer(ProjectValues* project, const QString& peer, int32_t c, int year, int month, int day);
    void TakeMark(const TKanal& connection, int32_t mark);
    bool TakeArchiveAsk(const QString& peer, int32_t requestKind, const QByteArray& reply);
    bool IsArchiveOfPeer(ProjectValues* project, int32_t c, int32_t s, const QString& peer);
    void AnswerArchiveState(TKanal& connection, int32_t s, int32_t c);
    void TakeArchiveState(const QByteArray& data);
};
