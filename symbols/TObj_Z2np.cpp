/*
 * Draws the pneumatic actuator. Its options and stem come from the electric actuator's code, so a
 * change there shows in both. Draw lays out box H, end blocks G1 and G2 and stem frame M for one
 * of four orientations, then paints the box before the ribs and the centre shape, since its fill
 * would hide them.
 */
#include "TObj_Z2np.h"
#include "EquipmentDraw.h"
#include "TObj_Z2ne.h"
#include "platform/Dc.h"

TObj_Z2np::TObj_Z2np()
{
    SetOptionTable(ActuatorOptionNames, {&m_vertical, &m_lowerLeft});
}

void TObj_Z2np::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_Z2np::GetColorFgName(QString& name) { name = QStringLiteral("Kolor napędu"); }

void TObj_Z2np::Draw(Dc* dc, int mode)
{
    CRect r;
    if (!EquipmentDraw::BeginBody(*this, dc, mode, m_backColor, r))
        return;

    const bool vertical = m_vertical != 0;
    const bool lower = m_lowerLeft != 0;
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const int w = R - L, h = B - T;
    const int pw = (w + h) / 200 + 1;

    CRect H, G1, G2, M;
    if (!vertical && !lower) {
        // For r = (0, 0, 100, 100), q is 5, H is (5, 0, 95, 75), G1 is (0, 20, 5, 55) and M is
        // (23, 75, 77, 100).
        const int q = w / 20;
        H = CRect(L + q, T, R - q, B - h / 4);
        G1 = CRect(L, T + h / 5, L + q, H.bottom - h / 5);
        G2 = CRect(R - q, T + h / 5, R, H.bottom - h / 5);
        const int z = (H.right - H.left) / 5;
        M = CRect(H.left + z, H.bottom, H.right - z, B);
    } else if (!vertical) {
        const int q = w / 20;
        H = CRect(L + q, T + h / 4, R - q, B);
        G1 = CRect(L, H.top + h / 5, L + q, B - h / 5);
        G2 = CRect(R - q, H.top + h / 5, R, B - h / 5);
        const int z = (H.right - H.left) / 5;
        M = CRect(H.left + z, T, H.right - z, H.top);
    } else if (!lower) {
        // Standing, the end blocks move to the top and bottom, so their thickness comes from the
        // height.
        const int q = h / 20;
        H = CRect(L + w / 4, T + q, R, B - q);
        G1 = CRect(H.left + w / 5, T, R - w / 5, T + q);
        G2 = CRect(H.left + w / 5, B - q, R - w / 5, B);
        const int z = (H.bottom - H.top) / 5;
        M = CRect(L, H.top + z, H.left, H.bottom - z);
    } else {
        const int q = h / 20;
        H = CRect(L, T + q, R - w / 4, B - q);
        G1 = CRect(L + w / 5, T, H.right - w / 5, T + q);
        G2 = CRect(L + w / 5, B - q, H.right - w / 5, B);
        const int z = (H.bottom - H.top) / 5;
        M = CRect(H.right, H.top + z, R, H.bottom - z);
    }

    const DcPen oldPen = dc->SelectPen(DcPen::Solid(pw, 0x000000));
    const DcBrush oldBrush = dc->SelectBrush(DcBrush::Solid(m_foreColor));

    dc->RoundRect(H, CPoint(4 * pw, 4 * pw));
    if (!vertical) {
        const int d = (H.bottom - H.top) / 5;
        // Ribs are measured from both ends, so the rounding remainder falls in the middle gap: a
        // height of 78 gives 15, 30, 48 and 63.
        for (const int y : {H.top + d, H.top + 2 * d, H.bottom - d, H.bottom - 2 * d}) {
            dc->MoveTo(H.left, y);
            dc->LineTo(H.right, y);
        }
    } else {
        const int d = (H.right - H.left) / 5;
        for (const int x : {H.left + d, H.left + 2 * d, H.right - d, H.right - 2 * d}) {
            dc->MoveTo(x, H.top);
            dc->LineTo(x, H.bottom);
        }
    }
    const CPoint hc = H.CenterPoint();
    // One radius serves both axes, a quarter of the box along the stem. The filled shape is drawn
    // after the ribs and covers their middle.
    const int e = vertical ? (H.right - H.left) / 4 : (H.bottom - H.top) / 4;
    dc->Ellipse(hc.x - e, hc.y - e, hc.x + e, hc.y + e);
    dc->Rectangle(G1);
    dc->Rectangle(G2);

    DrawActuatorStem(dc, this, m_foreColor, r, H, M, vertical, lower);

    // The stem frame above still needs the black pen, so the old tools return only now.
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
}
