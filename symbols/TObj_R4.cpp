/*
 * Draws a pipe cross from a horizontal run centred on the element and two branches that fill the
 * space above and below it. The run is placed first, because the branches start at its edges. All
 * positions are worked out in screen pixels and each piece is scaled separately for printing.
 */
#include "TObj_R4.h"
#include "PipeDraw.h"
#include "platform/Dc.h"
#include <algorithm>

namespace {
const char* const kR4Options[] = {"Obrys", "Cieniowanie", "Mała średnica"};
}

TObj_R4::TObj_R4()
{
    SetOptionTable(kR4Options, {&m_outline, &m_shading, &m_thin});
}

void TObj_R4::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_R4::GetColorFgName(QString& name) { name = QStringLiteral("Kolor rury"); }

void TObj_R4::Draw(Dc* dc, int mode)
{
    if (mode < RYS_ZMIANY || mode > RYS_TLO)
        return;
    const CRect& r = m_rect;
    const int limit = m_thin ? 11 : 22;
    const bool printing = dc->IsPrinting();
    const bool background = mode == RYS_TLO;
    const CPoint c = r.CenterPoint();

    const int t = std::min(r.Height(), limit);
    // The top is a placeholder until the next line. For a height of 60 the run is 22 thick and
    // spans 19 to 41, leaving 0 to 19 and 41 to 60 for the branches.
    CRect main(r.left, 0, r.right, c.y + t / 2);
    main.top = main.bottom - t;
    CRect drawn = main;
    if (printing)
        PrintRect(drawn);
    if (background)
        dc->FillSolidRect(CRect(drawn.left, drawn.top, drawn.right + 1, drawn.bottom + 1), m_backColor);
    else
        DrawPipeH(dc, drawn, m_foreColor, m_shading != 0, m_outline != 0, this);

    const int bw = std::min(r.Width() / 2, limit);
    const int left = c.x - bw / 2;
    // These use the unscaled main, not drawn; a scaled edge here would be scaled twice by
    // PrintRect.
    CRect branches[2] = {CRect(left, r.top, left + bw, main.top), CRect(left, main.bottom, left + bw, r.bottom)};
    for (int i = 0; i < 2; ++i) {
        CRect b = branches[i];
        if (printing)
            PrintRect(b);
        if (background)
            dc->FillSolidRect(CRect(b.left, b.top, b.right + 1, b.bottom + 1), m_backColor);
        else
            DrawTeeBranchV(dc, b, m_foreColor, m_shading != 0, m_outline != 0, i == 0 ? 0 : 1, this);
    }
}
