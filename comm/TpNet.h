#pragma once
#include "core/Adres.h"
#include "core/ElementList.h"
#include "platform/SerialControl.h"
#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

class Archive;
class CMsg;
class NetHost;
class TKanal;
class TmmLink;
class ModbusTcpPolling;
class ProjectValues;
class Tav_Link;
class TagSterArch;
class QWidget;
class XDial;

// The network section: the network and modem settings, the connection definitions (Tav_Link) and
// the controller-archive definitions (TagSterArch), kept in the project file, and the run-time
// service of computer links, modems and remote archives.
//
// Run time: StartNetwork starts the computer link (with TCP/IP on) and the Modbus TCP devices,
// Cycle serves the link's messages and the modem, StopNetwork ends them all. Their calls (and
// Reset) are recorded for tests (StandInCalls), which follow the document's order through them.
class TpNet {
public:
    static constexpr int32_t kRecordVersion = 26;
    static constexpr int32_t kDefaultLossDelay = 1500;

    TpNet();
    virtual ~TpNet();
    TpNet(const TpNet&) = delete;
    TpNet& operator=(const TpNet&) = delete;

    // The section record in the project file (written as version 26, read with version gates: a
    // field an older record does not hold keeps its value). 0 when the record cannot be read or
    // written; a negative count is a damaged record.
    int Read(Archive& ar);
    int Write(Archive& ar);
    // New project: settings back to a new project's (modem initialisation "ATV1Q0E0"), both
    // definition lists emptied; answer calls, the extra reply time and the reserved words stay.
    void Reset();

    // The connection definitions and the controller archives, created on first use.
    ElementList* GetLinks();
    ElementList* GetControllerArchives();

    void GetNetFlags(int32_t& tcpIp, int32_t& modem) const;
    void SetNetFlags(int32_t tcpIp, int32_t modem);
    const QString& GetServerAddress() const { return serverAddress_; }
    void SetServerAddress(const QString& address) { serverAddress_ = address; }
    void GetLossParams(int32_t& detection, int32_t& delay) const;
    int32_t GetLossDelay() const { return lossDelay_; }
    int32_t GetLossDetection() const { return lossDetection_; }
    void SetLossParams(int32_t detection, int32_t delay);
    void GetModemParams(int32_t& toneDialling, int32_t& modemPort, QString& initString, int32_t& answerCalls,
                        int32_t& extraReplyTime) const;
    void SetModemParams(int32_t toneDialling, int32_t modemPort, const QString& initString, int32_t answerCalls,
                        int32_t extraReplyTime);
    int32_t GetNextLinkId() const { return nextLinkId_; }
    void SetNextLinkId(int32_t id) { nextLinkId_ = id; }
    int32_t GetArchiveFromControllers() const { return archiveFromControllers_; }
    void SetArchiveFromControllers(int32_t flag) { archiveFromControllers_ = flag; }
    void GetReserved(int32_t& word1, int32_t& word2, int32_t& word3) const;

    // 1 when a connection definition to a device exists.
    int HasDeviceLink() const;
    // 1 when archive from controllers is on or a controller archive is defined.
    int HasArchiveDownload() const;
    // The link to that id, or null.
    Tav_Link* FindLink(int32_t id) const;
    // Data messages handled since the section was made.
    int32_t GetMessageCount() const { return handledMessages_; }
    int64_t GetArchiveFetchTime() const { return archiveFetchTime_; }
    void SetArchiveFetchTime(int64_t time) { archiveFetchTime_ = time; }
    int32_t IsModemConnected() const { return modemConnected_; }

    // Run-time start and stop, and the per-tick service (stand-ins; see the class comment).
    int StartNetwork(ProjectValues* project);
    int StopNetwork();
    void Cycle(ProjectValues* project);
    void ClosePort();

    // Modbus TCP devices: built by StartNetwork, polled by Cycle, deleted by StopNetwork.
    ModbusTcpPolling& ModbusTcp() { return *modbusTcp_; }

private:
    ElementList* links_ = nullptr;
    int32_t nextLinkId_ = 0;
    int32_t modemOn_ = 0;
    int32_t tcpIpOn_ = 0;
    QString serverAddress_;
    int32_t reserved3_ = 1;
    int32_t reserved1_ = 0;
    int32_t reserved2_ = 502;
    int32_t extraReplyTime_ = 0;
    int32_t connectionError_ = 0;
    int32_t archiveIndex_ = 0;
    int32_t downloadStep_ = 0;
    int32_t downloading_ = 0;
    int32_t downloadSought_ = 0;
    ElementList* controllerArchives_ = nullptr;
    int32_t answerCalls_ = 0;
    int32_t remotePollTick_ = 0;
    int32_t leasedLine_ = 0;
    int32_t noModemInit_ = 0;
    int32_t lossDelay_ = kDefaultLossDelay;
    int32_t lossDetection_ = 0;
    int32_t carrierCountdown_ = 0;
    QString initString_;
    int32_t toneDialling_ = 1;
    int32_t modemPort_ = -1;
    int32_t archiveFromControllers_ = 0;
    int32_t writeRetries_ = 0;
    ElementList modemWrites_;
    int32_t writePoint_ = -1;
    int32_t currentBlock_ = 0;
    int32_t modemConnected_ = 0;
    QString receivedText_;
    int32_t countdown_ = 0;
    int32_t modemState_ = 0;
    Tav_Link* currentLink_ = nullptr;
    int32_t handledMessages_ = 0;
    int32_t modbusTcpTick_ = 0;
    int64_t archiveFetchTime_ = 0;
    std::unique_ptr<ModbusTcpPolling> modbusTcp_;

    void EndServices();

    // ---- Computer link: start and stop, messages, remote polling, archive fetch, reports
    // (TpNet_Link.cpp) ----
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

    // The document's clock, journal and archive and report sections; without it none of them.
    void SetNetHost(NetHost* host) { netHost_ = host; }
    // Not stored; tests give each station of their own a port of its own.
    void SetLinkPort(int port) { linkPort_ = port; }
    int GetLinkPort() const { return linkPort_; }
    // The link manager, while run time is on with TCP/IP.
    TmmLink* GetLinkManager() const { return link_.get(); }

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

private:
    struct ArchiveAsk {
        QString server;
        QByteArray request;
    };
    std::unique_ptr<TmmLink> link_;
    NetHost* netHost_ = nullptr;
    int linkPort_ = kLinkPort;
    // The last request taken (or connect tried), per server.
    QHash<QString, int64_t> lastRemoteSends_;
    // Archive requests sent and not answered yet, oldest first.
    std::deque<ArchiveAsk> archiveAsks_;
    bool waitingForReport_ = false;

    void StartLink();
    void StopLink();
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
    bool TakeArchiveAsk(const QString& peer, int32_t requestKind, const QByteArray& reply);
    bool IsArchiveOfPeer(ProjectValues* project, int32_t c, int32_t s, const QString& peer);
    void AnswerArchiveState(TKanal& connection, int32_t s, int32_t c);
    void TakeArchiveState(const QByteArray& data);

    // ---- Modem connections (TpNet_Modem.cpp) ----
public:
    // ModemState: what the modem connection does on each tick.
    enum ModemState : int32_t {
        MODEM_IDLE = 0,
        MODEM_INIT = 1,
        MODEM_WAIT_OK = 2,
        MODEM_DIAL = 3,
        MODEM_WAIT_CONNECT = 4,
        MODEM_CONNECTED = 5,
        MODEM_READ_REPLY = 7,
        MODEM_WRITE_REPLY = 8,
        MODEM_DOWNLOAD_REQUEST = 20,
        MODEM_DOWNLOAD_REPLY = 21,
        MODEM_DOWNLOAD_START = 22,
        MODEM_FAILED = 50,
    };
    // What the modem connection is lent by the program: the open project, the main frame's serial
    // control, the main window (parent of the dial window) and its status bar.
    struct ModemHost {
        ProjectValues* project = nullptr;
        SerialControl* control = nullptr;
        QWidget* window = nullptr;
        std::function<void(const QString&)> statusText;
    };
    void SetModemHost(ModemHost host);
    // One step of a controller-archive download (TagSterArch::DownloadStep by default); tests put
    // their own. An empty function restores the default.
    using ArchiveStep = std::function<int(TagSterArch& archive, ProjectValues* project, int32_t& step,
                                          int32_t& done, int32_t& total, int mode, uint8_t* frame, int32_t* length)>;
    void SetArchiveStep(ArchiveStep step);

    // Dials the device link through the control, showing each step in the window.
    void StartDial(Tav_Link* link, SerialControl* control, XDial* window);
    // One tick of the state machine.
    void ModemCycle(ProjectValues* project);
    // A device point of a modem channel changed: its value is queued for the connection.
    void QueuePointWrite(ProjectValues* project, Adres point);
    // Builds and sends one request (read: the current block; write: the queued write under way):
    // the reply wait in ticks, or 0 when no request applies.
    int SendModemRequest(ProjectValues* project, int read);
    // Checks and takes one reply: 1 good, 0 bad.
    int ParseModemReply(ProjectValues* project, int count, const uint8_t* bytes, int read);
    // Ends the call and frees the port.
    void HangUp();
    // Hangs up, closes the dial window and prepares the modem for incoming calls.
    void Disconnect();
    // Opens the modem port for incoming calls when they are answered and a modem channel exists.
    void InitAutoAnswer();
    // The serial control received bytes.
    void CheckIncomingCall();
    void StartArchiveDownload(ProjectValues* project, int32_t startWord);
    void EndArchiveDownload();
    // Idle: the values of one modem block are invalidated.
    void InvalidateIdleChannel(ProjectValues* project);
    // Closes the port of the serial control in use and forgets the control (editor entered).
    void CloseModemPort();
    // System variables 11 to 16.
    int32_t IsConnected() const { return modemConnected_; }
    int32_t GetCurrentLinkId() const;
    int32_t IsOnline() const { return modemState_ == MODEM_CONNECTED ? 1 : 0; }
    int32_t IsBusy() const { return modemState_ == MODEM_READ_REPLY || modemState_ == MODEM_WRITE_REPLY ? 1 : 0; }
    int32_t IsDownloading() const { return downloading_; }
    int32_t GetConnectionError() const { return connectionError_; }
    // The link's name, "Nieznane połączenie" when no definition has that id.
    QString GetLinkName(int32_t id) const;
    // 1 when a used channel reaches its device through a modem.
    static int HasModemChannel(ProjectValues* project);
    int32_t GetModemState() const { return modemState_; }
    XDial* GetDialWindow() const;
    SerialControl* GetSerialControl() const;
    int32_t GetDeviceAddress() const { return deviceAddress_; }
    int GetModemWriteCount() const { return modemWrites_.Count(); }

private:
    // The windows and the control the connection holds; the dial window closes with the section.
    struct ModemLinks {
        QPointer<SerialControl> control;      // in use (dialling, a call, or waiting for calls)
        QPointer<XDial> window;
        QPointer<SerialControl> hostControl;  // the main frame's
        QPointer<QWidget> mainWindow;
        // Context of the connections to the dial window and of posted messages: they end with
        // the section.
        std::unique_ptr<QObject> context;
        int32_t linkId = BRAK_WARTOSCI;       // of the link dialled; none for an answered call
        ModemLinks();
        ~ModemLinks();
    };
    ModemLinks modem_;
    ModemHost host_;
    ArchiveStep archiveStep_;
    int32_t deviceAddress_ = 0;
    int32_t variableAddress_ = 0;
    int32_t writeValue_ = 0;

    Tav_Link* CurrentLink() const;
    void SetStatus(const QString& text);
    void ModemFailed(const QString& status);
    bool CarrierLost();
    void NextBlock(ProjectValues* project);
    void DropModemWrites(ProjectValues* project);
    bool ChannelOnCall(ProjectValues* project, int channel) const;
    void TakeInput();
    void PostMessage(const QString& text, unsigned style);
    void AttachWindow(XDial* window);
    void DetachWindow();
    // The first used modem channel that the link reaches, -1 when none.
    static int DialChannel(ProjectValues* project, int32_t linkId);
    TagSterArch* ArchiveAt(int index) const;
    void AppendReceived(const QString& text);
    int RunArchiveStep(ProjectValues* project, int mode, uint8_t* frame, int32_t* length, int32_t& done,
                       int32_t& total);
};
