#pragma once
#include "core/NetArchives.h"

class TpArchiw;

// Stand-in: the archive and report sections as the network section sees them, until those
// sections land. It gives the archive folder (for "archnet.get") and, like the sections today, no
// archive records and no reports: archive and report requests get their empty answers.
class NetArchivesStandIn final : public NetArchives {
public:
    explicit NetArchivesStandIn(TpArchiw& archives) : archives_(archives) {}

    QString ArchiveDir() override;
    std::vector<NetArchiveRecord*> Records() override;
    NetArchiveRecord* FindRecord(int32_t point) override;
    std::optional<QByteArray> ReportText(const QString& name, int year, int month, int day) override;

private:
    TpArchiw& archives_;
};
