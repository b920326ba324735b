/*
 * Draws a triangle filled with the foreground colour and outlined with a separate contour colour.
 * Two options choose among four directions. The contour is the only extra colour, so the colour
 * methods act on index 0 alone.
 */
#include "TObj_TRojkat.h"
#include "EquipmentDraw.h"

using namespace EquipmentDraw;

namespace {
const char* const kTRojkatOptions[] = {"Gruby kontur", "poziomo", "w dół / w lewo"};
}

TObj_TRojkat::TObj_TRojkat()
{
    SetOptionTable(kTRojkatOptions, {&thickOutline, &horizontal, &downOrLeft});
}

TObj_TRojkat::~TObj_TRojkat() = default;

void TObj_TRojkat::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_TRojkat::GetColorFgName(QString& name) { name = QStringLiteral("Kolor trójkąta"); }
int TObj_TRojkat::GetColorCnt() { return 1; }

void TObj_TRojkat::GetColorName(QString& name)
{
    // For any other index the caller's name is left as it was.
    if (m_colorIdx == 0)
        name = QStringLiteral("Kontur");
}

void TObj_TRojkat::SetColorValue(COLORREF color)
{
    if (m_colorIdx == 0)
        contourColor = color;
}

void TObj_TRojkat::Draw(Dc* dc, int mode)
{
    CRect r;
    if (!BeginBody(*this, dc, mode, m_backColor, r))
        return;
    const int u = Unit(r);
    const CPoint c = r.CenterPoint();
    PenBrushScope scope(dc);
    // The contour width follows the size unit of the rectangle, doubled for the thick option.
    scope.Pen(DcPen::Solid(thickOutline ? 2 * u : u, contourColor));
    scope.Brush(DcBrush::Solid(m_foreColor));
    // The base takes one full side and the tip the middle of the opposite side: pointing left in a
    // 100 by 60 rectangle at the origin, the tip is at (0, 30).
    if (!horizontal) {
        if (!downOrLeft)
            dc->Polygon({CPoint(r.left, r.bottom), CPoint(r.right, r.bottom), CPoint(c.x, r.top)});
        else
            dc->Polygon({CPoint(r.left, r.top), CPoint(r.right, r.top), CPoint(c.x, r.bottom)});
    } else {
        if (!downOrLeft)
            dc->Polygon({CPoint(r.left, r.top), CPoint(r.left, r.bottom), CPoint(r.right, c.y)});
        else
            dc->Polygon({CPoint(r.right, r.top), CPoint(r.right, r.bottom), CPoint(r.left, c.y)});
    }
}
