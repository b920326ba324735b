/*
 * Holds the drawing steps the symbols share. BeginBody comes first: it rejects a missing context
 * or an unknown mode, maps the rectangle for printing and finishes the background itself. Once it
 * returns true, Unit, the shapes and the shading are worked out from the rectangle it gave. Pens
 * and brushes are changed within a PenBrushScope, which puts the old ones back.
 */
#include "EquipmentDraw.h"
#include "Obiekt.h"
#include "PipeDraw.h"

namespace EquipmentDraw {

bool DrawsInMode(int mode)
{
    return mode == RYS_ZMIANY || mode == RYS_PELNY || mode == RYS_TLO;
}

CRect DrawingRect(const Obiekt& obj, const Dc* dc)
{
    CRect r = obj.GetRect();
    if (dc->IsPrinting())
        obj.PrintRect(r);
    return r;
}

bool BeginBody(const Obiekt& obj, Dc* dc, int mode, COLORREF back, CRect& r)
{
    if (!dc || !DrawsInMode(mode))
        return false;
    r = DrawingRect(obj, dc);
    // The background is complete after this fill, so the caller gets the same false as when
    // nothing is to be drawn.
    if (mode == RYS_TLO) {
        dc->FillSolidRect(r, back);
        return false;
    }
    return true;
}

int Unit(const CRect& r)
{
    // The sum is taken in 64 bits so that two large sides cannot overflow. A 300 by 100 rectangle
    // gives 400 / 200 + 1 = 3, and the + 1 keeps small ones at 1.
    return int((int64_t(r.Width()) + r.Height()) / 200 + 1);
}

PenBrushScope::PenBrushScope(Dc* dc) : dc_(dc), pen_(dc->GetPen()), brush_(dc->GetBrush()) {}

PenBrushScope::~PenBrushScope()
{
    // Uses the stored pointer, so the context has to outlive the scope.
    dc_->SelectBrush(brush_);
    dc_->SelectPen(pen_);
}

void RectPolygon(Dc* dc, const CRect& r)
{
    dc->Polygon({CPoint(r.left, r.top), CPoint(r.right, r.top), CPoint(r.right, r.bottom), CPoint(r.left, r.bottom)});
}

void Line(Dc* dc, const CPoint& from, const CPoint& to)
{
    dc->MoveTo(from);
    dc->LineTo(to);
}

void DriveSign(Dc* dc, const CRect& m)
{
    // For a width of 60 each hook reaches 10 px from the centre; below 6 px q is 0 and the sign
    // shrinks to a point.
    const int q = m.Width() / 6;
    const CPoint c = m.CenterPoint();
    dc->Polyline({c, CPoint(c.x + q, c.y - q), CPoint(c.x + q, c.y + q)});
    dc->Polyline({c, CPoint(c.x - q, c.y - q), CPoint(c.x - q, c.y + q)});
}

void ShadeBody(Dc* dc, const CRect& a, COLORREF fore, int u, bool leftAndRight)
{
    // The interior starts past the outline pen's inner half and ends before its outer half.
    const int e = u - u / 2;
    const CRect s(a.left + e, a.top + e, a.right - u / 2 - 1, a.bottom - u / 2 - 1);
    if (leftAndRight) {
        // Three bands of a seventh on each side leave the middle unshaded, together with the
        // rounding rest: a width of 76 gives bands of 10 and a middle of 16. The step 3 - j runs
        // 3, 2, 1 inwards.
        const int k = s.Width() / 7;
        for (int j = 0; j < 3; ++j)
            dc->FillSolidRect(CRect(s.left + j * k, s.top, s.left + (j + 1) * k, s.bottom), ShadeColor(fore, 3 - j, 9));
        for (int j = 0; j < 3; ++j)
            dc->FillSolidRect(CRect(s.right - (j + 1) * k, s.top, s.right - j * k, s.bottom), ShadeColor(fore, 3 - j, 9));
    } else {
        const int k = s.Height() / 7;
        for (int j = 0; j < 3; ++j)
            dc->FillSolidRect(CRect(s.left, s.top + j * k, s.right, s.top + (j + 1) * k), ShadeColor(fore, 3 - j, 9));
        for (int j = 0; j < 3; ++j)
            dc->FillSolidRect(CRect(s.left, s.bottom - (j + 1) * k, s.right, s.bottom - j * k), ShadeColor(fore, 3 - j, 9));
    }
}

}
