/*
 * Draws a burner as a round head with a nozzle leading off in one of four directions. Draw first
 * picks the head and nozzle rectangles from the options and then paints both with one pen and
 * brush.
 */
#include "TObj_Pal1.h"
#include "EquipmentDraw.h"
#include <algorithm>

using namespace EquipmentDraw;

namespace {
const char* const kPal1Options[] = {"Pionowo", "W lewo / w dół", "Gruby obrys"};
}

TObj_Pal1::TObj_Pal1()
{
    SetOptionTable(kPal1Options, {&vertical, &leftOrDown, &thickOutline});
}

TObj_Pal1::~TObj_Pal1() = default;

void TObj_Pal1::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_Pal1::GetColorFgName(QString& name) { name = QStringLiteral("Kolor palnika"); }

void TObj_Pal1::Draw(Dc* dc, int mode)
{
    CRect r;
    if (!BeginBody(*this, dc, mode, m_backColor, r))
        return;

    const int u = Unit(r);
    CRect c = r;
    c.DeflateRect(u);
    const int l = c.left, t = c.top, rt = c.right, b = c.bottom;
    const int d = std::min(c.Width(), c.Height());

    CRect head;
    CRect nozzle;
    if (!vertical) {
        if (!leftOrDown) {
            // The head is a square of the shorter side and the nozzle starts at its middle. If c
            // is 200 by 100, the head takes the first 100 and the nozzle runs from 50 to 200.
            head = CRect(l, t, l + d, t + d);
            nozzle = CRect(l + d / 2, t + 2 * u, rt, t + d / 2);
        } else {
            head = CRect(rt - d, t, rt, t + d);
            nozzle = CRect(l, t + 2 * u, rt - d / 2, t + d / 2);
        }
    } else {
        if (!leftOrDown) {
            head = CRect(rt - d, b - d, rt, b);
            nozzle = CRect(l + d / 2, t, rt - 2 * u, b - d / 2);
        } else {
            head = CRect(l, t, l + d, t + d);
            nozzle = CRect(l + 2 * u, t + d / 2, l + d / 2, b);
        }
    }

    PenBrushScope scope(dc);
    scope.Pen(DcPen::Solid(thickOutline ? 2 * u : u, 0));
    scope.Brush(DcBrush::Solid(m_foreColor));
    // The nozzle goes first so that the filled head hides its inner end.
    dc->Rectangle(nozzle);
    dc->Ellipse(head);
}
