/*
 * Draws a slide switch whose track colour and knob position both follow one tag value. The owner
 * selects a colour or tag by index and then sets or reads it; the setters only store, and the
 * change shows at the next Draw. Draw turns the stored state into on or off once and uses that for
 * both the track and the knob.
 */
#include "TObj_Sw1.h"
#include "EquipmentDraw.h"
#include <algorithm>

using namespace EquipmentDraw;

// The order must match the cases in SetColorValue: 0 is on, 1 is off. The extern declaration in
// the header gives this const array external linkage, so TObj_Sw2 can use it too.
const char* const SwitchColorNames[SwitchColorCount] = {"załączony", "wyłączony"};

namespace {
const char* const kSw1Options[] = {"Poziomy", "Odwrotne działanie"};
}

TObj_Sw1::TObj_Sw1()
{
    SetOptionTable(kSw1Options, {&horizontal, &reversed});
}

TObj_Sw1::~TObj_Sw1() = default;

void TObj_Sw1::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_Sw1::GetColorFgName(QString& name) { name = QStringLiteral("Kolor Suwaka"); }
int TObj_Sw1::GetColorCnt() { return SwitchColorCount; }
int TObj_Sw1::GetTagCnt() { return 1; }

void TObj_Sw1::GetColorName(QString& name)
{
    NameFromTable(name, m_colorIdx, SwitchColorNames);
}

void TObj_Sw1::SetColorValue(COLORREF color)
{
    switch (m_colorIdx) {
    case 0: onColor = color; break;
    case 1: offColor = color; break;
    default: break;
    }
}

// The one tag input is named whatever index is selected.
void TObj_Sw1::GetTagName(QString& name) { name = QStringLiteral("Stan suwaka"); }

void TObj_Sw1::SetTagValue(int value)
{
    // Values for other tag indexes are dropped, and GetTagValue answers 0 for them.
    if (m_tagIdx == 0)
        state = value;
}

int TObj_Sw1::GetTagValue()
{
    return m_tagIdx == 0 ? state : 0;
}

void TObj_Sw1::Draw(Dc* dc, int mode)
{
    CRect r;
    if (!BeginBody(*this, dc, mode, m_backColor, r))
        return;

    const bool on = IsOn(state, reversed);
    CRect k = r;
    k.DeflateRect(2);
    // The knob is a square as large as the track allows inside a 2 px margin: a 30 by 80 track
    // gives a 26 px knob.
    const int s = std::min(k.Width(), k.Height());
    if (!horizontal) {
        if (on)
            k.bottom = k.top + s;
        else
            k.top = k.bottom - s;
    } else {
        if (on)
            k.right = k.left + s;
        else
            k.left = k.right - s;
    }

    CRect edge = r;
    dc->FillSolidRect(r, on ? onColor : offColor);
    dc->DrawEdge(edge, Dc::EDGE_SUNKEN, Dc::BF_RECT);

    edge = k;
    dc->FillSolidRect(k, m_foreColor);
    dc->DrawEdge(edge, Dc::EDGE_RAISED, Dc::BF_RECT);

    // Three grip grooves across the knob.
    const int kw = k.Width(), kh = k.Height();
    for (int i = 0; i < 3; ++i) {
        if (!horizontal) {
            // Grooves start at 3/8 of the knob and follow at steps of 1/8: a 40 px knob has them
            // at 15, 20 and 25, each 4 px high.
            const int y = k.top + kh / 8 + kh / 4 + i * (kh / 8);
            edge = CRect(k.left + kw / 5, y, k.right - kw / 5, y + kh / 10);
        } else {
            const int x = k.left + kw / 8 + kw / 4 + i * (kw / 8);
            edge = CRect(x, k.top + kh / 5, x + kw / 10, k.bottom - kh / 5);
        }
        dc->DrawEdge(edge, Dc::EDGE_SUNKEN, Dc::BF_RECT);
    }
}
