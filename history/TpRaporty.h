#pragma once
#include "core/ElementList.h"
#include "core/RawSectionFile.h"
#include "core/SectionRoles.h"
#include <QString>
#include <cstdint>

class Tav_Raport;

// Stand-in for the report section until the reports land: it has the operations the document
// calls by name; its file "raporty.arc" in "RAPORTY" is kept as read and written back unchanged,
// and it holds no reports, so it generates nothing. Its calls are recorded for tests
// (StandInCalls).
class TpRaporty {
public:
    // Reports read the archives and ask other computers for their reports over the links.
    TpRaporty(RunTimeServices& services, ArchiveQueries& archives, LinkControl& links);
    virtual ~TpRaporty();
    TpRaporty(const TpRaporty&) = delete;
    TpRaporty& operator=(const TpRaporty&) = delete;

    void Reset();
    // folder := the project's folder + "RAPORTY"; reads "raporty.arc" when it can be opened.
    void Load(const QString& projectPath);
    void SetPath(const QString& projectPath);
    int Save();
    // Once-a-second work (stand-in: no reports to generate).
    void Tick();

    // The reports, null until created.
    ElementList* GetReports() const { return reports_; }
    bool HasReports() const { return reports_ != nullptr && reports_->Count() > 0; }
    // 1 when a report is generated in run time (stand-in: there is none).
    int HasRunTimeReports() const { return 0; }
    // The name of the report with that id; the text stays as it was when none has it.
    void GetReportName(int id, QString& text) const { (void)id; (void)text; }
    // The report with exactly that name, or null (stand-in: there are none).
    Tav_Raport* FindByName(const QString& name) const { (void)name; return nullptr; }
    // Appends a hit (kind 2: the report's id, the line) for every report line that refers to the
    // address, in list order (stand-in: there are no reports, so nothing is appended).
    void FindPoint(ElementList* hits, int32_t address) const { (void)hits; (void)address; }
    // Opens the report dialog on that report at that line; nothing when no report has the id.
    void EditReport(int id, int line) { (void)id; (void)line; }
    QString GetDir() const { return file_.Folder(); }

private:
    RunTimeServices& services_;
    ArchiveQueries& archives_;
    LinkControl& links_;
    ElementList* reports_ = nullptr;
    RawSectionFile file_;
};
