/*
 * Binds command ids to lambdas that open dialogs and editors on the document's sections. Most list
 * editors return whether something changed, and the lambda then sets the document's modified flag;
 * for alarms and reports the change is found by comparing snapshots taken before and after. A
 * second lambda, where given, decides whether the command is enabled. Commands that may save or
 * rename the project call the title callback afterwards, so that the caption keeps up.
 */
#include "app/DialogCommands.h"
#include "app/CMainFrame.h"
#include "app/CVitrel2Doc.h"
#include "app/MenuIds.h"
#include "app/TpDefault.h"
#include "app/TpLogIn.h"
#include "app/ui/XLogIn.h"
#include "app/ui/XOpcje.h"
#include "automation/TpBD.h"
#include "automation/TpListy.h"
#include "automation/TpMenu.h"
#include "automation/TpProg.h"
#include "comm/TpNet.h"
#include "history/TpArchiw.h"
#include "core/ui/XBaza.h"
#include "core/ui/XFindPkt.h"
#include "core/ui/XLista.h"
#include "comm/TagSterArch.h"
#include "history/TpAlarmy.h"
#include "history/TpRaporty.h"
#include "history/ui/XAlrList.h"
#include "history/ui/XAlrWindow.h"
#include "history/ui/XRtArch.h"
#include "history/ui/XRapLstEd.h"
#include "history/ui/XRapRT.h"
#include "platform/UiServices.h"

namespace DialogCommands {

using namespace Cmd;

// The handlers keep plain pointers to the frame and the document, so both must outlive the
// registration. The route given with each id sets its precedence: a view handler for the same id
// would win over one registered here for the document or the frame.
void Register(CMainFrame& frame, CVitrel2Doc& doc, std::function<void()> titleChanged)
{
    // The callback is copied into the lambda, since the handlers run long after Register has
    // returned; an empty one is allowed and skipped.
    auto title = [titleChanged] {
        if (titleChanged)
            titleChanged();
    };
    CVitrel2Doc* d = &doc;
    CMainFrame* f = &frame;
    frame.SetHandler(ID_BAZA, CMainFrame::RouteFrame, { [d, f, title] {
        XBaza::EditDatabase(*d, f);
        title();   // "Zapisz Bazę" may have saved a new project under its name
    } });
    frame.SetHandler(ID_FIND_POINT, CMainFrame::RouteDoc, { [d, f] {
        XFindPkt dialog(*d, f);
        UiServices::Get().RunModal(dialog);
    } });
    frame.SetHandler(ID_OPTIONS, CMainFrame::RouteView, { [d, f, title] {
        XOpcje::Run(*d, f);
        title();
    } });
    // The flag is set only on a reported change, so opening an editor and leaving it as it was
    // does not mark the project as modified. The list editors below follow the same pattern.
    frame.SetHandler(ID_SCRIPTS, CMainFrame::RouteFrame, { [d, f] {
        if (d->GetScripts().EditScripts(f))
            d->SetModifiedFlag();
    } });
    frame.SetHandler(ID_TEXT_LISTS, CMainFrame::RouteFrame, { [d, f] {
        if (d->GetTextLists().EditLists(f))
            d->SetModifiedFlag();
    } });
    frame.SetHandler(ID_DATABASES, CMainFrame::RouteFrame, { [d, f] {
        if (d->GetDatabases().EditDatabases(f))
            d->SetModifiedFlag();
    } });
    frame.SetHandler(ID_MENU_EXT, CMainFrame::RouteFrame, { [d, f] {
        if (d->GetMenuItems().EditItems(f))
            d->SetModifiedFlag();
    } });
    frame.SetHandler(ID_ARCHIVE_STRUCT, CMainFrame::RouteFrame, { [d, f] {
        if (d->GetArchives().EditRecords(f))
            d->SetModifiedFlag();
    } });
    frame.SetHandler(ID_ARCHIVE_CTRL, CMainFrame::RouteFrame, { [d, f] {
        // The network section keeps no counter for these: ids go on from the highest in the list.
        TagSterArch factory;
        // Lives only for this one call, so the counter starts from 0 each time the editor is
        // opened.
        int32_t nextId = 0;
        if (XLista::EditSectionList(QStringLiteral("Archiwizacja w sterownikach"), d->GetNet().GetControllerArchives(),
                                    factory, nextId, f))
            d->SetModifiedFlag();
    } });
    // The editor's alarm configuration; every change acts on the section, written with the project.
    frame.SetHandler(ID_ALARMS_EDIT, CMainFrame::RouteFrame, { [d, f] {
        TpAlarmy& alarms = d->GetAlarms();
        // The editor's return value is not used for changes; the section's serialized state is
        // compared instead. An edit that is undone by hand before closing therefore leaves the
        // project unmodified, provided the snapshot comes out the same.
        const QByteArray before = alarms.Snapshot();
        XAlrList::Run(&alarms, f);
        if (alarms.Snapshot() != before)
            d->SetModifiedFlag();
    } });
    frame.SetHandler(ID_RT_ALARMS, CMainFrame::RouteFrame, { [d, f] { XAlrWindow::Run(&d->GetAlarms(), f); } });
    // The time is read when the command runs, not at registration, so the window gets the
    // document's current clock value.
    frame.SetHandler(ID_RT_ARCHIVE, CMainFrame::RouteFrame,
                     { [d, f] { XRtArch::Run(&d->GetArchives(), &d->GetNet(), d->GetTime(), f); } });
    // The reports list: the editor's command, and in run time the one under "Kon&figuracje", which
    // needs the defaults' configuration level.
    frame.SetHandler(ID_REPORTS_EDIT, CMainFrame::RouteFrame, { [d, f] {
        // Works like the alarms command: run time and editor share this handler, and a differing
        // snapshot marks the project as modified in either.
        TpRaporty& reports = d->GetReports();
        const QByteArray before = reports.Snapshot();
        XRapLstEd::Run(&reports, f);
        if (reports.Snapshot() != before)
            d->SetModifiedFlag();
    }, [d] { return !d->IsRunTime() || d->GetLogIn().HasAccess(d->GetDefaults().configLevel); } });
    // Disabled while the section has no reports to offer.
    frame.SetHandler(ID_RT_REPORTS, CMainFrame::RouteFrame, { [d, f] { XRapRT::Run(&d->GetReports(), f); },
                                                          [d] { return d->GetReports().HasReports(); } });
    frame.SetHandler(ID_FONT, CMainFrame::RouteFrame, { [d] { d->GetDefaults().ChooseFont(); } });
    frame.SetHandler(ID_LINE_COLOR, CMainFrame::RouteFrame, { [d] { d->GetDefaults().ChooseLineColor(); } });
    frame.SetHandler(ID_FILL_COLOR, CMainFrame::RouteFrame, { [d] { d->GetDefaults().ChooseFillColor(); } });
    frame.SetHandler(ID_PEN, CMainFrame::RouteFrame, { [d] { d->GetDefaults().ChoosePen(); } });

    // Enabled only with access control on and nobody logged in; closing access needs the opposite
    // login state, so at most one of the two commands is enabled at a time.
    frame.SetHandler(ID_ACCESS_OPEN, CMainFrame::RouteFrame, { [d, title] {
        TpLogIn& users = d->GetLogIn();
        users.OpenAccess(UserDialogs(*d));
        title();   // the users list saves the project
        // The dialog may end without a login, so the state is tested afterwards and only a
        // successful opening, with its user and level, reaches the journal.
        if (users.IsLoggedIn())
            d->WriteJournal(QStringLiteral("\"Otwarcie dostępu: operator %1, poziom = %2\"")
                                .arg(users.GetCurrentUser()).arg(users.GetLevel()));
    }, [d] { return d->GetLogIn().GetAccessControl() != 0 && !d->GetLogIn().IsLoggedIn(); } });
    frame.SetHandler(ID_ACCESS_CLOSE, CMainFrame::RouteFrame, { [d] {
        TpLogIn& users = d->GetLogIn();
        users.Logout(0);
        // The login section may keep the user logged in, so the closing is journalled only once
        // the state confirms it.
        if (!users.IsLoggedIn())
            d->WriteJournal(QStringLiteral("Zamknięto dostęp"));
    }, [d] { return d->GetLogIn().GetAccessControl() != 0 && d->GetLogIn().IsLoggedIn(); } });
}

void Install(CVitrel2Doc& doc)
{
    CVitrel2Doc* d = &doc;
    // The cast picks the document's BazaDocument base. The stored function captures a plain
    // pointer, so the document must stay alive for as long as the point picker can ask for it.
    XBaza::SetActiveDocument([d] { return static_cast<BazaDocument*>(d); });
}

}   // namespace DialogCommands
