/*
 * Draws a compressor as a cylinder standing on a full-width base, with fins across the cylinder.
 * BeginBody supplies the rectangle or ends the drawing, and every size is then a fraction of that
 * rectangle.
 */
#include "TObj_Kompr1.h"
#include "EquipmentDraw.h"

using namespace EquipmentDraw;

namespace {
const char* const kKompr1Options[] = {"Gruby obrys"};
}

TObj_Kompr1::TObj_Kompr1()
{
    SetOptionTable(kKompr1Options, {&thickOutline});
}

TObj_Kompr1::~TObj_Kompr1() = default;

void TObj_Kompr1::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_Kompr1::GetColorFgName(QString& name) { name = QStringLiteral("Kolor kompresora"); }

void TObj_Kompr1::Draw(Dc* dc, int mode)
{
    CRect r;
    if (!BeginBody(*this, dc, mode, m_backColor, r))
        return;

    const int u = Unit(r);
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const int w = r.Width(), h = r.Height();
    const int penWidth = thickOutline ? 2 * u : u;
    PenBrushScope scope(dc);
    scope.Pen(DcPen::Solid(penWidth, 0));
    scope.Brush(DcBrush::Solid(m_foreColor));

    const CRect cylinder(L + w / 5, T, R - w / 5, T + h / 2);
    dc->Rectangle(cylinder);
    dc->Rectangle(L, T + h / 2, R, B);
    ShadeBody(dc, cylinder, m_foreColor, u, true);

    // Six fins, wider than the cylinder and shorter towards the base.
    scope.Pen(DcPen::Solid(2 * penWidth, 0));
    // The fins share the upper half of the height. With h = 120, g is 10, so they lie 0 to 50
    // below the top and the last one is inset by 10 at each end.
    const int g = (h / 2) / 6;
    for (int i = 0; i < 6; ++i) {
        const int d = i * g;
        Line(dc, CPoint(L + d / 5, T + d), CPoint(R - d / 5, T + d));
    }
}
