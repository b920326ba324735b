#include "automation/TpProg.h"

TpProg::TpProg() : file_(QStringLiteral("PROGRAMY"), QStringLiteral("programy.arc")) {}

TpProg::~TpProg()
{
    delete scripts_;
}

void TpProg::Reset()
{
    if (scripts_)
        scripts_->Clear();
    file_.Reset();
}

void TpProg::Load(const QString& projectPath)
{
    file_.SetProjectPath(projectPath);
    if (scripts_)
        scripts_->Clear();
    file_.Reset();
    file_.Read();
}

void TpProg::SetPath(const QString& projectPath)
{
    file_.SetProjectPath(projectPath);
}

int TpProg::Save()
{
    return file_.Save();
}

void TpProg::Tick(CVitrel2Doc* doc)
{
    (void)doc;
}

void TpProg::LoadValues(CVitrel2Doc* doc)
{
    (void)doc;
}

void TpProg::SaveValues(CVitrel2Doc* doc)
{
    (void)doc;
}

void TpProg::RunScript(int index, CVitrel2Doc* doc)
{
    (void)index;
    (void)doc;
}

int TpProg::GetScriptName(int index, QString& text) const
{
    (void)index;
    (void)text;
    return 0;
}
