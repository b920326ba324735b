#pragma once
#include "core/NetArchives.h"

class TpArchiw;

// The archive and report sections as the network section sees them: the archive section's folder
// and records answer archive requests and take fetched days and states. The report section holds
// no reports yet, so report requests get their empty answer.
class DocumentNetArchives final : public NetArchives {
public:
    explicit DocumentNetArchives(TpArchiw& archives) : archives_(archives) {}

    QString ArchiveDir() override;
    std::vector<NetArchiveRecord*> Records() override;
    NetArchiveRecord* FindRecord(int32_t point) override;
    std::optional<QByteArray> ReportText(const QString& name, int year, int month, int day) override;

private:
    TpArchiw& archives_;
};
