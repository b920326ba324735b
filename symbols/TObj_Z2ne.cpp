/*
 * Draws the electric actuator and holds the stem code and option names shared with the pneumatic
 * one. Draw asks BeginBody for the rectangle, splits it by integer fractions into motor box H,
 * side strip N, hatched pipe K and stem frame M for one of four orientations, then paints box,
 * cover, strip and pipe. DrawActuatorStem comes last and takes its pipe from ActuatorStem. It
 * draws the frame with whatever pen the caller has selected, so the pen must be restored after it.
 */
#include "TObj_Z2ne.h"
#include "EquipmentDraw.h"
#include "PipeDraw.h"
#include "platform/Dc.h"

// The extern declaration in the header gives this const array external linkage; without it the
// other actuator could not link to it. The first name goes with the vertical field, the second
// with the lower-left one.
const char* const ActuatorOptionNames[ActuatorOptionCount] = {"Pionowo", "lewo / dół"};

CRect ActuatorStem(const CRect& M, bool vertical)
{
    // Only the extent across the stem is narrowed; along it S keeps the full length of M. For M
    // from x 10 to 60, z3 is 10 and the centre 35, so S runs from 25 to 46, 21 px wide.
    CRect S = M;
    if (!vertical) {
        const int z3 = M.Width() / 5;
        S.left = M.CenterPoint().x - z3;
        S.right = S.left + 1 + 2 * z3;
    } else {
        const int z3 = M.Height() / 5;
        S.top = M.CenterPoint().y - z3;
        S.bottom = S.top + 1 + 2 * z3;
    }
    return S;
}

void DrawActuatorStem(Dc* dc, const Obiekt* obj, COLORREF color, const CRect& r, const CRect& H, const CRect& M,
                      bool vertical, bool lower)
{
    // Each frame is an open line of three sides; the side towards H is left to the edge of H
    // itself. A polyline has no fill, so it does not hide the stem pipe.
    const CRect S = ActuatorStem(M, vertical);
    if (!vertical && !lower) {
        // Stem down.
        dc->Polyline({CPoint(M.left, H.bottom), CPoint(M.left, r.bottom), CPoint(M.right, r.bottom),
                      CPoint(M.right, H.bottom - 1)});
        DrawPipeV(dc, S, color, true, true, obj);
    } else if (!vertical) {
        // Stem up.
        DrawPipeV(dc, S, color, true, true, obj);
        dc->Polyline({CPoint(M.left, H.top), CPoint(M.left, r.top), CPoint(M.right, r.top), CPoint(M.right, H.top)});
    } else if (!lower) {
        // Stem left.
        DrawPipeH(dc, S, color, true, true, obj);
        dc->Polyline({CPoint(H.left, M.top), CPoint(r.left, M.top), CPoint(r.left, M.bottom), CPoint(H.left, M.bottom)});
    } else {
        // Stem right.
        DrawPipeH(dc, S, color, true, true, obj);
        dc->Polyline({CPoint(H.right, M.top), CPoint(r.right, M.top), CPoint(r.right, M.bottom),
                      CPoint(H.right, M.bottom)});
    }
}

TObj_Z2ne::TObj_Z2ne()
{
    SetOptionTable(ActuatorOptionNames, {&m_vertical, &m_lowerLeft});
}

void TObj_Z2ne::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_Z2ne::GetColorFgName(QString& name) { name = QStringLiteral("Kolor napędu"); }

void TObj_Z2ne::Draw(Dc* dc, int mode)
{
    CRect r;
    if (!EquipmentDraw::BeginBody(*this, dc, mode, m_backColor, r))
        return;

    const bool vertical = m_vertical != 0;
    const bool lower = m_lowerLeft != 0;
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const int w = R - L, h = B - T;
    const int pw = (w + h) / 200 + 1;

    CRect H, N, K, M;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0, c = 0;
    if (!vertical && !lower) {
        // The box takes the left two thirds and the pipe the rest; a quarter of the height goes to
        // the stem frame. For r = (0, 0, 90, 120), x3 is 60, v is 12, H is (0, 12, 60, 90), K is
        // (60, 27, 90, 75) and M is (12, 90, 48, 120).
        const int x3 = R - w / 3;
        const int v = (B - h / 4 - T) / 7;
        H = CRect(L, T + v, x3, B - h / 4);
        x1 = L + v; y1 = T + 2 * v; x2 = x3 - v - 1; y2 = H.bottom - v - 1;
        // The corner cut is a quarter of the cover's extent along the stem, here (77 - 24) / 4 =
        // 13. It also places the two lines across N further down.
        c = (y2 - y1) / 4;
        // The extra pixel makes N overlap the edge of H, so no gap shows between them.
        N = CRect(L + v, T, x3 - v, T + v + 1);
        const int z = (H.bottom - H.top) / 5;
        K = CRect(x3, H.top + z, R, H.bottom - z);
        const int z2 = (x3 - L) / 5;
        M = CRect(L + z2, H.bottom, x3 - z2, B);
    } else if (!vertical) {
        const int x3 = R - w / 3;
        const int v = (B - (T + h / 4)) / 7;
        H = CRect(L, T + h / 4, x3, B - v);
        x1 = L + v; y1 = H.top - 1 + v; x2 = x3 - v - 1; y2 = B - 2 * v;
        c = (y2 - y1) / 4;
        N = CRect(L + v, B - v - 1, x3 - v, B);
        const int z = (H.bottom - H.top) / 5;
        K = CRect(x3, H.top + z, R, H.bottom - z);
        const int z2 = (x3 - L) / 5;
        M = CRect(L + z2, T, x3 - z2, H.top);
    } else if (!lower) {
        // Standing, the thirds are taken from the height and the quarter from the width, so the
        // pipe sits below the box.
        const int y3 = B - h / 3;
        const int v = (R - (L + w / 4)) / 7;
        H = CRect(L + w / 4, T, R - v, y3);
        x1 = H.left + v; y1 = T + v; x2 = R - 2 * v; y2 = y3 - v;
        c = (x2 - x1) / 4;
        N = CRect(R - v - 1, T + v, R, y3 - v);
        const int z = (H.right - H.left) / 5;
        K = CRect(H.left + z, y3, H.right - z, B);
        const int z2 = (y3 - T) / 5;
        M = CRect(L, T + z2, H.left, y3 - z2);
    } else {
        const int y3 = B - h / 3;
        const int v = (R - w / 4 - L) / 7;
        H = CRect(L + v, T, R - w / 4, y3);
        x1 = L + 2 * v; y1 = T + v; x2 = H.right - v; y2 = y3 - v;
        c = (x2 - x1) / 4;
        N = CRect(L, T + v, L + v + 1, y3 - v);
        const int z = (H.right - H.left) / 5;
        K = CRect(H.left + z, y3, H.right - z, B);
        const int z2 = (y3 - T) / 5;
        M = CRect(H.right, T + z2, R, y3 - z2);
    }

    const DcPen oldPen = dc->SelectPen(DcPen::Solid(pw, 0x000000));
    const DcBrush oldBrush = dc->SelectBrush(DcBrush::Solid(m_foreColor));

    dc->RoundRect(H, CPoint(4 * pw, 4 * pw));
    // A polyline does not close itself, so the first point is repeated at the end.
    dc->Polyline({CPoint(x1 + c, y1), CPoint(x1, y1 + c), CPoint(x1, y2 - c), CPoint(x1 + c, y2), CPoint(x2 - c, y2),
                  CPoint(x2, y2 - c), CPoint(x2, y1 + c), CPoint(x2 - c, y1), CPoint(x1 + c, y1)});
    // The cover's four screws: circle outlines (an arc whose two radials meet is the whole ellipse).
    const int cr = 2 * pw;
    // The centres lie pw inside the corners of the cover's bounding box. In the example pw is 2,
    // so the first is at (14, 26) with radius 4, wholly within the corner cut off by the octagon.
    for (const CPoint& p : {CPoint(x1 + pw, y1 + pw), CPoint(x1 + pw, y2 - pw), CPoint(x2 - pw, y1 + pw),
                            CPoint(x2 - pw, y2 - pw)}) {
        const CRect box(p.x - cr, p.y - cr, p.x + cr, p.y + cr);
        dc->Arc(box, CPoint(box.right, p.y), CPoint(box.right, p.y));
    }

    dc->Rectangle(N);
    if (!vertical) {
        dc->MoveTo(N.left + c, N.top);
        dc->LineTo(N.left + c, N.bottom);
        dc->MoveTo(N.right - c - 1, N.top);
        dc->LineTo(N.right - c - 1, N.bottom);
    } else {
        dc->MoveTo(N.left, N.top + c);
        dc->LineTo(N.right, N.top + c);
        dc->MoveTo(N.left, N.bottom - c - 1);
        dc->LineTo(N.right, N.bottom - c - 1);
    }

    if (!vertical) {
        DrawPipeH(dc, K, m_foreColor, true, true, this);
        dc->MoveTo(K.right, K.top);
        dc->LineTo(K.right, K.bottom);
        for (int i = 1; i <= 3; ++i) {
            // Multiplying before dividing keeps the lines evenly spread: a height of 50 gives
            // offsets 12, 25 and 37, not 12, 24 and 36.
            const int y = K.top + (K.bottom - K.top) * i / 4;
            dc->MoveTo(K.left, y);
            dc->LineTo(K.right, y);
        }
    } else {
        DrawPipeV(dc, K, m_foreColor, true, true, this);
        dc->MoveTo(K.left, K.bottom);
        dc->LineTo(K.right, K.bottom);
        for (int i = 1; i <= 3; ++i) {
            const int x = K.left + (K.right - K.left) * i / 4;
            dc->MoveTo(x, K.top);
            dc->LineTo(x, K.bottom);
        }
    }

    DrawActuatorStem(dc, this, m_foreColor, r, H, M, vertical, lower);

    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
}
