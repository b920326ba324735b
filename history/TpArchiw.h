#pragma once
#include "core/ElementList.h"
#include "core/SectionRoles.h"
#include "history/Tav_Rekord.h"
#include "platform/DamagedFile.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>

class Archive;
class QWidget;

// The archive section: owns the archive records, keeps the archive folder ("ARCHIWUM" beside the
// project file), stores the records in "archiwum.arc", runs their once-a-second step and their
// run-start rebuild, and gives the rest of the program the record of a point and its days.
class TpArchiw {
public:
    // "archiwum.arc": marker, version, the two section words, the count.
    static constexpr int32_t kMarker = -1;
    static constexpr int32_t kVersion = 1;

    TpArchiw(RunTimeServices& services, LinkControl& links);
    virtual ~TpArchiw();
    TpArchiw(const TpArchiw&) = delete;
    TpArchiw& operator=(const TpArchiw&) = delete;

    // Deletes every record (the list stays) and forgets the last tick (new project).
    void Reset();
    // folder := the project's folder + "ARCHIWUM"; the list is emptied and "archiwum.arc" read
    // when it can be opened (a missing file leaves an empty section).
    void Load(const QString& projectPath);
    // folder := the project's folder + "ARCHIWUM" (save as).
    void SetPath(const QString& projectPath);
    // Makes the folder and writes "archiwum.arc" (through a temporary file: a failed write keeps
    // the old one); 0 when the folder or the file cannot be made.
    int Save();
    // The header and the records; 1 when all were read, 0 when the stream failed (the records read
    // so far stay). A record of a point that has one already is skipped and told once through
    // TakeLoadNotice.
    int LoadRecords(Archive& ar);
    int SaveRecords(Archive& ar);

    // Appends a copy of the record (settings and id, empty buffers); 0 when a record of that point
    // is in the list already.
    int AddRecord(const Tav_Rekord& record);
    // The first record of that point, or null; found through an index of the points, not a walk
    // (trend pens and report lines ask for every refresh).
    Tav_Rekord* FindRecord(int32_t point) const;
    void GetDir(QString& out) const { out = folder_; }
    // "archiwum.arc" in the folder.
    QString FilePath() const;
    // What a failed Save names: the file, and why when it was read damaged and its copy cannot be
    // made (the file is then left as it is).
    QString SaveFailure() const { return damaged_.SaveFailure(FilePath()); }
    const QString& GetDir() const { return folder_; }
    // The records, null before the first record or load.
    ElementList* GetRecords() const { return records_; }
    // "Struktura Archiwizacji": the record list in the list dialog; a second record of a point is
    // refused there. True when the list changed.
    bool EditRecords(QWidget* parent = nullptr);
    bool HasRecords() const { return records_ != nullptr && records_->Count() > 0; }
    // The point's day into the caller's 1440 entries (Tav_Rekord::ReadDay); 0 without a record.
    int ReadDay(int32_t point, int32_t* values, int year, int month, int day);

    // Once-a-second work with the project clock's time: nothing when the time did not move on.
    void Tick(int64_t now);
    // Every record rebuilds its day table from its day files and takes its network flags.
    void OnRunStart();
    // A rebuild that takes longer than this shows its progress in the status bar.
    void SetProgressDelay(int ms) { progressDelayMs_ = ms; }
    // The network archives are fetched again from the fetch date on (the fetch-date dialog).
    void FetchNetArchivesAgain();

    // The record list's check of a record about to be stored in place of `replaced` (null for a new
    // one): empty when it may, else the message why not (a point has one record at most).
    QString CheckRecord(const Tav_Rekord& record, const Tav_Element* replaced) const;
    static QString DuplicateMessage(const QString& pointName);

    // What the last load has to tell once the project is open (skipped duplicates, a file that
    // could not be read to its end); taken.
    QString TakeLoadNotice();
    // The boxes the ticks asked for (folders that could not be made), for the frame to show after
    // the tick; taken.
    QStringList TakeMessages() { return reports_.TakePending(); }

    int32_t GetWordA() const { return wordA_; }
    int32_t GetWordB() const { return wordB_; }
    int64_t GetLastTick() const { return lastTick_; }

private:
    RunTimeServices& services_;
    LinkControl& links_;
    ArchiveReports reports_;
    int progressDelayMs_ = 500;
    ElementList* records_ = nullptr;
    QString folder_;
    int64_t lastTick_ = 0;
    int32_t wordA_ = 1;
    int32_t wordB_ = 0;
    QStringList skipped_;
    // The file that could not be read to its end, at the last load.
    DamagedFile damaged_;
    bool ticking_ = false;
    // Point -> its first record, as the list stood at `indexedChanges_` (ElementList::Changes).
    mutable QHash<int32_t, Tav_Rekord*> byPoint_;
    mutable uint64_t indexedChanges_ = 0;
    mutable bool indexed_ = false;

    void Reindex() const;
    static QString FolderOf(const QString& projectPath);
    void EnsureList();
};
