#include "PipeDraw.h"
#include "Obiekt.h"
#include "platform/Dc.h"
#include <algorithm>

namespace {
// Core, band 1, band 2, band 3 for thicknesses 0..22. Row 10 goes on from 8 and 9 as 14, 15, 16
// do: the bands stay, the core grows by one (4 + 2 * 3 = 10).
const int kProfile[23][4] = {
    {0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {2, 1, 0, 0}, {3, 1, 0, 0},
    {2, 1, 1, 0}, {1, 1, 1, 1}, {2, 1, 1, 1}, {3, 1, 1, 1}, {4, 1, 1, 1}, {1, 1, 2, 2},
    {2, 2, 2, 1}, {3, 2, 2, 1}, {2, 2, 2, 2}, {3, 2, 2, 2}, {4, 2, 2, 2}, {3, 3, 2, 2},
    {4, 3, 2, 2}, {3, 3, 3, 2}, {4, 3, 3, 2}, {3, 3, 3, 3}, {4, 3, 3, 3},
};

struct Profile {
    int core = 0;
    int b1 = 0;
    int b2 = 0;
    int b3 = 0;
    int Extent() const { return core + b1 + b2 + b3; }
};

bool Printing(const Dc* dc, const Obiekt* obj) { return obj && dc->IsPrinting(); }

// The profile for a thickness as drawn: when printing, looked up for the screen thickness and
// scaled back up, so a printed pipe has the bands of the pipe on the screen. With a fractional
// coefficient the truncated widths fall short of the thickness; the core takes the rest, or a
// stripe of paper would be left between the outer bands and the edge.
Profile ProfileFor(const Dc* dc, int w, const Obiekt* obj)
{
    Profile p;
    if (Printing(dc, obj)) {
        // Any thickness past the table draws unshaded; the quotient is tested before it becomes an int.
        const double screen = double(w) / obj->GetPrintCoefficient();
        GetPipeShading(screen >= 0.0 && screen < 23.0 ? int(screen) : -1, p.core, p.b1, p.b2, p.b3);
        const bool known = p.core + p.b1 + p.b2 + p.b3 > 0;
        p.core = obj->PrintScaled(p.core);
        p.b1 = obj->PrintScaled(p.b1);
        p.b2 = obj->PrintScaled(p.b2);
        p.b3 = obj->PrintScaled(p.b3);
        if (known)
            p.core = std::max(p.core, w - 2 * (p.b1 + p.b2 + p.b3));
    } else {
        GetPipeShading(w, p.core, p.b1, p.b2, p.b3);
    }
    return p;
}

int OutlineWidth(const Dc* dc, const Obiekt* obj) { return Printing(dc, obj) ? obj->PrintScaled(1) : 1; }

void FillRows(Dc* dc, int left, int right, int top, int bottom, COLORREF color)
{
    if (bottom > top)
        dc->FillSolidRect(CRect(left, top, right, bottom), color);
}

void FillColumns(Dc* dc, int top, int bottom, int left, int right, COLORREF color)
{
    if (right > left)
        dc->FillSolidRect(CRect(left, top, right, bottom), color);
}

// The core and three bands on each side of a pipe running along one axis, centred on centre
// across it. span(low, high, reach, colour) fills one of them from low to high across the pipe;
// reach is how far it runs past the joined end (reachLow for the core and the low side).
template <class Span>
void DrawBands(int centre, COLORREF color, const Profile& p, const int reachLow[4], const int reachHigh[4], Span span)
{
    const COLORREF shades[4] = {color, ShadeColor(color, 1, 6), ShadeColor(color, 2, 6), ShadeColor(color, 3, 6)};
    const int widths[4] = {p.core, p.b1, p.b2, p.b3};
    const int coreLow = centre - p.core / 2;
    const int coreHigh = centre + p.core / 2 + (p.core % 2);
    span(coreLow, coreHigh, reachLow[0], shades[0]);
    int low = coreLow;
    int high = coreHigh;
    for (int k = 1; k < 4; ++k) {
        span(low - widths[k], low, reachLow[k], shades[k]);
        span(high, high + widths[k], reachHigh[k], shades[k]);
        low -= widths[k];
        high += widths[k];
    }
}

// The bands of a branch or arm along y. reach[k] is how far the band k columns (0 core, 1..3
// bands) run past the joined end, on the low-x and the high-x side; joinAtBottom tells which end.
void DrawVerticalBands(Dc* dc, const CRect& r, COLORREF color, const Profile& p, bool joinAtBottom,
                       const int reachLow[4], const int reachHigh[4])
{
    DrawBands(r.CenterPoint().x, color, p, reachLow, reachHigh, [&](int left, int right, int reach, COLORREF c) {
        if (joinAtBottom)
            FillColumns(dc, r.top, r.bottom + reach, left, right, c);
        else
            FillColumns(dc, r.top - reach, r.bottom, left, right, c);
    });
}

// The same along x; joinAtRight tells which end, reachLow is the low-y side.
void DrawHorizontalBands(Dc* dc, const CRect& r, COLORREF color, const Profile& p, bool joinAtRight,
                         const int reachLow[4], const int reachHigh[4])
{
    DrawBands(r.CenterPoint().y, color, p, reachLow, reachHigh, [&](int top, int bottom, int reach, COLORREF c) {
        if (joinAtRight)
            FillRows(dc, r.left, r.right + reach, top, bottom, c);
        else
            FillRows(dc, r.left - reach, r.right, top, bottom, c);
    });
}

// Reaches of a tee branch: the core the whole extent, each band stopping where the crossing
// pipe's band of the same rank begins.
void TeeReaches(const Profile& p, int reach[4])
{
    const int e = p.Extent();
    reach[0] = e;
    reach[1] = e - p.core;
    reach[2] = e - p.core - p.b1;
    reach[3] = e - p.core - p.b1 - p.b2;
}
}

COLORREF ShadeColor(COLORREF color, int i, int n)
{
    const int d = n + 2;
    if (d == 0)
        return color;
    const int k = d - i;
    const COLORREF red = COLORREF(GetRValue(color) * k / d) & 0xFF;
    const COLORREF green = COLORREF(GetGValue(color) * k / d) & 0xFF;
    const COLORREF blue = COLORREF(GetBValue(color) * k / d) & 0xFF;
    return red | (green << 8) | (blue << 16);
}

void GetPipeShading(int w, int& core, int& band1, int& band2, int& band3)
{
    if (w < 0 || w > 22)
        w = 0;
    core = kProfile[w][0];
    band1 = kProfile[w][1];
    band2 = kProfile[w][2];
    band3 = kProfile[w][3];
}

int PipeFlatLimit(const Dc* dc, const Obiekt* obj)
{
    return Printing(dc, obj) ? obj->PrintScaled(4) : 4;
}

void DrawPipeH(Dc* dc, const CRect& r, COLORREF color, bool shading, bool outline, const Obiekt* obj)
{
    const int h = r.bottom - r.top;
    if (h <= PipeFlatLimit(dc, obj)) {
        dc->FillSolidRect(r, color);
        return;
    }
    if (!shading) {
        dc->FillSolidRect(r, color);
    } else {
        const Profile p = ProfileFor(dc, h, obj);
        const int none[4] = {0, 0, 0, 0};
        DrawHorizontalBands(dc, r, color, p, true, none, none);
    }
    if (outline) {
        const int t = OutlineWidth(dc, obj);
        const CRect n = r.NormalizedRect();
        FillRows(dc, n.left, n.right, n.top, n.top + t, 0);
        FillRows(dc, n.left, n.right, n.bottom - t, n.bottom, 0);
    }
}

void DrawPipeV(Dc* dc, const CRect& r, COLORREF color, bool shading, bool outline, const Obiekt* obj)
{
    const int w = r.right - r.left;
    if (w <= PipeFlatLimit(dc, obj)) {
        dc->FillSolidRect(CRect(r.left, r.top, r.right + 1, r.bottom), color);
        return;
    }
    if (!shading) {
        dc->FillSolidRect(r, color);
    } else {
        const Profile p = ProfileFor(dc, w, obj);
        const int none[4] = {0, 0, 0, 0};
        DrawVerticalBands(dc, r, color, p, true, none, none);
    }
    if (outline) {
        const int t = OutlineWidth(dc, obj);
        const CRect n = r.NormalizedRect();
        FillColumns(dc, n.top, n.bottom, n.left, n.left + t, 0);
        FillColumns(dc, n.top, n.bottom, n.right - t, n.right, 0);
    }
}

void DrawPipeArc(Dc* dc, CRect& r, int width, COLORREF color, int q, int count)
{
    if (width < 1 || count < 1 || q < 0 || q > 3)
        return;
    const DcPen oldPen = dc->SelectPen(DcPen::Ext(DcPen::PS_GEOMETRIC | DcPen::PS_ENDCAP_FLAT | DcPen::PS_SOLID,
                                                  width, color));
    const DcBrush oldBrush = dc->SelectBrush(DcBrush::Solid(color));
    for (int i = 0; i < count; ++i) {
        const int cx = (r.left + r.right) / 2;
        const int cy = (r.top + r.bottom) / 2;
        CPoint start;
        CPoint end;
        switch (q) {
        case 0: start = {cx - 2, r.bottom}; end = {r.right, cy - 2}; break;
        case 1: start = {r.right, cy + 2}; end = {cx - 2, r.top}; break;
        case 2: start = {r.left, cy - 2}; end = {cx + 2, r.bottom}; break;
        default: start = {cx + 2, r.top}; end = {r.left, cy + 2}; break;
        }
        dc->Arc(r, start, end);
        r.DeflateRect(1);
    }
    dc->SelectBrush(oldBrush);
    dc->SelectPen(oldPen);
}

void DrawPipeBend(Dc* dc, const CRect& a, COLORREF color, bool shading, bool outline, int pw, const Obiekt* obj,
                  int q)
{
    const bool shaded = shading && pw > PipeFlatLimit(dc, obj);
    const int d = a.bottom - a.top;
    CRect s;
    switch (q) {
    case 0: s = CRect(a.right - 2 * d, a.top - d, a.right, a.bottom); break;
    case 1: s = CRect(a.right - 2 * d, a.top, a.right, a.bottom + d); break;
    case 2: s = CRect(a.left, a.top - d, a.left + 2 * d, a.bottom); break;
    case 3: s = CRect(a.left, a.top, a.left + 2 * d, a.bottom + d); break;
    default: return;
    }
    const Profile p = ProfileFor(dc, pw, obj);
    const COLORREF c1 = shaded ? ShadeColor(color, 1, 6) : color;
    const COLORREF c2 = shaded ? ShadeColor(color, 2, 6) : color;
    const COLORREF c3 = shaded ? ShadeColor(color, 3, 6) : color;

    const CRect s0 = s;
    // From the outer edge inward; the 2 px pens overlap their 1 px steps so no ring is left out.
    if (p.b3 > 0)
        DrawPipeArc(dc, s, 1, c3, q, 1);
    if (p.b3 > 1)
        DrawPipeArc(dc, s, 2, c3, q, p.b3 - 1);
    DrawPipeArc(dc, s, 2, c2, q, p.b2);
    DrawPipeArc(dc, s, 2, c1, q, p.b1);
    DrawPipeArc(dc, s, 2, color, q, p.core);
    DrawPipeArc(dc, s, 2, c1, q, p.b1);
    DrawPipeArc(dc, s, 2, c2, q, p.b2);
    if (p.b3 > 1)
        DrawPipeArc(dc, s, 2, c3, q, p.b3 - 1);
    if (p.b3 > 0)
        DrawPipeArc(dc, s, 1, c3, q, 1);

    if (outline) {
        s.InflateRect(1);
        DrawPipeArc(dc, s, 1, 0, q, 1);
        CRect outer = s0;
        DrawPipeArc(dc, outer, 1, 0, q, 1);
    }
}

void DrawTeeBranchV(Dc* dc, const CRect& r, COLORREF color, bool shading, bool outline, int dir, const Obiekt* obj)
{
    const int w = r.right - r.left;
    if (w <= PipeFlatLimit(dc, obj)) {
        dc->FillSolidRect(r, color);
        return;
    }
    const int cx = (r.left + r.right) / 2;
    if (!shading) {
        dc->FillSolidRect(CRect(cx - w / 2, r.top, cx + w / 2, r.bottom), color);
    } else {
        const Profile p = ProfileFor(dc, w, obj);
        int reach[4];
        TeeReaches(p, reach);
        DrawVerticalBands(dc, r, color, p, dir == 0, reach, reach);
    }
    if (outline) {
        const DcPen oldPen = dc->SelectPen(DcPen::Black());
        const int x1 = std::max(cx - w / 2, r.left);
        const int x2 = std::min(cx + w / 2, r.right - 1);
        dc->MoveTo(x1, r.top);
        dc->LineTo(x1, r.bottom);
        dc->MoveTo(x2, r.top);
        dc->LineTo(x2, r.bottom);
        dc->SelectPen(oldPen);
    }
}

void DrawTeeBranchH(Dc* dc, const CRect& r, COLORREF color, bool shading, bool outline, int dir, const Obiekt* obj)
{
    const int h = r.bottom - r.top;
    if (h <= PipeFlatLimit(dc, obj)) {
        dc->FillSolidRect(r, color);
        return;
    }
    const int cy = (r.top + r.bottom) / 2;
    if (!shading) {
        dc->FillSolidRect(CRect(r.left, cy - h / 2, r.right, cy + h / 2), color);
    } else {
        const Profile p = ProfileFor(dc, h, obj);
        int reach[4];
        TeeReaches(p, reach);
        DrawHorizontalBands(dc, r, color, p, dir == 0, reach, reach);
    }
    if (outline) {
        const DcPen oldPen = dc->SelectPen(DcPen::Black());
        const int y1 = std::max(cy - h / 2, r.top);
        const int y2 = std::min(cy + h / 2, r.bottom - 1);
        dc->MoveTo(r.left, y1);
        dc->LineTo(r.right, y1);
        dc->MoveTo(r.left, y2);
        dc->LineTo(r.right, y2);
        dc->SelectPen(oldPen);
    }
}

void DrawElbowArmV(Dc* dc, const CRect& r, COLORREF color, bool shading, int kind, const Obiekt* obj)
{
    const int w = r.right - r.left;
    if (w <= PipeFlatLimit(dc, obj)) {
        dc->FillSolidRect(r, color);
        return;
    }
    if (!shading) {
        const int cx = (r.left + r.right) / 2;
        dc->FillSolidRect(CRect(cx - w / 2, r.top, cx + w / 2, r.bottom), color);
        return;
    }
    const Profile p = ProfileFor(dc, w, obj);
    // The bands meet the horizontal arm's bands in a mitre: short on the corner's inner side, long
    // on its outer side.
    int inner[4];
    TeeReaches(p, inner);
    const int e = p.Extent();
    const int outer[4] = {e, e + p.b1, e + p.b1 + p.b2, e + p.b1 + p.b2 + p.b3 - (p.b3 > 0 ? 1 : 0)};
    const bool cornerRight = kind == 0 || kind == 1;
    const bool joinAtBottom = kind == 0 || kind == 2;
    DrawVerticalBands(dc, r, color, p, joinAtBottom, cornerRight ? inner : outer, cornerRight ? outer : inner);
}
