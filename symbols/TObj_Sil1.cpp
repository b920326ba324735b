/*
 * Draws a motor from the side out of simple shapes whose sizes are fractions of the element's
 * rectangle. The body rectangle is found first for the chosen direction, and the terminal box,
 * foot and shading are then placed relative to it, so they need no left and right variants.
 */
#include "TObj_Sil1.h"
#include "EquipmentDraw.h"

using namespace EquipmentDraw;

namespace {
const char* const kSil1Options[] = {"Gruby obrys", "w lewo", "cieniowanie 3D"};
}

TObj_Sil1::TObj_Sil1()
{
    SetOptionTable(kSil1Options, {&thickOutline, &leftward, &shading3D});
}

TObj_Sil1::~TObj_Sil1() = default;

void TObj_Sil1::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_Sil1::GetColorFgName(QString& name) { name = QStringLiteral("Kolor silnika"); }

void TObj_Sil1::Draw(Dc* dc, int mode)
{
    CRect r;
    if (!BeginBody(*this, dc, mode, m_backColor, r))
        return;

    const int u = Unit(r);
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    const int w = r.Width(), h = r.Height();
    const CPoint c = r.CenterPoint();
    const int y1 = T + h / 6;
    // For a height of 120 from T = 0, y1 is 20 and y2 is 104, which makes hb 84 and e 7.
    const int y2 = B - (B - y1) / 6;
    const int hb = y2 - y1;
    const int e = hb / 12;
    int a = h / 6;
    // Keeps the whole cap ellipse, 2 * a wide, within the width of a narrow element.
    if (2 * a > w - 2)
        a = (w - 2) / 2;

    PenBrushScope scope(dc);
    scope.Pen(DcPen::Solid(thickOutline ? 2 * u : u, 0));
    scope.Brush(DcBrush::Solid(m_foreColor));

    CRect body;
    if (!leftward) {
        dc->Chord(L, y1, L + 2 * a, y2, L + a, y1, L + a, y2);
        body = CRect(L + a, y1, R - hb / 6, y2);
        dc->Rectangle(body);
        dc->Rectangle(body.right, y1 + e, R - e, y2 - e);
        dc->Rectangle(R - e, c.y - e, R, c.y + e);
    } else {
        // The end points are swapped against the other direction because the arc runs
        // counterclockwise from the first to the second; this picks the right half of the ellipse.
        dc->Chord(R - 2 * a, y1, R, y2, R - a, y2, R - a, y1);
        body = CRect(L + hb / 6, y1, R - a, y2);
        dc->Rectangle(body);
        dc->Rectangle(L + e, y1 + e, body.left, y2 - e);
        dc->Rectangle(L, c.y - e, L + e, c.y + e);
    }

    const int wb = body.Width();
    const int xa = body.CenterPoint().x;
    dc->Rectangle(xa - wb / 6, T, xa + wb / 6, y1);
    dc->Polygon({CPoint(body.left + wb / 4, y2), CPoint(body.left + wb / 6, B), CPoint(body.right - wb / 6, B),
                 CPoint(body.right - wb / 4, y2)});

    // Comes last, since the body's own fill would cover it.
    if (shading3D == 1)
        ShadeBody(dc, body, m_foreColor, u, false);
}
