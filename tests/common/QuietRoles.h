/*
 * Stands in for seven role interfaces with one object that keeps no state. Apart from Project(),
 * which aborts, its queries give fixed values and its actions do nothing, so a call such as
 * SetRefreshCountdown changes no later answer. All() gives this one object out for each role, and
 * an override in a derived class is reached through whichever role declares the method.
 */
#pragma once
#include "core/SectionRoles.h"
#include <cstdlib>

// The sections' roles with nobody behind them, for tests that make a section alone: the clock
// stands at 0, the journal and the screens take nothing, nothing is logged in, no other section
// has anything. A test that needs a part overrides it. The project is never asked for by the
// sections such tests make.
class QuietRoles : public RunTimeServices,
                   public ScreenControl,
                   public AlarmControl,
                   public ArchiveQueries,
                   public ReportControl,
                   public LinkControl,
                   public ScriptReferences {
public:
    virtual ~QuietRoles() = default;
    // Each *this converts to the base that its place in SectionRoles calls for. The roles lead
    // back to this object, so it must outlive the sections that use them.
    SectionRoles All() { return {*this, *this, *this, *this, *this, *this, *this}; }

    int64_t ProjectTime() override { return 0; }
    void WriteJournal(const QString&) override {}
    int IsRunTime() const override { return 0; }
    int GetTick() const override { return 0; }
    bool HasAccess(int) const override { return false; }
    QString CurrentUser() const override { return {}; }
    // A reference has no empty value to give, so a call ends the whole test process, not just one
    // test.
    ProjectValues& Project() override { std::abort(); }
    QString ProjectPath() const override { return {}; }
    int TextPointCount() const override { return 0; }
    void Logout() override {}

    void OpenScreen(int) override {}
    int ScreenCount() const override { return 0; }
    QString ScreenName(int) const override { return {}; }
    void RefreshAll() override {}
    void SetRefreshCountdown(int) override {}
    int GetFocusedControl() const override { return -1; }
    void FocusControl(int) override {}
    bool HasActiveView() const override { return false; }
    int CanFocusControl(int) const override { return 0; }
    void ClearPrintPages() override {}
    void AddPrintPage(int) override {}
    void AddScreenToPage(int, int, int) override {}
    void SetPrintPageSize(int, int) override {}
    void PrintPages(bool) override {}

    bool HasAlarms() const override { return false; }
    int32_t CountActive() const override { return 0; }

    QString ArchiveDir() const override { return {}; }
    bool HasRecords() const override { return false; }
    bool HasArchive(int32_t) const override { return false; }
    // False comes back with the buffer untouched: a caller must check the result before it reads
    // the values.
    bool ReadArchiveDay(int32_t, int32_t*, int, int, int) override { return false; }
    bool ReadArchiveValue(int32_t, int, int, int, int, int, int32_t&) override { return false; }
    // The reader captures nothing, so it does not depend on this object's life, and it fails for
    // each day as ReadArchiveDay does.
    ArchiveDayReader DayReaderOf(int32_t) override
    {
        return [](int32_t*, int, int, int) { return false; };
    }

    QString ReportName(int) const override { return {}; }
    bool HasRunTimeReports() const override { return false; }

    void SuspendChannel(int32_t) override {}
    void ResumeChannel(int32_t) override {}
    int IsChannelSuspended(int32_t) const override { return 0; }
    // Unlike the screen and report names this one is not empty, so it can show up in text that a
    // test compares.
    QString LinkName(int) const override { return QStringLiteral("Nieznane połączenie"); }
    bool HasArchiveDownload() const override { return false; }
    void Disconnect() override {}

    int CountScriptRefs(int) override { return 0; }
    void ScriptDeleted(int) override {}
    std::optional<QByteArray> RequestReport(const QString&, const QString&, int, int, int) override
    {
        // No value at all, which a caller can tell from a report that holds no bytes.
        return std::nullopt;
    }
    void StartArchiveDownload(int32_t) override {}
    bool DialFirstDevice() override { return false; }
};
