#include "history/TpArchiw.h"
#include "core/StandInCalls.h"

TpArchiw::TpArchiw(RunTimeServices& services, LinkControl& links)
    : services_(services), links_(links), file_(QStringLiteral("ARCHIWUM"), QStringLiteral("archiwum.arc")) {}

TpArchiw::~TpArchiw()
{
    delete records_;
}

void TpArchiw::Reset()
{
    StandInCalls::Record("archives.Reset");
    if (records_)
        records_->Clear();
    file_.Reset();
}

void TpArchiw::Load(const QString& projectPath)
{
    StandInCalls::Record("archives.Load");
    file_.SetProjectPath(projectPath);
    if (!records_)
        records_ = new ElementList;
    records_->Clear();
    file_.Reset();
    file_.Read();
}

void TpArchiw::SetPath(const QString& projectPath)
{
    StandInCalls::Record("archives.SetPath");
    file_.SetProjectPath(projectPath);
}

int TpArchiw::Save()
{
    StandInCalls::Record("archives.Save");
    return file_.Save();
}

void TpArchiw::Tick(int64_t time)
{
    (void)time;
    StandInCalls::Record("archives.Tick");
}

void TpArchiw::OnRunStart()
{
    StandInCalls::Record("archives.OnRunStart");
}
