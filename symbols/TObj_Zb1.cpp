/*
 * Draws a tank as two half-ellipse domes with a rectangular body between them, standing or lying.
 * Draw limits the dome depth first, then paints the domes, the body over their flat edges and
 * finally the optional shading, which the body's fill would otherwise cover.
 */
#include "TObj_Zb1.h"
#include "EquipmentDraw.h"

using namespace EquipmentDraw;

namespace {
const char* const kZb1Options[] = {"Poziomy", "Gruby obrys", "Cieniowanie 3D"};
}

TObj_Zb1::TObj_Zb1()
{
    SetOptionTable(kZb1Options, {&horizontal, &thickOutline, &shading3D});
}

TObj_Zb1::~TObj_Zb1() = default;

void TObj_Zb1::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_Zb1::GetColorFgName(QString& name) { name = QStringLiteral("Kolor zbiornika"); }

void TObj_Zb1::Draw(Dc* dc, int mode)
{
    CRect r;
    if (!BeginBody(*this, dc, mode, m_backColor, r))
        return;

    const int u = Unit(r);
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const int w = r.Width(), h = r.Height();
    PenBrushScope scope(dc);
    scope.Pen(DcPen::Solid(thickOutline ? 2 * u : u, 0));
    scope.Brush(DcBrush::Solid(m_foreColor));

    // The domes take a sixth of the width (of the height, lying), but leave at least 2 pixels of body.
    if (!horizontal) {
        int a = w / 6;
        // At 120 by 30, a starts as 20, but 40 exceeds 28, so it becomes 14 and the domes do not
        // meet.
        if (2 * a > h - 2)
            a = (h - 2) / 2;
        dc->Chord(L, T, R, T + 2 * a, R, T + a, L, T + a);
        dc->Chord(L, B - 2 * a, R, B, L, B - a + 1, R, B - a + 1);
        const CRect body(L, T + a, R, B - a + 1);
        dc->Rectangle(body);
        if (shading3D == 1)
            ShadeBody(dc, body, m_foreColor, u, true);
    } else {
        int a = h / 6;
        if (2 * a > w - 2)
            a = (w - 2) / 2;
        // The radial points run top to bottom, which counterclockwise selects the left half; the
        // right dome uses the reverse order.
        dc->Chord(L, T, L + 2 * a, B, L + a, T, L + a, B);
        dc->Chord(R - 2 * a, T, R, B, R - a + 1, B, R - a + 1, T);
        const CRect body(L + a, T, R - a + 1, B);
        dc->Rectangle(body);
        if (shading3D == 1)
            ShadeBody(dc, body, m_foreColor, u, false);
    }
}
