/*
 * Declares one object that stands behind all the role interfaces the project sections are given,
 * so that a section depends on a narrow interface and not on the document class. All() hands the
 * same object out once per role, and each virtual call then lands in the override here, which
 * turns to the document. The document must outlive this object, and this object must outlive the
 * sections that hold its references.
 */
#pragma once
#include "core/SectionRoles.h"

class CVitrel2Doc;

// The document as the sections' roles: made before the sections, which keep it for as long as
// they live; it reaches the sections through the document only when asked, never while they are
// being made.
class DocumentRoles final : public RunTimeServices,
                            public ScreenControl,
                            public AlarmControl,
                            public ArchiveQueries,
                            public ReportControl,
                            public LinkControl,
                            public ScriptReferences, public ArchiveStore {
public:
    // Only the reference is stored and nothing is called on the document, which may itself still
    // be under construction at this point.
    explicit DocumentRoles(CVitrel2Doc& doc) : doc_(doc) {}
    // Sections hold references to this very object; a copy would carry its own progress state for
    // the same status pane.
    DocumentRoles(const DocumentRoles&) = delete;
    DocumentRoles& operator=(const DocumentRoles&) = delete;

    // Each *this converts to the base that the matching member of SectionRoles asks for, so the
    // order here has to follow the order of its members.
    SectionRoles All() { return {*this, *this, *this, *this, *this, *this, *this}; }

    int64_t ProjectTime() override;
    void WriteJournal(const QString& text) override;
    void TellWriteFailure(const QString& line) override;
    void TellFailure(const QString& line) override;
    int IsRunTime() const override;
    int GetTick() const override;
    bool HasAccess(int requiredLevel) const override;
    QString CurrentUser() const override;
    ProjectValues& Project() override;
    void ShowProgress(const QString& text) override;
    void ShowBusy(bool on) override;
    QString ProjectPath() const override;
    int TextPointCount() const override;
    void Logout() override;
    FileWorker* Files() override;

    void OpenScreen(int n) override;
    int ScreenCount() const override;
    QString ScreenName(int n) const override;
    void RefreshAll() override;
    void SetRefreshCountdown(int ticks) override;
    int GetFocusedControl() const override;
    void FocusControl(int n) override;
    bool HasActiveView() const override;
    int CanFocusControl(int n) const override;
    void ClearPrintPages() override;
    void AddPrintPage(int n) override;
    void AddScreenToPage(int n, int dx, int dy) override;
    void SetPrintPageSize(int width, int height) override;
    void PrintPages(bool preview) override;

    bool HasAlarms() const override;
    int32_t CountActive() const override;

    QString ArchiveDir() const override;
    bool HasRecords() const override;
    bool HasArchive(int32_t point) const override;
    bool ReadArchiveDay(int32_t point, int32_t* values, int year, int month, int day) override;
    bool ReadArchiveValue(int32_t point, int year, int month, int day, int hour, int minute,
                          int32_t& value) override;
    ArchiveDayReader DayReaderOf(int32_t point) override;

    void ProjectDate(int& year, int& month, int& day) override;
    // The result tells whether the point has a record, not whether the write succeeded.
    bool StoreArchiveValue(int32_t point, int32_t value, int year, int month, int day, int hour, int minute,
                           bool today) override;

    QString ReportName(int id) const override;
    bool HasRunTimeReports() const override;

    void SuspendChannel(int32_t address) override;
    void ResumeChannel(int32_t address) override;
    int IsChannelSuspended(int32_t address) const override;
    QString LinkName(int id) const override;
    bool HasArchiveDownload() const override;
    void Disconnect() override;
    std::optional<QByteArray> RequestReport(const QString& name, const QString& server, int year, int month,
                                            int day) override;

    // A caller has to tell -1, no count available, from 0, no references.
    int CountScriptRefs(int index) override;
    void ScriptDeleted(int index) override;
    void StartArchiveDownload(int32_t recordsWanted) override;
    // True means that a device link was found and its dialling begun, not that the connection is
    // up.
    bool DialFirstDevice() override;

private:
    CVitrel2Doc& doc_;
    QString beforeProgress_;   // the status text a progress line took the place of
    // True from the first progress line until the empty text that ends the run; beforeProgress_
    // has a meaning only in that time.
    bool inProgress_ = false;
};
