#include "TObj_Pg.h"
#include "EquipmentDraw.h"
#include "PipeDraw.h"
#include "platform/Dc.h"
#include <algorithm>

namespace {
const char* const kPgOptions[] = {"Minimalna średnica rury"};
}

TObj_Pg::TObj_Pg()
{
    SetOptionTable(kPgOptions, {&m_minPipe});
}

void TObj_Pg::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_Pg::GetColorFgName(QString& name) { name = QStringLiteral("Kolor pompy"); }
int TObj_Pg::TopPipeWidth(int w, bool printing) const
{
    // Pixel constants scale with the print like every other symbol's.
    const int thin = printing ? PrintScaled(11) : 11;
    const int limit = printing ? PrintScaled(22) : 22;
    if (m_minPipe != 0)
        return thin;
    return std::max(std::min(w / 2, limit), thin);
}

void TObj_Pg::Draw(Dc* dc, int mode)
{
    CRect r;
    if (!EquipmentDraw::BeginBody(*this, dc, mode, m_backColor, r))
        return;

    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const int w = R - L, h = B - T;
    const int cx = (L + R) / 2;
    const int pw = (h + w) / 200 + 1;
    const COLORREF bodyColor = ShadeColor(m_foreColor, 2, 9);

    const int k = w / 10, j = h / 10;
    const int ctop = T + h / 5;
    const int yb = B + 1 - j;
    const CRect bottom(L, B - 2 * j, R + 1, B);
    const int f = w / 5, g = (yb - ctop) / 8;

    const DcPen oldPen = dc->SelectPen(DcPen::Null());
    const DcBrush oldBrush = dc->SelectBrush(DcBrush::Solid(bodyColor));

    // The body is one closed figure (the lower half-ellipse and the polyline) with the two slots
    // as holes, filled by the odd-even rule before its outline is drawn. Filling up to the black
    // outline instead would leak on a black background and does not work on a printer.
    const int oldFill = dc->SetPolyFillMode(Dc::ALTERNATE);
    dc->BeginPath();
    dc->MoveTo(L, yb);
    dc->ArcTo(bottom, CPoint(L, yb), CPoint(R + 1, yb));
    dc->LineTo(R, yb);
    dc->LineTo(R, ctop + k);
    dc->LineTo(R - k, ctop);
    dc->LineTo(L + k, ctop);
    dc->LineTo(L, ctop + k);
    dc->LineTo(L, yb);
    dc->CloseFigure();
    for (const int x : {L + f, R - f}) {
        const int x2 = x == L + f ? L + 2 * f : R - 2 * f;
        dc->MoveTo(x, yb - g);
        dc->LineTo(x, yb);
        dc->LineTo(x2, yb);
        dc->LineTo(x2, yb - g);
        dc->CloseFigure();
    }
    dc->EndPath();
    dc->FillPath();
    dc->SetPolyFillMode(oldFill);

    dc->SelectPen(DcPen::Solid(pw, 0x000000));
    // Body outline.
    dc->MoveTo(L, yb);
    dc->ArcTo(bottom, CPoint(L, yb), CPoint(R + 1, yb));
    dc->Polyline({CPoint(R, yb), CPoint(R, ctop + k), CPoint(R - k, ctop), CPoint(L + k, ctop), CPoint(L, ctop + k),
                  CPoint(L, yb)});
    // The slots.
    dc->Polyline({CPoint(L + f, yb - g), CPoint(L + f, yb), CPoint(L + 2 * f, yb), CPoint(L + 2 * f, yb - g),
                  CPoint(L + f, yb - g)});
    dc->Polyline({CPoint(R - f, yb - g), CPoint(R - f, yb), CPoint(R - 2 * f, yb), CPoint(R - 2 * f, yb - g),
                  CPoint(R - f, yb - g)});

    // Panels: lighter towards the middle, as on a cylinder.
    const COLORREF sideColor = ShadeColor(m_foreColor, 1, 9);
    dc->FillSolidRect(CRect(L + f, ctop + pw, L + 2 * f + pw, yb - g - pw), sideColor);
    dc->FillSolidRect(CRect(R - 2 * f - pw, ctop + pw, R - f, yb - g - pw), sideColor);
    dc->FillSolidRect(CRect(L + 2 * f + pw, ctop + pw, R - 2 * f - pw, yb), m_foreColor);

    // Outlet pipe on top, with a flange at each end.
    const int p = TopPipeWidth(w, dc->IsPrinting());
    const CRect D(cx - p / 2, T, cx - p / 2 + p, ctop);
    DrawPipeV(dc, D, m_foreColor, true, true, this);
    const int fl = p / 4;
    dc->Rectangle(D.left - fl, T, D.right + fl + 1, T + 2 * fl);
    dc->Rectangle(D.left - fl, ctop - 2 * fl, D.right + fl + 1, ctop);

    // Inner outline.
    const int ib = ctop + g + (yb - ctop) / 7;
    dc->Polyline({CPoint(cx - w / 6, ctop + g), CPoint(cx - w / 6, ib), CPoint(cx + w / 6, ib),
                  CPoint(cx + w / 6, ctop + g), CPoint(cx - w / 6, ctop + g)});

    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
}
