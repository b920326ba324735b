/*
 * Hands serial polling the points database through the PollingTables interface; each override
 * forwards to the matching getter at the call, and no table pointer or count is kept here.
 */
#pragma once
// The points database as serial polling reads it.
#include "comm/SerialPolling.h"
#include "core/PointsDatabase.h"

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
    // Not owned; the database must outlive this object.
    PointsDatabase& db_;
};
