#include "app/NetArchivesStandIn.h"
#include "history/TpArchiw.h"

QString NetArchivesStandIn::ArchiveDir()
{
    QString folder;
    archives_.GetDir(folder);
    return folder;
}

// The archive section holds no records yet.
std::vector<NetArchiveRecord*> NetArchivesStandIn::Records() { return {}; }

NetArchiveRecord* NetArchivesStandIn::FindRecord(int32_t point)
{
    (void)point;
    return nullptr;
}

// The report section holds no reports yet.
std::optional<QByteArray> NetArchivesStandIn::ReportText(const QString& name, int year, int month, int day)
{
    (void)name;
    (void)year;
    (void)month;
    (void)day;
    return std::nullopt;
}
