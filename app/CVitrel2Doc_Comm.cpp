// The document's side of serial communication: it forwards to its serial polling component, which
// reads the points database through the view below and calls run time on a loss of communication.
#include "app/CVitrel2Doc.h"

namespace {

class DatabaseTables final : public PollingTables {
public:
    explicit DatabaseTables(PointsDatabase& db) : db_(db) {}
    PktRec* Points() override { return db_.GetPoints(); }
    KanalRec* Channels() override { return db_.GetChannels(); }
    BlokRec* Blocks() override { return db_.GetBlocks(); }
    int32_t* Values() override { return db_.GetValues(); }
    int PointCount() override { return db_.GetPointCnt(); }
    int ChannelCount() override { return db_.GetChannelCnt(); }
    int BlockCount() override { return db_.GetBlockCnt(); }

private:
    PointsDatabase& db_;
};

}

std::unique_ptr<PollingTables> CVitrel2Doc::NewPollingTables() { return std::make_unique<DatabaseTables>(Database()); }

SerialPolling::Hooks CVitrel2Doc::PollingHooks()
{
    SerialPolling::Hooks hooks;
    // Asked only while run time is on, long after the document was made.
    hooks.lossDetection = [this] { return runTime_.LossDetection(); };
    hooks.lossRestart = [this](int channel) { runTime_.LossRestart(channel); };
    return hooks;
}

void CVitrel2Doc::QueueWrite(Adres address) { polling_.QueueWrite(address); }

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

void CVitrel2Doc::UpdateValues() { polling_.UpdateValues(); }
