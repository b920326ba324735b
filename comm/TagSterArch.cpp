#include "comm/TagSterArch.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "core/Tav_Idx.h"
#include "platform/Archive.h"

namespace {
// The channel of a point: through its block; none for a point, block or channel past its table's
// count, an internal point or a block without a channel.
const KanalRec* ChannelOfPoint(ProjectValues* project, int32_t address)
{
    if (!project)
        return nullptr;
    const PointsDatabase& db = project->Database();
    if (!db.HasTables() || address < 0 || address >= db.GetPointCnt())
        return nullptr;
    const PktRec* point = db.GetPoint(address);
    if (!point || point->IsInternal() || point->block >= db.GetBlockCnt())
        return nullptr;
    const BlokRec* block = db.GetBlock(point->block);
    if (!block || block->channel == BlokRec::kNoChannel || block->channel >= db.GetChannelCnt())
        return nullptr;
    return db.GetChannel(block->channel);
}
}

TagSterArch::TagSterArch() : name_(QStringLiteral("archiwum sterownika 1")) {}

TagSterArch::~TagSterArch()
{
    delete points_;
}

void TagSterArch::CopyFrom(const Tav_Element& other)
{
    const auto* src = dynamic_cast<const TagSterArch*>(&other);
    if (!src || src == this)
        return;
    minimalDelays_ = src->minimalDelays_;
    autoDownload_ = src->autoDownload_;
    dataFlagCoil_ = src->dataFlagCoil_;
    timeReg_ = src->timeReg_;
    dateReg_ = src->dateReg_;
    indexReg_ = src->indexReg_;
    accessStateCoil_ = src->accessStateCoil_;
    accessRequestCoil_ = src->accessRequestCoil_;
    name_ = src->name_;
    id_ = src->id_;
    minutesFlag_ = src->minutesFlag_;
    minutesReg_ = src->minutesReg_;
    clearFlag_ = src->clearFlag_;
    clearCoil_ = src->clearCoil_;
    ElementList* list = GetPointList();
    list->Clear();
    if (src->points_) {
        for (Tav_Element* item : *src->points_) {
            const auto* idx = static_cast<const Tav_Idx*>(item);
            list->AddTail(new Tav_Idx(idx->GetFirst(), idx->GetSecond()));
        }
    }
}

void TagSterArch::GetPoints(int32_t& accessRequest, int32_t& accessState, int32_t& indexReg, int32_t& dateReg,
                            int32_t& timeReg, int32_t& dataFlag) const
{
    accessRequest = accessRequestCoil_;
    accessState = accessStateCoil_;
    indexReg = indexReg_;
    dateReg = dateReg_;
    timeReg = timeReg_;
    dataFlag = dataFlagCoil_;
}

void TagSterArch::SetPoints(int32_t accessRequest, int32_t accessState, int32_t indexReg, int32_t dateReg,
                            int32_t timeReg, int32_t dataFlag)
{
    accessRequestCoil_ = accessRequest;
    accessStateCoil_ = accessState;
    indexReg_ = indexReg;
    dateReg_ = dateReg;
    timeReg_ = timeReg;
    dataFlagCoil_ = dataFlag;
}

void TagSterArch::GetMinutes(int32_t& flag, int32_t& reg) const
{
    flag = minutesFlag_;
    reg = minutesReg_;
}

void TagSterArch::SetMinutes(int32_t flag, int32_t reg)
{
    minutesFlag_ = flag;
    minutesReg_ = reg;
}

void TagSterArch::GetClearing(int32_t& flag, int32_t& coil) const
{
    flag = clearFlag_;
    coil = clearCoil_;
}

void TagSterArch::SetClearing(int32_t flag, int32_t coil)
{
    clearFlag_ = flag;
    clearCoil_ = coil;
}

ElementList* TagSterArch::GetPointList()
{
    if (!points_)
        points_ = new ElementList;
    return points_;
}

int TagSterArch::Save(Archive& ar)
{
    ar.WriteInt32(kRecordVersion);
    ar.WriteLine(name_);
    ar.WriteInt32(id_);
    ar.WriteInt32(accessRequestCoil_);
    ar.WriteInt32(accessStateCoil_);
    ar.WriteInt32(indexReg_);
    ar.WriteInt32(dateReg_);
    ar.WriteInt32(timeReg_);
    ar.WriteInt32(dataFlagCoil_);
    ar.WriteInt32(autoDownload_);
    ar.WriteInt32(minimalDelays_);
    ar.WriteInt32(minutesFlag_);
    ar.WriteInt32(minutesReg_);
    ar.WriteInt32(clearFlag_);
    ar.WriteInt32(clearCoil_);
    ar.WriteInt32(points_ ? points_->Count() : 0);
    if (points_) {
        for (Tav_Element* item : *points_)
            ar.WriteInt32(static_cast<Tav_Idx*>(item)->GetFirst());
    }
    return 1;
}

int TagSterArch::Load(Archive& ar)
{
    const int32_t version = ar.ReadInt32();
    name_ = ar.ReadLine();
    id_ = ar.ReadInt32();
    accessRequestCoil_ = ar.ReadInt32();
    accessStateCoil_ = ar.ReadInt32();
    indexReg_ = ar.ReadInt32();
    dateReg_ = ar.ReadInt32();
    timeReg_ = ar.ReadInt32();
    dataFlagCoil_ = ar.ReadInt32();
    if (version >= 1)
        autoDownload_ = ar.ReadInt32();
    if (version >= 2)
        minimalDelays_ = ar.ReadInt32();
    if (version >= 3) {
        minutesFlag_ = ar.ReadInt32();
        minutesReg_ = ar.ReadInt32();
    }
    if (version >= 4) {
        clearFlag_ = ar.ReadInt32();
        clearCoil_ = ar.ReadInt32();
    }
    const int32_t count = ar.ReadInt32();
    if (count < 0)
        throw FileError(FileError::BadFormat, QString(), QStringLiteral("liczba punktów archiwum sterownika"));
    ElementList* list = GetPointList();
    list->Clear();
    for (int32_t i = 0; i < count; ++i) {
        const int32_t address = ar.ReadInt32();
        list->AddTail(new Tav_Idx(address, 0));
    }
    return 1;
}

int TagSterArch::IsEnabledDirect(ProjectValues* project) const
{
    const KanalRec* channel = ChannelOfPoint(project, indexReg_);
    if (!channel || channel->IsNetwork() || channel->modem)
        return 0;
    return autoDownload_;
}

int TagSterArch::IsEnabledModem(ProjectValues* project) const
{
    return IsOnModemChannel(project) ? autoDownload_ : 0;
}

int TagSterArch::IsOnModemChannel(ProjectValues* project) const
{
    const KanalRec* channel = ChannelOfPoint(project, indexReg_);
    return channel && !channel->IsNetwork() && channel->modem ? 1 : 0;
}

int TagSterArch::DownloadStep(ProjectValues* project, int32_t& state, int32_t& done, int32_t& total, int mode,
                              uint8_t* frame, int32_t* length)
{
    (void)project;
    (void)frame;
    if (mode != 2 && length)
        *length = 0;
    if (!points_ || points_->Count() == 0 || accessRequestCoil_ == -1 || accessStateCoil_ == -1 || indexReg_ == -1 ||
        dateReg_ == -1)
        return 100;
    if (failures_ > 10) {
        failures_ = 0;
        return 200;
    }
    if (!autoDownload_)
        return 100;
    if (state < 0 || (state >= 2 && state <= 4) || state > 14)
        return 100;
    if (mode == 1)
        return state;   // no request to send yet
    ++failures_;        // the exchange this step needs is not available yet
    if (recordsWanted_ == 0) {
        done = currentIndex_;
        total = recordCount_;
    } else {
        done = currentIndex_ - recordCount_ + recordsWanted_;
        total = recordsWanted_;
    }
    return state;
}
