#pragma once
#include "core/ElementList.h"
#include "core/RawSectionFile.h"
#include "core/SectionRoles.h"
#include <QString>
#include <cstdint>

class Tav_Rekord;

// Stand-in for the archive section until the archives land: it has the operations the document
// calls by name; its registry "archiwum.arc" in "ARCHIWUM" is kept as read and written back
// unchanged, and it holds no archive records, so it archives nothing. Its calls are recorded for
// tests (StandInCalls).
class TpArchiw {
public:
    // The archive section runs on the run-time services and downloads controller archives over the
    // links.
    TpArchiw(RunTimeServices& services, LinkControl& links);
    virtual ~TpArchiw();
    TpArchiw(const TpArchiw&) = delete;
    TpArchiw& operator=(const TpArchiw&) = delete;

    void Reset();
    // folder := the project's folder + "ARCHIWUM"; reads "archiwum.arc" when it can be opened.
    void Load(const QString& projectPath);
    void SetPath(const QString& projectPath);
    int Save();
    // Once-a-second work with the project clock's time (stand-in: nothing to record).
    void Tick(int64_t time);
    // Prepares the records for run time (stand-in: no records).
    void OnRunStart();

    // The archive records, null until created.
    ElementList* GetRecords() const { return records_; }
    bool HasRecords() const { return records_ != nullptr && records_->Count() > 0; }
    // The archive record of that point, or null (stand-in: there are none).
    Tav_Rekord* FindRecord(int32_t point) const { (void)point; return nullptr; }
    // The archive folder.
    void GetDir(QString& text) const { text = file_.Folder(); }

private:
    RunTimeServices& services_;
    LinkControl& links_;
    ElementList* records_ = nullptr;
    RawSectionFile file_;
};
