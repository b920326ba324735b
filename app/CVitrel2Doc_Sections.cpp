// The sections the document owns: their accessors, and what the document hands them itself.
#include "app/CVitrel2Doc.h"
#include "app/DocumentSections.h"
#include "core/StandInCalls.h"
#include <cstring>

void CVitrel2Doc::SetHandOffLog(std::function<void(const QString&)> log) { StandInCalls::SetRecorder(std::move(log)); }

void CVitrel2Doc::HandOff(const char* what)
{
    // "section.Operation": the section has recorded the call itself.
    if (!std::strchr(what, '.'))
        StandInCalls::Record(what);
}

// ---- Sections ----

TpObrazy& CVitrel2Doc::GetScreens() { return sections_->screens; }
TpArchiw& CVitrel2Doc::GetArchives() { return sections_->archives; }
TpRaporty& CVitrel2Doc::GetReports() { return sections_->reports; }
TpAlarmy& CVitrel2Doc::GetAlarms() { return sections_->alarms; }
TpNet& CVitrel2Doc::GetNet() { return sections_->net; }
TpLogIn& CVitrel2Doc::GetLogIn() { return sections_->logIn; }
TpDefault& CVitrel2Doc::GetDefaults() { return sections_->defaults; }
TpProg& CVitrel2Doc::GetScripts() { return sections_->scripts; }
TpListy& CVitrel2Doc::GetTextLists() { return sections_->textLists; }
TpBD& CVitrel2Doc::GetDatabases() { return sections_->databases; }
TpMenu& CVitrel2Doc::GetMenuItems() { return sections_->menuItems; }
TpDziennik& CVitrel2Doc::GetJournal() { return sections_->journal; }
TpTekstPkt& CVitrel2Doc::GetTextPoints() { return sections_->textPoints; }

ElementList* CVitrel2Doc::GetScreenElements() { return sections_->screens.GetElements(); }
void CVitrel2Doc::AddElement(Tav_Element* element) { sections_->screens.AddElement(element); }
void CVitrel2Doc::DrawScreen(Dc* dc, int hint) { sections_->screens.DrawElements(dc, hint); }
int32_t CVitrel2Doc::NewElementId() { return sections_->screens.NewElementId(); }

void CVitrel2Doc::OpenScreen(int ignored, int n)
{
    (void)ignored;
    sections_->screens.OpenScreen(n, 0);
}

void CVitrel2Doc::RefreshAll()
{
    if (views_.update)
        views_.update(5);
}

void CVitrel2Doc::WriteJournal(const QString& text)
{
    if (sections_->logIn.IsJournalOn())
        sections_->journal.Write(text, this);
}

void CVitrel2Doc::ScaleForPrint(int& x, int& y) const
{
    x = int(x * printScale_) + printMarginX_;
    y = int(y * printScale_) + printMarginY_;
}

void CVitrel2Doc::SetPrintScale(double scale, int marginX, int marginY)
{
    printScale_ = scale;
    printMarginX_ = marginX;
    printMarginY_ = marginY;
}
