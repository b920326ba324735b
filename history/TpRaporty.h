#pragma once
#include "core/ElementList.h"
#include "core/SectionRoles.h"
#include "platform/DamagedFile.h"
#include "platform/FolderNames.h"
#include "history/Tav_Raport.h"
#include <QByteArray>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class Archive;
class Tav_RapLn;
class Tav_Raport;

// The reports section: the project's report definitions in "raporty.arc" in the "RAPORTY" folder
// beside the project file, their ids, the line the report dialog copied, and the once-a-second
// schedule that writes due reports into dated ".rap" files and keeps each report's ".rpx" state.
class TpRaporty {
public:
    // The system clock in seconds since 1970 (tests give a clock of their own).
    using Clock = std::function<int64_t()>;
    static constexpr const char* kFolderName = "RAPORTY";
    static constexpr const char* kFileName = "raporty.arc";

    TpRaporty(RunTimeServices& services, ArchiveQueries& archives, LinkControl& links);
    virtual ~TpRaporty();
    TpRaporty(const TpRaporty&) = delete;
    TpRaporty& operator=(const TpRaporty&) = delete;

    // Deletes every report (the list stays); the last tick and the next id start again. The held
    // line and the edit lock stay.
    void Reset();
    // folder := the project's folder + "RAPORTY"; the list is emptied and "raporty.arc" read with
    // each report's state file (a missing file leaves an empty section).
    void Load(const QString& projectPath);
    void SetPath(const QString& projectPath);
    // Makes the folder and writes "raporty.arc" through a temporary file; 0 when it cannot.
    int Save();
    // The count and the records; reading stops at the first report that cannot be read (those
    // before it stay) and gives 0. State files are read when a folder is set.
    int LoadReports(Archive& ar);
    void SaveReports(Archive& ar) const;

    // Appends a copy; the copy and the given report get the next id. 1, or 0 out of memory.
    int AddReport(Tav_Raport& report);
    // Deletes the report of that id (its files stay on disk); 0 when none has it.
    int DeleteReport(int id);
    // The reports as "raporty.arc" holds them: equal bytes, equal definitions.
    QByteArray Snapshot() const;
    ElementList* GetReports() const { return reports_.get(); }
    bool HasReports() const { return reports_ && reports_->Count() > 0; }
    // 1 when a report is automatic or a network one.
    int HasRunTimeReports() const;
    // The name of the report with that id; the text stays as it was when none has it.
    void GetReportName(int id, QString& text) const;
    Tav_Raport* FindById(int id) const;
    // The first report with exactly that name, or null.
    Tav_Raport* FindByName(const QString& name) const;
    void FindPoint(ElementList* hits, int32_t address) const;
    // The report dialog on that report at that line; nothing when no report has the id or no
    // dialog is set.
    void EditReport(int id, int line);
    using Editor = std::function<void(Tav_Raport& report, int line)>;
    void SetEditor(Editor editor) { editor_ = std::move(editor); }

    void SetEditLock() { editLock_ = 1; }
    void ClearEditLock() { editLock_ = 0; }
    bool IsEditLocked() const { return editLock_ != 0; }
    // The section takes the line, deleting the one held before.
    void SetHeldLine(std::unique_ptr<Tav_RapLn> line);
    Tav_RapLn* GetHeldLine() const { return heldLine_.get(); }
    ProjectValues& Project();
    RunTimeServices& Services() { return services_; }
    const QString& GetFolder() const { return folder_; }
    QString GetDir() const { return folder_; }

    // Once a second of the system clock in run time: every report looks at its schedule.
    void Tick();
    void SetClock(Clock clock) { clock_ = std::move(clock); }
    int64_t GetLastTick() const { return lastTick_; }

    // The text block of the report's file of that date (an hourly report's of that hour); none
    // when there is no file.
    std::optional<QByteArray> LoadReportText(const Tav_Raport& report, int year, int month, int day, int hour) const;
    // Another station's request: the text of this station's own report of that name (automatic or
    // manual, never one it fetches itself), hour 0; none when there is none.
    std::optional<QByteArray> AnswerRequest(const QString& name, int year, int month, int day) const;
    // The text the run-time viewer shows: the stored file of this station's own report, or a
    // network report asked of the computer its title names (which always gives its hour 0).
    std::optional<QByteArray> FetchReportText(const Tav_Raport& report, int year, int month, int day, int hour);

    // How long a tick may generate before the wait cursor shows (tests shorten it).
    void SetBusyDelay(int ms) { busyDelayMs_ = ms; }

    // The boxes the ticks asked for, for the frame to show after the tick; taken. A fault is told
    // once until a report is written again (the journal has a line for every try).
    QStringList TakeMessages() { return std::exchange(messages_, {}); }
    // What the last load has to tell once the project is open (a damaged file); taken.
    QString TakeLoadNotice() { return damaged_.Take(); }
    // "raporty.arc" in the folder.
    QString FilePath() const;
    // What a failed Save names: the file, and why when it was read damaged and its copy cannot be
    // made (the file is then left as it is).
    QString SaveFailure() const { return damaged_.SaveFailure(FilePath()); }

private:
    RunTimeServices& services_;
    ArchiveQueries& archives_;
    LinkControl& links_;
    int32_t editLock_ = 0;
    int64_t lastTick_ = 0;
    int32_t nextId_ = 0;
    QString folder_;
    std::unique_ptr<ElementList> reports_;
    std::unique_ptr<Tav_RapLn> heldLine_;
    Clock clock_;
    Editor editor_;
    QStringList messages_;
    QStringList told_;
    // The report files this run has handed over for writing.
    QSet<QString> written_;
    DamagedFile damaged_;
    bool ticking_ = false;
    int busyDelayMs_;
    // The names of the folder (the state files), and the project clock's day folder as it was made
    // (`dayStored_`: its path before it was resolved) with its names: made and listed once a day,
    // not for every report.
    FolderNames stateNames_;
    FolderNames dayNames_;
    QString dayStored_;

    void EnsureList();
    void Tell(const QString& text);
    // A due report whose file an earlier run wrote without its state: the state is taken from the
    // file and written; true then, and the report is not made again.
    bool WrittenBeforeLoad(Tav_Raport& report, int64_t now);
    // A scheduled report not generated: its hour back, tried again from the next minute.
    static void TryAgainNextMinute(Tav_Raport& report, int32_t hourBefore, int64_t hourKeyBefore, int64_t now);
    // The generated report's file and state handed to the run time's file worker.
    void WriteReport(Tav_Raport& report, Tav_Raport::Draft out, int32_t hourBefore, int64_t hourKeyBefore,
                     int64_t generationBefore, int64_t now);
    static QString FolderOf(const QString& projectPath);
    // The day folder of that date made (once a day); false with the folder that could not be.
    bool MakeDayFolder(const MTime::Calendar& date, QString& failed);
    // The report's text and its file in the day folder of the project clock, made as
    // Tav_Raport::Prepare makes them.
    Tav_Raport::Draft Prepare(Tav_Raport& report, int64_t now, QString* folderError, LongStep* step);
    // The report's state file, as the folder holds it.
    QString StateFile(const Tav_Raport& report);
    void ForgetFolders();
};
