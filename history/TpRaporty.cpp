#include "history/TpRaporty.h"
#include "core/StandInCalls.h"

TpRaporty::TpRaporty(RunTimeServices& services, ArchiveQueries& archives, LinkControl& links)
    : services_(services), archives_(archives), links_(links), file_(QStringLiteral("RAPORTY"), QStringLiteral("raporty.arc")) {}

TpRaporty::~TpRaporty()
{
    delete reports_;
}

void TpRaporty::Reset()
{
    StandInCalls::Record("reports.Reset");
    if (reports_)
        reports_->Clear();
    file_.Reset();
}

void TpRaporty::Load(const QString& projectPath)
{
    StandInCalls::Record("reports.Load");
    file_.SetProjectPath(projectPath);
    if (!reports_)
        reports_ = new ElementList;
    reports_->Clear();
    file_.Reset();
    file_.Read();
}

void TpRaporty::SetPath(const QString& projectPath)
{
    StandInCalls::Record("reports.SetPath");
    file_.SetProjectPath(projectPath);
}

int TpRaporty::Save()
{
    StandInCalls::Record("reports.Save");
    return file_.Save();
}

void TpRaporty::Tick() { StandInCalls::Record("reports.Tick"); }
