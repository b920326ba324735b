/*
 * Draws a straight-scale meter and keeps the colours, texts and reading it shows. The host selects
 * an index and then calls the matching setter or getter, which acts on the field for that index.
 * Draw lays out the panel, scale, needle and texts in one of two branches, vertical or horizontal,
 * and both place the needle with MeterPosition. It ends by remembering the reading it drew, which
 * the next RYS_ZMIANY call uses to find and erase the old needle.
 */
#include "TObj_M1.h"
#include "MeterDraw.h"
#include "platform/Dc.h"
#include <algorithm>
#include <cstdint>

namespace {
const char* const kM1Options[] = {"Pionowo", "Tytuł", "Skala", "Opis skali"};
constexpr int kM1ColorCount = 2;
const char* const kM1ColorNames[kM1ColorCount] = {"Kolor skali", "Kolor wskazówki"};
}

// With base 100, v 250 and length 400 the offset is 100, giving 200, or 0 when up is true. The
// limit of 2^29 leaves callers room to add pen widths to the result without overflow.
int MeterPosition(int base, int v, int length, bool up)
{
    constexpr int64_t Far = int64_t(1) << 29;
    const int64_t offset = int64_t(v) * int64_t(length) / 1000;
    return int(std::clamp<int64_t>(up ? base - offset : base + offset, -Far, Far));
}

TObj_M1::TObj_M1()
{
    SetOptionTable(kM1Options, {&m_vertical, &m_showTitle, &m_showScale, &m_showScaleText});
}

int TObj_M1::GetTagValue() { return m_tagIdx == 0 ? m_reading : 0; }
void TObj_M1::GetColorBgName(QString& name) { name = QStringLiteral("Kolor opisu skali"); }
void TObj_M1::GetColorFgName(QString& name) { name = QStringLiteral("Kolor Tytułu"); }
void TObj_M1::GetFont2Name(QString& name) { name = QStringLiteral("Czcionka skali"); }
void TObj_M1::GetFont1Name(QString& name) { name = QStringLiteral("Czcionka tytułu"); }
int TObj_M1::GetColorCnt() { return kM1ColorCount; }
int TObj_M1::GetTextCnt() { return MeterDraw::ScaleTextCount; }
int TObj_M1::GetTagCnt() { return 1; }

void TObj_M1::GetColorName(QString& name)
{
    NameFromTable(name, m_colorIdx, kM1ColorNames);
}

void TObj_M1::SetColorValue(COLORREF color)
{
    // An index outside the table changes nothing. The case order must match kM1ColorNames, or a
    // colour would be set under another one's name.
    switch (m_colorIdx) {
    case 0: m_scaleColor = color; break;
    case 1: m_needleColor = color; break;
    default: break;
    }
}

void TObj_M1::GetTextName(QString& name)
{
    NameFromTable(name, m_textIdx, MeterDraw::ScaleTextNames);
}

void TObj_M1::SetTextValue(const QString& text)
{
    // The cases run minimum, middle, maximum, and GetTextName looks up its names with the same
    // index.
    switch (m_textIdx) {
    case 0: m_minText = text; break;
    case 1: m_midText = text; break;
    case 2: m_maxText = text; break;
    default: break;
    }
}

void TObj_M1::SetTagValue(int value)
{
    if (m_tagIdx == 0)
        m_reading = value;
}

// The meter has one input whatever index is selected.
void TObj_M1::GetTagName(QString& name) { name = QStringLiteral("Wskazanie"); }

void TObj_M1::Draw(Dc* dc, int mode)
{
    if (!dc || mode == 3)
        return;
    const bool printing = dc->IsPrinting();
    // The printed form is worked on a copy: the stored rectangle stays as the host set it, so a
    // second print (or the next screen drawing) does not map it again.
    CRect R = m_rect;
    if (printing)
        PrintRect(R);
    if (mode == RYS_TLO) {
        dc->FillSolidRect(R, m_backColor);
        return;
    }
    const bool changes = mode == RYS_ZMIANY;
    const bool vertical = m_vertical != 0;

    MeterDraw::TextStateScope keep(dc);

    // The margin is a fiftieth of the side along the scale, but at least 4: a length of 300 gives
    // 6, while 150 would give 3 and is raised to 4.
    int d = (vertical ? R.Height() : R.Width()) / 50;
    if (d < 4)
        d = 4;
    const int H = R.Height() - 2 * d;
    // Hs is the panel height and Ht what is left for the title. With H = 240 and a title, a
    // horizontal meter gets 160 and 80, a vertical one 210 and 30.
    int Hs = H;
    if (m_showTitle != 0)
        Hs = vertical ? (7 * H) / 8 : (2 * H) / 3;
    const int Ht = H - Hs;
    const CRect P(R.left + d, R.top + d, R.right - d, R.top + d + Hs);
    CRect I = P;
    I.DeflateRect(2);

    if (!changes) {
        dc->FillSolidRect(R, m_backColor);
        CRect edge = R;
        dc->DrawEdge(edge, Dc::EDGE_RAISED, Dc::BF_RECT);
        dc->FillSolidRect(I, m_foreColor);
        edge = P;
        dc->DrawEdge(edge, Dc::EDGE_SUNKEN, Dc::BF_RECT);
    }

    if (vertical) {
        const int w = I.Height() / 100 + 1;
        const int m = I.Height() / 10;
        const int y0 = I.top + m;
        const int y1 = I.bottom - m;
        const int L = y1 - y0;
        const int W = I.Width();
        // With scale texts the scale line stands in the middle to leave them the right half;
        // without them it moves right, keeping room for the ticks.
        const int xs = m_showScaleText != 0 ? I.left + W / 2 : I.right - 2 * w - W / 10;
        int o = 0;
        if (m_showScale != 0) {
            dc->SelectPen(DcPen::Solid(w, m_scaleColor));
            if (!changes) {
                dc->MoveTo(xs, y0);
                dc->LineTo(xs, y1);
                for (int i = 0; i <= 10; ++i) {
                    // Multiplying before dividing keeps the rounding from adding up: with L = 205
                    // the fifth tick is at 102 and the last exactly at 205.
                    const int yi = y0 + (i * L) / 10;
                    dc->MoveTo(xs, yi);
                    dc->LineTo(xs + W / 10, yi);
                }
            }
        } else {
            // With no scale drawn, o lengthens the needle into the space the ticks would have
            // used.
            o = W / 20 + W / 10;
        }

        dc->SelectPen(DcPen::Solid(w, m_needleColor));
        // The old needle is wiped before the new one is drawn, since the two may overlap. The
        // strip stops w short of the scale line, which is not redrawn in this mode.
        if (changes && m_drawnReading >= 0) {
            const int yd = MeterPosition(y1, m_drawnReading, L, true);
            dc->FillSolidRect(CRect(I.left, yd - w, xs + o - w, yd + w), m_foreColor);
        }
        const int yr = MeterPosition(y1, m_reading, L, true);
        const int xA = P.left + w + 1;
        const int xB = xs + o - W / 15 - w;
        const int xT = xs + o - W / 20 - w;
        const int hw = w / 2;
        // The two polylines are the needle's halves; they run parallel as far as xB and then close
        // to the tip at (xT, yr).
        dc->Polyline({CPoint(xA, yr - hw), CPoint(xB, yr - hw), CPoint(xT, yr), CPoint(xA, yr)});
        dc->Polyline({CPoint(xA, yr + hw), CPoint(xB, yr + hw), CPoint(xT, yr)});

        if (m_showTitle != 0) {
            const int tm = MeterDraw::SelectFont(dc, *this, m_font1, m_font1Color);
            dc->SetTextAlign(Dc::TA_CENTER | Dc::TA_TOP);
            // The caption is centred in the lowest Ht pixels: with Ht = 80 and a text height of 20
            // it starts 30 below their top.
            dc->ExtTextOut((P.left + P.right) / 2, R.bottom - Ht + (Ht - tm) / 2, Dc::ETO_CLIPPED, &R, m_caption);
        }
        if (m_showScaleText != 0) {
            const int tm = MeterDraw::SelectFont(dc, *this, m_font2, m_font2Color);
            dc->SetTextAlign(Dc::TA_LEFT | Dc::TA_TOP);
            // This is where the erased strip would end, plus w, when the scale is hidden, so
            // wiping the needle does not cut into the texts.
            const int x = xs + W / 20 + W / 10;
            dc->ExtTextOut(x, y1 - tm / 2, Dc::ETO_CLIPPED, &I, m_minText);
            dc->ExtTextOut(x, y0 + L / 2 - tm / 2, Dc::ETO_CLIPPED, &I, m_midText);
            dc->ExtTextOut(x, y0 - tm / 2, Dc::ETO_CLIPPED, &I, m_maxText);
        }
    } else {
        const int W = I.Width();
        const int w = W / 100 + 1;
        const int m = W / 10;
        const int x0 = I.left + m;
        const int x1 = I.right - m;
        const int L = x1 - x0;
        // Either way this is about the middle of the panel, because a title cuts the panel to two
        // thirds of H: with H = 240 the offset is 80 of 160, or 120 of 240.
        int ys = I.top + (m_showTitle != 0 ? H / 3 : H / 2);
        if (m_showScaleText == 0)
            ys = I.bottom - H / 10 - 2 * w;
        int o = 0;
        if (m_showScale != 0) {
            dc->SelectPen(DcPen::Solid(w, m_scaleColor));
            if (!changes) {
                dc->MoveTo(x0, ys);
                dc->LineTo(x1, ys);
                for (int i = 0; i <= 10; ++i) {
                    const int xi = x0 + (i * L) / 10;
                    // The two end ticks are half as long again: with H = 240 they measure 36
                    // against 24.
                    const int end = (i == 0 || i == 10) ? ys + H / 10 + H / 20 : ys + H / 10;
                    dc->MoveTo(xi, ys);
                    dc->LineTo(xi, end);
                }
            }
        } else {
            o = H / 20 + H / 10;
        }

        // Modes other than a complete drawing repaint the needle only when the reading moved.
        if (m_reading != m_drawnReading || mode == RYS_PELNY) {
            dc->SelectPen(DcPen::Solid(w, m_needleColor));
            if (changes && m_drawnReading >= 0) {
                const int xd = MeterPosition(x0, m_drawnReading, L);
                // This strip is the vertical one turned: it covers the old needle from the top of
                // the panel to w above the scale line.
                dc->FillSolidRect(CRect(xd - w, I.top, xd + w, ys + o - w), m_foreColor);
            }
            const int xr = MeterPosition(x0, m_reading, L);
            const int yA = P.top + w + 1;
            const int yB = ys + o - H / 15 - w;
            const int yT = ys + o - H / 20 - w;
            const int hw = w / 2;
            dc->Polyline({CPoint(xr - hw, yA), CPoint(xr - hw, yB), CPoint(xr, yT), CPoint(xr, yA)});
            dc->Polyline({CPoint(xr + hw, yA), CPoint(xr + hw, yB), CPoint(xr, yT)});
        }

        if (m_showTitle != 0) {
            const int tm = MeterDraw::SelectFont(dc, *this, m_font1, m_font1Color);
            dc->SetTextAlign(Dc::TA_CENTER | Dc::TA_TOP);
            dc->ExtTextOut((x0 + x1) / 2, R.bottom - Ht + (Ht - tm) / 2, Dc::ETO_CLIPPED, &R, m_caption);
        }
        if (m_showScaleText != 0) {
            const int tm = MeterDraw::SelectFont(dc, *this, m_font2, m_font2Color);
            dc->SetTextAlign(Dc::TA_CENTER | Dc::TA_TOP);
            // The texts are centred between the tick ends and the panel's bottom. With ys = 80, H
            // = 240, I.bottom = 156 and tm = 12, y is 104 + 20 = 124, leaving 20 free above and
            // below.
            const int y = ys + H / 10 + (I.bottom - tm - H / 10 - ys) / 2;
            dc->ExtTextOut(x0, y, Dc::ETO_CLIPPED, &I, m_minText);
            dc->ExtTextOut(x0 + L / 2, y, Dc::ETO_CLIPPED, &I, m_midText);
            dc->ExtTextOut(x1, y, Dc::ETO_CLIPPED, &I, m_maxText);
        }
    }
    // RYS_TLO returns before this point, so a background fill does not count as having drawn the
    // needle.
    m_drawnReading = m_reading;
}
