#pragma once
#include "core/Adres.h"
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>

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
    // "archnet.get" in the archive folder; a file that cannot be read or written is passed over.
    void LoadFetchTime();
    void SaveFetchTime();
    int64_t GetArchiveFetchTime() const { return archiveFetchTime_; }
    void SetArchiveFetchTime(int64_t time) { archiveFetchTime_ = time; }
    // Data messages handled since the section was made.
    int32_t GetMessageCount() const { return handledMessages_; }

private:
    struct ArchiveAsk {
        QString server;
        QByteArray request;
    };
    // A record's day asked and not answered yet: the record stays at it until the day comes, or
    // the server has shown that it has none (it answered the mark sent after it on the same
    // connection), and asks again when that connection is gone. A day whose answer was next in
    // line when its connection went, on two connections in a row, is one that cannot be fetched
    // (its reply breaks the link): passed over, so that it does not hold back the later days.
    struct DayAsk {
        int64_t asked = 0;   // the record's next fetch time when asked
        QString server;
        std::weak_ptr<TKanal> connection;
        uint64_t connects = 0;   // the connection's count of connects when asked
        int32_t mark = 0;
        uint64_t order = 0;   // in the order the requests went
        bool passedOver = false;   // the mark came back without the day
        bool connectionGone = false;   // to be asked again on the next connection
        int lostConnections = 0;   // connections that went while this answer was next in line
    };
    // Connections on which a day's answer did not come before it is passed over.
    static constexpr int kLostConnectionsToPassOver = 2;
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
    int32_t nextMark_ = 1;
    uint64_t nextAskOrder_ = 1;
    bool waitingForReport_ = false;

    // The data messages of every connection but skip; the 20-second silence rule when asked.
    void ServeLink(ProjectValues* project, const TKanal* skip, bool silenceRule);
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
    bool IsAwaitedOn(const DayAsk& ask);
    // Asks whose connection went: on each such connection the earliest one still awaited was the
    // answer next in line, and counts the connection as lost; the others could not come.
    void SettleLostAsks(const std::vector<NetArchiveRecord*>& records);
    static int64_t NextDay(int64_t time);
    void WriteFetchFile(int64_t time);
    void TakeDayAnswer(int32_t c, int year, int month, int day);
    void TakeMark(const TKanal& connection, int32_t mark);
    bool TakeArchiveAsk(const QString& peer, int32_t requestKind, const QByteArray& reply);
    bool IsArchiveOfPeer(ProjectValues* project, int32_t c, int32_t s, const QString& peer);
    void AnswerArchiveState(TKanal& connection, int32_t s, int32_t c);
    void TakeArchiveState(const QByteArray& data);
};
