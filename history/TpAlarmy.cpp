#include "history/TpAlarmy.h"
#include "core/StandInCalls.h"

TpAlarmy::TpAlarmy(RunTimeServices& services, ScreenControl& screens)
    : services_(services), screens_(screens), file_(QStringLiteral("ALARMY"), QStringLiteral("alarmy.arc")) {}

TpAlarmy::~TpAlarmy()
{
    delete alarms_;
}

void TpAlarmy::Reset()
{
    StandInCalls::Record("alarms.Reset");
    if (alarms_)
        alarms_->Clear();
    file_.Reset();
}

void TpAlarmy::Load(const QString& projectPath)
{
    StandInCalls::Record("alarms.Load");
    file_.SetProjectPath(projectPath);
    if (!alarms_)
        alarms_ = new ElementList;
    alarms_->Clear();
    file_.Reset();
    file_.Read();
}

void TpAlarmy::SetPath(const QString& projectPath)
{
    StandInCalls::Record("alarms.SetPath");
    file_.SetProjectPath(projectPath);
}

int TpAlarmy::Save()
{
    StandInCalls::Record("alarms.Save");
    return file_.Save();
}

void TpAlarmy::Tick() { StandInCalls::Record("alarms.Tick"); }
