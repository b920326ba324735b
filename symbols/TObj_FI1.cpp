/*
 * Draws a flow meter lying on a pipe, and holds the size limit and option names that it shares
 * with the inline valve. The owner's rectangle is first limited across the pipe, then mapped to
 * the page when printing, and only then divided into parts. Draw places five rectangles for one of
 * four orientations, paints the blocks and stem, and lays the pipe bands over them.
 */
#include "TObj_FI1.h"
#include "EquipmentDraw.h"
#include "PipeDraw.h"
#include "platform/Dc.h"

CRect InlineSymbolRect(const CRect& rect, bool vertical, bool thin)
{
    const int limit = thin ? 27 : 55;
    CRect r = rect;
    if (vertical) {
        // The left or top edge stays put and the excess is cut from the opposite side; the length
        // along the pipe is never limited.
        if (r.Width() > limit)
            r.right = r.left + limit;
    } else if (r.Height() > limit) {
        r.bottom = r.top + limit;
    }
    return r;
}

CRect InlineDrawingRect(const Obiekt& obj, const Dc* dc, bool vertical, bool thin)
{
    // The limit is in screen pixels, so it must come before the scaling: a height of 80 at
    // coefficient 2 becomes 55 and then 110, while the reverse order would cut the printed symbol
    // to 55.
    CRect r = InlineSymbolRect(obj.GetRect(), vertical, thin);
    if (dc->IsPrinting())
        obj.PrintRect(r);
    return r;
}

const char* const InlineSymbolOptionNames[InlineSymbolOptionCount] = {"Pionowo", "lewo / dół", "Cieniowanie",
                                                                      "Mała grubość"};

TObj_FI1::TObj_FI1()
{
    // The flags follow the order of the names, which differs from the order the fields are
    // declared in.
    SetOptionTable(InlineSymbolOptionNames, {&m_vertical, &m_lowerLeft, &m_shading, &m_thin});
}

CRect TObj_FI1::GetActObjRect() { return InlineSymbolRect(m_rect, m_vertical != 0, m_thin != 0); }

void TObj_FI1::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_FI1::GetColorFgName(QString& name) { name = QStringLiteral("Kolor przepływomierza"); }

void TObj_FI1::Draw(Dc* dc, int mode)
{
    if (!dc || mode < RYS_ZMIANY || mode > RYS_TLO)
        return;
    if (mode == RYS_TLO) {
        // The whole rectangle as set, not only the limited one.
        dc->FillSolidRect(EquipmentDraw::DrawingRect(*this, dc), m_backColor);
        return;
    }

    const bool vertical = m_vertical != 0;
    const bool lower = m_lowerLeft != 0;
    const bool shading = m_shading != 0;
    const CRect r = InlineDrawingRect(*this, dc, vertical, m_thin != 0);
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const int w = R - L, h = B - T;
    const int cx = (L + R) / 2, cy = (T + B) / 2;
    // A fifth of the cross size is the module for all the parts. At the limit of 55 it is 11,
    // which leaves the body pipe 22 thick, the last row of the shading table.
    const int u = vertical ? w / 5 : h / 5;
    // The pen grows with the overall size: 200 by 55 gives 255 / 200 + 1 = 2.
    const int pw = (w + h) / 200 + 1;

    CRect A, Bx, D, C, E;
    // For 200 by 55 at the origin: A spans x 0 to 11 and Bx 189 to 200, both y 11 to 55; D is the
    // stem, x 95 to 105 from the top down to 22; C joins the blocks at y 22 to 44; E is the wider
    // band around the middle, x 89 to 111.
    if (!vertical && !lower) {
        A = CRect(L, T + u, L + u, B);
        Bx = CRect(R - u, T + u, R, B);
        D = CRect(cx - u / 2, T, cx + u / 2, T + 2 * u);
        C = CRect(L + u, T + 2 * u, R - u, B - u);
        E = CRect(cx - u, T + 2 * u - u / 2, cx + u, B - u + u / 2);
    } else if (!vertical) {
        A = CRect(L, T, L + u, B - u);
        Bx = CRect(R - u, T, R, B - u);
        D = CRect(cx - u / 2, B - 2 * u, cx + u / 2, B);
        C = CRect(L + u, T + u, R - u, B - 2 * u);
        E = CRect(cx - u, T + u - u / 2, cx + u, B - 2 * u + u / 2);
    } else if (!lower) {
        // The same layout turned a quarter, with the blocks at top and bottom and the stem to the
        // right, or to the left in the last branch.
        A = CRect(L, T, R - u, T + u);
        Bx = CRect(L, B - u, R - u, B);
        D = CRect(R - 2 * u, cy - u / 2, R, cy + u / 2);
        C = CRect(L + u, T + u, R - 2 * u, B - u);
        E = CRect(L + u - u / 2, cy - u, R - 2 * u + u / 2, cy + u);
    } else {
        A = CRect(L + u, T, R, T + u);
        Bx = CRect(L + u, B - u, R, B);
        D = CRect(L, cy - u / 2, L + 2 * u, cy + u / 2);
        C = CRect(L + 2 * u, T + u, R - u, B - u);
        E = CRect(L + 2 * u - u / 2, cy - u, R - u + u / 2, cy + u);
    }

    const DcPen oldPen = dc->SelectPen(DcPen::Solid(pw, 0x000000));
    const DcBrush oldBrush = dc->SelectBrush(DcBrush::Solid(m_foreColor));
    dc->Rectangle(A);
    dc->Rectangle(Bx);
    dc->Rectangle(D);
    if (!vertical) {
        // The centre band of the horizontal meter is always shaded.
        DrawPipeH(dc, C, m_foreColor, shading, true, this);
        DrawPipeH(dc, E, m_foreColor, true, true, this);
        // DrawPipeH outlines only the top and bottom edges, so the two ends of the band are closed
        // here, with the black pen that is still selected.
        dc->MoveTo(E.left, E.top);
        dc->LineTo(E.left, E.bottom);
        dc->MoveTo(E.right, E.top);
        dc->LineTo(E.right, E.bottom);
    } else {
        DrawPipeV(dc, C, m_foreColor, shading, true, this);
        DrawPipeV(dc, E, m_foreColor, shading, true, this);
        // Here the open ends are the top and bottom, since DrawPipeV outlines the left and right
        // edges.
        dc->MoveTo(E.left, E.top);
        dc->LineTo(E.right, E.top);
        dc->MoveTo(E.left, E.bottom);
        dc->LineTo(E.right, E.bottom);
    }
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
}
