#pragma once
#include "core/BlockBuffer.h"
#include <QString>
#include <atomic>
#include <cstdint>

class Archive;

// Block type (BlokTyp).
enum BlokTyp : uint8_t { BLOK_LOKALNY = 0, BLOK_FLAGA = 1, BLOK_BITOWE_WEJ = 2, BLOK_REJESTR = 3,
                         BLOK_ANALOG_WEJ = 4 };

// A block: a run of controller registers of one channel, polled as one request. The run-time fields
// are written by the polling threads, hence atomic; `lock` guards the value buffer it holds.
struct BlokRec {
    static constexpr int kTypes = 5;
    static constexpr uint8_t kNoChannel = 255;
    static constexpr int kFailedErrorCount = 10;

    QString name;                      // empty: free slot
    uint8_t channel = 0;               // channel index, 255 none
    uint8_t type = BLOK_LOKALNY;       // BlokTyp
    uint16_t start = 0;                // first register or bit
    uint8_t count = 0;                 // number of registers or bits
    std::atomic<int8_t> errorCount{0}; // consecutive failed polls, 10 = failed
    BlockBuffer lock;                  // its buffer: `count` int32 values, run time only
    int32_t replyWait = 0;             // network polls sent without reply
    int32_t pollPeriod = 2;            // seconds
    std::atomic<int64_t> lastPoll;     // time value of the last poll
    std::atomic<int32_t> okCount{0};
    std::atomic<int32_t> failCount{0};
    int32_t unsignedValues = 0;        // registers stored as read, without sign-and-magnitude decoding

    BlokRec();
    // A copy is a new block: every field is copied, but it gets a lock of its own and no buffer.
    BlokRec(const BlokRec& other);
    BlokRec& operator=(const BlokRec& other);

    // Coils and discrete inputs: read and written as bits.
    static bool IsBitType(int type) { return type == BLOK_FLAGA || type == BLOK_BITOWE_WEJ; }

    bool IsUsed() const { return !name.isEmpty(); }
    int32_t* GetBuffer() const { return lock.GetBuffer(); }

    // A file may carry a type past the type table or more registers than one request reads (the
    // count is one byte). Both are kept as read, so that a save writes them back; such a block is
    // not polled and counts as failed.
    bool HasUsableSettings() const;
    // The unusable settings with their values ("liczba rejestrów 200"); empty when all are usable.
    QString UnusableFields() const;

    // Name, channel, type, start and count; error count and reply wait 0, no buffer, spare word -1.
    // Poll period, last poll, counters and the unsigned flag stay as they were.
    void AssignTemplate(const BlokRec& other);

    // Project-file record; poll period 2 before version 5, unsigned flag 0 before version 6.
    // Only a record cut short throws FileError; nothing of it is taken then.
    void Load(Archive& ar, int version);
    void Save(Archive& ar) const;
};
