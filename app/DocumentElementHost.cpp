/*
 * Answers what screen elements and their dialogs ask of the program by passing each request to the
 * document or the section that holds the data. The defaults are passed as a copied set of values,
 * while scripts, text lists and archives stay with their sections. Requests tied to a window go to
 * the active view and must cope with there being none. The pickers return whether a choice was
 * made, separately from whether the lists themselves were changed.
 */
#include "app/DocumentElementHost.h"
#include "app/CVitrel2Doc.h"
#include "app/TpDefault.h"
#include "app/TpLogIn.h"
#include "automation/TagLista.h"
#include "automation/TpListy.h"
#include "automation/TpProg.h"
#include "automation/ui/XProgList.h"
#include "history/TpArchiw.h"
#include "core/Tav_String.h"
#include "core/ElementList.h"
#include "core/ui/XLista.h"
#include "platform/UiServices.h"
#include "screens/CVitrel2View.h"
#include "screens/TpObrazy.h"
#include "screens/ui/XOtwObraz.h"

BazaDocument* DocumentElementHost::Project() { return &doc_; }

int DocumentElementHost::IsRunTime() const { return doc_.IsRunTime(); }

int DocumentElementHost::GetTick() const { return doc_.GetTick(); }

void DocumentElementHost::ScaleForPrint(int& x, int& y) const { doc_.ScaleForPrint(x, y); }

double DocumentElementHost::GetPrintScale() const { return doc_.GetPrintScale(); }

// Returns a copy: changing it has no effect on the document until it is handed back through
// SetDefaults, which writes the same five values.
ElementDefaults DocumentElementHost::GetDefaults() const
{
    TpDefault& d = doc_.GetDefaults();
    ElementDefaults out;
    out.lineColour = d.GetLineColor();
    out.penWidth = d.GetPenWidth();
    out.fillColour = d.GetFillColor();
    out.textColour = d.GetTextColor();
    out.font = d.GetFont();
    return out;
}

void DocumentElementHost::SetDefaults(const ElementDefaults& defaults)
{
    TpDefault& d = doc_.GetDefaults();
    d.SetLineColor(defaults.lineColour);
    d.SetPenWidth(defaults.penWidth);
    d.SetFillColor(defaults.fillColour);
    d.SetTextColor(defaults.textColour);
    d.SetFont(defaults.font);
}

EditedScreen* DocumentElementHost::CurrentScreen() { return &doc_.GetScreens().Current(); }

// Without an active view there is no selection to clear, and the call does nothing.
void DocumentElementHost::DeselectAll()
{
    if (CVitrel2View* view = CVitrel2View::GetActiveView())
        view->DeselectAll();
}

int DocumentElementHost::SaveScreen() { return doc_.GetScreens().SaveScreen(); }

// Null when no view is active, so a caller using it as a dialog parent then gets a dialog without
// one.
QWidget* DocumentElementHost::Window() const { return CVitrel2View::GetActiveView(); }

void DocumentElementHost::OpenScreen(int n)
{
    doc_.OpenScreen(0, n);
    // Opening does not itself update the views; this sends them the full refresh hint, so it has
    // to come second.
    doc_.RefreshAll();
}

QString DocumentElementHost::ScreenName(int n) const { return doc_.GetScreens().GetScreenName(n); }

int DocumentElementHost::PickScreen(int preselected, QWidget* parent)
{
    XOtwObraz dialog(parent);
    dialog.SetScreens(&doc_.GetScreens());
    dialog.SetScreen(preselected);
    // A cancelled dialog gives -1, not the preselected number, so callers can tell a cancel from
    // choosing the same screen again.
    return UiServices::Get().RunModal(dialog) == QDialog::Accepted ? dialog.GetScreen() : -1;
}

void DocumentElementHost::QueueWrite(Adres address) { doc_.QueueWrite(address); }

bool DocumentElementHost::IsJournalOn() const { return doc_.GetLogIn().IsJournalOn() != 0; }

void DocumentElementHost::WriteJournal(const QString& text) { doc_.WriteJournal(text); }

void DocumentElementHost::RunScript(int index) { doc_.GetScripts().RunScript(index); }

QString DocumentElementHost::ScriptName(int index) const
{
    QString name;
    // GetScriptName fills name and returns zero when it finds none; the result is then an empty
    // string, whatever was left in name.
    return doc_.GetScripts().GetScriptName(index, name) ? name : QString();
}

QStringList DocumentElementHost::ScriptNames() const
{
    QStringList names;
    const ElementList* scripts = doc_.GetScripts().GetScripts();
    const int count = scripts ? scripts->Count() : 0;
    // The names follow the order of the script list, so a position in the result is the index
    // ScriptName was asked with. A script without a name still takes its place, as an empty
    // string, and keeps later positions from shifting.
    for (int i = 0; i < count; ++i)
        names << ScriptName(i);
    return names;
}

bool DocumentElementHost::PickScript(int& index, QWidget* parent)
{
    // Kept apart from the return value because the picker can be cancelled after a script was
    // added; the project must then be marked as modified although nothing was chosen.
    bool changed = false;
    const bool chosen = XProgList::PickScript(doc_.GetScripts(), index, parent, &changed);
    // Scripts made in the picker stay, however it ended.
    if (changed)
        doc_.SetModifiedFlag();
    return chosen;
}

std::vector<ElementHost::TextListEntry> DocumentElementHost::TextListEntries(int32_t id) const
{
    std::vector<TextListEntry> entries;
    // An unknown id and a list without entries both give an empty result, so callers need no
    // separate test.
    const TagLista* list = doc_.GetTextLists().FindList(id);
    if (!list || !list->GetEntries())
        return entries;
    for (Tav_Element* item : *list->GetEntries()) {
        // The cast is unchecked: a text list's entries must all be Tav_String objects.
        const auto* entry = static_cast<const Tav_String*>(item);
        entries.push_back({entry->GetText(), entry->GetValue()});
    }
    return entries;
}

QString DocumentElementHost::TextListName(int32_t id) const
{
    const TagLista* list = doc_.GetTextLists().FindList(id);
    return list ? list->GetName() : QString();
}

bool DocumentElementHost::PickTextList(int32_t& id, QWidget* parent)
{
    TpListy& lists = doc_.GetTextLists();
    // The dialog keeps the address of this pattern as its factory. Being declared first, it is
    // destroyed after the dialog.
    TagLista pattern;
    XLista dialog(parent);
    dialog.SetCaption(QStringLiteral("Wybierz listę tekstów"));
    dialog.SetList(lists.GetLists());
    dialog.SetFactory(&pattern);
    dialog.SetSelectMode();
    dialog.SetSelectedId(id);
    // The section's id counter is lent to the dialog and written back after it closes, even on a
    // cancel. Otherwise a list made in a cancelled picker would stay while its id could be given
    // out again.
    dialog.SetNextId(lists.GetNextId());
    const bool chosen = UiServices::Get().RunModal(dialog) == QDialog::Accepted;
    // Lists made or changed in the picker stay, however it ended.
    lists.SetNextId(dialog.GetNextId());
    if (dialog.ChangedList())
        doc_.SetModifiedFlag();
    // On a cancel the caller's id keeps its value.
    if (chosen)
        id = dialog.GetSelectedId();
    return chosen;
}

bool DocumentElementHost::HasAccess(int requiredLevel) const { return doc_.GetLogIn().HasAccess(requiredLevel); }

int DocumentElementHost::AccessLevel() const
{
    const TpLogIn& logIn = doc_.GetLogIn();
    // Not logged in gives -1, which keeps it distinct from a logged-in user of level 0.
    return logIn.IsLoggedIn() ? logIn.GetLevel() : -1;
}

QWidget* DocumentElementHost::MainWindow() const
{
    CVitrel2View* view = CVitrel2View::GetActiveView();
    // The view's top-level window, unlike Window, which returns the view itself; null when no view
    // is active.
    return view ? view->window() : nullptr;
}

TpArchiw* DocumentElementHost::TrendArchives() { return &doc_.GetArchives(); }

// In run time the project clock, which the archive section writes by: a trend's live window and
// the archive it browses then agree on the minute. In the editor the system's.
QDateTime DocumentElementHost::TrendNow()
{
    // The document's time is in seconds since the epoch, so the result has no milliseconds,
    // whereas the system time returned in the editor has them.
    if (doc_.IsRunTime())
        return QDateTime::fromSecsSinceEpoch(doc_.GetTime());
    return QDateTime::currentDateTime();
}

void DocumentElementHost::UpdateAllViews() { doc_.RefreshAll(); }
