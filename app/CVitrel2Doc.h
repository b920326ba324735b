#pragma once
#include "app/Adres.h"
#include "app/BlokRec.h"
#include "app/JednostkiTab.h"
#include "app/KanalRec.h"
#include "app/MTime.h"
#include "app/PktRec.h"
#include "app/TagBlokWew.h"
#include "app/TpTekstPkt.h"
#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

// The project document: owns the points database, the clock and the project sections, and
// answers for the single address space through which every subsystem reads and writes values.
class CVitrel2Doc {
public:
    CVitrel2Doc();
    CVitrel2Doc(const CVitrel2Doc&) = delete;
    CVitrel2Doc& operator=(const CVitrel2Doc&) = delete;
    virtual ~CVitrel2Doc();

    // ---- Points database: tables (CVitrel2Doc_Baza.cpp) ----
    // Frees every table and resets the sections that live on them.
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

    // ---- Address space (CVitrel2Doc_Values.cpp) ----
    int32_t GetValue(Adres address);
    // Stores the value; a device point also goes to its device. 0 when nothing was stored (an
    // address that names nothing writable, a value outside the field's width).
    int SetValue(Adres address, int32_t value);
    // 0 for a negative address, else 1 and the text of the address.
    int GetValueText(Adres address, QString& text);
    // 1 when stored; 0 for an address that takes no text or value, or a value out of range (the
    // range message is shown).
    int SetValueText(Adres address, const QString& text);
    QString GetAddrName(Adres address) const;
    int IsValidAddr(Adres address) const;
    static int IsTextAddr(Adres address);
    static int IsDatabaseAddr(Adres address);
    int GetFormat(Adres address) const;
    int32_t GetMax(Adres address) const;
    int32_t GetMin(Adres address) const;
    // 1 when set; 0 for an address that is not a point, or a limit outside -32768..32767.
    int SetMax(Adres address, int32_t value);
    int SetMin(Adres address, int32_t value);
    // 1 when the value lies within the point's limits (or it has none); else the range message, 0.
    int CheckRange(Adres address, int32_t value);

    static int GetSysVarCount() { return LICZBA_ZMIENNYCH_SYS; }
    // Null above the last variable.
    static QString GetSysVarName(int n);
    int32_t GetSysVar(int n);

    // The restart flag (system variable 9): set when the document is made and at every run-time
    // start; reading the variable clears it.
    void SetRestartFlag() { restartFlag_.store(1); }
    // Failed device writes (system variable 17), raised from any thread; reading clears it.
    void RaiseFailedWrites() { failedWrites_.fetch_add(1); }

    TpTekstPkt& GetTextPoints() { return textPoints_; }

    // ---- Clock ----
    MTime& GetClock() { return clock_; }
    int64_t GetTime() { return clock_.GetTime(); }
    void GetHMS(int& hour, int& minute, int& second) const { clock_.GetHMS(hour, minute, second); }
    void GetYMD(int& year, int& month, int& day) const { clock_.GetYMD(year, month, day); }
    int GetWeekday() const { return clock_.GetWeekday(); }
    MTime::TimeParts* SplitTime(int64_t t) { return clock_.SplitTime(t); }

    // ---- Device write routing (communication) ----
    // Sends the current value of a device point to its device; only in run time.
    void QueueWrite(Adres address);

    // ---- Stand-ins until the users, screens, network and database sections land ----
    // The values the address space shows for them; the sections replace these with their own.
    struct SectionStandIns {
        QString operatorName;                     // logged-in user
        int32_t currentScreen = 0;                // number of the current screen
        int32_t modemConnection = 0;              // system variable 11
        int32_t activeLinkId = BRAK_WARTOSCI;     // 12
        int32_t modemState = 0;                   // 13 and 14 follow it
        int32_t archiveDownload = 0;              // 15
        int32_t linkError = 0;                    // 16
        int32_t linkFrames = 0;                   // 18
    };
    SectionStandIns& StandIns() { return standIns_; }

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

    MTime clock_;
    TpTekstPkt textPoints_;
    std::atomic<int32_t> restartFlag_{1};
    std::atomic<int32_t> failedWrites_{0};
    bool blockRangeShown_ = false;
    SectionStandIns standIns_;

    // Sections reset together with the tables (ClearBaza).
    void ResetBazaSections();
    // What the other sections answer to the address space.
    QString OperatorName() const;
    int32_t CurrentScreenNumber() const;
    int32_t NetworkSysVar(int n) const;
    QString DatabaseItemName(int id) const;
};
