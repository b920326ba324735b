/*
 * Keeps the project's network and modem settings with two owned definition lists, and passes
 * run-time calls on to the computer link, the modem connection and Modbus TCP polling. Read and
 * Write move the settings and lists through the project file in one fixed field order behind a
 * version number. At run time StartNetwork comes first, then Cycle per tick, then StopNetwork. The
 * settings must be in place before the start, because that is when the TCP/IP flag and server
 * address are handed to the link.
 */
#include "comm/TpNet.h"
#include "comm/ModbusTcpPolling.h"
#include "comm/ModemConnection.h"
#include "comm/NetLink.h"
#include "comm/Tav_Link.h"
#include "core/SectionCalls.h"
#include "comm/TagSterArch.h"
#include "platform/Archive.h"
#include <memory>

// Members are built in declaration order, so the modem connection receives this object when the
// settings already have their values but modbusTcp_ is not made yet; its constructor must not
// reach for that one.
TpNet::TpNet()
    : initString_(QStringLiteral("ATV1Q0E0&D1")), link_(std::make_unique<NetLink>()),
      modem_(std::make_unique<ModemConnection>(*this)), modbusTcp_(std::make_unique<ModbusTcpPolling>())
{
}

TpNet::~TpNet()
{
    // The services go first: the modem connection still reads the definitions as it ends.
    modbusTcp_.reset();
    modem_.reset();
    link_.reset();
    delete links_;
    delete controllerArchives_;
}

// The section owns the list and hands out a plain pointer. The pointer stays good until the
// destructor, since Reset and Read only clear this list.
ElementList* TpNet::GetLinks()
{
    if (!links_)
        links_ = new ElementList;
    return links_;
}

// Unlike the links, this list is deleted by Reset, so a pointer taken earlier must not be kept
// across it; the next call here makes a new list.
ElementList* TpNet::GetControllerArchives()
{
    if (!controllerArchives_)
        controllerArchives_ = new ElementList;
    return controllerArchives_;
}

namespace {
// A negative count is turned into the same FileError that a failed read gives, so Read has one way
// out for both. Zero is valid and gives an empty list.
int32_t ReadCount(Archive& ar, const char* what)
{
    const int32_t count = ar.ReadInt32();
    if (count < 0)
        throw FileError(FileError::BadFormat, QString(), QString::fromUtf8(what));
    return count;
}
}

int TpNet::Read(Archive& ar)
{
    // Fields are stored as they are read, so after a 0 the section holds a mix of new and earlier
    // values.
    try {
        const int32_t v = ar.ReadInt32();
        // The gates follow the order in which Write puts the fields, so a new field needs a higher
        // version and a place at the end. A version 22 record, for example, passes the gates 10,
        // 20, 21 and 22 and stops there: answer calls, the controller archives and the extra reply
        // time keep what they had.
        if (v >= 10) {
            tcpIpOn_ = ar.ReadInt32();
            archiveFromControllers_ = ar.ReadInt32();
            serverAddress_ = ar.ReadLine();
        }
        if (v >= 20) {
            nextLinkId_ = ar.ReadInt32();
            modemPort_ = ar.ReadInt32();
            modemOn_ = ar.ReadInt32();
            toneDialling_ = ar.ReadInt32();
            const int32_t n = ReadCount(ar, "liczba połączeń");
            ElementList* links = GetLinks();
            // Emptied only after the count proved valid, so a damaged count leaves the earlier
            // links in place.
            links->Clear();
            for (int32_t i = 0; i < n; ++i) {
                // The unique_ptr owns the link until it has loaded completely; a failed Load
                // destroys it, and only a whole one reaches the list.
                auto link = std::make_unique<Tav_Link>();
                if (!link->Load(ar))
                    return 0;
                links->AddTail(link.release());
            }
        }
        if (v >= 21)
            initString_ = ar.ReadLine();
        if (v >= 22) {
            lossDelay_ = ar.ReadInt32();
            lossDetection_ = ar.ReadInt32();
        }
        if (v >= 23)
            answerCalls_ = ar.ReadInt32();
        if (v >= 24) {
            const int32_t m = ReadCount(ar, "liczba archiwów sterowników");
            ElementList* archives = GetControllerArchives();
            // A record older than version 24 never gets here, so it leaves the existing archive
            // list untouched.
            archives->Clear();
            for (int32_t i = 0; i < m; ++i) {
                auto archive = std::make_unique<TagSterArch>();
                if (!archive->Load(ar))
                    return 0;
                archives->AddTail(archive.release());
            }
        }
        if (v >= 25)
            extraReplyTime_ = ar.ReadInt32();
        if (v >= 26) {
            reserved1_ = ar.ReadInt32();
            reserved2_ = ar.ReadInt32();
            reserved3_ = ar.ReadInt32();
        }
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}

int TpNet::Write(Archive& ar)
{
    try {
        // The newest version is written whatever version was read, so every field behind the gates
        // in Read must follow, in the same order.
        ar.WriteInt32(kRecordVersion);
        ar.WriteInt32(tcpIpOn_);
        ar.WriteInt32(archiveFromControllers_);
        ar.WriteLine(serverAddress_);
        ar.WriteInt32(nextLinkId_);
        ar.WriteInt32(modemPort_);
        ar.WriteInt32(modemOn_);
        ar.WriteInt32(toneDialling_);
        // A list that was never made is saved as a count of 0, without creating it. The count must
        // match the items that follow, as Read relies on it to find the next field.
        ar.WriteInt32(links_ ? links_->Count() : 0);
        if (links_) {
            for (Tav_Element* item : *links_) {
                if (!static_cast<Tav_Link*>(item)->Save(ar))
                    return 0;
            }
        }
        ar.WriteLine(initString_);
        // The delay precedes the detection flag in the record, the reverse of the parameter order
        // in GetLossParams and SetLossParams.
        ar.WriteInt32(lossDelay_);
        ar.WriteInt32(lossDetection_);
        ar.WriteInt32(answerCalls_);
        ar.WriteInt32(controllerArchives_ ? controllerArchives_->Count() : 0);
        if (controllerArchives_) {
            for (Tav_Element* item : *controllerArchives_) {
                if (!static_cast<TagSterArch*>(item)->Save(ar))
                    return 0;
            }
        }
        ar.WriteInt32(extraReplyTime_);
        ar.WriteInt32(reserved1_);
        ar.WriteInt32(reserved2_);
        ar.WriteInt32(reserved3_);
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}

void TpNet::Reset()
{
    SectionCalls::Record("network.Reset");
    link_->Reset();
    modem_->Reset();
    if (links_)
        links_->Clear();
    tcpIpOn_ = 0;
    modemOn_ = 0;
    serverAddress_.clear();
    archiveFromControllers_ = 0;
    lossDelay_ = kDefaultLossDelay;
    lossDetection_ = 0;
    nextLinkId_ = 0;
    modemPort_ = -1;
    toneDialling_ = 1;
    // A new project's modem initialisation is shorter than the section's own default.
    initString_ = QStringLiteral("ATV1Q0E0");
    // Deleted rather than cleared, so the pointer must be set to null: GetControllerArchives,
    // Write and the destructor all go by it.
    delete controllerArchives_;
    controllerArchives_ = nullptr;
}

void TpNet::GetNetFlags(int32_t& tcpIp, int32_t& modem) const
{
    tcpIp = tcpIpOn_;
    modem = modemOn_;
}

void TpNet::SetNetFlags(int32_t tcpIp, int32_t modem)
{
    tcpIpOn_ = tcpIp;
    modemOn_ = modem;
}

void TpNet::GetLossParams(int32_t& detection, int32_t& delay) const
{
    detection = lossDetection_;
    delay = lossDelay_;
}

void TpNet::SetLossParams(int32_t detection, int32_t delay)
{
    lossDetection_ = detection;
    lossDelay_ = delay;
}

void TpNet::GetModemParams(int32_t& toneDialling, int32_t& modemPort, QString& initString, int32_t& answerCalls,
                           int32_t& extraReplyTime) const
{
    toneDialling = toneDialling_;
    modemPort = modemPort_;
    initString = initString_;
    answerCalls = answerCalls_;
    extraReplyTime = extraReplyTime_;
}

void TpNet::SetModemParams(int32_t toneDialling, int32_t modemPort, const QString& initString, int32_t answerCalls,
                           int32_t extraReplyTime)
{
    toneDialling_ = toneDialling;
    modemPort_ = modemPort;
    initString_ = initString;
    answerCalls_ = answerCalls;
    extraReplyTime_ = extraReplyTime;
}

void TpNet::GetReserved(int32_t& word1, int32_t& word2, int32_t& word3) const
{
    word1 = reserved1_;
    word2 = reserved2_;
    word3 = reserved3_;
}

int TpNet::HasDeviceLink() const
{
    // The const queries test the pointer themselves, because GetLinks would create the list.
    if (!links_)
        return 0;
    for (Tav_Element* item : *links_) {
        // The cast is unchecked, so nothing but Tav_Link objects may be put into the list that
        // GetLinks hands out.
        if (static_cast<Tav_Link*>(item)->GetKind() == POL_URZADZENIE)
            return 1;
    }
    return 0;
}

int TpNet::HasArchiveDownload() const
{
    if (archiveFromControllers_)
        return 1;
    return controllerArchives_ && controllerArchives_->Count() > 0 ? 1 : 0;
}

// Goes through the list in order and returns the first match, so with a duplicate id the later
// link is not found. The list keeps ownership.
Tav_Link* TpNet::FindLink(int32_t id) const
{
    if (!links_)
        return nullptr;
    for (Tav_Element* item : *links_) {
        auto* link = static_cast<Tav_Link*>(item);
        if (link->GetId() == id)
            return link;
    }
    return nullptr;
}

QString TpNet::GetLinkName(int32_t id) const
{
    const Tav_Link* link = FindLink(id);
    return link ? link->GetName() : QStringLiteral("Nieznane połączenie");
}

// With TCP/IP on, the link manager is made and started and the fetch time read.
int TpNet::StartNetwork(ProjectValues* project)
{
    SectionCalls::Record("network.StartNetwork");
    // Built whatever the TCP/IP flag says; the flag is only passed to the computer link.
    modbusTcp_->Build(project);
    link_->Start(tcpIpOn_ != 0, serverAddress_);
    return 1;
}

int TpNet::StopNetwork()
{
    SectionCalls::Record("network.StopNetwork");
    modbusTcp_->Delete();
    link_->Stop();
    // The call is ended before the modem's services are.
    modem_->Disconnect();
    modem_->EndServices();
    return 1;
}

void TpNet::Cycle(ProjectValues* project)
{
    SectionCalls::Record("network.Cycle");
    // The computer link's messages of every connection first, then the modem.
    link_->Serve(project);
    modem_->Cycle(project);
    modbusTcp_->Poll(project);
}

void TpNet::ClosePort() { modem_->ClosePort(); }

int64_t TpNet::GetArchiveFetchTime() const
{
    return link_->GetArchiveFetchTime();
}

void TpNet::SetArchiveFetchTime(int64_t time)
{
    link_->SetArchiveFetchTime(time);
}
