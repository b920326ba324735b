// The sections the document owns: their accessors, what the document hands them itself and what they
// answer to its address space.
#include "app/CVitrel2Doc.h"
#include "app/DocumentRoles.h"
#include "app/DocumentSections.h"
#include "comm/ModemConnection.h"
#include "comm/NetLink.h"
#include "platform/Prompt.h"
#include "screens/PrintMapping.h"

// ---- Sections ----

TpObrazy& CVitrel2Doc::GetScreens() { return sections_->screens; }
TpArchiw& CVitrel2Doc::GetArchives() { return sections_->archives; }
TpRaporty& CVitrel2Doc::GetReports() { return sections_->reports; }
TpAlarmy& CVitrel2Doc::GetAlarms() { return sections_->alarms; }
TpNet& CVitrel2Doc::GetNet() { return sections_->net; }
// The archive section's storage is the object held in roles_; the raw pointer hands over no
// ownership and is good only while roles_ keeps that object.
ArchiveStore* CVitrel2Doc::ArchiveStorage() { return roles_.get(); }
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

// The first argument has no effect; the screen is chosen by n alone. Views are not updated here,
// which is why DocumentElementHost::OpenScreen calls RefreshAll right after.
void CVitrel2Doc::OpenScreen(int ignored, int n)
{
    (void)ignored;
    sections_->screens.OpenScreen(n, 0);
}

// Hint 5 is the one the run-time cycle sends when its refresh countdown reaches zero; its ordinary
// ticks send 2. Without an installed update callback the call does nothing.
void CVitrel2Doc::RefreshAll()
{
    if (views_.update)
        views_.update(5);
}

// The journal switch is tested here, so callers need no check of their own: with the journal off
// the text is dropped.
void CVitrel2Doc::WriteJournal(const QString& text)
{
    if (sections_->logIn.IsJournalOn())
        sections_->journal.Write(text, this);
}

// Changes x and y in place. The mapping is built anew from the three print fields on every call,
// so a change made through SetPrintScale takes effect with the next point.
void CVitrel2Doc::ScaleForPrint(int& x, int& y) const
{
    PrintMapping{printScale_, printMarginX_, printMarginY_}.Map(x, y);
}

void CVitrel2Doc::SetPrintScale(double scale, int marginX, int marginY)
{
    printScale_ = scale;
    printMarginX_ = marginX;
    printMarginY_ = marginY;
}

// ---- What the sections answer to the address space ----

QString CVitrel2Doc::TextPointValue(Adres address) const { return sections_->textPoints.GetValue(address); }

// A nonzero result from the section means the text was taken, and the function ends there. The
// rest only builds and delivers the refusal message.
void CVitrel2Doc::SetTextPointValue(Adres address, const QString& text)
{
    // A text that "punkty.war" could not keep is not taken: what a script stores is restored.
    if (sections_->textPoints.SetValue(address, text, TpProg::kMaxTextBytes) != 0)
        return;
    // Line breaks count as the file keeps them: one bare line feed is two there.
    const qsizetype cost = TpProg::TextCost(text);
    // The second figure is added only where it differs from the plain length. For "ab", a line
    // feed and "cd" the length is 5 and the cost 6, so the message gives both; without the line
    // feed it would give just 4.
    QString size = QStringLiteral("%1 znaków").arg(text.size());
    if (cost != text.size())
        size += QStringLiteral(", licząc każdy koniec wiersza jako CR LF: %1").arg(cost);
    // GetName wants a slot, hence the subtraction of ADR_TEKST from the address. The limit is
    // shown in whole KiB by integer division.
    const QString message =
        QStringLiteral("Tekst punktu %1 nie został zmieniony: teksty wszystkich punktów tekstowych razem "
                       "nie mogą przekroczyć %2 KiB (nowy tekst: %3)")
            .arg(sections_->textPoints.GetName(address - ADR_TEKST))
            .arg(TpProg::kMaxTextBytes / 1024)
            .arg(size);
    // In run time the writer may be a script, so the refusal goes to the journal instead of a box
    // that waits for an answer.
    if (IsRunTime())
        WriteJournal(message);
    else
        Prompt::Show(message, Prompt::Ok | Prompt::IconWarning);
}

QString CVitrel2Doc::TextPointName(int slot) const { return sections_->textPoints.GetName(slot); }

QString CVitrel2Doc::OperatorName() const { return sections_->logIn.GetCurrentUser(); }

int32_t CVitrel2Doc::CurrentScreenNumber() const { return sections_->screens.GetFileNumber(); }

// Numbers outside the listed cases, 17 among them, give BRAK_WARTOSCI, the same "no value" mark
// that StartRunTime fills the point values with.
int32_t CVitrel2Doc::NetworkSysVar(int n) const
{
    const TpNet& net = sections_->net;
    switch (n) {
    case 11: return net.Modem().IsConnected();
    case 12: return net.Modem().GetCurrentLinkId();
    case 13: return net.Modem().IsOnline();
    case 14: return net.Modem().IsBusy();
    case 15: return net.Modem().IsDownloading();
    case 16: return net.Modem().GetConnectionError();
    case 18: return net.Link().GetMessageCount();
    default: return BRAK_WARTOSCI;
    }
}

QString CVitrel2Doc::DatabaseItemName(int id) const { return sections_->databases.GetItemName(id); }

void CVitrel2Doc::SendToDevice(Adres address) { QueueWrite(address); }

// Goes through ShowMessage, so a warning raised inside a tick is reported without a box there.
void CVitrel2Doc::Warn(const QString& text) { ShowMessage(text, Prompt::Ok | Prompt::IconWarning); }

// Outside both run time and a tick the line is dropped. The tick is tested separately because run
// time can go off while a tick is still under way, a case Cycle itself checks for after
// UpdateValues.
void CVitrel2Doc::ShowWriteFailure(const QString& line)
{
    if (runTime_.IsOn() || runTime_.IsInCycle())
        runTime_.ReportWriteFailure(line);
}

void CVitrel2Doc::ShowMessage(const QString& text, unsigned style)
{
    // What a tick runs (a peer's write, a script, a journal line) opens no box inside the tick.
    if (runTime_.IsInCycle())
        runTime_.Report(text, style);
    else
        Prompt::Show(text, style);
}
