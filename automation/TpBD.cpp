#include "automation/TpBD.h"
#include "core/StandInCalls.h"

TpBD::TpBD(RunTimeServices& services) : services_(services), file_(QStringLiteral("BAZA"), QStringLiteral("bd.arc")) {}

TpBD::~TpBD()
{
    delete databases_;
}

void TpBD::Reset()
{
    StandInCalls::Record("databases.Reset");
    if (databases_)
        databases_->Clear();
    file_.Reset();
}

void TpBD::Load(const QString& projectPath)
{
    StandInCalls::Record("databases.Load");
    file_.SetProjectPath(projectPath);
    if (databases_)
        databases_->Clear();
    file_.Reset();
    file_.Read();
}

void TpBD::SetPath(const QString& projectPath)
{
    StandInCalls::Record("databases.SetPath");
    file_.SetProjectPath(projectPath);
}

int TpBD::Save()
{
    StandInCalls::Record("databases.Save");
    return file_.Save();
}

QString TpBD::GetItemName(int id) const
{
    (void)id;
    return QStringLiteral("??Baza??");
}

ElementList* TpBD::GetDatabases()
{
    if (!databases_)
        databases_ = new ElementList;
    return databases_;
}

void TpBD::RefreshAll() {}
