#pragma once
#include "core/Adres.h"
#include "core/MTime.h"
#include "core/NetArchives.h"
#include "core/SectionRoles.h"
#include "core/Tav_Element.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class Archive;
class ArchiveReports;
struct DayFileWrite;
class FileWorker;
class RunTimeServices;

// Sizes of the archive buffers and day files.
constexpr int kArchRing = 61;            // seconds, ten-second and minute rings
constexpr int kArchDayTable = 97;        // quarter-hour slots 0..95 and the spare slot 96
constexpr int kArchSlots1 = 1440;        // ".m1": one slot a minute
constexpr int kArchSlots15 = 96;         // ".m15": one slot a quarter-hour
constexpr int kArchDayHeaderWords = 4;   // format, time, point, display format
constexpr int32_t kArchDayFormat = 2;
// Slots and bytes of a whole ".m1" (arch1) or ".m15" day file.
constexpr int ArchDaySlots(bool arch1) { return arch1 ? kArchSlots1 : kArchSlots15; }
constexpr int ArchDayFileBytes(bool arch1) { return 4 * (kArchDayHeaderWords + ArchDaySlots(arch1)); }
constexpr int kArchBlokBytes = 4 * kArchBlokWords;   // 1144

// Header of a day file (ArchDzien); the readers take the slots only.
struct ArchDayHeader {
    int32_t format = kArchDayFormat;
    uint32_t time = 0;      // low 32 bits of seconds since 1970
    int32_t point = -1;
    int32_t displayFormat = 0;
};

// An archive record: samples one point once a second into the rings, forms ten-second, minute and
// quarter-hour values, writes minute or quarter-hour values into day files (and CSV lines) and
// reads them back. Runs on the window thread only.
//
// The record reaches the project through the run-time services it was given (values, names,
// formats, the journal); operations that name a document take the services explicitly.
class Tav_Rekord : public Tav_Element, public NetArchiveRecord {
public:
    explicit Tav_Rekord(RunTimeServices* services = nullptr, ArchiveReports* reports = nullptr);
    // Settings and id; empty buffers, no network state (as CopyFrom).
    Tav_Rekord(const Tav_Rekord& other);
    Tav_Rekord& operator=(const Tav_Rekord&) = delete;
    ~Tav_Rekord() override;

    // ---- list item ----
    int GetId() override { return id_; }
    // Copies the file flags, point, write lock, CSV settings, value type, label and id; empties
    // the buffers and clears the stamps and the network state.
    void CopyFrom(const Tav_Element& other) override;
    // A default record on the same services.
    Tav_Element* NewInstance() override;
    void SetId(int id) override { id_ = id; }
    // "-----" without a point; else the point's name, " (label)", " [1 min.]" / " [15 min.]".
    void GetDescription(QString& text) override;
    // The record dialog; 1 when it was closed with OK.
    int Edit() override;

    // The services and the folder-fault reports the record works with (may be null).
    void SetServices(RunTimeServices* services, ArchiveReports* reports);
    RunTimeServices* GetServices() const { return services_; }
    ArchiveReports* GetReports() const { return reports_; }

    // ---- settings ----
    int32_t GetPoint() const override { return point_; }
    void SetPoint(int32_t point) { point_ = point; }
    bool IsArch1() const { return arch1_ != 0; }
    void SetArch1(int32_t flag) { arch1_ = flag; }
    bool IsArch15() const override { return arch15_ != 0; }
    void SetArch15(int32_t flag) { arch15_ = flag; }
    Adres GetLockAddr() const { return lockAddr_; }
    void SetLockAddr(Adres address) { lockAddr_ = address; }
    // 0 day folders, anything else month folders (a new record has -1).
    int32_t GetCsvFolders() const { return csvFolders_; }
    void SetCsvFolders(int32_t mode) { csvFolders_ = mode; }
    int32_t GetCsvOn() const { return csvOn_; }
    void SetCsvOn(int32_t on) { csvOn_ = on; }
    // 0 averages ("średnia"), 1 the current sample ("bieżąca").
    int32_t GetValueType() const { return valueType_; }
    void SetValueType(int32_t type) { valueType_ = type; }
    QString GetLabel() const { return label_; }
    void SetLabel(const QString& label) { label_ = label; }

    // ---- network fetch ----
    bool IsNetArchive() const override { return netArchive_ != 0; }
    bool IsNetFetchDone() const override { return netFetchDone_ != 0; }
    // Also clears the next fetch day.
    void SetNetFetchDone(bool done) override;
    int64_t GetNextFetchTime() const override { return nextFetch_; }
    void SetNextFetchTime(int64_t time) override { nextFetch_ = time; }

    // ---- run time ----
    // The per-second step at `now` (seconds since 1970); `local` is the local calendar of `now`
    // (the section splits the time once for all its records). The values due for the day files
    // join `writes`, which the section hands over together.
    void Tick(const QString& folder, int64_t now, const MTime::Calendar& local, std::vector<DayFileWrite>& writes);
    // The same, handing its own writes over.
    void Tick(const QString& folder, int64_t now);
    // Empties the rings and stamps of an earlier run, rebuilds the day table of the last 24 hours
    // from today's and yesterday's day files and sets the network flags (the section starts a new
    // run of its ArchiveReports itself).
    void OnRunStart(RunTimeServices& doc, const QString& folder, int64_t now);

    // ---- day files (an empty folder reads and writes nothing) ----
    // Writes go in order through the run time's file worker where the services have one (a 1 then
    // means handed over; failures are told when done); reads see the values still on their way.
    // Splits `time` into local calendar fields and writes the value (WriteValue); 1 on success.
    int StoreValue(const QString& folder, int32_t value, int64_t time);
    int StoreValue(RunTimeServices& doc, const QString& folder, int32_t value, int64_t time);
    // Appends the CSV line when CSV is on and writes the value into its slot of the day file;
    // 1 on success, 0 when the folders cannot be made or the file cannot be opened or written.
    int WriteValue(RunTimeServices& doc, const QString& folder, int32_t value, int year, int month, int day,
                   int hour, int minute, int second);
    // The slot of that hour and minute; 0 with `out` untouched when the file cannot be opened or
    // the hour or minute lies outside the day.
    int ReadValue(RunTimeServices& doc, const QString& folder, int32_t& out, int year, int month, int day,
                  int hour, int minute);
    // `values` has 1440 entries, one a minute: every entry from a ".m1" file, entries 15k from a
    // ".m15" file (the others stay as the caller set them); 0 with the array untouched when the
    // file cannot be opened.
    int ReadDay(RunTimeServices& doc, const QString& folder, int32_t* values, int year, int month, int day);
    // A whole day (1440 or 96 values, as the record's kind) into the day file, through a temporary
    // file that replaces the old one only once written; 1 on success.
    int WriteDay(RunTimeServices& doc, const QString& folder, const int32_t* values, int year, int month, int day);
    // The day-file reader of this record's point, for any thread (the folder, name and kind as
    // they are now); on the file worker it reads what the jobs before the current one wrote.
    ArchiveDayReader DayReader(RunTimeServices& doc, const QString& folder) const;
    // As above on the record's own services (the network section's view).
    bool ReadDay(const QString& folder, int32_t* values, int year, int month, int day) override;
    void WriteDay(const QString& folder, const int32_t* values, int year, int month, int day) override;

    // ---- buffers ----
    // Selectors 0, 1, 2: the seconds, ten-second or minute ring into out[0..60], oldest first;
    // 3: day-table slots 0..95 into out[0..95] and slot 0 again into out[96]; others copy nothing.
    void CopyBuffer(int selector, int32_t* out) const;
    // Day-table slot hour*4 + minute/15 := value (ignored outside the day).
    void SetQuarterValue(int hour, int minute, int32_t value);
    // A new block with words 3 onward filled (words 0-2 left 0 for the caller); null when memory
    // is short.
    std::unique_ptr<ArchBlok> ExportBuffers() const;
    bool ExportBuffers(ArchBlok& block) override;
    // Takes the write positions, rings and day table from words 3 onward; refuses (false, buffers
    // kept) a block whose write positions lie outside 0..60.
    bool ImportBuffers(const ArchBlok& block) override;
    // The same from the 1144 bytes of a link message (little-endian words); refuses a block of
    // another length.
    bool ImportBuffers(const QByteArray& bytes);
    QByteArray ExportBlockBytes() const;

    // ---- section file ----
    // The record of "archiwum.arc"; the archive's FileError passes to the caller.
    int Load(Archive& ar);
    int Save(Archive& ar);

    // ---- files and formats (shared with the section, the viewer and the tests) ----
    // A point's name reduced to one safe path component: no separators, no "." or "..".
    static QString SafeFileName(const QString& pointName);
    // folder/ROK_y/MSC_m/DZN_d/<name>.m1 or .m15
    static QString DayFilePath(const QString& folder, const QString& pointName, bool arch1, int year, int month,
                               int day);
    // <project>/CSV/ROK_y/MSC_m[/DZN_d]/<name>.csv, the project folder being the one above `folder`.
    static QString CsvFilePath(const QString& folder, const QString& pointName, int32_t csvFolders, int year,
                               int month, int day);
    // "2024-03-05;08:15:00;12,5;" CR LF
    static QByteArray CsvLine(int32_t value, int displayFormat, int year, int month, int day, int hour, int minute,
                              int second);
    // The header and `slotCount` slots of day-file bytes; what the bytes do not hold reads as
    // -100000 (slots) or stays at the defaults (header).
    static void ParseDayFile(const QByteArray& bytes, int slotCount, ArchDayHeader& header,
                             std::vector<int32_t>& cells);
    static QByteArray PackDayFile(const ArchDayHeader& header, const int32_t* cells, int slotCount);
    // At most `limit` bytes of the file; false when it cannot be opened for reading.
    static bool ReadPrefix(const QString& path, qsizetype limit, QByteArray& out);
    // The slots of a day file into 1440 minute entries, as ReadDay; false when it cannot be read.
    static bool ReadDayFile(const QString& path, bool arch1, int32_t* values);
    // The slots of day-file bytes into 1440 minute entries, as ReadDay.
    static void DaySlots(const QByteArray& data, bool arch1, int32_t* values);
    // Seconds since 1970 of a local date and time (the platform decides daylight saving; a day
    // past the month's end rolls over); 0 when the date cannot be converted.
    static int64_t LocalTime(int year, int month, int day, int hour, int minute, int second);

    // ---- buffers as they stand (trends, tests) ----
    const std::array<int32_t, kArchRing>& SecondsRing() const { return seconds_; }
    const std::array<int32_t, kArchRing>& TenSecondRing() const { return tenSeconds_; }
    const std::array<int32_t, kArchRing>& MinuteRing() const { return minutes_; }
    const std::array<int32_t, kArchDayTable>& DayTable() const { return dayTable_; }
    int32_t SecondsPos() const { return secondsPos_; }
    int32_t TenSecondPos() const { return tenSecondsPos_; }
    int32_t MinutePos() const { return minutesPos_; }
    int64_t LastMinuteStamp() const { return lastMinute_; }
    int64_t LastTenSecondStamp() const { return lastTenSeconds_; }

private:
    RunTimeServices* services_ = nullptr;
    ArchiveReports* reports_ = nullptr;

    Adres lockAddr_ = -1;
    std::array<int32_t, kArchRing> seconds_;
    std::array<int32_t, kArchRing> tenSeconds_;
    std::array<int32_t, kArchRing> minutes_;
    std::array<int32_t, kArchDayTable> dayTable_;
    int32_t arch1_ = 0;
    int32_t arch15_ = 1;
    int32_t point_ = -1;
    int32_t netArchive_ = 0;
    int32_t netFetchDone_ = 0;
    QString label_;
    int32_t valueType_ = 0;
    int32_t id_ = -1;
    int32_t csvFolders_ = -1;
    int32_t csvOn_ = 0;
    int64_t lastMinute_ = 0;
    int64_t lastTenSeconds_ = 0;
    int32_t secondsPos_ = 0;
    int32_t tenSecondsPos_ = 0;
    int32_t minutesPos_ = 0;
    int64_t nextFetch_ = 0;
    // Local minute of the last minute stamp (-1 none): kept with the stamp so that the tick does
    // not split the time twice.
    int32_t lastMinuteOfHour_ = -1;
    // The day file of the last write (folder, point name, kind and date it was built from).
    struct DayPath {
        QString folder;
        QString name;
        bool arch1 = false;
        int date = -1;
        QString path;
        QByteArray encoded;
    };
    DayPath dayPath_;

    void ClearBuffers();
    // WriteValue with `t`, the time of the value in seconds since 1970, already known (the tick
    // has it; no local-time conversion per value).
    int WriteValue(RunTimeServices& doc, const QString& folder, int32_t value, int year, int month, int day,
                   int hour, int minute, int second, int64_t t);
    // The write of a value (its CSV line with it) into `writes`; false outside the day or without a
    // folder.
    bool MakeWrite(RunTimeServices& doc, const QString& folder, int32_t value, int year, int month, int day, int hour,
                   int minute, int second, int64_t t, std::vector<DayFileWrite>& writes);
    // The bytes of a day file as the writes handed over so far leave it (see FileWorker::Read).
    static bool ReadThrough(FileWorker* worker, const QString& path, bool arch1, QByteArray& data);
    bool WriteLockPasses();
    int32_t Average(const std::array<int32_t, kArchRing>& ring, int32_t pos, int count, int32_t sample) const;
    QString PointName(RunTimeServices& doc) const;
};

// Folder and file faults of the archive records, told once per run time and folder: the operator
// journal gets a line every time, the message box comes once.
class ArchiveReports {
public:
    virtual ~ArchiveReports() = default;
    // A new run time: every folder may be reported once more.
    void NewRun();
    // "Nie mogę utworzyć katalogu: " + path (folder), or the file's text for a file that cannot
    // be opened; the key of the box is the folder. With the file named, the journal line goes by
    // the file: one while it keeps failing, until a write of it succeeds (RunTimeServices).
    void Report(RunTimeServices* doc, const QString& folder, const QString& text, const QString& file = {});
    // The boxes not yet shown (the section shows them after its tick, so the tick never runs
    // inside a box); empties the queue.
    QStringList TakePending();
    bool HasPending() const { return !pending_.isEmpty(); }
    // Shows the pending boxes one after another through the UI services.
    void ShowPending();

private:
    QStringList shown_;
    QStringList pending_;
};
