#pragma once
#include "app/ProjectFile.h"
#include "app/RunTime.h"
#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/BazaDocument.h"
#include "core/MTime.h"
#include "core/PointFinders.h"
#include "core/PointsDatabase.h"
#include "comm/CCommBlock.h"
#include "comm/NetHost.h"
#include "comm/SerialPolling.h"
#include "comm/WriteRouter.h"
#include "platform/ProjectLock.h"
#include "platform/FileWorker.h"
#include <QObject>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Archive;
class Dc;
class ElementList;
class SerialMaster;
class Tav_Element;
class TpAlarmy;
class TpArchiw;
class TpBD;
class TpDefault;
class TpDziennik;
class TpListy;
class TpLogIn;
class TpMenu;
class TpNet;
class TpObrazy;
class TpProg;
class TpRaporty;
class TpTekstPkt;
struct DocumentSections;
class DocumentRoles;

// The project document: a facade over the components it owns, each with one job: the points
// database (tables, add, copy, delete), the address space (values, texts, names, formats, limits,
// system variables), serial polling, run time (start, stop, the cycle), the project file (read,
// write, the hand-offs to the sections) and the project sections themselves. Sections are handed
// the narrow interface they need (ProjectValues), never the whole document; whoever uses a section
// includes its header.
class CVitrel2Doc : public BazaDocument, private AddressSpaceHooks {
public:
    CVitrel2Doc();
    CVitrel2Doc(const CVitrel2Doc&) = delete;
    CVitrel2Doc& operator=(const CVitrel2Doc&) = delete;
    virtual ~CVitrel2Doc();

    // ---- Points database (PointsDatabase) ----
    PointsDatabase& Database() override { return db_; }
    // Ends serial polling, frees every table and resets the sections that live on them.
    void ClearBaza();
    // ClearBaza, then fresh tables. 1, or 0 (no tables) when memory ran out.
    int AllocBaza();
    bool HasTables() const { return db_.HasTables(); }

    PktRec* GetPoint(int index) const { return db_.GetPoint(index); }
    KanalRec* GetChannel(int index) const { return db_.GetChannel(index); }
    BlokRec* GetBlock(int index) const { return db_.GetBlock(index); }
    TagBlokWew* GetGroup(int index) const { return db_.GetGroup(index); }
    PktRec* GetPoints() const { return db_.GetPoints(); }
    KanalRec* GetChannels() const { return db_.GetChannels(); }
    BlokRec* GetBlocks() const { return db_.GetBlocks(); }
    TagBlokWew* GetGroups() const { return db_.GetGroups(); }
    JednostkiTab* GetUnits() const { return db_.GetUnits(); }
    int32_t* GetValues() const { return db_.GetValues(); }

    int16_t GetPointCnt() const { return db_.GetPointCnt(); }
    int16_t GetChannelCnt() const { return db_.GetChannelCnt(); }
    int16_t GetBlockCnt() const { return db_.GetBlockCnt(); }
    int32_t GetGroupCnt() const { return db_.GetGroupCnt(); }
    int16_t GetUnitCnt() const { return db_.GetUnitCnt(); }
    bool SetPointCnt(int count) { return db_.SetPointCnt(count); }
    bool SetChannelCnt(int count) { return db_.SetChannelCnt(count); }
    bool SetBlockCnt(int count) { return db_.SetBlockCnt(count); }
    bool SetGroupCnt(int count) { return db_.SetGroupCnt(count); }

    Adres GetLastPickedAddr() const { return db_.GetLastPickedAddr(); }
    void SetLastPickedAddr(Adres address) { db_.SetLastPickedAddr(address); }

    int AddPoint(const PktRec& tpl, int append) { return db_.AddPoint(tpl, append); }
    int AddBlock(const BlokRec& tpl, int copyPoints, int sourceBlock)
    {
        return db_.AddBlock(tpl, copyPoints, sourceBlock);
    }
    int AddChannel(const KanalRec& tpl, int copyBlocks, int sourceChannel)
    {
        return db_.AddChannel(tpl, copyBlocks, sourceChannel);
    }
    int AddUnit(const QString& text) { return db_.AddUnit(text); }
    int AddGroup() { return db_.AddGroup(); }
    void CopyPointsOfBlock(int sourceBlock, int destBlock) { db_.CopyPointsOfBlock(sourceBlock, destBlock); }
    void CopyBlocksOfChannel(int sourceChannel, int destChannel)
    {
        db_.CopyBlocksOfChannel(sourceChannel, destChannel);
    }
    void DeleteBlock(int block) { db_.DeleteBlock(block); }
    void DeleteChannel(int channel) { db_.DeleteChannel(channel); }

    void SuspendChannel(Adres address) { db_.SuspendChannel(address); }
    void ResumeChannel(Adres address) { db_.ResumeChannel(address); }
    int IsChannelSuspended(Adres address) const { return db_.IsChannelSuspended(address); }
    int32_t GetOkCnt(Adres address) const { return db_.GetOkCnt(address); }
    int32_t GetFailCnt(Adres address) const { return db_.GetFailCnt(address); }
    int64_t GetLastPollTime(Adres address) const { return db_.GetLastPollTime(address); }
    void ResetCounters() { db_.ResetCounters(); }

    // ---- Address space (AddressSpace; what the document answers for it: CVitrel2Doc_Sections.cpp) ----
    AddressSpace& Values() override { return space_; }
    // The archive section, through the document's roles.
    ArchiveStore* ArchiveStorage() override;
    int32_t GetValue(Adres address) { return space_.GetValue(address); }
    int SetValue(Adres address, int32_t value) { return space_.SetValue(address, value); }
    int GetValueText(Adres address, QString& text) { return space_.GetValueText(address, text); }
    int SetValueText(Adres address, const QString& text) { return space_.SetValueText(address, text); }
    QString GetAddrName(Adres address) const { return space_.GetAddrName(address); }
    int IsValidAddr(Adres address) const { return space_.IsValidAddr(address); }
    static int IsTextAddr(Adres address) { return AddressSpace::IsTextAddr(address); }
    static int IsDatabaseAddr(Adres address) { return AddressSpace::IsDatabaseAddr(address); }
    int GetFormat(Adres address) const { return space_.GetFormat(address); }
    int32_t GetMax(Adres address) const { return space_.GetMax(address); }
    int32_t GetMin(Adres address) const { return space_.GetMin(address); }
    int SetMax(Adres address, int32_t value) { return space_.SetMax(address, value); }
    int SetMin(Adres address, int32_t value) { return space_.SetMin(address, value); }
    int CheckRange(Adres address, int32_t value) { return space_.CheckRange(address, value); }

    static int GetSysVarCount() { return AddressSpace::GetSysVarCount(); }
    static QString GetSysVarName(int n) { return AddressSpace::GetSysVarName(n); }
    int32_t GetSysVar(int n) { return space_.GetSysVar(n); }
    void SetRestartFlag() { space_.SetRestartFlag(); }
    void RaiseFailedWrites() { space_.RaiseFailedWrites(); }

    TpTekstPkt& GetTextPoints();

    // ---- What the points dialogs reach (BazaDocument; CVitrel2Doc_Baza.cpp) ----
    TextPointSlots& TextPoints() override;
    std::vector<DatabaseNode> DatabaseTree() override;
    std::vector<LinkChoice> LinkChoices() override;
    int SaveDatabase() override;
    PointFinders& Finders() override { return finders_; }
    void RegisterPointFinders();

    // ---- Clock ----
    MTime& GetClock() { return clock_; }
    int64_t GetTime() { return clock_.GetTime(); }
    void GetHMS(int& hour, int& minute, int& second) const { clock_.GetHMS(hour, minute, second); }
    void GetYMD(int& year, int& month, int& day) const { clock_.GetYMD(year, month, day); }
    int GetWeekday() const { return clock_.GetWeekday(); }
    MTime::TimeParts* SplitTime(int64_t t) { return clock_.SplitTime(t); }

    // ---- Serial polling, device writes and the block-to-point copy (CVitrel2Doc_Comm.cpp) ----
    // The document forwards to its serial polling component.
    // Sends the current value of a device point to its device; only in run time.
    void QueueWrite(Adres address);
    CCommBlock& GetWriteQueue() { return polling_.WriteQueue(); }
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
    // channels), each with its poll plan; the number started.
    int StartPollThreads();
    // Run-time stop: tells every running thread to end (cutting its wait short) and empties the
    // write queue.
    void RequestPollStop();
    // Waits for the polling threads to end.
    void JoinPollThreads();
    // Stop, wait and empty the queue: before the tables go.
    void EndSerialPolling();
    // The loss-of-communication restart that a lost link found by the copy begins (the run-time
    // restart by default).
    void SetLossRestart(std::function<void(int channel)> restart) { runTime_.SetLossRestart(std::move(restart)); }
    int PollBlock(int block, SerialMaster& master);
    // 1 when written; 0 when the write failed or could not be made (the caller counts it).
    int WritePoint(Adres address, int32_t value, SerialMaster* master);
    // Per tick: remote polling, then the block-to-point copy; its message waits for the frame
    // (TakeTickMessages) and a lost link restarts run time.
    void UpdateValues();

    // ---- Project document (CVitrel2Doc_Project.cpp) ----
    // The project file's format (ProjectFile).
    static constexpr const QString& kKindLine = ProjectFile::kKindLine;
    static constexpr const QString (&kVersionLines)[3] = ProjectFile::kVersionLines;   // versions 1, 2 and 3
    static constexpr int32_t kSubVersion = ProjectFile::kSubVersion;
    static constexpr int32_t ZNACZNIK_BAZY = ProjectFile::ZNACZNIK_BAZY;

    // The sections (CVitrel2Doc_Sections.cpp); a caller includes the header of the section it uses.
    TpObrazy& GetScreens();
    TpArchiw& GetArchives();
    TpRaporty& GetReports();
    TpAlarmy& GetAlarms();
    TpNet& GetNet();
    TpLogIn& GetLogIn();
    TpDefault& GetDefaults();
    TpProg& GetScripts();
    TpListy& GetTextLists();
    TpBD& GetDatabases();
    TpMenu& GetMenuItems();
    TpDziennik& GetJournal();
    // The run time's file worker (platform/FileWorker.h).
    FileWorker& GetFileWorker() { return files_; }
    // The run time's writes made on the window thread instead, as they once were (for the
    // benchmark's comparison).
    void SetInlineWrites(bool on) { inlineWrites_ = on; }
    bool InlineWrites() const { return inlineWrites_; }

    int IsRunTime() const { return runTime_.IsOn(); }
    // Start-up sets the flag just before it loads the run-time menus and starts run time.
    void SetRunTimeFlag(int flag) { runTime_.SetOn(flag); }
    // Announces the current mode (the run-time flag) to those who show it: the main frame loads
    // the menu bar and the control bars of the mode (CVitrel2Doc_Menus.cpp).
    void SetMenusForMode();
    using ModeListener = std::function<void(int runTime)>;
    // An id for RemoveModeListener.
    int AddModeListener(ModeListener listener);
    void RemoveModeListener(int id);
    ElementList* GetScreenElements();
    void AddElement(Tav_Element* element);
    void DrawScreen(Dc* dc, int hint);
    void OpenScreen(int ignored, int n);
    int32_t NewElementId();
    // Every view updated with hint 5.
    void RefreshAll();
    // To the operator journal when its option is on.
    void WriteJournal(const QString& text);
    void ScaleForPrint(int& x, int& y) const;
    void SetPrintScale(double scale, int marginX, int marginY);
    double GetPrintScale() const { return printScale_; }

    // The open project: path name ("Nowy" for a project without a file), title, modified flag.
    const QString& GetPathName() const { return pathName_; }
    const QString& GetTitle() const override { return title_; }
    // The options' application name (the caption); the next path name replaces it.
    void SetTitle(const QString& title) { title_ = title; }
    bool IsModified() const override { return modified_; }
    void SetModifiedFlag(bool modified = true) override { modified_ = modified; }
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

    // The project file's records (ProjectFile). ReadProject: 1 when read completely, 0 for a
    // damaged file (what was read so far stays; the caller clears it). WriteProject throws
    // FileError.
    int ReadProject(Archive& ar) { return file_.Read(ar); }
    void WriteProject(Archive& ar) { file_.Write(ar, title_); }
    // "punkty.h" beside the project file; 1 when written, else its message and 0.
    int WriteDefinitions(const QString& projectPath) { return file_.WriteDefinitions(projectPath); }
    // The last-project file: one line with the path (best effort).
    void WriteLastProject(const QString& path, bool crlf = true) { ProjectFile::WriteLastProject(path, crlf); }
    static QString LastProjectFile() { return ProjectFile::LastProjectFile(); }
    int NewDefaultProject(QString& path);
    // Once the window is back from an opening, the plain passwords of the project begin to be
    // hashed on worker threads (the opening itself hashes nothing).
    void SealPasswordsAfterOpening();

    // What the views do for the document; set by the window code.
    struct ViewHooks {
        std::function<void()> deselectAll;
        std::function<void(int hint)> update;
    };
    void SetViewHooks(ViewHooks hooks) { views_ = std::move(hooks); }

    // Run-time state the cycle keeps.
    int GetRefreshCountdown() const { return runTime_.GetRefreshCountdown(); }
    void SetRefreshCountdown(int ticks) { runTime_.SetRefreshCountdown(ticks); }
    int GetTickCounter() const { return runTime_.GetTick(); }
    int IsDrawingToScreen() const { return runTime_.IsDrawingToScreen(); }
    void SetDrawingToScreen(int flag) { runTime_.SetDrawingToScreen(flag); }

    // ---- Run time: start, stop and the 100 ms cycle (RunTime) ----
    // Enters run time. 1 when started completely; 0 when the project has no tables (it stays in
    // the editor) or a block buffer could not be had (run time is on, without polling threads).
    int StartRunTime();
    // Leaves run time: the polling threads are told to end and waited for in the closing window.
    // The journal line and the retained values only when run time was on.
    void StopRunTime() { runTime_.Stop(); }
    // One 100 ms tick; nothing outside run time, and nothing while a tick is still running. It
    // opens no window: its messages wait for the frame, which takes them after the tick.
    void Cycle() { runTime_.Cycle(); }
    QList<TickMessage> TakeTickMessages() { return runTime_.TakeMessages(); }
    // A tick is under way (this call comes in a window or a turn of one of its steps).
    bool IsInCycle() const { return runTime_.IsInCycle(); }
    // A message box now, or after the tick when a tick asks for it.
    void ShowMessage(const QString& text, unsigned style);
    // A run-time write that failed, shown in the window after the tick as well as journalled;
    // nothing more in the editor, whose saves tell their own.
    void ShowWriteFailure(const QString& line);
    // A restart after a lost link is under way: its steps are what the ticks do.
    bool IsRestartingRunTime() const { return runTime_.IsRestarting(); }
    // The tick counter: 0 is the tick of the once-a-second work.
    int GetTick() const { return runTime_.GetTick(); }
    // Polling threads of this run, and the COM number that the thread of a slot polls (0: none).
    int CountPollThreads() const { return polling_.CountPollThreads(); }
    int PollThreadPort(int slot) const { return polling_.PollThreadPort(slot); }

private:
    PointsDatabase db_;
    MTime clock_;
    // System variable 17: raised by serial polling, read by the address space.
    std::atomic<int32_t> failedWrites_{0};
    AddressSpace space_ { db_, clock_, *this, failedWrites_ };
    PointFinders finders_;
    // The run time's file writes, off the window thread (before the roles and sections whose
    // results it delivers, so that it is the last to go).
    FileWorker files_;
    bool inlineWrites_ = false;
    // What the sections are handed when they are made: the document as small roles.
    std::unique_ptr<DocumentRoles> roles_;
    // The project sections, made in the order of the document's members.
    std::unique_ptr<DocumentSections> sections_;
    ProjectFile file_;

    // ---- Project document ----
    QString pathName_;
    QString title_;
    bool modified_ = false;
    bool untitled_ = true;
    bool firstDocument_ = true;
    int32_t saveAs_ = 0;
    // The last save wrote the project file (whatever else failed), or moved the project whole.
    bool projectWritten_ = false;
    // The open project's folder, held against a second running program.
    ProjectLock lock_;
    double printScale_ = 1.0;
    int32_t printMarginX_ = 0;
    int32_t printMarginY_ = 0;
    ViewHooks views_;
    // Holds the calls queued for after an opening (gone with the document, and they with it).
    QObject afterOpening_;
    std::vector<std::pair<int, ModeListener>> modeListeners_;
    int nextModeListener_ = 1;
    // Serial polling over the tables, with the device write queue and the threads (after the
    // tables and sections it reads, so that the threads end first).
    std::unique_ptr<PollingTables> NewPollingTables();
    SerialPolling::Hooks PollingHooks();
    std::unique_ptr<PollingTables> pollingTables_ { NewPollingTables() };
    SerialPolling polling_ { *pollingTables_, failedWrites_, PollingHooks() };
    // Device writes by the kind of their channel: to serial polling or the network section.
    WriteRouter::Routes WriteRoutes();
    WriteRouter writes_ { *pollingTables_, polling_, failedWrites_, WriteRoutes() };
    // What the network section reaches of the document in run time: the clock, the journal, the
    // archive and report sections (CVitrel2Doc_Comm.cpp). Made once the sections are.
    std::unique_ptr<NetHost> ConnectNetwork();
    std::unique_ptr<NetHost> netHost_ { ConnectNetwork() };
    // Run time over the tables, the sections and serial polling (made in the constructor, where
    // the sections are known whole).
    RunTime runTime_;

    void SetPathName(const QString& path, bool addToRecent);
    // Run time is left before the tables are replaced, as the editor command leaves it.
    void LeaveRunTime();
    void EmptyProject();
    // The lock of the project's folder into `into` (the one held already moves there when it is the
    // same folder); false, after the message naming the holder, when another program holds it.
    // Taken anew, the folder is first put back as it was before a save under a new name into it
    // that was stopped halfway (ReplacedFiles::Recover), or told when it cannot be.
    bool LockFolderOf(const QString& projectPath, ProjectLock& into, bool tell = true);

    // Sections reset together with the tables (ClearBaza).
    void ResetBazaSections();

    // What the sections answer to the address space (CVitrel2Doc_Sections.cpp).
    QString TextPointValue(Adres address) const override;
    void SetTextPointValue(Adres address, const QString& text) override;
    QString TextPointName(int slot) const override;
    QString OperatorName() const override;
    int32_t CurrentScreenNumber() const override;
    int32_t NetworkSysVar(int n) const override;
    QString DatabaseItemName(int id) const override;
    void SendToDevice(Adres address) override;
    void Warn(const QString& text) override;
};
