/*
 * Draws a pump as a filled circle holding a black arrow that points in one of four directions. The
 * options set in the constructor choose the direction and the arrow's shape, and Draw turns them
 * into a single seven-point polygon. All sizes come from the circle's square, not from the full
 * rectangle.
 */
#include "TObj_P1.h"
#include "EquipmentDraw.h"
#include <algorithm>

using namespace EquipmentDraw;

namespace {
const char* const kP1Options[] = {"Pionowo", "W lewo / w dół", "Strzałka wcięta"};
}

TObj_P1::TObj_P1()
{
    SetOptionTable(kP1Options, {&vertical, &leftOrDown, &arrowIndented});
}

TObj_P1::~TObj_P1() = default;

void TObj_P1::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_P1::GetColorFgName(QString& name) { name = QStringLiteral("Kolor pompy"); }

void TObj_P1::Draw(Dc* dc, int mode)
{
    CRect r;
    if (!BeginBody(*this, dc, mode, m_backColor, r))
        return;

    // The pump keeps its circle round: the top-left square of the smaller side, made even.
    int s = std::min(r.Width(), r.Height());
    // An even side gives the circle a whole-pixel centre.
    if (s % 2 != 0)
        s -= 1;
    const CRect q(r.left, r.top, r.left + s, r.top + s);
    const int u = Unit(q);
    CRect c = q;
    c.DeflateRect(u);
    const int l = c.left, t = c.top, rt = c.right, b = c.bottom;
    const int d = std::min(c.Width(), c.Height());

    PenBrushScope scope(dc);
    scope.Pen(DcPen::Solid(2 * u, 0));
    scope.Brush(DcBrush::Solid(m_foreColor));
    dc->Ellipse(c);

    // The indent moves the shaft's meeting points with the head towards the tip.
    const int n = arrowIndented ? d / 20 : 0;
    // For d = 120 the shaft runs from 54 to 66, which is 12 thick around the middle at 60.
    const int d3 = d / 3, d5 = d / 5, d2 = d / 2, d23 = (2 * d) / 3, d920 = (9 * d) / 20, d1120 = (11 * d) / 20;
    // The order is the same in all four cases: 0 and 4 join shaft and head, 1 and 3 are the head's
    // corners, 2 is the tip, 5 and 6 the tail.
    CPoint p[7];
    if (!vertical) {
        if (!leftOrDown) {
            p[0] = {rt - d3 + n, t + d920};
            p[1] = {rt - d3, t + d3};
            p[2] = {rt - d5, t + d2};
            p[3] = {rt - d3, t + d23};
            p[4] = {rt - d3 + n, t + d1120};
            p[5] = {l + d5, t + d1120};
            p[6] = {l + d5, t + d920};
        } else {
            // The sign of n turns with the direction, so the indent still goes towards the tip.
            p[0] = {l + d3 - n, t + d920};
            p[1] = {l + d3, t + d3};
            p[2] = {l + d5, t + d2};
            p[3] = {l + d3, t + d23};
            p[4] = {l + d3 - n, t + d1120};
            p[5] = {rt - d5, t + d1120};
            p[6] = {rt - d5, t + d920};
        }
    } else {
        if (!leftOrDown) {
            p[0] = {l + d920, t + d3 - n};
            p[1] = {l + d3, t + d3};
            p[2] = {l + d2, t + d5};
            p[3] = {l + d23, t + d3};
            p[4] = {l + d1120, t + d3 - n};
            p[5] = {l + d1120, b - d5};
            p[6] = {l + d920, b - d5};
        } else {
            p[0] = {l + d920, b - d3 + n};
            p[1] = {l + d3, b - d3};
            p[2] = {l + d2, b - d5};
            p[3] = {l + d23, b - d3};
            p[4] = {l + d1120, b - d3 + n};
            p[5] = {l + d1120, t + d5};
            p[6] = {l + d920, t + d5};
        }
    }
    // The circle is already painted, so the thin pen and black brush affect only the arrow.
    scope.Pen(DcPen::Solid(1, 0));
    scope.Brush(DcBrush::Black());
    dc->Polygon(p, 7);
}
