#pragma once
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// What the network section asks of the archive and report sections to fetch archives over the
// computer link and to answer archive and report requests. It lives below both: the archive
// records implement the record (history/Tav_Rekord), the app's DocumentNetArchives the sections,
// and tests give their own.

// The archive state of a record as it crosses the link (ArchBlok): 286 int32 words; words 0 to 2
// carry the kind 7 and the two points, words 3 to 285 the ring positions, rings and day table.
constexpr int kArchBlokWords = 286;
using ArchBlok = std::array<int32_t, kArchBlokWords>;

// The archive record of one point as the network fetch sees it.
class NetArchiveRecord {
public:
    virtual ~NetArchiveRecord() = default;
    // The archived point.
    virtual int32_t GetPoint() const = 0;
    // The point comes over a network channel (set at run-time start).
    virtual bool IsNetArchive() const = 0;
    // The fetch has reached today; setting it also clears the next fetch time.
    virtual bool IsNetFetchDone() const = 0;
    virtual void SetNetFetchDone(bool done) = 0;
    // The next day to fetch (seconds since 1970; 0 = none).
    virtual int64_t GetNextFetchTime() const = 0;
    virtual void SetNextFetchTime(int64_t time) = 0;
    // The record writes 15-minute day files (96 values), else 1-minute ones (1440).
    virtual bool IsArch15() const = 0;
    // The day's file into the 1440 slots (a 15-minute file fills every 15th, the others stay):
    // false when the file is missing or unreadable.
    virtual bool ReadDay(const QString& folder, int32_t* daySlots, int year, int month, int day) = 0;
    // Writes a whole day file (1440 or 96 values as the record writes, taken from the start).
    virtual void WriteDay(const QString& folder, const int32_t* values, int year, int month, int day) = 0;
    // The ring positions, rings and day table into words 3 to 285; false when not to be had.
    virtual bool ExportBuffers(ArchBlok& block) = 0;
    // Takes words 3 to 285 over; false (and nothing taken) when the block does not fit the record.
    virtual bool ImportBuffers(const ArchBlok& block) = 0;
};

class NetArchives {
public:
    virtual ~NetArchives() = default;
    // The archive folder (where "archnet.get" lives); empty when there is none.
    virtual QString ArchiveDir() = 0;
    // The archive records in list order.
    virtual std::vector<NetArchiveRecord*> Records() = 0;
    // The record of that point, or null.
    virtual NetArchiveRecord* FindRecord(int32_t point) = 0;
    // The text of the report with exactly that name for the date (its lines joined by line feeds,
    // ended by a zero byte); none when there is no such report or no text for that day.
    virtual std::optional<QByteArray> ReportText(const QString& name, int year, int month, int day) = 0;
};
