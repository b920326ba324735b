/*
 * Draws a push button that fills its whole rectangle with the on or off colour and shows the state
 * by a sunken or raised edge. Colours and state arrive through the same index-then-set calls as in
 * TObj_Sw1, whose colour names and on/off rule are reused here.
 */
#include "TObj_Sw2.h"
#include "EquipmentDraw.h"
#include "TObj_Sw1.h"

using namespace EquipmentDraw;

namespace {
const char* const kSw2Options[] = {"Odwrotne działanie"};
}

TObj_Sw2::TObj_Sw2()
{
    SetOptionTable(kSw2Options, {&reversed});
}

TObj_Sw2::~TObj_Sw2() = default;

void TObj_Sw2::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
// The face shows only the on and off colours.
void TObj_Sw2::GetColorFgName(QString& name) { name = QStringLiteral("---"); }
int TObj_Sw2::GetColorCnt() { return SwitchColorCount; }
int TObj_Sw2::GetTagCnt() { return 1; }

void TObj_Sw2::GetColorName(QString& name)
{
    NameFromTable(name, m_colorIdx, SwitchColorNames);
}

void TObj_Sw2::SetColorValue(COLORREF color)
{
    // Indexes follow SwitchColorNames; any other index changes nothing.
    switch (m_colorIdx) {
    case 0: onColor = color; break;
    case 1: offColor = color; break;
    default: break;
    }
}

// The one tag input is named whatever index is selected.
void TObj_Sw2::GetTagName(QString& name) { name = QStringLiteral("Stan przycisku"); }

void TObj_Sw2::SetTagValue(int value)
{
    if (m_tagIdx == 0)
        state = value;
}

int TObj_Sw2::GetTagValue()
{
    return m_tagIdx == 0 ? state : 0;
}

void TObj_Sw2::Draw(Dc* dc, int mode)
{
    CRect r;
    if (!BeginBody(*this, dc, mode, m_backColor, r))
        return;
    // With reversed set to 1, state 0 counts as on and state 1 as off.
    const bool on = TObj_Sw1::IsOn(state, reversed);
    CRect edge = r;
    dc->FillSolidRect(r, on ? onColor : offColor);
    dc->DrawEdge(edge, on ? Dc::EDGE_SUNKEN : Dc::EDGE_RAISED, Dc::BF_RECT);
}
