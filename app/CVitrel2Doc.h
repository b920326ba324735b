#pragma once
#include "core/Adres.h"
#include "core/BlokRec.h"
#include "core/JednostkiTab.h"
#include "core/KanalRec.h"
#include "core/MTime.h"
#include "core/PktRec.h"
#include "core/TagBlokWew.h"
#include "app/TpDefault.h"
#include "app/TpDziennik.h"
#include "app/TpLogIn.h"
#include "app/TpTekstPkt.h"
#include "automation/TpBD.h"
#include "automation/TpListy.h"
#include "automation/TpMenu.h"
#include "automation/TpProg.h"
#include "comm/CCommBlock.h"
#include "comm/SerialPolling.h"
#include "comm/TpNet.h"
#include "history/TpAlarmy.h"
#include "history/TpArchiw.h"
#include "history/TpRaporty.h"
#include "screens/TpObrazy.h"
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class Archive;
class Dc;
class SerialMaster;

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

    // ---- Serial polling, device writes and the block-to-point copy (CVitrel2Doc_Comm.cpp) ----
    // Sends the current value of a device point to its device; only in run time.
    void QueueWrite(Adres address);
    CCommBlock& GetWriteQueue() { return writeQueue_; }
    // Port slots of this run: the slot holding the COM number (registering it in the first free
    // one), -1 when all 8 are taken; a slot's COM number, freeing it; the first slot in use or -1.
    int AddPortSlot(int com);
    int TakePortSlot(int slot);
    int FirstPortSlot();
    // 1 when no polling thread is still to end.
    int AllPollThreadsStopped();
    // Run-time start: waits for every thread of the previous run to end, then clears the slots, the
    // thread entries, the stop flags and the write queue.
    void ClearPortSlots();
    // Run-time start: one polling thread per registered slot (when the project has blocks and
    // channels); the number started.
    int StartPollThreads();
    // Run-time stop: tells every running thread to end and empties the write queue.
    void RequestPollStop();
    // Waits for the polling threads to end (they end within one exchange).
    void JoinPollThreads();
    // Stop, wait and empty the queue: before the tables go.
    void EndSerialPolling();
    // The loss-of-communication restart that the copy calls (set by the run-time code).
    void SetLossRestart(std::function<void(int channel)> restart) { polling_.lossRestart = std::move(restart); }
    static void PollThread(CVitrel2Doc* doc, int slot);
    int PollBlock(int block, SerialMaster& master);
    // 1 when written; 0 when the write failed or could not be made (the caller counts it).
    int WritePoint(Adres address, int32_t value, SerialMaster* master);
    // Per tick: remote polling, then the block-to-point copy.
    void UpdateValues();

    // ---- Stand-ins until the network section's modem service lands ----
    // The values the address space shows for it; the section replaces these with its own.
    struct SectionStandIns {
        int32_t activeLinkId = BRAK_WARTOSCI;     // system variable 12
        int32_t modemState = 0;                   // 13 and 14 follow it
        int32_t archiveDownload = 0;              // 15
        int32_t linkError = 0;                    // 16
        int32_t linkFrames = 0;                   // 18
    };
    SectionStandIns& StandIns() { return standIns_; }

    // ---- Project document (CVitrel2Doc_Project.cpp) ----
    static const QString kKindLine;
    static const QString kVersionLines[3];   // versions 1, 2 and 3
    static constexpr int32_t kSubVersion = 6;
    static constexpr int32_t ZNACZNIK_BAZY = 16933;

    TpObrazy& GetScreens() { return screens_; }
    TpArchiw& GetArchives() { return archives_; }
    TpRaporty& GetReports() { return reports_; }
    TpAlarmy& GetAlarms() { return alarms_; }
    TpNet& GetNet() { return net_; }
    TpLogIn& GetLogIn() { return logIn_; }
    TpDefault& GetDefaults() { return defaults_; }
    TpProg& GetScripts() { return scripts_; }
    TpListy& GetTextLists() { return textLists_; }
    TpBD& GetDatabases() { return databases_; }
    TpMenu& GetMenuItems() { return menuItems_; }
    TpDziennik& GetJournal() { return journal_; }

    int IsRunTime() const { return runTime_; }
    // Start-up sets the flag just before it loads the run-time menus and starts run time.
    void SetRunTimeFlag(int flag) { runTime_ = flag; }
    // The menu bar and the control bars of the current mode on the main frame
    // (CVitrel2Doc_Menus.cpp).
    void SetMenusForMode();
    ElementList* GetScreenElements() { return screens_.GetElements(); }
    void AddElement(Tav_Element* element) { screens_.AddElement(element); }
    void DrawScreen(Dc* dc, int hint) { screens_.DrawElements(dc, hint); }
    void OpenScreen(int ignored, int n);
    int32_t NewElementId() { return screens_.NewElementId(); }
    // Every view updated with hint 5.
    void RefreshAll();
    // To the operator journal when its option is on.
    void WriteJournal(const QString& text);
    void ScaleForPrint(int& x, int& y) const;
    void SetPrintScale(double scale, int marginX, int marginY);

    // The open project: path name ("Nowy" for a project without a file), title, modified flag.
    const QString& GetPathName() const { return pathName_; }
    const QString& GetTitle() const { return title_; }
    bool IsModified() const { return modified_; }
    void SetModifiedFlag(bool modified = true) { modified_ = modified; }
    // True while the project has never been written under its name (a new or default project).
    bool IsUntitled() const { return untitled_; }

    // New project; the first call on a document opens the last project (or the default one).
    int OnNewDocument();
    // A start-up that opened a named project: later new projects start empty.
    void MarkFirstDocumentDone() { firstDocument_ = false; }
    int OnOpenDocument(const QString& path);
    // Save (empty name: save as) with the path name replaced on success when replace is set.
    int DoSave(const QString& name, bool replace = true);
    int OnSaveDocument(const QString& path);
    // The Save command: save as for a project never saved.
    int SaveProject();
    // Only the project file and "punkty.h" over the current path.
    int SaveProjectFile();
    // Asked before the project is replaced or the program closes: 1 to go on.
    int SaveModified();
    int CanCloseFrame();

    // The project file's records. ReadProject: 1 when read completely, 0 for a damaged file (what
    // was read so far stays; the caller clears it). WriteProject throws FileError.
    int ReadProject(Archive& ar);
    void WriteProject(Archive& ar);
    // "punkty.h" beside the project file; 1 when written, else its message and 0.
    int WriteDefinitions(const QString& projectPath);
    // The last-project file: one line with the path (best effort).
    void WriteLastProject(const QString& path, bool crlf = true);
    static QString LastProjectFile();
    int NewDefaultProject(QString& path);

    // The save-as dialog: given the proposed name, gives the chosen one (empty: cancelled).
    using SaveAsDialog = std::function<QString(const QString& proposed)>;
    static void SetSaveAsDialog(SaveAsDialog dialog);
    // What the views do for the document; set by the window code.
    struct ViewHooks {
        std::function<void()> deselectAll;
        std::function<void(int hint)> update;
    };
    void SetViewHooks(ViewHooks hooks) { views_ = std::move(hooks); }
    // Each hand-off to a section is reported here as "section.Operation" (a log for tests).
    static void SetHandOffLog(std::function<void(const QString&)> log);

    // Run-time state the cycle keeps.
    int GetRefreshCountdown() const { return refreshCountdown_; }
    void SetRefreshCountdown(int ticks) { refreshCountdown_ = ticks; }
    int GetTickCounter() const { return tickCounter_; }
    int IsDrawingToScreen() const { return drawingToScreen_; }
    void SetDrawingToScreen(int flag) { drawingToScreen_ = flag; }

    // ---- Run time: start, stop and the 100 ms cycle (CVitrel2Doc_RunTime.cpp) ----
    // Enters run time. 1 when started completely; 0 when the project has no tables (it stays in
    // the editor) or a block buffer could not be had (run time is on, without polling threads).
    int StartRunTime();
    // Leaves run time: the polling threads are told to end and waited for in the closing window.
    // The journal line and the retained values only when run time was on.
    void StopRunTime();
    // One 100 ms tick; nothing outside run time, and nothing while a tick is still running (a
    // nested event loop of a window opened inside it).
    void Cycle();
    // The tick counter: 0 is the tick of the once-a-second work.
    int GetTick() const { return tickCounter_; }
    // Polling threads of this run, and the COM number that the thread of a slot polls (0: none).
    int CountPollThreads() const;
    int PollThreadPort(int slot) const;
    // The two modal windows of run time: the wait for the polling threads at stop (given the
    // largest reply time-out in ms) and the countdown after a loss of communication (given the
    // delay in seconds). Tests put their own; an empty function restores the real window.
    struct RunTimeWindows {
        std::function<void(CVitrel2Doc& doc, int waitMs)> closing;
        std::function<void(CVitrel2Doc& doc, int delaySeconds)> noCommunication;
    };
    static void SetRunTimeWindows(RunTimeWindows windows);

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

    // ---- Project document ----
    TpMenu menuItems_;
    TpBD databases_;
    TpListy textLists_;
    TpDziennik journal_;
    TpDefault defaults_;
    TpLogIn logIn_;
    TpProg scripts_;
    TpAlarmy alarms_;
    TpRaporty reports_;
    TpNet net_;
    TpObrazy screens_;
    TpArchiw archives_;
    QString pathName_;
    QString title_;
    bool modified_ = false;
    bool untitled_ = true;
    bool firstDocument_ = true;
    int32_t runTime_ = 0;
    int32_t tickCounter_ = 0;
    int32_t refreshCountdown_ = 0;
    int32_t drawingToScreen_ = 1;
    int32_t saveAs_ = 0;
    double printScale_ = 1.0;
    int32_t printMarginX_ = 0;
    int32_t printMarginY_ = 0;
    ViewHooks views_;
    // Serial polling: the device write queue and the thread tables (last, so they go first).
    CCommBlock writeQueue_;
    SerialPolling polling_;

    void SetPathName(const QString& path, bool addToRecent);
    // Run time is left before the tables are replaced, as the editor command leaves it.
    void LeaveRunTime();
    // A hand-off reported to the log of SetHandOffLog.
    static void HandOff(const char* what);
    // Run time: guards against re-entry from nested event loops, the loss-of-communication
    // restart that the block-to-point copy calls, and the start-up download of controller archives.
    bool inCycle_ = false;
    bool stopping_ = false;
    bool restarting_ = false;
    void LossRestart(int channel);
    void StartupDownload();
    void ResetSections();
    void EmptyProject();
    // Open: the sections read their own files beside the project; after reading the project
    // file they take the path again.
    void LoadSections(const QString& path, bool withScripts);
    void MoveSectionsTo(const QString& path);
    void SaveSections();
    void ResetValues();
    bool ReadProjectFile(const QString& path);
    // 1 written; 0 with the message shown. The old file stays on any failure.
    int WriteProjectFile(const QString& path, const QString& openFailure, const QString& writeFailure);

    // Sections reset together with the tables (ClearBaza).
    void ResetBazaSections();
    // What the other sections answer to the address space.
    QString OperatorName() const;
    int32_t CurrentScreenNumber() const;
    int32_t NetworkSysVar(int n) const;
    QString DatabaseItemName(int id) const;
};
