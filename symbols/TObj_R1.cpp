/*
 * Draws a straight pipe as one rectangle cut down from the element's rectangle. Draw takes that
 * rectangle from GetActObjRect, scales it when printing, then either fills it with the back colour
 * or hands it to the pipe routine for its direction.
 */
#include "TObj_R1.h"
#include "PipeDraw.h"
#include "platform/Dc.h"
#include <algorithm>

namespace {
const char* const kR1Options[] = {"Pionowo", "Obrys", "Cieniowanie", "Mała grubość"};
}

TObj_R1::TObj_R1()
{
    SetOptionTable(kR1Options, {&m_vertical, &m_outline, &m_shading, &m_thin});
}

CRect TObj_R1::GetActObjRect()
{
    // Only the thickness is capped, measured from the left or top edge: a vertical element 60 px
    // wide gives a pipe 22 px wide, or 11 when thin.
    const int limit = m_thin ? 11 : 22;
    CRect r = m_rect;
    if (m_vertical)
        r.right = r.left + std::min(r.Width(), limit);
    else
        r.bottom = r.top + std::min(r.Height(), limit);
    return r;
}

void TObj_R1::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_R1::GetColorFgName(QString& name) { name = QStringLiteral("Kolor rury"); }

void TObj_R1::Draw(Dc* dc, int mode)
{
    if (mode < RYS_ZMIANY || mode > RYS_TLO)
        return;
    CRect r = GetActObjRect();
    if (dc->IsPrinting())
        PrintRect(r);
    if (mode == RYS_TLO) {
        if (m_vertical)
            r.InflateRect(0, 0, 1, 1);
        dc->FillSolidRect(r, m_backColor);
        return;
    }
    if (m_vertical)
        DrawPipeV(dc, r, m_foreColor, m_shading != 0, m_outline != 0, this);
    else
        DrawPipeH(dc, r, m_foreColor, m_shading != 0, m_outline != 0, this);
}
