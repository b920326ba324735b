#include "history/TpAlarmy.h"

TpAlarmy::TpAlarmy() : file_(QStringLiteral("ALARMY"), QStringLiteral("alarmy.arc")) {}

TpAlarmy::~TpAlarmy()
{
    delete alarms_;
}

void TpAlarmy::Reset()
{
    if (alarms_)
        alarms_->Clear();
    file_.Reset();
}

void TpAlarmy::Load(const QString& projectPath)
{
    file_.SetProjectPath(projectPath);
    if (!alarms_)
        alarms_ = new ElementList;
    alarms_->Clear();
    file_.Reset();
    file_.Read();
}

void TpAlarmy::SetPath(const QString& projectPath)
{
    file_.SetProjectPath(projectPath);
}

int TpAlarmy::Save()
{
    return file_.Save();
}

void TpAlarmy::Tick() {}
