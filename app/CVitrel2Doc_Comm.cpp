// The document's side of communication: it forwards to its serial polling component, which reads
// the points database through the view below, reports to run time what it found and hands
// network writes and remote polling to the network section; the network section reaches the
// document's clock, journal and archives through the host below.
#include "app/CVitrel2Doc.h"
#include "app/DocumentSections.h"
#include "app/DocumentNetArchives.h"
#include "app/DocumentRoles.h"
#include "comm/DatabaseTables.h"
#include "comm/ModbusTcpPolling.h"
#include "comm/ModemConnection.h"
#include "comm/NetLink.h"
#include "comm/TpNet.h"
#include "platform/Paths.h"

namespace {

// The document as the network section sees it in run time: the archive section answers the link.
class DocumentNetHost final : public NetHost {
public:
    DocumentNetHost(CVitrel2Doc& doc, RunTimeServices& services, DocumentSections& sections)
        : doc_(doc), services_(services), net_(sections.net), archives_(sections.archives, sections.reports)
    {
        net_.Link().SetNetHost(this);
    }
    ~DocumentNetHost() override { net_.Link().SetNetHost(nullptr); }
    DocumentNetHost(const DocumentNetHost&) = delete;
    DocumentNetHost& operator=(const DocumentNetHost&) = delete;

    int64_t ProjectTime() override { return doc_.GetTime(); }
    void WriteJournal(const QString& text) override { doc_.WriteJournal(text); }
    NetArchives& Archives() override { return archives_; }
    void WriteFile(const QString& path, const QByteArray& bytes) override
    {
        services_.WriteFile(path, [path, bytes] { return Paths::WriteAtomically(path, bytes); });
    }

private:
    CVitrel2Doc& doc_;
    RunTimeServices& services_;
    TpNet& net_;
    DocumentNetArchives archives_;
};

}

std::unique_ptr<NetHost> CVitrel2Doc::ConnectNetwork() { return std::make_unique<DocumentNetHost>(*this, *roles_, *sections_); }

std::unique_ptr<PollingTables> CVitrel2Doc::NewPollingTables() { return std::make_unique<DatabaseTables>(Database()); }

SerialPolling::Hooks CVitrel2Doc::PollingHooks()
{
    SerialPolling::Hooks hooks;
    // Asked only while run time is on, long after the document was made.
    hooks.lossDetection = [this] { return runTime_.LossDetection(); };
    hooks.remotePoll = [this] { GetNet().Link().PollRemote(this); };
    hooks.modemConnected = [this] { return GetNet().Modem().IsConnected() != 0; };
    return hooks;
}

WriteRouter::Routes CVitrel2Doc::WriteRoutes()
{
    WriteRouter::Routes routes;
    // Asked only while run time is on, long after the document was made.
    routes.modbusTcp = [this](Adres point) { GetNet().ModbusTcp().Write(this, point); };
    routes.link = [this](Adres point) { return GetNet().Link().SendPointValue(this, point) != 0; };
    routes.modem = [this](Adres point) { GetNet().Modem().QueuePointWrite(this, point); };
    return routes;
}

void CVitrel2Doc::QueueWrite(Adres address) { writes_.Route(address); }

int CVitrel2Doc::AddPortSlot(int com) { return polling_.AddPortSlot(com); }

int CVitrel2Doc::TakePortSlot(int slot) { return polling_.TakePortSlot(slot); }

int CVitrel2Doc::FirstPortSlot() { return polling_.FirstPortSlot(); }

int CVitrel2Doc::AllPollThreadsStopped() { return polling_.AllPollThreadsStopped(); }

void CVitrel2Doc::ClearPortSlots() { polling_.ClearPortSlots(); }

int CVitrel2Doc::StartPollThreads() { return polling_.StartPollThreads(); }

void CVitrel2Doc::RequestPollStop() { polling_.RequestPollStop(); }

void CVitrel2Doc::JoinPollThreads() { polling_.JoinPollThreads(); }

void CVitrel2Doc::EndSerialPolling() { polling_.EndSerialPolling(); }

int CVitrel2Doc::PollBlock(int block, SerialMaster& master) { return polling_.PollBlock(block, master); }

int CVitrel2Doc::WritePoint(Adres address, int32_t value, SerialMaster* master)
{
    return polling_.WritePoint(address, value, master);
}

void CVitrel2Doc::UpdateValues() { runTime_.CopyValues(); }
