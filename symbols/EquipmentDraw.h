#pragma once
#include "platform/Dc.h"
#include "platform/DcTypes.h"

class Obiekt;

// What the equipment, switch, tank and machine symbols share: they all scale with their rectangle,
// so when printing they only map it, and the rest of the drawing follows from its size.
namespace EquipmentDraw {

// True for the modes that draw anything: the complete drawing (RYS_ZMIANY, RYS_PELNY) and the
// background (RYS_TLO). Anything else, negative values included, draws nothing.
bool DrawsInMode(int mode);
// The rectangle as set, or its printed form when the context prints (a copy: the stored one stays).
CRect DrawingRect(const Obiekt& obj, const Dc* dc);
// The start of every drawing in the whole rectangle as set (equipment, actuators, the pipe
// outlet): false when nothing more is to be drawn (no context, a mode that draws nothing, or the
// background, which this fills in the back colour); otherwise r is the rectangle to draw in.
bool BeginBody(const Obiekt& obj, Dc* dc, int mode, COLORREF back, CRect& r);
// The unit of the drawing: (width + height) / 200 + 1.
int Unit(const CRect& r);

// Selects pens and brushes for the life of the scope and puts back what the context held.
class PenBrushScope {
public:
    explicit PenBrushScope(Dc* dc);
    ~PenBrushScope();
    PenBrushScope(const PenBrushScope&) = delete;
    PenBrushScope& operator=(const PenBrushScope&) = delete;
    void Pen(const DcPen& pen) { dc_->SelectPen(pen); }
    void Brush(const DcBrush& brush) { dc_->SelectBrush(brush); }

private:
    Dc* dc_;
    DcPen pen_;
    DcBrush brush_;
};

// A rectangle as a polygon of its four corners: unlike Rectangle, its outline runs on the right
// and bottom edges themselves.
void RectPolygon(Dc* dc, const CRect& r);
// A straight line with the selected pen (the end pixel left out).
void Line(Dc* dc, const CPoint& from, const CPoint& to);
// The sign of an electric drive inside m: two hooks from the centre, a sixth of m's width wide.
void DriveSign(Dc* dc, const CRect& m);
// The cylinder look of a body rectangle a: three bands darkened towards each of two opposite sides
// (left and right, or top and bottom), inside the outline drawn with unit u.
void ShadeBody(Dc* dc, const CRect& a, COLORREF fore, int u, bool leftAndRight);

}
