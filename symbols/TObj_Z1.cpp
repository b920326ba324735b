#include "TObj_Z1.h"
#include "EquipmentDraw.h"
#include <algorithm>

using namespace EquipmentDraw;

namespace {
const char* const kZ1Options[] = {"Pionowo",      "W lewo / w dół",    "Napęd ręczny",
                                   "Elektrozawór", "Napęd elektryczny", "Napęd powietrzem"};
}

TObj_Z1::TObj_Z1()
{
    SetOptionTable(kZ1Options, {&vertical, &leftOrDown, &manualDrive, &solenoid, &electricDrive, &airDrive});
}

TObj_Z1::~TObj_Z1() = default;

void TObj_Z1::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_Z1::GetColorFgName(QString& name) { name = QStringLiteral("Kolor zaworu"); }

void TObj_Z1::Draw(Dc* dc, int mode)
{
    CRect r;
    if (!BeginBody(*this, dc, mode, m_backColor, r))
        return;

    const int u = Unit(r);
    CRect c = r;
    c.DeflateRect(u);
    const int l = c.left, t = c.top;
    const int w = c.Width(), h = c.Height();
    const CPoint cc = c.CenterPoint();
    const int m = std::min(w, h);
    CRect a = c;

    PenBrushScope scope(dc);
    scope.Pen(DcPen::Solid(leftOrDown ? 2 * u : u, 0));

    // The head of the solenoid or the electric drive: half its width across the body, depth along
    // it, at the top (left) end, with a stem from its near edge to the body; the caller draws the
    // head itself in the back colour selected here.
    auto headOnStem = [&](int half, int depth) {
        CRect mr;
        CPoint from;
        if (!vertical) {
            a.top = t + h / 2;
            mr = CRect(cc.x - half, t, cc.x + half, t + depth);
            from = CPoint(mr.CenterPoint().x, mr.bottom);
        } else {
            a.left = l + w / 2;
            mr = CRect(l, cc.y - half, l + depth, cc.y + half);
            from = CPoint(mr.right, mr.CenterPoint().y);
        }
        Line(dc, from, a.CenterPoint());
        scope.Brush(DcBrush::Solid(m_backColor));
        return mr;
    };

    // Only the first actuator that is on is drawn; it takes the top part of the body (the left
    // part of a vertical valve) and is joined to what is left by a stem.
    if (manualDrive) {
        CRect mr;
        if (!vertical) {
            a.top = t + h / 5;
            mr = CRect(cc.x - w / 5, t, cc.x + w / 5, t + h / 5);
        } else {
            a.left = l + w / 5;
            mr = CRect(l, cc.y - h / 5, l + w / 5, cc.y + h / 5);
        }
        dc->FillSolidRect(mr, 0);
        Line(dc, mr.CenterPoint(), a.CenterPoint());
    } else if (solenoid) {
        RectPolygon(dc, headOnStem(m / 6, m / 3));
    } else if (electricDrive) {
        const CRect mr = headOnStem(m / 4, m / 2);
        dc->Ellipse(mr);
        DriveSign(dc, mr);
    } else if (airDrive) {
        CRect mr;
        if (!vertical) {
            a.top = t + h / 2;
            mr = CRect(cc.x - m / 3, t, cc.x + m / 3, t + (2 * m) / 3);
        } else {
            a.left = l + w / 2;
            mr = CRect(l, cc.y - m / 3, l + (2 * m) / 3, cc.y + m / 3);
        }
        const CPoint mc = mr.CenterPoint();
        Line(dc, mc, a.CenterPoint());
        scope.Brush(DcBrush::Solid(m_backColor));
        // The membrane: the half of the ellipse away from the body.
        if (!vertical)
            dc->Chord(mr, CPoint(mr.right, mc.y), CPoint(mr.left, mc.y));
        else
            dc->Chord(mr, CPoint(mc.x, mr.top), CPoint(mc.x, mr.bottom));
    }

    const CPoint ac = a.CenterPoint();
    scope.Brush(DcBrush::Solid(m_foreColor));
    if (!vertical) {
        dc->Polygon({CPoint(a.left, a.top), ac, CPoint(a.left, a.bottom)});
        dc->Polygon({CPoint(a.right, a.top), ac, CPoint(a.right, a.bottom)});
    } else {
        dc->Polygon({CPoint(a.left, a.top), ac, CPoint(a.right, a.top)});
        dc->Polygon({CPoint(a.right, a.bottom), ac, CPoint(a.left, a.bottom)});
    }
}
