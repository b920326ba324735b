#include "history/TpArchiw.h"

TpArchiw::TpArchiw() : file_(QStringLiteral("ARCHIWUM"), QStringLiteral("archiwum.arc")) {}

TpArchiw::~TpArchiw()
{
    delete records_;
}

void TpArchiw::Reset()
{
    if (records_)
        records_->Clear();
    file_.Reset();
}

void TpArchiw::Load(const QString& projectPath)
{
    file_.SetProjectPath(projectPath);
    if (!records_)
        records_ = new ElementList;
    records_->Clear();
    file_.Reset();
    file_.Read();
}

void TpArchiw::SetPath(const QString& projectPath)
{
    file_.SetProjectPath(projectPath);
}

int TpArchiw::Save()
{
    return file_.Save();
}

void TpArchiw::Tick(int64_t time)
{
    (void)time;
}

void TpArchiw::OnRunStart(CVitrel2Doc* doc)
{
    (void)doc;
}
