#include "history/TpRaporty.h"

TpRaporty::TpRaporty() : file_(QStringLiteral("RAPORTY"), QStringLiteral("raporty.arc")) {}

TpRaporty::~TpRaporty()
{
    delete reports_;
}

void TpRaporty::Reset()
{
    if (reports_)
        reports_->Clear();
    file_.Reset();
}

void TpRaporty::Load(const QString& projectPath)
{
    file_.SetProjectPath(projectPath);
    if (!reports_)
        reports_ = new ElementList;
    reports_->Clear();
    file_.Reset();
    file_.Read();
}

void TpRaporty::SetPath(const QString& projectPath)
{
    file_.SetProjectPath(projectPath);
}

int TpRaporty::Save()
{
    return file_.Save();
}

void TpRaporty::Tick() {}
