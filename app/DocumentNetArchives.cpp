/*
 * Serves the network section's archive and report requests from two sections held by reference,
 * repacking the archive section's element list as a vector of record pointers.
 */
#include "app/DocumentNetArchives.h"
#include "history/TpRaporty.h"
#include "history/TpArchiw.h"

QString DocumentNetArchives::ArchiveDir()
{
    QString folder;
    archives_.GetDir(folder);
    return folder;
}

std::vector<NetArchiveRecord*> DocumentNetArchives::Records()
{
    // The pointers are borrowed from the section's list and keep its order; a null list gives an
    // empty vector.
    std::vector<NetArchiveRecord*> records;
    if (ElementList* list = archives_.GetRecords())
        for (Tav_Element* item : *list)
            records.push_back(static_cast<Tav_Rekord*>(item));
    return records;
}

NetArchiveRecord* DocumentNetArchives::FindRecord(int32_t point) { return archives_.FindRecord(point); }

std::optional<QByteArray> DocumentNetArchives::ReportText(const QString& name, int year, int month, int day)
{
    return reports_.AnswerRequest(name, year, month, day);
}
