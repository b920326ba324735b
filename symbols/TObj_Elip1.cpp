/*
 * Draws a filled ellipse with a contour and offers its owner one option and one extra colour. The
 * option reaches thickOutline through the base's table, the colour reaches contourColor through
 * SetColorValue, and Draw reads both.
 */
#include "TObj_Elip1.h"
#include "EquipmentDraw.h"

using namespace EquipmentDraw;

namespace {
const char* const kElip1Options[] = {"Gruby kontur"};
}

TObj_Elip1::TObj_Elip1()
{
    // The table keeps the field's address, so SetOptionValue writes straight into it.
    SetOptionTable(kElip1Options, {&thickOutline});
}

TObj_Elip1::~TObj_Elip1() = default;

void TObj_Elip1::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_Elip1::GetColorFgName(QString& name) { name = QStringLiteral("Kolor elipsy"); }
int TObj_Elip1::GetColorCnt() { return 1; }

void TObj_Elip1::GetColorName(QString& name)
{
    if (m_colorIdx == 0)
        name = QStringLiteral("Kontur");
}

void TObj_Elip1::SetColorValue(COLORREF color)
{
    if (m_colorIdx == 0)
        contourColor = color;
}

void TObj_Elip1::Draw(Dc* dc, int mode)
{
    CRect r;
    if (!BeginBody(*this, dc, mode, m_backColor, r))
        return;
    const int u = Unit(r);
    PenBrushScope scope(dc);
    // Any non-zero option doubles the pen: a unit of 3 gives 6.
    scope.Pen(DcPen::Solid(thickOutline ? 2 * u : u, contourColor));
    scope.Brush(DcBrush::Solid(m_foreColor));
    dc->Ellipse(r);
}
