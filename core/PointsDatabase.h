#pragma once
#include "core/Adres.h"
#include "core/BlokRec.h"
#include "core/JednostkiTab.h"
#include "core/KanalRec.h"
#include "core/PktRec.h"
#include "core/TagBlokWew.h"
#include <QString>
#include <cstdint>
#include <memory>

// The points database of a project: the tables of points, channels, blocks, groups and unit
// names, allocated once at their fixed sizes, with the array of current point values. A count is
// a high-water mark; deleting only empties names, so indexes (and addresses) stay stable.
// Written by the window thread only; the polling threads read the channel and block tables.
class PointsDatabase {
public:
    PointsDatabase();
    ~PointsDatabase();
    PointsDatabase(const PointsDatabase&) = delete;
    PointsDatabase& operator=(const PointsDatabase&) = delete;

    // Frees every table; the counts go to 0.
    void ClearBaza();
    // Fresh tables: empty names, every value BRAK_WARTOSCI. 1, or 0 (no tables) when memory ran out.
    int AllocBaza();
    bool HasTables() const { return points_ != nullptr; }

    // Index 0..MAX_PKT-1; null for other indexes or without tables.
    PktRec* GetPoint(int index) const;
    KanalRec* GetChannel(int index) const;   // 0..MAX_KANAL-1
    BlokRec* GetBlock(int index) const;      // 0..MAX_BLOK-1
    TagBlokWew* GetGroup(int index) const;   // 0..MAX_GRUPA-1
    PktRec* GetPoints() const { return points_.get(); }
    KanalRec* GetChannels() const { return channels_.get(); }
    BlokRec* GetBlocks() const { return blocks_.get(); }
    TagBlokWew* GetGroups() const { return groups_.get(); }
    JednostkiTab* GetUnits() const { return units_.get(); }
    // The current point values, MAX_PKT of them (null without tables).
    int32_t* GetValues() const { return values_.get(); }

    int16_t GetPointCnt() const { return pointCnt_; }
    int16_t GetChannelCnt() const { return channelCnt_; }
    int16_t GetBlockCnt() const { return blockCnt_; }
    int32_t GetGroupCnt() const { return groupCnt_; }
    int16_t GetUnitCnt() const { return units_ ? units_->Count() : int16_t(0); }
    // The project reader sets the high-water counts; false (nothing changed) for a count past the
    // table or without tables.
    bool SetPointCnt(int count);
    bool SetChannelCnt(int count);
    bool SetBlockCnt(int count);
    bool SetGroupCnt(int count);

    // The address last chosen in the point picker, -1 at first.
    Adres GetLastPickedAddr() const { return lastPickedAddr_; }
    void SetLastPickedAddr(Adres address) { lastPickedAddr_ = address; }

    // Add: index of the new record or -1. Names are completed with "_" and the index (a template
    // without a name gets "punkt_", "blok_" or "kanal_" and the index), except a point added with
    // the append flag, which keeps its name.
    int AddPoint(const PktRec& tpl, int append);
    int AddBlock(const BlokRec& tpl, int copyPoints, int sourceBlock);
    int AddChannel(const KanalRec& tpl, int copyBlocks, int sourceChannel);
    int AddUnit(const QString& text);
    int AddGroup();
    // Copies the points in use of one block into another, or the blocks in use (with their points)
    // of one channel into another.
    void CopyPointsOfBlock(int sourceBlock, int destBlock);
    void CopyBlocksOfChannel(int sourceChannel, int destChannel);
    // Deleting only empties names: the block and its points; the channel, its blocks and points.
    void DeleteBlock(int block);
    void DeleteChannel(int channel);

    // Channel address ADR_KANAL + i.
    void SuspendChannel(Adres address);
    void ResumeChannel(Adres address);
    int IsChannelSuspended(Adres address) const;
    // Channel or block address: poll counters (-1 for any other address) and the last poll time
    // (0 for any other address).
    int32_t GetOkCnt(Adres address) const;
    int32_t GetFailCnt(Adres address) const;
    int64_t GetLastPollTime(Adres address) const;
    void ResetCounters();

    // Every point value back to BRAK_WARTOSCI (nothing without tables).
    void ResetValues();

private:
    std::unique_ptr<PktRec[]> points_;
    std::unique_ptr<KanalRec[]> channels_;
    std::unique_ptr<BlokRec[]> blocks_;
    std::unique_ptr<TagBlokWew[]> groups_;
    std::unique_ptr<JednostkiTab> units_;
    std::unique_ptr<int32_t[]> values_;
    int16_t pointCnt_ = 0;
    int16_t channelCnt_ = 0;
    int16_t blockCnt_ = 0;
    int32_t groupCnt_ = 0;
    Adres lastPickedAddr_ = -1;
};
