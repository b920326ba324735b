#pragma once
#include "core/ElementList.h"
#include "core/SectionRoles.h"
#include "platform/DamagedFile.h"
#include "platform/FolderNames.h"
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Archive;
class ProjectValues;
class Tav_Alarm;
class Tav_String;

// The alarm section: the alarm definitions with their run-time state and the alarm groups, kept in
// "alarmy.arc" in the project's "ALARMY" folder; every alarm event goes to the history
// "historia.alr" there. Once a second in run time every definition is checked, and while some
// alarm waits for acknowledgement the program beeps. Window thread only.
struct AlarmFileContents;

class TpAlarmy {
public:
    static constexpr int32_t kMarker = -100000;
    static constexpr int32_t kVersion = 101;
    static constexpr int kMaxGroups = 100;

    // The system clock in seconds since 1970 (tests give a clock of their own).
    using Clock = std::function<int64_t()>;
    // The acoustic signal of an alarm that waits for acknowledgement.
    using Beep = std::function<void()>;
    // A message for the operator that a tick produced; shown after the tick, never inside it.
    using Report = std::function<void(const QString& text)>;

    TpAlarmy(RunTimeServices& services, ScreenControl& screens);
    virtual ~TpAlarmy();
    TpAlarmy(const TpAlarmy&) = delete;
    TpAlarmy& operator=(const TpAlarmy&) = delete;

    // New project: no definitions, no groups, ids from 0, no news. The clipboard stays.
    void Reset();
    // Reads "alarmy.arc" of the project; whatever the section held before is dropped first.
    void Load(const QString& projectPath);
    // What the last load has to tell once the project is open (a file damaged after some
    // definitions: those stay, the file is kept beside as "alarmy.arc.uszk"); taken.
    QString TakeLoadNotice() { return damaged_.Take(); }
    // Save as: the new folder; nothing is read or written.
    void SetPath(const QString& projectPath);
    // Writes "alarmy.arc" (through a temporary file); 1 when written. A file read damaged is not
    // written over while its copy cannot be made.
    int Save();
    // The file Save could not write, as the project's save names it.
    QString SaveFailure() const { return damaged_.SaveFailure(FilePath()); }
    // Once-a-second work of run time: once per second of the system clock.
    void Tick();
    // Run time begins: a history that cannot be written is told once more.
    void OnRunStart();

    // One line appended to "historia.alr": by the run time's file worker where there is one, in
    // the order of the events; a tick's lines go together when it is through.
    void AppendHistory(const QString& line);
    // "historia.alr" with the lines still on their way; false when there is none.
    bool ReadHistory(QByteArray& bytes);
    void MarkNew();
    bool HasNews() const;
    void ClearNews();
    // Kept by the tick (and taken anew once after the definitions changed otherwise).
    int32_t CountActive() const;
    bool HasAlarms() const { return alarms_ != nullptr && alarms_->Count() > 0; }
    const QString& GetFolder() const { return folder_; }
    QString HistoryPath() const;
    QString CompressedPath() const;
    QString FilePath() const;

    // Acknowledging through the section marks it for saving, so that the acknowledgement survives
    // a restart. True when the definition was waiting.
    bool Acknowledge(Tav_Alarm& alarm);
    void AcknowledgeAll();
    // Every definition inactive without a message ("Odśwież").
    void ResetStates();
    // "Kompresja": the history appended to "H0.alr", then "historia.alr" started anew with its one
    // line, only after the append went through. False (and the reason) when nothing changed, or
    // when the new history could not be written (the old stays, also in "H0.alr").
    bool CompressHistory(QString& error);

    int AddAlarm(const Tav_Alarm& alarm);
    // The list as the dialogs change it: the active count is taken anew afterwards, and the next
    // run-time save copies every definition.
    ElementList* GetDefinitions() const
    {
        activeCount_ = -1;
        allTouched_ = true;
        return alarms_.get();
    }
    // The list for showing it: the keys the window sets are all that may change.
    ElementList* ShownDefinitions() const { return alarms_.get(); }
    ElementList& GetGroups();
    int GetGroupCount() const;
    int32_t AddGroup(const QString& name);
    int32_t FindGroup(const QString& name) const;
    QString GetGroupName(int32_t id) const;
    // Renames group id; false when there is none.
    bool RenameGroup(int32_t id, const QString& name);
    // Deletes group id; its definitions keep the id, which no new group gets again.
    bool DeleteGroup(int32_t id);
    int32_t GetNextGroupId() const { return nextGroupId_; }
    int32_t GetFileVersion() const { return fileVersion_; }
    bool IsSaveNeeded() const { return saveNeeded_ != 0; }
    bool AnyUnacknowledged() const { return anyUnacknowledged_ != 0; }

    void SetClipboard(std::unique_ptr<Tav_Alarm> alarm);
    std::unique_ptr<Tav_Alarm> GetClipboardCopy() const;

    // What the definitions evaluate against.
    ProjectValues& Project() { return services_.Project(); }
    int64_t ProjectTime() { return services_.ProjectTime(); }

    void SetClock(Clock clock) { clock_ = std::move(clock); }
    void SetBeep(Beep beep) { beep_ = std::move(beep); }
    // Where the tick's messages go; without one they are only written to the journal.
    void SetReport(Report report) { report_ = std::move(report); }

    // The section file's body (after nothing: the whole file) read from and written to a stream.
    // Reading throws FileError where the data ends; what was read before stays.
    void Read(Archive& ar);
    void Write(Archive& ar) const;
    // The file's bytes as a save would write them (to tell whether an edit changed anything).
    QByteArray Snapshot() const;

private:
    RunTimeServices& services_;
    ScreenControl& screens_;
    int32_t fileVersion_ = 0;
    int32_t nextGroupId_ = 0;
    int32_t saveNeeded_ = 0;
    int64_t lastTick_ = INT64_MIN;
    int32_t newAlarm_ = 0;
    int32_t unseen_ = 0;
    int32_t anyUnacknowledged_ = 0;
    QString folder_;
    DamagedFile damaged_;
    std::unique_ptr<ElementList> alarms_;
    std::unique_ptr<ElementList> groups_;
    // What the last run-time save handed to the file worker; the blocks of definitions no check
    // changed since (touched_, by block) go into the next one as they are.
    std::shared_ptr<const AlarmFileContents> saved_;
    std::vector<bool> touched_;
    mutable bool allTouched_ = true;
    // The definition being checked (its index), -1 outside the checks.
    int checking_ = -1;
    // The alarm folder as the run-time writes found it made, with its names, on that day of the
    // section's clock: looked at once a day, not at every tick.
    FolderNames names_;
    int64_t namesDay_ = INT64_MIN;
    std::unique_ptr<Tav_Alarm> clipboard_;

    Clock clock_;
    Beep beep_;
    Report report_;
    bool inTick_ = false;
    // A history line was lost in this run time: told once.
    bool historyFailureTold_ = false;
    // The lines of the tick not yet handed over.
    QByteArray historyLines_;

    bool MakeFolder(bool inTick);
    // MakeFolder once a day for the run-time writes; then names_ holds the folder's names.
    bool FolderForWrites(bool inTick);
    // The folders looked at anew at the next write.
    void ForgetFolder();
    // Hands the lines gathered over to be appended.
    void FlushHistory();
    void HistoryWritten(const QString& path, bool ok, const QString& text, bool asTick);
    void Tell(const QString& text, bool inTick);
    Tav_String* GroupById(int32_t id) const;
    int SaveFile(bool inTick);
    // Whether "alarmy.arc" may be written over (DamagedFile::MayWrite); a tick's save that may not
    // is told as a run-time write failure.
    bool MayWriteFile(const QString& path, bool inTick);
    // The tick's save: the bytes taken now, the file written by the run time's file worker. False
    // when the file may not be written yet: the save is still needed.
    bool SaveInBackground();
    // Definitions with a side active; -1 when it must be counted anew.
    mutable int32_t activeCount_ = -1;
};
