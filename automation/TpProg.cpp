#include "automation/TpProg.h"
#include "core/StandInCalls.h"

TpProg::TpProg(const SectionRoles& roles) : roles_(roles), file_(QStringLiteral("PROGRAMY"), QStringLiteral("programy.arc")) {}

TpProg::~TpProg()
{
    delete scripts_;
}

void TpProg::Reset()
{
    StandInCalls::Record("scripts.Reset");
    if (scripts_)
        scripts_->Clear();
    file_.Reset();
}

void TpProg::Load(const QString& projectPath)
{
    StandInCalls::Record("scripts.Load");
    file_.SetProjectPath(projectPath);
    if (scripts_)
        scripts_->Clear();
    file_.Reset();
    file_.Read();
}

void TpProg::SetPath(const QString& projectPath)
{
    StandInCalls::Record("scripts.SetPath");
    file_.SetProjectPath(projectPath);
}

int TpProg::Save()
{
    StandInCalls::Record("scripts.Save");
    return file_.Save();
}

void TpProg::Tick()
{
    StandInCalls::Record("scripts.Tick");
}

void TpProg::LoadValues()
{
    StandInCalls::Record("scripts.LoadValues");
}

void TpProg::SaveValues()
{
    StandInCalls::Record("scripts.SaveValues");
}

void TpProg::RunScript(int index)
{
    (void)index;
}

int TpProg::GetScriptName(int index, QString& text) const
{
    (void)index;
    (void)text;
    return 0;
}
