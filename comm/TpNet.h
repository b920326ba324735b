#pragma once
#include "core/ElementList.h"
#include <QString>
#include <cstdint>
#include <memory>

class Archive;
class ModbusTcpPolling;
class ModemConnection;
class NetLink;
class ProjectValues;
class Tav_Link;

// The network section: the network and modem settings, the connection definitions (Tav_Link) and
// the controller-archive definitions (TagSterArch), kept in the project file; and the front of its
// run-time services: the computer link (NetLink), the modem connection (ModemConnection) and the
// Modbus TCP devices (ModbusTcpPolling).
//
// Run time: StartNetwork starts the computer link (with TCP/IP on) and the Modbus TCP devices,
// Cycle serves the link's messages, the modem and Modbus TCP, StopNetwork ends them all. These and
// Reset note their calls in the sections' trace (SectionCalls), through which tests follow the
// document's order.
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
    // definition lists emptied, the link stopped and the modem's call forgotten; answer calls, the
    // extra reply time and the reserved words stay.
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
    // The link's name, "Nieznane połączenie" when no definition has that id.
    QString GetLinkName(int32_t id) const;

    // Run-time start and stop, and the per-tick service (see the class comment).
    int StartNetwork(ProjectValues* project);
    int StopNetwork();
    void Cycle(ProjectValues* project);
    // The modem's port closed (editor entered).
    void ClosePort();

    // The date from which the archives of other computers are fetched again (seconds since 1970;
    // 0 none), as the archive dialogs set it.
    int64_t GetArchiveFetchTime() const;
    void SetArchiveFetchTime(int64_t time);

    // The run-time services, made with the section.
    NetLink& Link() { return *link_; }
    const NetLink& Link() const { return *link_; }
    ModemConnection& Modem() { return *modem_; }
    const ModemConnection& Modem() const { return *modem_; }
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
    ElementList* controllerArchives_ = nullptr;
    int32_t answerCalls_ = 0;
    int32_t lossDelay_ = kDefaultLossDelay;
    int32_t lossDetection_ = 0;
    QString initString_;
    int32_t toneDialling_ = 1;
    int32_t modemPort_ = -1;
    int32_t archiveFromControllers_ = 0;

    std::unique_ptr<NetLink> link_;
    std::unique_ptr<ModemConnection> modem_;
    std::unique_ptr<ModbusTcpPolling> modbusTcp_;
};
