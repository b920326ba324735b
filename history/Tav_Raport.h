#pragma once
#include "core/MTime.h"
#include "core/ElementList.h"
#include "core/Tav_Element.h"
#include "history/Tav_RapLn.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class Archive;
class ArchiveQueries;
class ElementList;
class LongStep;
class ProjectValues;
class RunTimeServices;
class Tav_RapLn;

// A report definition: its name and title, when it is generated, its two control points, its
// lines in printing order and its schedule state (kept in its own ".rpx" file).
class Tav_Raport : public Tav_Element {
public:
    enum Mode : int32_t { Manual = 0, Automatic = 1, Network = 2 };
    enum Period : int32_t { Controlled = 0, Shift8h = 1, Daily = 2, Weekly = 3, Monthly = 4, Yearly = 5, Hourly = 6 };
    // The ".rpx" state file's size.
    static constexpr int kStateBytes = 20;

    Tav_Raport() = default;
    // Every field but the id, the lines copied deep (with their ids).
    Tav_Raport(const Tav_Raport& other);
    Tav_Raport& operator=(const Tav_Raport&) = delete;
    ~Tav_Raport() override;

    int GetId() override { return id_; }
    void SetId(int id) override { id_ = id; }
    int GetKey() const { return id_; }
    void CopyFrom(const Tav_Element& other) override;
    Tav_Element* NewInstance() override { return new Tav_Raport; }

    // A copy of the line at the end (after id negative) or right after the line of that id; when
    // no line has that id nothing is added. 1, or 0 when memory ran out.
    int AddLine(const Tav_RapLn& line, int afterId);

    // The record of "raporty.arc"; a short stream throws FileError, the lines read so far stay.
    void Load(Archive& ar);
    void Save(Archive& ar) const;

    // The text of the reports list.
    void Describe(QString& out) const;
    // Appends one hit (kind 2) when a control point or a line uses the address.
    void FindPoint(ElementList* hits, int32_t address) const;

    // ---- schedule and files ----
    // The once-a-second look at the schedule with the system clock's time; true when the report
    // is due now (its period start is then set). Controlled reports are due every second their
    // end point is non-zero and change no state.
    bool CheckSchedule(int64_t now, RunTimeServices& services);
    // The name as it names files: its last path component, never empty, "." or "..".
    static QString FileName(const QString& name);
    // The hour part of the file name (empty for daily to yearly reports); `hour` is the hour of an
    // hourly report and the shift hour of an 8-hour one.
    QString HourPart(int hour) const;
    // The ".rap" path of that date and hour part.
    QString ReportPath(const QString& folder, int year, int month, int day, int hour) const;
    // A report as the window thread leaves it: where it goes, its title and date, and its lines,
    // whose archive statistics are read when the text is made, on whichever thread writes it.
    struct Draft {
        // The report file's path (as stored, to be resolved); or, when a folder could not be made,
        // the failure and nothing to write.
        QString path;
        QString failure;
        QString title;
        MTime::Calendar date {};
        std::vector<Tav_RapLn::Piece> lines;

        // The report's bytes (title, date line, lines); any thread.
        QByteArray Text() const;
    };
    // The lines at the project clock's time, each taken as far as the window thread takes it; a
    // long report steps `step` after every line.
    Draft DraftText(RunTimeServices& services, ArchiveQueries& archives, LongStep* step = nullptr);
    // The same with the report file's path, making its dated folders; `now` is the system clock's
    // time, which names an hourly report's file. `folderError` is set when a folder could not be
    // made (its path).
    Draft Prepare(const QString& folder, int64_t now, RunTimeServices& services, ArchiveQueries& archives,
                  QString* folderError = nullptr, LongStep* step = nullptr);
    // The report file's path that Prepare gives at the project clock's time; no folder is made.
    QString PlannedPath(const QString& folder, int64_t now, RunTimeServices& services) const;
    // Its name alone (in the folder of the project clock's date).
    QString PlannedName(int64_t now) const;
    // The local time (whole minute) of a report file's date line; none when it has none.
    static std::optional<int64_t> StampOf(const QByteArray& fileBytes);
    // Whether this is the first due generation since the state was read (LoadState): a run killed
    // between the report file and its state file may have written the report already. Taken.
    bool TakeFirstSinceLoad() { return std::exchange(firstSinceLoad_, false); }
    // The report's text made whole at once.
    QByteArray ReportText(RunTimeServices& services, ArchiveQueries& archives, LongStep* step = nullptr);
    // The failure of a report file's write.
    static QString WriteFailure(const QString& file);
    // Prepares and writes the report file through a temporary file. Empty on success, else what
    // went wrong.
    QString Generate(const QString& folder, int64_t now, RunTimeServices& services, ArchiveQueries& archives,
                     QString* folderError = nullptr, LongStep* step = nullptr);
    // The state file; missing, short or damaged: no last generation, no last hour seen, no period
    // start.
    void LoadState(const QString& folder);
    // Written through a temporary file; false when it could not be.
    bool SaveState(const QString& folder) const;
    QString StatePath(const QString& folder) const;
    // The 20 state bytes and their reading (false for a wrong size, or for times before 1970 or
    // after 9999 or an hour outside -1..23, which leave the state as it was).
    QByteArray StateBytes() const;
    bool TakeState(const QByteArray& bytes);
    // The file LoadReportText reads for that date and hour.
    QString TextPath(const QString& folder, int year, int month, int day, int hour) const;
    // The same as the report names it, before the folder's names are looked at.
    QString PlannedTextPath(const QString& folder, int year, int month, int day, int hour) const;
    // The text block of a stored report file (lines each ended by LF, then a zero byte); none when
    // the file is missing. `hour` picks an hourly report's file (and an 8-hour report's shift).
    std::optional<QByteArray> LoadReportText(const QString& folder, int year, int month, int day, int hour) const;
    // A report file's bytes as that block: each line (CRs before its LF dropped) ended by one LF,
    // a zero byte inside a line made a blank, then the closing zero byte.
    static QByteArray TextBlock(const QByteArray& fileBytes);

    // The shift hour (start hour, +8 or +16) whose shift holds that hour.
    int ShiftHour(int hour) const;

    const QString& GetName() const { return name_; }
    void SetName(const QString& text) { name_ = text; }
    const QString& GetTitle() const { return title_; }
    void SetTitle(const QString& text) { title_ = text; }
    int32_t GetMode() const { return mode_; }
    void SetMode(int32_t v) { mode_ = v; }
    int32_t GetPeriod() const { return period_; }
    void SetPeriod(int32_t v) { period_ = v; }
    int32_t GetStartHour() const { return startHour_; }
    void SetStartHour(int32_t v) { startHour_ = v; }
    int32_t GetDayCount() const { return dayCount_; }
    void SetDayCount(int32_t v) { dayCount_ = v; }
    int32_t GetStartPoint() const { return startPoint_; }
    void SetStartPoint(int32_t v) { startPoint_ = v; }
    int32_t GetEndPoint() const { return endPoint_; }
    void SetEndPoint(int32_t v) { endPoint_ = v; }
    ElementList* GetLines() const { return lines_.get(); }
    int64_t& GetPeriodStart() { return periodStart_; }
    int64_t GetPeriodStart() const { return periodStart_; }
    void SetPeriodStart(int64_t t) { periodStart_ = t; }
    int64_t GetLastGeneration() const { return lastGeneration_; }
    void SetLastGeneration(int64_t t) { lastGeneration_ = t; }
    int32_t GetLastHour() const { return lastHour_; }
    // The hour and, when known, its local date (HourKey); without the date the schedule can only
    // compare hours.
    void SetLastHour(int32_t h, int64_t key = -1)
    {
        lastHour_ = h;
        lastHourKey_ = key;
    }
    int64_t GetLastHourKey() const { return lastHourKey_; }
    // The local date and hour as one number that grows with them (yyyymmddhh).
    static int64_t HourKey(const MTime::Calendar& c);
    // After a report that could not be written: the schedule looks again from this time on.
    void SetRetryAt(int64_t t) { retryAt_ = t; }
    int64_t GetRetryAt() const { return retryAt_; }

private:
    int64_t lastGeneration_ = 0;
    int64_t periodStart_ = 0;
    int32_t lastHour_ = -1;
    // The date of the last hour seen with it (HourKey), -1 unknown: only the hour is stored.
    int64_t lastHourKey_ = -1;
    int64_t retryAt_ = 0;
    bool firstSinceLoad_ = false;
    int32_t id_ = -1;
    QString name_ = QStringLiteral("Nowy raport");
    int32_t endPoint_ = -1;
    int32_t startPoint_ = -1;
    std::unique_ptr<ElementList> lines_;
    int32_t startHour_ = 6;
    int32_t dayCount_ = 1;
    int32_t mode_ = Manual;
    int32_t period_ = Daily;
    QString title_ = QStringLiteral("tytuł");

    void CopySettings(const Tav_Raport& other);
};
