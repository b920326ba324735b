/*
 * Draws a pipe elbow either as a rounded bend with two straight ends or as a square corner made of
 * two rectangles. Draw tries the rounded form first unless sharp corners are chosen, and falls
 * back to the square one when the bend would be too small. Both forms number the four corners
 * alike and serve the background pass as well as the drawing pass.
 */
#include "TObj_R1k.h"
#include "PipeDraw.h"
#include "platform/Dc.h"
#include <algorithm>
#include <cstdint>

namespace {
const char* const kR1kOptions[] = {"W lewo", "W górę", "Ostre zagięcia", "Obrys", "Cieniowanie",
                                    "Mała średnica"};
}

TObj_R1k::TObj_R1k()
{
    SetOptionTable(kR1kOptions, {&m_left, &m_up, &m_square, &m_outline, &m_shading, &m_thin});
}

void TObj_R1k::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_R1k::GetColorFgName(QString& name) { name = QStringLiteral("Kolor rury"); }

void TObj_R1k::Draw(Dc* dc, int mode)
{
    if (mode < RYS_ZMIANY || mode > RYS_TLO)
        return;
    // DrawRounded decides before its first drawing call, so a false result leaves nothing on the
    // dc under the square corner.
    if (m_square || !DrawRounded(dc, mode))
        DrawSquare(dc, mode);
}

void TObj_R1k::DrawSquare(Dc* dc, int mode)
{
    const CRect& r = m_rect;
    // The thickness is also capped by both sides of the element, so the arm and the leg fit even
    // in a small rectangle.
    const int t = std::min({r.Height(), r.Width(), m_thin ? 11 : 22});
    const bool bottom = m_up != 0;
    const bool left = m_left != 0;
    CRect arm = bottom ? CRect(r.left, r.bottom - t, r.right, r.bottom) : CRect(r.left, r.top, r.right, r.top + t);
    CRect leg = bottom ? CRect(0, r.top, 0, r.bottom - t) : CRect(0, r.top + t, 0, r.bottom);
    leg.left = left ? r.left : r.right - t;
    leg.right = leg.left + t;
    // Same numbering as q in DrawRounded: 0 is up and right, 1 down and right, 2 up and left, 3
    // down and left.
    const int kind = (bottom ? 0 : 1) + (left ? 2 : 0);

    const bool printing = dc->IsPrinting();
    if (printing) {
        PrintRect(arm);
        PrintRect(leg);
    }
    if (mode == RYS_TLO) {
        dc->FillSolidRect(CRect(arm.left, arm.top, arm.right + 1, arm.bottom + 1), m_backColor);
        dc->FillSolidRect(CRect(leg.left, leg.top, leg.right + 1, leg.bottom + 1), m_backColor);
        return;
    }
    DrawPipeH(dc, arm, m_foreColor, m_shading != 0, m_outline != 0, this);
    DrawElbowArmV(dc, leg, m_foreColor, m_shading != 0, kind, this);
    if (!m_outline)
        return;

    // The arm's own outline rows close the corner; the leg's edges run down (or up) into the arm:
    // one row on the inner side, the whole arm on the outer side.
    const int x1 = leg.left;
    // The right side of a rectangle is exclusive, so the edge line lies one pixel inside it, a
    // pixel scaled to the page when printing.
    const int x2 = leg.right - (printing ? PrintScaled(1) : 1);
    const int innerX = left ? x2 : x1;
    const int outerX = left ? x1 : x2;
    const DcPen oldPen = dc->SelectPen(DcPen::Black());
    if (bottom) {
        dc->MoveTo(innerX, leg.top);
        dc->LineTo(innerX, leg.bottom + 1);
        dc->MoveTo(outerX, leg.top);
        dc->LineTo(outerX, arm.bottom);
    } else {
        dc->MoveTo(innerX, leg.top - 1);
        dc->LineTo(innerX, leg.bottom);
        dc->MoveTo(outerX, arm.top);
        dc->LineTo(outerX, leg.bottom);
    }
    dc->SelectPen(oldPen);
}

bool TObj_R1k::DrawRounded(Dc* dc, int mode)
{
    CRect r = m_rect;
    int w = m_thin ? 11 : 22;
    int rad = m_thin ? 4 : 8;
    if (dc->IsPrinting()) {
        // The rectangle is scaled before the geometry is worked out, so the pipe width and radius
        // must be scaled too; DrawSquare instead computes in screen pixels and scales its finished
        // rectangles.
        PrintRect(r);
        w = PrintScaled(w);
        rad = PrintScaled(rad);
    }
    // 64-bit: a large print coefficient must not overflow the products below.
    const int64_t sum = int64_t(rad) + 2 * int64_t(w);
    if (sum <= 0)
        return false;
    // The bend sits in a centred square of side s, at most rad + 2 * w (52 for the normal pipe).
    // An even s keeps both halves equal, so qr - ql is exactly s.
    int s = int(std::min<int64_t>({r.Width(), r.Height(), sum}));
    if (s % 2 != 0)
        s -= 1;
    const CPoint c = r.CenterPoint();
    const int ql = c.x - s / 2;
    const int qr = c.x + s / 2;
    const int qt = c.y - s / 2;
    const int qb = c.y + s / 2;
    // Width and radius shrink in proportion to s: with w 22 and rad 8, s = 30 gives pw 12 and rr
    // 4.
    const int pw = int(int64_t(w) * s / sum);
    int rr = int(int64_t(rad) * s / sum);
    // A radius under 2 is raised to 2 only while the pipe is wider than 4. On screen, s = 12 gives
    // pw 5 and rr 1, raised to 2; s = 10 gives pw 4 and rr 1, so the square corner is used.
    if (pw > 4 && rr < 2)
        rr = 2;
    if (rr < 2)
        return false;

    int q;
    CRect h;
    CRect v;
    CRect a;
    if (!m_left && !m_up) {
        q = 1;
        h = CRect(r.left, qt, ql + pw, qt + pw);
        v = CRect(qr - pw, qb - pw, qr, r.bottom);
        a = CRect(qr - 2 * rr - pw, qt, qr, qt + 2 * rr + pw);
    } else if (!m_left) {
        q = 0;
        h = CRect(r.left, qb - pw, ql + pw, qb);
        v = CRect(qr - pw, r.top, qr, qt + pw + 1);
        a = CRect(qr - 2 * rr - pw, qb - 2 * rr - pw, qr, qb);
    } else if (m_up) {
        q = 2;
        h = CRect(qr - pw, qb - pw, r.right, qb);
        v = CRect(ql, r.top, ql + pw, qt + pw);
        a = CRect(ql, qb - 2 * rr - pw, ql + 2 * rr + pw, qb);
    } else {
        q = 3;
        h = CRect(qr - pw, qt, r.right, qt + pw);
        v = CRect(ql, qb - pw, ql + pw, r.bottom);
        a = CRect(ql, qt, ql + 2 * rr + pw, qt + 2 * rr + pw);
    }

    const bool background = mode == RYS_TLO;
    const COLORREF color = background ? m_backColor : m_foreColor;
    const bool shading = !background && m_shading != 0;
    const bool outline = !background && m_outline != 0;
    // The straight ends overlap the bend and are drawn after it, covering the joints. The
    // background pass draws the same shapes in the back colour without shading or outline.
    DrawPipeBend(dc, a, color, shading, outline, pw, this, q);
    DrawPipeH(dc, h, color, shading, outline, this);
    DrawPipeV(dc, v, color, shading, outline, this);
    return true;
}
