#include "app/DocumentElementHost.h"
#include "app/CVitrel2Doc.h"
#include "app/TpDefault.h"
#include "screens/CVitrel2View.h"
#include "screens/TpObrazy.h"

BazaDocument* DocumentElementHost::Project() { return &doc_; }

int DocumentElementHost::IsRunTime() const { return doc_.IsRunTime(); }

int DocumentElementHost::GetTick() const { return doc_.GetTick(); }

void DocumentElementHost::ScaleForPrint(int& x, int& y) const { doc_.ScaleForPrint(x, y); }

double DocumentElementHost::GetPrintScale() const { return doc_.GetPrintScale(); }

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

EditedScreen* DocumentElementHost::CurrentScreen() { return &doc_.GetScreens(); }

void DocumentElementHost::DeselectAll()
{
    if (CVitrel2View* view = CVitrel2View::GetActiveView())
        view->DeselectAll();
}

int DocumentElementHost::SaveScreen() { return doc_.GetScreens().SaveScreen(); }

QWidget* DocumentElementHost::Window() const { return CVitrel2View::GetActiveView(); }
