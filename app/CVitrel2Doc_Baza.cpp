// The document's points database: it is made with its sections and components, and the tables are
// replaced only with serial polling ended and with the sections that live on them reset.
#include "app/CVitrel2Doc.h"
#include "app/DocumentRoles.h"
#include "app/DocumentSections.h"
#include "automation/TpBD.h"
#include "automation/TpProg.h"
#include "comm/Tav_Link.h"
#include "comm/TpNet.h"
#include "core/TagFind.h"
#include "history/HistoryElements.h"
#include "history/TpRaporty.h"

CVitrel2Doc::CVitrel2Doc()
    : roles_(std::make_unique<DocumentRoles>(*this)),
      sections_(std::make_unique<DocumentSections>(roles_->All())),
      file_(db_, *sections_),
      runTime_({ *this,
                 { sections_->net, sections_->scripts, sections_->archives, sections_->reports, sections_->alarms },
                 polling_,
                 clock_,
                 [this](const QString& text) { WriteJournal(text); },
                 [this](int hint) {
                     if (views_.update)
                         views_.update(hint);
                 },
                 &files_ })
{
    // Screens read from now on make trends, not raw records.
    RegisterHistoryElements();
    RegisterPointFinders();
    sections_->journal.SetWarn([this](const QString& text, unsigned style) { ShowMessage(text, style); });
    TpObrazy::ViewHooks& screenHooks = sections_->screens.Hooks();
    screenHooks.deselectAll = [this] {
        if (views_.deselectAll)
            views_.deselectAll();
    };
    screenHooks.printScale = [this](double scale, int marginX, int marginY) { SetPrintScale(scale, marginX, marginY); };
}

CVitrel2Doc::~CVitrel2Doc()
{
    files_.Drain();
    ClearBaza();
}

int CVitrel2Doc::StartRunTime()
{
    roles_->ForgetWriteFailures();
    return runTime_.Start();
}

void CVitrel2Doc::ClearBaza()
{
    EndSerialPolling();   // no polling thread outlives the tables it reads
    db_.ClearBaza();
    ResetBazaSections();
}

void CVitrel2Doc::ResetBazaSections()
{
    DocumentSections& s = *sections_;
    s.net.Reset();
    s.logIn.Reset();
    s.textLists.Reset();
    s.textPoints.Reset();
    s.menuItems.Clear();
}

int CVitrel2Doc::AllocBaza()
{
    ClearBaza();
    if (!db_.AllocBaza()) {
        ClearBaza();
        return 0;
    }
    return 1;
}

// ---- What the points dialogs reach ----

TextPointSlots& CVitrel2Doc::TextPoints() { return GetTextPoints(); }

std::vector<DatabaseNode> CVitrel2Doc::DatabaseTree() { return GetDatabases().Tree(); }

std::vector<LinkChoice> CVitrel2Doc::LinkChoices()
{
    std::vector<LinkChoice> choices;
    if (ElementList* links = GetNet().GetLinks())
        for (Tav_Element* item : *links) {
            auto* link = static_cast<Tav_Link*>(item);
            choices.push_back({ link->GetName(), link->GetId(), link->GetKind() });
        }
    return choices;
}

// The project file writer goes through save-as itself for a project never saved.
int CVitrel2Doc::SaveDatabase() { return SaveProjectFile(); }

// The scripts and the reports refer to points; the screens section registers its own finder.
void CVitrel2Doc::RegisterPointFinders()
{
    GetScreens().RegisterFinder(finders_);
    finders_.Register({ TagFind::Script,
        [this](Adres address, ElementList& hits) { GetScripts().FindPointRefs(&hits, address); },
        [this](const TagFind& hit) {
            QString name;
            return GetScripts().GetScriptName(hit.GetPlace(), name) ? name : QString();
        },
        [this](const TagFind& hit) { GetScripts().EditScript(hit.GetPlace(), hit.GetSecond()); } });
    finders_.Register({ TagFind::Report,
        [this](Adres address, ElementList& hits) { GetReports().FindPoint(&hits, address); },
        [this](const TagFind& hit) {
            QString name;
            GetReports().GetReportName(hit.GetPlace(), name);
            return name;
        },
        [this](const TagFind& hit) { GetReports().EditReport(hit.GetPlace(), hit.GetSecond()); } });
}
