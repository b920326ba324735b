/*
 * Draws an inline valve lying or standing, with its stem on either side. The constructor binds the
 * option fields to their names, and both the size rectangle and the drawing depend on those
 * fields. Draw lays out its rectangles for one of four orientations, then paints them in an order
 * set per orientation, because later shapes cover earlier ones.
 */
#include "TObj_Z2.h"
#include "EquipmentDraw.h"
#include "PipeDraw.h"
#include "TObj_FI1.h"
#include "platform/Dc.h"

TObj_Z2::TObj_Z2()
{
    // Fields pair with the names by position, and this order differs from the declaration order in
    // the header.
    SetOptionTable(InlineSymbolOptionNames, {&m_vertical, &m_lowerLeft, &m_shading, &m_thin});
}

CRect TObj_Z2::GetActObjRect() { return InlineSymbolRect(m_rect, m_vertical != 0, m_thin != 0); }

void TObj_Z2::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_Z2::GetColorFgName(QString& name) { name = QStringLiteral("Kolor zaworu"); }

void TObj_Z2::Draw(Dc* dc, int mode)
{
    if (!dc || mode < RYS_ZMIANY || mode > RYS_TLO)
        return;
    // The background pass stops after the fill; the other accepted modes draw the whole valve.
    if (mode == RYS_TLO) {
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
    // The unit is a fifth of the size across the pipe. For r = (0, 0, 150, 50), u is 10, m is 3
    // and pw is 2.
    const int u = vertical ? w / 5 : h / 5;
    const int m = u / 3;
    const int pw = (w + h) / 200 + 1;

    CRect P, Q, S, Rm, T4, U;
    if (!vertical && !lower) {
        // With that r, P spans y 10 to 50, S 0 to 20 and Rm 20 to 40. T4 (10 to 30) is centred on
        // the top edge of Rm and U (35 to 45) on its bottom edge, so half of each lies outside the
        // pipe.
        P = CRect(L, T + u, L + u, B);
        Q = CRect(R - u, T + u, R, B);
        S = CRect(cx - m, T, cx + m, T + 2 * u);
        Rm = CRect(L + u, T + 2 * u, R - u, B - u);
        T4 = CRect(cx - u, T + u, cx + u, T + 3 * u);
        U = CRect(cx - u, B - u - u / 2, cx + u, B - u + u / 2);
    } else if (!vertical) {
        P = CRect(L, T, L + u, B - u);
        Q = CRect(R - u, T, R, B - u);
        S = CRect(cx - m, B - 2 * u, cx + m, B);
        Rm = CRect(L + u, T + u, R - u, B - 2 * u);
        T4 = CRect(cx - u, B - 3 * u + 1, cx + u, B - u);
        U = CRect(cx - u, T + u - u / 2, cx + u, T + u + u / 2 + 1);
    } else if (!lower) {
        P = CRect(L, T, R - u, T + u);
        Q = CRect(L, B - u, R - u, B);
        S = CRect(R - 2 * u, cy - m, R, cy + m);
        Rm = CRect(L + u, T + u, R - 2 * u, B - u);
        T4 = CRect(R - 3 * u, cy - u, R - u, cy + u);
        U = CRect(L + u - u / 2, cy - u, L + u + u / 2 + 1, cy + u);
    } else {
        P = CRect(L + u, T, R, T + u);
        Q = CRect(L + u, B - u, R, B);
        S = CRect(L, cy - m, L + 2 * u, cy + m);
        Rm = CRect(L + 2 * u, T + u, R - u, B - u);
        T4 = CRect(L + u, cy - u, L + 3 * u, cy + u);
        U = CRect(R - u - u / 2 - 1, cy - u, R - u + u / 2, cy + u);
    }
    // The band across the body pipe.
    const CRect V = vertical ? CRect(Rm.left, cy - u, Rm.right, cy + u) : CRect(cx - u, Rm.top, cx + u, Rm.bottom);

    const DcPen oldPen = dc->SelectPen(DcPen::Solid(pw, 0x000000));
    const DcBrush oldBrush = dc->SelectBrush(DcBrush::Solid(m_foreColor));
    dc->Rectangle(P);
    dc->Rectangle(Q);
    dc->Rectangle(S);
    if (!vertical && !lower) {
        // Chords run counterclockwise, so the order of the two radial points picks the half: right
        // to left gives the upper one, left to right the lower one.
        dc->Chord(T4, CPoint(cx + u, Rm.top), CPoint(cx - u, Rm.top));
        dc->Chord(U, CPoint(cx - u, Rm.bottom), CPoint(cx + u, Rm.bottom));
        DrawPipeH(dc, Rm, m_foreColor, shading, true, this);
        // The band runs crosswise to the body and gets a fixed true where the body gets the
        // shading option.
        DrawPipeV(dc, V, m_foreColor, true, true, this);
    } else if (!vertical) {
        DrawPipeH(dc, Rm, m_foreColor, shading, true, this);
        dc->Chord(U, CPoint(cx + u, Rm.top), CPoint(cx - u, Rm.top));
        DrawPipeV(dc, V, m_foreColor, true, true, this);
        dc->Chord(T4, CPoint(cx - u, Rm.bottom), CPoint(cx + u, Rm.bottom));
    } else if (!lower) {
        dc->Chord(U, CPoint(Rm.left + 1, cy - u), CPoint(Rm.left + 1, cy + u));
        DrawPipeV(dc, Rm, m_foreColor, shading, true, this);
        DrawPipeH(dc, V, m_foreColor, true, true, this);
        dc->Chord(T4, CPoint(Rm.right, cy + u), CPoint(Rm.right, cy - u));
    } else {
        dc->Chord(U, CPoint(Rm.right - 1, cy + u), CPoint(Rm.right - 1, cy - u));
        DrawPipeV(dc, Rm, m_foreColor, shading, true, this);
        DrawPipeH(dc, V, m_foreColor, true, true, this);
        dc->Chord(T4, CPoint(Rm.left, cy - u), CPoint(Rm.left, cy + u));
    }
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
}
