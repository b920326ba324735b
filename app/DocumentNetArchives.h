#pragma once
#include "core/NetArchives.h"

class TpArchiw;
class TpRaporty;

// The archive and report sections as the network section sees them: the archive section's folder
// and records answer archive requests and take fetched days and states; the report section answers
// report requests from this station's own reports.
class DocumentNetArchives final : public NetArchives {
public:
    DocumentNetArchives(TpArchiw& archives, TpRaporty& reports) : archives_(archives), reports_(reports) {}

    QString ArchiveDir() override;
    std::vector<NetArchiveRecord*> Records() override;
    NetArchiveRecord* FindRecord(int32_t point) override;
    std::optional<QByteArray> ReportText(const QString& name, int year, int month, int day) override;

private:
    TpArchiw& archives_;
    TpRaporty& reports_;
};
