/*
 * Carries out what the project sections ask of their role interfaces by passing each request to
 * the document, one of its sections, the active view or the main frame. The target is fetched at
 * the moment of the call, so the object keeps no state but the document reference and the progress
 * text it has to put back. Where a view, frame or archive record is absent, the call does nothing
 * or returns a neutral value such as false, 0 or -1. Counting and renumbering script references
 * both cover the project's own actions here and leave those inside screens to the screen section.
 */
#include "app/DocumentRoles.h"
#include "app/CMainFrame.h"
#include "app/CVitrel2Doc.h"
#include "app/TpDefault.h"
#include "app/TpLogIn.h"
#include "automation/TagMenu.h"
#include "automation/TpMenu.h"
#include "app/TpTekstPkt.h"
#include "comm/CMsg.h"
#include "comm/ModemConnection.h"
#include "comm/NetLink.h"
#include "comm/Tav_Link.h"
#include "comm/TpNet.h"
#include "comm/ui/XDial.h"
#include "history/TpAlarmy.h"
#include "history/TpArchiw.h"
#include "history/TpRaporty.h"
#include "platform/UiServices.h"
#include "screens/CVitrel2View.h"
#include "screens/ScriptRefs.h"
#include "screens/Tav_Akcja.h"
#include "screens/TpObrazy.h"
#include <QApplication>

int64_t DocumentRoles::ProjectTime() { return doc_.GetTime(); }
void DocumentRoles::WriteJournal(const QString& text) { doc_.WriteJournal(text); }

// Takes the same path as other failures, so a failed write is both journalled and shown to the
// operator.
void DocumentRoles::TellWriteFailure(const QString& line) { TellFailure(line); }

void DocumentRoles::TellFailure(const QString& line)
{
    doc_.WriteJournal(line);
    // The operator seldom opens the journal, and a full disk keeps it from growing.
    doc_.ShowWriteFailure(line);
}
int DocumentRoles::IsRunTime() const { return doc_.IsRunTime(); }
int DocumentRoles::GetTick() const { return doc_.GetTick(); }
bool DocumentRoles::HasAccess(int requiredLevel) const { return doc_.GetLogIn().HasAccess(requiredLevel); }
QString DocumentRoles::CurrentUser() const { return doc_.GetLogIn().GetCurrentUser(); }
ProjectValues& DocumentRoles::Project() { return doc_; }
QString DocumentRoles::ProjectPath() const { return doc_.GetPathName(); }
// Null means that the document writes inline, so a caller has to test the pointer before it hands
// work to the worker.
FileWorker* DocumentRoles::Files() { return doc_.InlineWrites() ? nullptr : &doc_.GetFileWorker(); }
int DocumentRoles::TextPointCount() const { return doc_.GetTextPoints().GetCount(); }
void DocumentRoles::Logout() { doc_.GetLogIn().Logout(1); }

// Borrows the message pane for a run of progress lines that an empty text ends. With "A" in the
// pane, the calls "10%", "20%" and "" show the two lines and then "A" again. An empty text with no
// run open leaves the pane alone.
void DocumentRoles::ShowProgress(const QString& text)
{
    CMainFrame* frame = CMainFrame::Main();
    if (!frame)
        return;
    if (text.isEmpty()) {
        if (inProgress_)
            frame->SetStatusText(beforeProgress_);
        inProgress_ = false;
        return;
    }
    // The pane is read only for the first line of a run; reading it again at "20%" would save
    // "10%" as the text to restore.
    if (!inProgress_)
        beforeProgress_ = frame->PaneText(CMainFrame::PaneMessage);
    inProgress_ = true;
    frame->SetStatusText(text);
}

// Qt stacks override cursors, so each call with true needs one later call with false, or the wait
// cursor stays on.
void DocumentRoles::ShowBusy(bool on)
{
    // A process without a QApplication, such as one with only a core application, has no cursor to
    // change; the cast also gives null when there is no application object at all.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void DocumentRoles::OpenScreen(int n)
{
    doc_.OpenScreen(0, n);
    doc_.RefreshAll();
}

int DocumentRoles::ScreenCount() const { return doc_.GetScreens().GetScreenCount(); }
QString DocumentRoles::ScreenName(int n) const { return doc_.GetScreens().GetScreenName(n); }
void DocumentRoles::RefreshAll() { doc_.RefreshAll(); }
void DocumentRoles::SetRefreshCountdown(int ticks) { doc_.SetRefreshCountdown(ticks); }

int DocumentRoles::GetFocusedControl() const
{
    const CVitrel2View* view = CVitrel2View::GetActiveView();
    // -1 stands for no active view, since 0 could be taken for a control number.
    return view ? view->GetFocusedControl() : -1;
}

void DocumentRoles::FocusControl(int n)
{
    if (CVitrel2View* view = CVitrel2View::GetActiveView())
        view->FocusControl(n);
}

bool DocumentRoles::HasActiveView() const { return CVitrel2View::GetActiveView() != nullptr; }

int DocumentRoles::CanFocusControl(int n) const
{
    const CVitrel2View* view = CVitrel2View::GetActiveView();
    return view ? view->CanFocusControl(n) : 0;
}

void DocumentRoles::ClearPrintPages() { doc_.GetScreens().ClearPrintPages(); }
// Goes straight to the screen section with 1 as the second argument, not through the document's
// OpenScreen as the role's own OpenScreen does, and no RefreshAll follows.
void DocumentRoles::AddPrintPage(int n) { doc_.GetScreens().OpenScreen(n, 1); }
void DocumentRoles::AddScreenToPage(int n, int dx, int dy) { doc_.GetScreens().AddScreenToPage(n, dx, dy); }
void DocumentRoles::SetPrintPageSize(int width, int height) { doc_.GetScreens().SetPageSize(width, height); }

void DocumentRoles::PrintPages(bool preview)
{
    if (preview)
        doc_.GetScreens().PreviewPages();
    else
        doc_.GetScreens().PrintPages();
}

bool DocumentRoles::HasAlarms() const { return doc_.GetAlarms().HasAlarms(); }
int32_t DocumentRoles::CountActive() const { return doc_.GetAlarms().CountActive(); }

QString DocumentRoles::ArchiveDir() const
{
    QString folder;
    doc_.GetArchives().GetDir(folder);
    return folder;
}

bool DocumentRoles::HasRecords() const { return doc_.GetArchives().HasRecords(); }

bool DocumentRoles::HasArchive(int32_t point) const { return doc_.GetArchives().FindRecord(point) != nullptr; }

bool DocumentRoles::ReadArchiveDay(int32_t point, int32_t* values, int year, int month, int day)
{
    return doc_.GetArchives().ReadDay(point, values, year, month, day) != 0;
}

// The record is looked up once here and not again for each day read, which suits a caller that
// walks over many days of one point.
ArchiveDayReader DocumentRoles::DayReaderOf(int32_t point)
{
    TpArchiw& archives = doc_.GetArchives();
    const Tav_Rekord* record = archives.FindRecord(point);
    // A point without a record gets a reader that fails for every date, so the caller can call the
    // result without testing it for empty.
    if (!record)
        return [](int32_t*, int, int, int) { return false; };
    return record->DayReader(*this, archives.GetDir());
}

void DocumentRoles::ProjectDate(int& year, int& month, int& day) { doc_.GetYMD(year, month, day); }

bool DocumentRoles::StoreArchiveValue(int32_t point, int32_t value, int year, int month, int day, int hour,
                                      int minute, bool today)
{
    TpArchiw& archives = doc_.GetArchives();
    Tav_Rekord* record = archives.FindRecord(point);
    if (!record)
        return false;
    // A folder that cannot be made is told by the record's own reports.
    record->WriteValue(*this, archives.GetDir(), value, year, month, day, hour, minute, 0);
    // A value dated today is also set in the record itself, besides the write above; values of
    // other days go through WriteValue alone.
    if (today)
        record->SetQuarterValue(hour, minute, value);
    return true;
}

bool DocumentRoles::ReadArchiveValue(int32_t point, int year, int month, int day, int hour, int minute,
                                     int32_t& value)
{
    TpArchiw& archives = doc_.GetArchives();
    Tav_Rekord* record = archives.FindRecord(point);
    // The null test comes first and stops the expression, so for a point without a record nothing
    // is read and the caller's value stays as it was.
    return record && record->ReadValue(*this, archives.GetDir(), value, year, month, day, hour, minute) != 0;
}

QString DocumentRoles::ReportName(int id) const
{
    QString name;
    doc_.GetReports().GetReportName(id, name);
    return name;
}

bool DocumentRoles::HasRunTimeReports() const { return doc_.GetReports().HasRunTimeReports() != 0; }

void DocumentRoles::SuspendChannel(int32_t address) { doc_.SuspendChannel(address); }
void DocumentRoles::ResumeChannel(int32_t address) { doc_.ResumeChannel(address); }
int DocumentRoles::IsChannelSuspended(int32_t address) const { return doc_.IsChannelSuspended(address); }
QString DocumentRoles::LinkName(int id) const { return doc_.GetNet().GetLinkName(id); }
bool DocumentRoles::HasArchiveDownload() const { return doc_.GetNet().HasArchiveDownload() != 0; }
void DocumentRoles::Disconnect() { doc_.GetNet().Modem().Disconnect(); }

// ---- script references ----

namespace {

// The script actions kept in the project file: the user menu items and the help and close keys.
void VisitProjectScriptRefs(CVitrel2Doc& doc, const std::function<void(int32_t& script)>& visit)
{
    // The visitor gets each script number by reference, which lets this one walk serve both the
    // counting and the renumbering below. An action kept in a new place of the project file has to
    // be added here to be seen by both.
    if (ElementList* items = doc.GetMenuItems().GetItems())
        for (Tav_Element* item : *items)
            static_cast<TagMenu*>(item)->GetAction().VisitScriptRefs(visit);
    TpDefault& defaults = doc.GetDefaults();
    if (defaults.HasHelpAction())
        defaults.GetHelpAction()->VisitScriptRefs(visit);
    if (defaults.HasCloseAction())
        defaults.GetCloseAction()->VisitScriptRefs(visit);
}

}   // namespace

// Adds the project's own references to those in the screens: 3 in screens, 1 in a menu item and 1
// in the help key give 5.
int DocumentRoles::CountScriptRefs(int index)
{
    const int inScreens = doc_.GetScreens().CountScriptRefs(index);
    // A negative answer from the screens is no count, so it has to leave before the adding: -1
    // plus two project references would come out as 1 and pass for a real total.
    if (inScreens < 0)
        return -1;
    int count = inScreens;
    VisitProjectScriptRefs(doc_, [&](int32_t& script) {
        // Without the range test, asking for -1 would count each action whose stored number is -1
        // as a use of a script.
        if (index >= 0 && script == index)
            ++count;
    });
    return count;
}

void DocumentRoles::ScriptDeleted(int index)
{
    // The project file is written only with a save, as "programy.arc" is: these change at once.
    VisitProjectScriptRefs(doc_, [index](int32_t& script) { script = ScriptRefs::AfterDelete(script, index); });
    // References inside the screens are changed by their own section, the same split as in
    // CountScriptRefs; both halves must get the same index to stay in step.
    doc_.GetScreens().ScriptDeleted(index);
}

std::optional<QByteArray> DocumentRoles::RequestReport(const QString& name, const QString& server, int year, int month,
                                                       int day)
{
    // The unique_ptr frees the reply on return, and mid() below makes the result its own copy of
    // the text. A 10-byte reply yields 6 bytes, while one of 4 bytes or fewer yields no report, so
    // a returned text is never empty.
    const std::unique_ptr<CMsg> reply = doc_.GetNet().Link().RequestReport(&doc_, name, server, year, month, day);
    // The reply's kind word goes; the text follows it.
    if (!reply || reply->GetData().size() <= 4)
        return std::nullopt;
    return reply->GetData().mid(4);
}

void DocumentRoles::StartArchiveDownload(int32_t recordsWanted)
{
    doc_.GetNet().Modem().StartArchiveDownload(&doc_, recordsWanted);
}

bool DocumentRoles::DialFirstDevice()
{
    CMainFrame* frame = CMainFrame::Main();
    ElementList* links = doc_.GetNet().GetLinks();
    // The frame is needed twice further on, as the parent of the dial window and as the source of
    // the communication control.
    if (!frame || !links)
        return false;
    // As the menu's "z urządzeniem": a call up or being made is left alone, so a script run on
    // every tick does not start the dialling again and again.
    ModemConnection& modem = doc_.GetNet().Modem();
    if (modem.IsConnected() || modem.GetState() != ModemConnection::MODEM_IDLE)
        return false;
    // The list order decides which device is dialled: links of another kind are passed over and
    // the first match ends the search.
    for (Tav_Element* item : *links) {
        auto* link = static_cast<Tav_Link*>(item);
        if (link->GetKind() != POL_URZADZENIE)
            continue;
        auto* window = new XDial(frame);
        // The window is shown before the dialling starts, and StartDial then receives it together
        // with the link.
        UiServices::Get().Show(*window);
        modem.StartDial(link, frame->GetCommCtrl(), window);
        return true;
    }
    return false;
}
