/*
 * Draws an open vessel as a single filled U-shaped polygon. The wall thickness is derived from the
 * width alone and serves the floor as well.
 */
#include "TObj_Zb2.h"
#include "EquipmentDraw.h"

using namespace EquipmentDraw;

namespace {
const char* const kZb2Options[] = {"Gruby obrys", "Szeroka ścianka"};
}

TObj_Zb2::TObj_Zb2()
{
    SetOptionTable(kZb2Options, {&thickOutline, &wideWall});
}

TObj_Zb2::~TObj_Zb2() = default;

void TObj_Zb2::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_Zb2::GetColorFgName(QString& name) { name = QStringLiteral("Kolor zbiornika"); }

void TObj_Zb2::Draw(Dc* dc, int mode)
{
    CRect r;
    if (!BeginBody(*this, dc, mode, m_backColor, r))
        return;

    const int u = Unit(r);
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    int t = r.Width() / 20;
    // The minimum comes before the doubling, so a wide wall is at least 4 px: width 30 gives 1,
    // raised to 2, then 4.
    if (t < 2)
        t = 2;
    if (wideWall == 1)
        t *= 2;
    PenBrushScope scope(dc);
    scope.Pen(DcPen::Solid(thickOutline ? 2 * u : u, 0));
    scope.Brush(DcBrush::Solid(m_foreColor));
    // The points go round the outside and return along the inside; the polygon closes itself
    // across the left wall's top.
    dc->Polygon({CPoint(L, T), CPoint(L, B - 1), CPoint(R, B - 1), CPoint(R, T), CPoint(R - t, T),
                 CPoint(R - t, B - 1 - t), CPoint(L + t, B - 1 - t), CPoint(L + t, T)});
}
