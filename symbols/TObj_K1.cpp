/*
 * Draws a damper and holds the one tag value that decides how its blade lies. The constructor ties
 * the option names to the fields that Draw reads, and SetTagValue stores the value Draw tests on
 * its next call. Draw first lets BeginBody supply the rectangle and stops if it returns false. It
 * then works out the body, motor and blade rectangles for the chosen orientation and paints from
 * the body outwards.
 */
#include "TObj_K1.h"
#include "EquipmentDraw.h"

using namespace EquipmentDraw;

namespace {
const char* const kK1Options[] = {"Pionowo", "Gruby obrys", "Napęd"};
}

TObj_K1::TObj_K1()
{
    // Names and fields pair up by position, so a new option has to go in the same place in both
    // lists.
    SetOptionTable(kK1Options, {&vertical, &thickOutline, &drive});
}

TObj_K1::~TObj_K1() = default;

void TObj_K1::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_K1::GetColorFgName(QString& name) { name = QStringLiteral("Kolor klapy"); }
int TObj_K1::GetTagCnt() { return 1; }

void TObj_K1::GetTagName(QString& name)
{
    if (m_tagIdx == 0)
        name = QStringLiteral("Klapa otwarta / zamknięta");
}

void TObj_K1::SetTagValue(int value)
{
    // The value is stored as it comes; only Draw reduces it to open (above 0) or closed.
    if (m_tagIdx == 0)
        open = value;
}

int TObj_K1::GetTagValue()
{
    return m_tagIdx == 0 ? open : 0;
}

void TObj_K1::Draw(Dc* dc, int mode)
{
    CRect r;
    if (!BeginBody(*this, dc, mode, m_backColor, r))
        return;

    const int u = Unit(r);
    CRect c = r;
    c.DeflateRect(u);
    const int l = c.left, t = c.top, rt = c.right, b = c.bottom;
    const int w = c.Width(), h = c.Height();
    const CPoint cc = c.CenterPoint();
    const DcBrush foreBrush = DcBrush::Solid(m_foreColor);
    const DcBrush backBrush = DcBrush::Solid(m_backColor);

    PenBrushScope scope(dc);
    scope.Pen(DcPen::Solid(thickOutline ? 2 * u : u, 0));
    scope.Brush(foreBrush);

    CRect a = c;
    CRect mr;
    CRect blade;
    if (!vertical) {
        if (drive) {
            // The motor square takes two fifths of the height and the body starts just below the
            // middle. With h = 100, g is 40, so the motor ends 10 above the centre line and the
            // stem bridges the gap.
            const int g = (2 * h) / 5;
            a = CRect(l, cc.y + u, rt, b);
            mr = CRect(cc.x - g / 2, t, cc.x + g / 2, t + g);
            RectPolygon(dc, a);
            Line(dc, CPoint(mr.CenterPoint().x, mr.bottom), a.CenterPoint());
        } else {
            RectPolygon(dc, a);
        }
        blade = CRect(a.left + w / 10, a.top + u, a.right - w / 10, a.bottom - u);
    } else {
        if (drive) {
            const int g = (2 * w) / 5;
            a = CRect(cc.x + u, t, rt, b);
            mr = CRect(l, cc.y - g / 2, l + g, cc.y + g / 2);
            RectPolygon(dc, a);
            Line(dc, CPoint(mr.right, mr.CenterPoint().y), a.CenterPoint());
        } else {
            RectPolygon(dc, a);
        }
        blade = CRect(a.left + u, a.top + h / 10, a.right - u, a.bottom - h / 10);
    }

    const CPoint bc = blade.CenterPoint();
    if (open > 0) {
        if (!vertical)
            Line(dc, CPoint(blade.left, bc.y), CPoint(blade.right, bc.y));
        else
            Line(dc, CPoint(bc.x, blade.top), CPoint(bc.x, blade.bottom));
    } else {
        // Closed, and also for no value at all (0, negative, the no-value mark).
        if (!vertical)
            Line(dc, CPoint(blade.right, blade.top), CPoint(blade.left, blade.bottom));
        else
            Line(dc, CPoint(blade.left, blade.top), CPoint(blade.right, blade.bottom));
    }
    // The hub is 7u across and is painted after the blade line, so it covers the middle of it.
    dc->Ellipse(bc.x - 3 * u, bc.y - 3 * u, bc.x + 4 * u, bc.y + 4 * u);

    // mr is filled in only when drive is set, hence the same test here. The brush change comes
    // last because the hub still needs the foreground brush.
    if (drive) {
        scope.Brush(backBrush);
        dc->Ellipse(mr);
        DriveSign(dc, mr);
    }
}
