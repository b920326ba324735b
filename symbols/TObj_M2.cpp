/*
 * Draws a round meter with a half-circle scale and keeps its reading, two alarm markers, colours
 * and texts. Draw gets its measures from Geometry and turns values into points with Dial::At, so
 * needle, alarm fields and erasing agree on position. It paints in layers: dial or erased needle,
 * alarm fields, scale, texts and finally the new needle. The m_drawn fields record what was last
 * painted, and a RYS_ZMIANY call compares them with the current values to decide how much to
 * repaint.
 */
#include "TObj_M2.h"
#include "MeterDraw.h"
#include "platform/Dc.h"
#include <cmath>

namespace {
constexpr double Pi = 3.1415926535;
const char* const kM2Options[] = {"Tytuł", "Skala", "Opis skali", "Znaczniki alarmów"};
constexpr int kM2ColorCount = 3;
const char* const kM2ColorNames[kM2ColorCount] = {"Kolor skali", "Kolor wskazówki", "Kolor pola alarmowego"};
constexpr int TagCount = 3;
const char* const TagNames[TagCount] = {"Wskazanie", "Znacznik górnego alarmu", "Znacznik dolnego alarmu"};

CPoint OnCircle(const CPoint& c, int radius, double angle)
{
    // The casts cut towards zero, so offsets on opposite sides of the centre round alike. A
    // negative angle gives a point above the centre, as y grows downwards.
    return CPoint(c.x + int(radius * std::cos(angle)), c.y + int(radius * std::sin(angle)));
}
}

TObj_M2::TObj_M2()
{
    SetOptionTable(kM2Options, {&m_showTitle, &m_showScale, &m_showScaleText, &m_showAlarmMarkers});
}

void TObj_M2::GetColorBgName(QString& name) { name = QStringLiteral("Kolor obudowy"); }
void TObj_M2::GetColorFgName(QString& name) { name = QStringLiteral("Kolor Wyświetlacza"); }
void TObj_M2::GetFont2Name(QString& name) { name = QStringLiteral("Czcionka skali"); }
void TObj_M2::GetFont1Name(QString& name) { name = QStringLiteral("Czcionka tytułu"); }
int TObj_M2::GetColorCnt() { return kM2ColorCount; }
int TObj_M2::GetTextCnt() { return MeterDraw::ScaleTextCount; }
int TObj_M2::GetTagCnt() { return TagCount; }

void TObj_M2::GetColorName(QString& name)
{
    NameFromTable(name, m_colorIdx, kM2ColorNames);
}

void TObj_M2::SetColorValue(COLORREF color)
{
    // The case order must match kM2ColorNames; an index beyond it is ignored.
    switch (m_colorIdx) {
    case 0: m_scaleColor = color; break;
    case 1: m_needleColor = color; break;
    case 2: m_alarmFieldColor = color; break;
    default: break;
    }
}

void TObj_M2::GetTextName(QString& name)
{
    NameFromTable(name, m_textIdx, MeterDraw::ScaleTextNames);
}

void TObj_M2::SetTextValue(const QString& text)
{
    switch (m_textIdx) {
    case 0: m_minText = text; break;
    case 1: m_midText = text; break;
    case 2: m_maxText = text; break;
    default: break;
    }
}

void TObj_M2::GetTagName(QString& name)
{
    NameFromTable(name, m_tagIdx, TagNames);
}

void TObj_M2::SetTagValue(int value)
{
    // Case numbers follow TagNames, and GetTagValue has to use the same ones.
    switch (m_tagIdx) {
    case 0: m_reading = value; break;
    case 1: m_upperAlarm = value; break;
    case 2: m_lowerAlarm = value; break;
    default: break;
    }
}

int TObj_M2::GetTagValue()
{
    switch (m_tagIdx) {
    case 0: return m_reading;
    case 1: return m_upperAlarm;
    case 2: return m_lowerAlarm;
    default: return 0;
    }
}

CPoint TObj_M2::Dial::At(int v) const
{
    // With c = (100, 100) and r = 80, value 0 gives (20, 100), 500 gives (100, 20) and 1000 gives
    // (180, 100). Values are not clamped: 1250 lands below the right-hand end.
    return OnCircle(c, r, -(1000.0 - v) * Pi / 1000.0);
}

TObj_M2::Dial TObj_M2::Geometry(const CRect& R)
{
    Dial g;
    // The side is made even, and since each inset takes an even amount off it, the centre and
    // radius come out exact. A 200 by 150 rectangle gives s = 150, b = 2, a dial of 140, a face of
    // 130 and r = 65.
    int s = std::min(R.Width(), R.Height());
    if (s % 2 != 0)
        s -= 1;
    g.Q = CRect(R.left, R.top, R.left + s, R.top + s);
    g.b = s / 100 + 1;
    g.D = g.Q;
    g.D.DeflateRect(2 * g.b + 1);
    g.F = g.D;
    g.F.DeflateRect(2 * g.b + 1);
    g.c = g.F.CenterPoint();
    g.r = g.F.Width() / 2;
    return g;
}

bool TObj_M2::SweepsForward(const CPoint& centre, const CPoint& start, const CPoint& end)
{
    // Angles as seen on the screen (y grows downwards), so counter-clockwise is increasing.
    const double a0 = std::atan2(double(centre.y - start.y), double(start.x - centre.x));
    const double a1 = std::atan2(double(centre.y - end.y), double(end.x - centre.x));
    // Near the end of the scale rounding can put both points on almost the same ray. With r = 65,
    // value 999 falls on the centre line at angle 0, below a start one pixel higher, so the result
    // is false and no field is drawn.
    return a1 > a0;
}

void TObj_M2::Draw(Dc* dc, int mode)
{
    if (!dc || mode >= 3)
        return;
    const bool printing = dc->IsPrinting();
    // The printed form is worked on a copy; the stored rectangle stays as set.
    CRect R = m_rect;
    if (printing)
        PrintRect(R);
    if (mode == RYS_TLO) {
        dc->FillSolidRect(R, m_backColor);
        return;
    }
    const bool changes = mode == RYS_ZMIANY;
    // This return precedes the storing of the drawn markers, so a marker moved while the reading
    // stands still is noticed at the next repaint.
    if (changes && m_drawnReading >= 0 && m_drawnReading == m_reading)
        return;

    // This must be worked out before the two assignments below overwrite the old values. The
    // initial -1000 means nothing has been drawn yet and does not count as a change.
    const bool markersChanged = (m_drawnLowerAlarm >= 0 && m_drawnLowerAlarm != m_lowerAlarm) ||
                                (m_drawnUpperAlarm >= 0 && m_drawnUpperAlarm != m_upperAlarm);
    m_drawnLowerAlarm = m_lowerAlarm;
    m_drawnUpperAlarm = m_upperAlarm;

    const Dial g = Geometry(R);
    const int b = g.b;
    const CPoint c = g.c;
    const CRect& F = g.F;

    MeterDraw::TextStateScope keep(dc);
    dc->SelectPen(DcPen::Black());
    dc->SelectBrush(DcBrush::Solid(m_backColor));

    // A moved marker needs the whole display repainted, because wiping the needle would not remove
    // the old field.
    if (!changes || markersChanged) {
        dc->Ellipse(g.Q);
        // The display: the upper half of the dial and 4b below its centre.
        const CPoint cD = g.D.CenterPoint();
        dc->SelectBrush(DcBrush::Solid(m_foreColor));
        dc->Chord(g.D, CPoint(g.D.right, cD.y + 4 * b), CPoint(g.D.left, cD.y + 4 * b));
        if (m_showTitle != 0) {
            const int tm = MeterDraw::SelectFont(dc, *this, m_font1, m_font1Color);
            dc->SetTextAlign(Dc::TA_CENTER | Dc::TA_TOP);
            dc->ExtTextOut(c.x, c.y + F.Height() / 4 - tm / 2, Dc::ETO_CLIPPED, &F, m_caption);
        }
    } else if (m_drawnReading >= 0) {
        // Erase the old needle; this pen also outlines the alarm fields below.
        dc->SelectPen(DcPen::Solid(2 * b, m_foreColor));
        // The pen is as wide as the one that draws the needle, so the line covers it fully.
        dc->MoveTo(c);
        dc->LineTo(g.At(m_drawnReading));
    }

    if (m_showAlarmMarkers != 0) {
        dc->SelectBrush(DcBrush::Solid(m_alarmFieldColor));
        // The ends of the range draw no field, so the default of 1000 leaves both markers
        // invisible.
        if (m_upperAlarm > 0 && m_upperAlarm < 1000) {
            // Starting one pixel above the centre line puts the start ray just past angle 0. A
            // marker at 800 then fills the sector from 1000 back to 800.
            const CPoint start(F.right, c.y - 1);
            const CPoint end = g.At(m_upperAlarm);
            if (SweepsForward(c, start, end))
                dc->Pie(F, start, end);
        }
        if (m_lowerAlarm > 0 && m_lowerAlarm < 1000) {
            const CPoint start = g.At(m_lowerAlarm);
            const CPoint end(F.left, c.y - 1);
            if (SweepsForward(c, start, end))
                dc->Pie(F, start, end);
        }
    }

    // The scale is drawn again in RYS_ZMIANY too, since the fields and the erasing line can cover
    // parts of it.
    if (m_showScale != 0) {
        dc->SelectPen(DcPen::Solid(b, m_scaleColor));
        dc->Arc(F, CPoint(F.right, c.y), CPoint(F.left, c.y));
        for (int i = 0; i <= 10; ++i) {
            const double a = -i * Pi / 10;
            dc->MoveTo(OnCircle(c, g.r - 2 * b, a));
            dc->LineTo(OnCircle(c, g.r, a));
        }
    }

    if (m_showScaleText != 0) {
        MeterDraw::SelectFont(dc, *this, m_font2, m_font2Color);
        // The end texts stand on the centre line and grow inwards from the rim; the middle one
        // hangs below the top.
        dc->SetTextAlign(Dc::TA_LEFT | Dc::TA_BASELINE);
        dc->ExtTextOut(F.left + 3 * b, c.y, Dc::ETO_CLIPPED, &F, m_minText);
        dc->SetTextAlign(Dc::TA_CENTER | Dc::TA_TOP);
        dc->ExtTextOut(c.x, F.top + 3 * b, Dc::ETO_CLIPPED, &F, m_midText);
        dc->SetTextAlign(Dc::TA_RIGHT | Dc::TA_BASELINE);
        dc->ExtTextOut(F.right - 3 * b, c.y, Dc::ETO_CLIPPED, &F, m_maxText);
    }

    // The needle comes last so that it lies over fields, scale and texts.
    dc->SelectPen(DcPen::Solid(2 * b, m_needleColor));
    dc->MoveTo(c);
    dc->LineTo(g.At(m_reading));
    m_drawnReading = m_reading;
}
