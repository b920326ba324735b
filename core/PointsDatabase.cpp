// The points database: its tables, their allocation and the operations that add, copy, delete and
// rename records.
#include "core/PointsDatabase.h"
#include <algorithm>
#include <new>
#include <thread>

PointsDatabase::PointsDatabase() = default;

PointsDatabase::~PointsDatabase() = default;

// Pointers handed out earlier by the getters dangle after this. The last picked address is not
// reset with the tables.
void PointsDatabase::ClearBaza()
{
    points_.reset();
    channels_.reset();
    blocks_.reset();
    groups_.reset();
    units_.reset();
    values_.reset();
    pointCnt_ = channelCnt_ = blockCnt_ = 0;
    groupCnt_ = 0;
}

int PointsDatabase::AllocBaza()
{
    ClearBaza();
    // The tables exist all together or not at all: a failure half way frees those already made.
    // Other methods rely on this when they test one table and then use another, as DeleteBlock
    // does with blocks and points.
    try {
        points_ = std::make_unique<PktRec[]>(MAX_PKT);
        channels_ = std::make_unique<KanalRec[]>(MAX_KANAL);
        blocks_ = std::make_unique<BlokRec[]>(MAX_BLOK);
        groups_ = std::make_unique<TagBlokWew[]>(MAX_GRUPA);
        units_ = std::make_unique<JednostkiTab>();
        values_ = std::make_unique<int32_t[]>(MAX_PKT);
    } catch (const std::bad_alloc&) {
        ClearBaza();
        return 0;
    }
    // make_unique leaves zeros in the array, so the values still have to be set to BRAK_WARTOSCI.
    ResetValues();
    return 1;
}

void PointsDatabase::ResetValues()
{
    if (values_)
        std::fill(values_.get(), values_.get() + MAX_PKT, BRAK_WARTOSCI);
}

PktRec* PointsDatabase::GetPoint(int index) const
{
    // The limit is the table size, not the count, so slots above the high-water mark can be
    // reached too. The record may also be a free one with an empty name.
    return points_ && index >= 0 && index < MAX_PKT ? &points_[index] : nullptr;
}

KanalRec* PointsDatabase::GetChannel(int index) const
{
    return channels_ && index >= 0 && index < MAX_KANAL ? &channels_[index] : nullptr;
}

BlokRec* PointsDatabase::GetBlock(int index) const
{
    return blocks_ && index >= 0 && index < MAX_BLOK ? &blocks_[index] : nullptr;
}

TagBlokWew* PointsDatabase::GetGroup(int index) const
{
    return groups_ && index >= 0 && index < MAX_GRUPA ? &groups_[index] : nullptr;
}

bool PointsDatabase::SetPointCnt(int count)
{
    // The range is tested on the int, before narrowing: 70000 cast to int16 would become 4464 and
    // could pass as a plausible count.
    if (!points_ || count < 0 || count > MAX_PKT)
        return false;
    pointCnt_ = static_cast<int16_t>(count);
    return true;
}

bool PointsDatabase::SetChannelCnt(int count)
{
    if (!channels_ || count < 0 || count > MAX_KANAL)
        return false;
    channelCnt_ = static_cast<int16_t>(count);
    return true;
}

bool PointsDatabase::SetBlockCnt(int count)
{
    if (!blocks_ || count < 0 || count > MAX_BLOK)
        return false;
    blockCnt_ = static_cast<int16_t>(count);
    return true;
}

bool PointsDatabase::SetGroupCnt(int count)
{
    if (!groups_ || count < 0 || count > MAX_GRUPA)
        return false;
    groupCnt_ = count;
    return true;
}

namespace {

// "<name>_<i>", or "<prefix><i>" for a template without a name.
QString CompletedName(const QString& name, const char* prefix, int index)
{
    // Index 7 turns "pump" into "pump_7" and an empty name into "punkt_7" when the prefix is
    // "punkt_". A copy of a copy collects suffixes, as in "pump_7_12".
    if (name.isEmpty())
        return QString::fromLatin1(prefix) + QString::number(index);
    return name + u'_' + QString::number(index);
}

// First slot below the count with an empty name, or -1.
template <typename Rec>
int FreeSlot(const Rec* table, int count)
{
    for (int i = 0; i < count; ++i)
        if (table[i].name.isEmpty())
            return i;
    return -1;
}

}   // namespace

int PointsDatabase::AddPoint(const PktRec& tpl, int append)
{
    if (!points_)
        return -1;
    // Appending skips the search for holes. With 5 slots counted and slot 2 free, a plain add
    // takes slot 2, while an append takes slot 5 and raises the count to 6.
    int index = append ? -1 : FreeSlot(points_.get(), pointCnt_);
    if (index < 0) {
        if (pointCnt_ >= MAX_PKT)
            return -1;
        index = pointCnt_++;
    }
    points_[index].Assign(tpl);
    // The name is completed after Assign, which would otherwise overwrite it with the template's.
    // A nameless template added with the append flag stays a free slot, though it is counted.
    if (!append)
        points_[index].name = CompletedName(tpl.name, "punkt_", index);
    return index;
}

int PointsDatabase::AddBlock(const BlokRec& tpl, int copyPoints, int sourceBlock)
{
    if (!blocks_)
        return -1;
    // A reused slot does not inherit the points of the block deleted from it: DeleteBlock emptied
    // their names, so they no longer count as used.
    int index = FreeSlot(blocks_.get(), blockCnt_);
    if (index < 0) {
        if (blockCnt_ >= MAX_BLOK)
            return -1;
        index = blockCnt_++;
    }
    blocks_[index].AssignTemplate(tpl);
    blocks_[index].name = CompletedName(tpl.name, "blok_", index);
    if (copyPoints)
        CopyPointsOfBlock(sourceBlock, index);
    // The index reports on the block alone; point copying ends early when the point table is full,
    // and the block stays.
    return index;
}

int PointsDatabase::AddChannel(const KanalRec& tpl, int copyBlocks, int sourceChannel)
{
    if (!channels_)
        return -1;
    int index = FreeSlot(channels_.get(), channelCnt_);
    if (index < 0) {
        if (channelCnt_ >= MAX_KANAL)
            return -1;
        index = channelCnt_++;
    }
    channels_[index].Assign(tpl);
    channels_[index].name = CompletedName(tpl.name, "kanal_", index);
    // The new channel needs its index first, because the copied blocks store it as their channel
    // number.
    if (copyBlocks)
        CopyBlocksOfChannel(sourceChannel, index);
    return index;
}

void PointsDatabase::CopyPointsOfBlock(int sourceBlock, int destBlock)
{
    // Equal indexes must be refused: each copy would match the source again and the loop would go
    // on adding until the table was full.
    if (!points_ || sourceBlock < 0 || destBlock < 0 || sourceBlock == destBlock)
        return;
    // Copies are added behind or into free slots; those made here belong to the destination and
    // are not met again as points of the source.
    for (int i = 0; i < pointCnt_; ++i) {
        const PktRec& src = points_[i];
        if (src.block != sourceBlock || !src.IsUsed())
            continue;
        // Works on a copy, so the source keeps its block number. Copying "T" from block 2 to block
        // 5 into slot 10 gives "T_10" with block 5.
        PktRec copy = src;
        copy.block = static_cast<int16_t>(destBlock);
        // A full table ends the copying; the points added so far remain.
        if (AddPoint(copy, 0) < 0)
            return;
    }
}

void PointsDatabase::CopyBlocksOfChannel(int sourceChannel, int destChannel)
{
    if (!blocks_ || sourceChannel < 0 || destChannel < 0 || sourceChannel == destChannel)
        return;
    for (int j = 0; j < blockCnt_; ++j) {
        const BlokRec& src = blocks_[j];
        if (src.channel != sourceChannel || !src.IsUsed())
            continue;
        BlokRec copy;
        copy.AssignTemplate(src);
        copy.channel = static_cast<uint8_t>(destChannel);
        // Passing j as source block makes AddBlock bring that block's points along, so one call
        // copies a whole branch. The new block carries the destination channel and is passed over
        // when the loop reaches it.
        if (AddBlock(copy, 1, j) < 0)
            return;
    }
}

int PointsDatabase::AddUnit(const QString& text)
{
    // Without tables the answer is 0, not the -1 of the other add methods.
    return units_ ? units_->Add(text) : 0;
}

int PointsDatabase::AddGroup()
{
    if (!groups_)
        return -1;
    int index = -1;
    // Takes the lowest unused group below the count before raising it; the name is made from the
    // index, so slot 3 becomes "Grupa_3".
    for (int g = 0; g < groupCnt_; ++g) {
        if (!groups_[g].IsUsed()) {
            index = g;
            break;
        }
    }
    if (index < 0) {
        if (groupCnt_ >= MAX_GRUPA)
            return -1;
        index = groupCnt_++;
    }
    groups_[index].SetName(QStringLiteral("Grupa_%1").arg(index));
    return index;
}

void PointsDatabase::DeleteBlock(int block)
{
    if (!blocks_ || block < 0 || block >= blockCnt_)
        return;
    // Internal points are untouched, since their negative block field cannot equal a valid block
    // index. The count stays, which keeps the addresses of later records unchanged.
    for (int i = 0; i < pointCnt_; ++i)
        if (points_[i].block == block)
            points_[i].name.clear();
    blocks_[block].name.clear();
}

void PointsDatabase::DeleteChannel(int channel)
{
    if (!channels_ || channel < 0 || channel >= channelCnt_)
        return;
    // Blocks go through DeleteBlock so that their points are emptied as well; clearing the block
    // names alone would leave points in use under a deleted block.
    for (int j = 0; j < blockCnt_; ++j)
        if (blocks_[j].channel == channel)
            DeleteBlock(j);
    channels_[channel].name.clear();
}

void PointsDatabase::SuspendChannel(Adres address)
{
    const int c = address - ADR_KANAL;
    // The address ADR_KANAL + 2 means channel 2. The difference is used as an index only after
    // both address limits and the count have been checked.
    if (!channels_ || address < ADR_KANAL || address >= ADR_BLOK || c >= channelCnt_)
        return;
    channels_[c].Suspend();
    // Let a polling thread in the middle of a poll of this channel see the flag.
    std::this_thread::yield();
    for (int j = 0; j < blockCnt_; ++j)
        if (blocks_[j].channel == c)
            blocks_[j].errorCount = BlokRec::kFailedErrorCount;
    channels_[c].Suspend();
}

void PointsDatabase::ResumeChannel(Adres address)
{
    const int c = address - ADR_KANAL;
    if (!channels_ || address < ADR_KANAL || address >= ADR_BLOK || c >= channelCnt_)
        return;
    // Error counts are cleared before the channel resumes. In the other order, an error counted by
    // a polling thread right after the resume could be wiped out.
    for (int j = 0; j < blockCnt_; ++j)
        if (blocks_[j].channel == c)
            blocks_[j].errorCount = 0;
    channels_[c].Resume();
}

int PointsDatabase::IsChannelSuspended(Adres address) const
{
    const int c = address - ADR_KANAL;
    // A deleted channel answers 0 whatever its flag holds, so 0 does not show that the channel
    // exists.
    if (!channels_ || address < ADR_KANAL || c >= channelCnt_ || !channels_[c].IsUsed())
        return 0;
    return channels_[c].suspended.load();
}

int32_t PointsDatabase::GetOkCnt(Adres address) const
{
    // Table sizes are the limits here, so a deleted record still answers with its last count. The
    // result -1 stands apart from a record that has counted nothing, which gives 0.
    if (channels_ && address >= ADR_KANAL && address < ADR_KANAL + MAX_KANAL)
        return channels_[address - ADR_KANAL].okCount.load();
    if (blocks_ && address >= ADR_BLOK && address < ADR_BLOK + MAX_BLOK)
        return blocks_[address - ADR_BLOK].okCount.load();
    return -1;
}

int32_t PointsDatabase::GetFailCnt(Adres address) const
{
    if (channels_ && address >= ADR_KANAL && address < ADR_KANAL + MAX_KANAL)
        return channels_[address - ADR_KANAL].failCount.load();
    if (blocks_ && address >= ADR_BLOK && address < ADR_BLOK + MAX_BLOK)
        return blocks_[address - ADR_BLOK].failCount.load();
    return -1;
}

int64_t PointsDatabase::GetLastPollTime(Adres address) const
{
    // A channel answers from lastGoodPoll but a block from lastPoll, so the two times are not
    // interchangeable.
    if (channels_ && address >= ADR_KANAL && address < ADR_KANAL + MAX_KANAL)
        return channels_[address - ADR_KANAL].lastGoodPoll.load();
    if (blocks_ && address >= ADR_BLOK && address < ADR_BLOK + MAX_BLOK)
        return blocks_[address - ADR_BLOK].lastPoll.load();
    return 0;
}

void PointsDatabase::ResetCounters()
{
    // Testing the channel table covers the block table too, as both are allocated together.
    if (!channels_)
        return;
    for (int c = 0; c < channelCnt_; ++c) {
        // Free slots keep their old counts, and poll times, error counts and suspension are left
        // alone.
        if (channels_[c].IsUsed()) {
            channels_[c].okCount = 0;
            channels_[c].failCount = 0;
        }
    }
    for (int j = 0; j < blockCnt_; ++j) {
        if (blocks_[j].IsUsed()) {
            blocks_[j].okCount = 0;
            blocks_[j].failCount = 0;
        }
    }
}
