#pragma once
#include "platform/WriteFailures.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class FileWorker;

class ProjectValues;

// What the project's sections may ask of the program, as small roles that the app implements over
// the document and hands to each section when it is made. A section keeps the roles it was given
// and reaches nothing else: no document, no global.

// The run-time services: the project clock, the operator journal, the logged-in user and the
// points' values and names.
class RunTimeServices {
public:
    // The project clock's time (seconds since 1970), as last refreshed.
    virtual int64_t ProjectTime() = 0;
    // A line to the operator journal (kept only while its option is on).
    virtual void WriteJournal(const QString& text) = 0;
    // 1 in run time, 0 in the editor; the cycle's tick 0 to 9 (0 is the once-a-second one).
    virtual int IsRunTime() const = 0;
    virtual int GetTick() const = 0;
    // Whether the logged-in user has that level (level 101 needs no log-in), and the user's name.
    virtual bool HasAccess(int requiredLevel) const = 0;
    virtual QString CurrentUser() const = 0;
    // Values, names, formats and ranges of the project's addresses.
    virtual ProjectValues& Project() = 0;
    // The project file's path (empty for a project never saved).
    virtual QString ProjectPath() const = 0;
    // One past the highest text-point slot ever used.
    virtual int TextPointCount() const = 0;
    // Closes access without asking: nobody logged in, access level -1.
    virtual void Logout() = 0;
    // A long step on the window thread tells how far it is in the status bar, painted at once;
    // an empty text gives the bar back what it showed before.
    virtual void ShowProgress(const QString& text) { (void)text; }
    // A long step on the window thread shows the wait cursor (on) until it ends (off); the two
    // come in pairs.
    virtual void ShowBusy(bool on) { (void)on; }

    // The run time's file worker (platform/FileWorker.h, which tells how work is handed over);
    // null where files are written at once on the caller's thread (the editor, a section alone).
    virtual FileWorker* Files() { return nullptr; }
    // What became of a run-time write of a file: the first failure of a path gives one journal
    // line (`line`; empty: "Nie mogę zapisać pliku: <path>"), then nothing more until that path
    // is written again. Window thread.
    virtual void WriteOutcome(const QString& path, bool ok, const QString& line = {});
    // How a write failure that is to be told is told: its journal line (the document shows it in
    // the window too, in run time).
    virtual void TellWriteFailure(const QString& line) { WriteJournal(line); }
    // A run-time failure the operator is to see (a script's query stopped): told as a write failure
    // is, in the journal and, in run time, in the window after the tick.
    virtual void TellFailure(const QString& line) { WriteJournal(line); }
    // A new run: every failing path may be told again.
    void ForgetWriteFailures() { writeFailures_.Clear(); }
    // The job writes the file at `path` whole and says whether it did; it runs on the file worker
    // (everything it needs captured by value) or, without one, here and now. Its outcome goes to
    // WriteOutcome with `failureLine` on the window thread, then to `then` when given. False only
    // when written here and it failed.
    bool WriteFile(const QString& path, std::function<bool()> job, const QString& failureLine = {},
                   std::function<void(bool ok)> then = {});

protected:
    ~RunTimeServices() = default;

private:
    WriteFailures writeFailures_;
};

// The screens as other sections drive them: the current screen, the refresh, the run-time focus.
class ScreenControl {
public:
    // Screen file n made current and every view refreshed completely; nothing when there is none.
    virtual void OpenScreen(int n) = 0;
    virtual int ScreenCount() const = 0;
    // The title of screen file n; a null text when there is none.
    virtual QString ScreenName(int n) const = 0;
    // Every view updated with the complete-refresh hint.
    virtual void RefreshAll() = 0;
    // The run-time cycle's periodic refresh that many ticks from now is a complete one.
    virtual void SetRefreshCountdown(int ticks) = 0;
    // The Tab-order number of the element whose control has the focus in run time, -1 none.
    virtual int GetFocusedControl() const = 0;
    // The focus to the control of Tab-order number n, else to the main window.
    virtual void FocusControl(int n) = 0;
    // Whether there is a view to ask about the focus (the main window's active view).
    virtual bool HasActiveView() const = 0;
    // Whether the element of Tab-order number n can take the focus; 0 when none has it.
    virtual int CanFocusControl(int n) const = 0;
    // The print pages that scripts compose: none again (print ids from 3000); screen file n read
    // as a new last page; screen n laid onto the last page moved by (dx, dy); the logical page
    // size; the pages printed by the active view (its print dialog first) or shown in a preview.
    virtual void ClearPrintPages() = 0;
    virtual void AddPrintPage(int n) = 0;
    virtual void AddScreenToPage(int n, int dx, int dy) = 0;
    virtual void SetPrintPageSize(int width, int height) = 0;
    virtual void PrintPages(bool preview) = 0;

protected:
    ~ScreenControl() = default;
};

// The alarm section as the others see it.
class AlarmControl {
public:
    virtual bool HasAlarms() const = 0;
    // Definitions whose limit state is active.
    virtual int32_t CountActive() const = 0;

protected:
    ~AlarmControl() = default;
};

// The archive section as the others query it.
// Reads one point's day into 1440 minute entries (as ArchiveQueries::ReadArchiveDay) on any
// thread: where the files lie was fixed when it was made. False when the day cannot be read.
using ArchiveDayReader = std::function<bool(int32_t* values, int year, int month, int day)>;

class ArchiveQueries {
public:
    // The archive folder; empty when there is none.
    virtual QString ArchiveDir() const = 0;
    virtual bool HasRecords() const = 0;
    // Whether the point has an archive record.
    virtual bool HasArchive(int32_t point) const = 0;
    // The point's day into the caller's 1440 minute entries (a quarter-hour file fills every 15th;
    // entries the file lacks stay as they were); false without a record or a readable file.
    virtual bool ReadArchiveDay(int32_t point, int32_t* values, int year, int month, int day) = 0;
    // The value the point's day file holds for that hour and minute; false (value untouched)
    // without a record, a readable file or such a minute.
    virtual bool ReadArchiveValue(int32_t point, int year, int month, int day, int hour, int minute,
                                  int32_t& value) = 0;
    // A reader of the point's day files for a report finished off the window thread; it reads what
    // the files hold when it runs. Without a record it reads nothing.
    virtual ArchiveDayReader DayReaderOf(int32_t point) = 0;

protected:
    ~ArchiveQueries() = default;
};

// The archive section as a download from a controller fills it: a value the controller kept,
// filed under the date and time of its own record.
class ArchiveStore {
public:
    // The project clock's date.
    virtual void ProjectDate(int& year, int& month, int& day) = 0;
    // The value into the day file (and CSV line) of the point's archive record at that local date
    // and time, second 0; `today` also sets the record's quarter-hour slot of the day table. False
    // when the point has no archive record.
    virtual bool StoreArchiveValue(int32_t point, int32_t value, int year, int month, int day, int hour,
                                   int minute, bool today) = 0;

protected:
    ~ArchiveStore() = default;
};

// The report section as the others drive it.
class ReportControl {
public:
    // The name of the report with that id; a null text when none has it.
    virtual QString ReportName(int id) const = 0;
    // Whether a report is generated in run time.
    virtual bool HasRunTimeReports() const = 0;

protected:
    ~ReportControl() = default;
};

// The connections: channels, device links and the download of controller archives.
class LinkControl {
public:
    // Channel 20000 + i suspended (its blocks fail at once) or resumed; other addresses are ignored.
    virtual void SuspendChannel(int32_t address) = 0;
    virtual void ResumeChannel(int32_t address) = 0;
    virtual int IsChannelSuspended(int32_t address) const = 0;
    // The name of the connection definition with that id ("Nieznane połączenie" when none).
    virtual QString LinkName(int id) const = 0;
    // Whether controller archives are downloaded (the flag is on or definitions exist).
    virtual bool HasArchiveDownload() const = 0;
    // Hangs up the modem connection, if any.
    virtual void Disconnect() = 0;
    // Asks the computer of that address over the link for its report of that name and date and
    // waits for it (a few seconds at most): the report's text (its lines each ended by a line
    // feed, then a zero byte), or none when there is no connection to it or no answer.
    virtual std::optional<QByteArray> RequestReport(const QString& name, const QString& server, int year, int month,
                                                    int day) = 0;
    // A controller archive downloaded over the modem call up now, from that record on (nothing
    // when no download is set up, one runs already or no call is up).
    virtual void StartArchiveDownload(int32_t recordsWanted) = 0;
    // Dials the first device connection in a new dial window of the main window; false, with
    // nothing done, when there is no main window or no connection.
    virtual bool DialFirstDevice() = 0;

protected:
    ~LinkControl() = default;
};

// The places outside the scripts section that name a script by its position in the list: the
// script actions of the screens (every screen file), of the user menu items and of the help and
// close keys.
class ScriptReferences {
public:
    // How many of them name the script at that position; -1 when they cannot all be read (the
    // reason is shown): the script must not be deleted then.
    virtual int CountScriptRefs(int index) = 0;
    // The script at that position was deleted: references to it become -1 (none), those to later
    // scripts move down by one. Files follow with the project's next save.
    virtual void ScriptDeleted(int index) = 0;

protected:
    ~ScriptReferences() = default;
};

// Every role at once: what the script interpreter is handed, and what the document builds its
// sections from.
struct SectionRoles {
    RunTimeServices& services;
    ScreenControl& screens;
    AlarmControl& alarms;
    ArchiveQueries& archives;
    ReportControl& reports;
    LinkControl& links;
    ScriptReferences& scriptRefs;
};
