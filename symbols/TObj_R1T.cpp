#include "TObj_R1T.h"
#include "PipeDraw.h"
#include "platform/Dc.h"
#include <algorithm>

namespace {
const char* const kR1TOptions[] = {"Pionowo", "W dół / w prawo", "Połączenia spawane", "Obrys",
                                    "Cieniowanie", "Mała średnica", "Zredukowany odpływ"};
}

TObj_R1T::TObj_R1T()
{
    SetOptionTable(kR1TOptions,
                   {&m_vertical, &m_downRight, &m_welded, &m_outline, &m_shading, &m_thin, &m_reduced});
}

void TObj_R1T::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_R1T::GetColorFgName(QString& name) { name = QStringLiteral("Kolor rury"); }

void TObj_R1T::Draw(Dc* dc, int mode)
{
    if (mode < RYS_ZMIANY || mode > RYS_TLO)
        return;
    const CRect& r = m_rect;
    const int limit = m_thin ? 11 : 22;
    const int branchLimit = m_reduced ? limit / 2 : limit;
    const bool vertical = m_vertical != 0;
    const bool downRight = m_downRight != 0;
    const bool printing = dc->IsPrinting();
    const bool shading = m_shading != 0;
    const bool outline = m_outline != 0;

    CRect main;
    if (!vertical) {
        const int t = std::min(r.Height(), limit);
        main = downRight ? CRect(r.left, r.bottom - t, r.right, r.bottom) : CRect(r.left, r.top, r.right, r.top + t);
    } else {
        const int t = std::min(r.Width(), limit);
        main = downRight ? CRect(r.left, r.top, r.left + t, r.bottom) : CRect(r.right - t, r.top, r.right, r.bottom);
    }
    CRect drawn = main;
    if (printing)
        PrintRect(drawn);
    if (mode == RYS_TLO) {
        dc->FillSolidRect(CRect(drawn.left, drawn.top, drawn.right + (vertical ? 0 : 1), drawn.bottom + 1),
                          m_backColor);
    } else if (vertical) {
        DrawPipeV(dc, drawn, m_foreColor, shading, outline, this);
    } else {
        DrawPipeH(dc, drawn, m_foreColor, shading, outline, this);
    }

    // The branch, centred on the element (an odd pixel goes right or down), from the junction with
    // the main run to the opposite edge; dir points it into the main run.
    CRect branch;
    int dir;
    const CPoint c = r.CenterPoint();
    if (!vertical) {
        const int bw = std::min(r.Width() / 2, branchLimit);
        branch.left = c.x - bw / 2;
        branch.right = branch.left + bw;
        if (downRight) {
            branch.top = r.top;
            branch.bottom = main.top;
            dir = 0;
        } else {
            branch.top = main.bottom;
            branch.bottom = r.bottom;
            dir = 1;
        }
    } else {
        const int bw = std::min(r.Height() / 2, branchLimit);
        branch.top = c.y - bw / 2;
        branch.bottom = branch.top + bw;
        if (downRight) {
            branch.left = main.right;
            branch.right = r.right;
            dir = 1;
        } else {
            branch.left = r.left;
            branch.right = main.left;
            dir = 0;
        }
    }
    if (printing)
        PrintRect(branch);
    if (mode == RYS_TLO) {
        dc->FillSolidRect(CRect(branch.left, branch.top, branch.right + 1, branch.bottom + 1), m_backColor);
        return;
    }
    if (vertical)
        DrawTeeBranchH(dc, branch, m_foreColor, shading, outline, dir, this);
    else
        DrawTeeBranchV(dc, branch, m_foreColor, shading, outline, dir, this);

    if (!m_welded)
        return;
    // The seam: the half of an ellipse across the branch that lies inside the main run.
    const DcPen oldPen = dc->SelectPen(DcPen::Black());
    if (!vertical) {
        const int half = branch.Width() / 2;
        if (dir == 1) {   // going down from a run along the top
            const int j = branch.top;
            dc->Arc(branch.left, j - half, branch.right, j + half, branch.right, j, branch.left, j);
        } else {          // going up from a run along the bottom
            const int j = branch.bottom;
            dc->Arc(branch.left, j - half, branch.right, j + half, branch.left, j, branch.right, j);
        }
    } else {
        const int half = branch.Height() / 2;
        if (dir == 0) {   // going left from a run along the right edge
            const int j = branch.right;
            dc->Arc(j - half, branch.top, j + half, branch.bottom, j, branch.bottom, j, branch.top);
        } else {          // going right from a run along the left edge
            const int j = branch.left;
            dc->Arc(j - half, branch.top, j + half, branch.bottom, j, branch.top, j, branch.bottom);
        }
    }
    dc->SelectPen(oldPen);
}
