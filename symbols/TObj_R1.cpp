#include "TObj_R1.h"
#include "PipeDraw.h"
#include "platform/Dc.h"
#include <algorithm>

namespace {
const char16_t* const kOptionNames[] = {u"Pionowo", u"Obrys", u"Cieniowanie", u"Mała grubość"};
constexpr int kOptionCount = 4;
}

TObj_R1::TObj_R1() = default;

int* TObj_R1::Option(int idx)
{
    switch (idx) {
    case 0: return &m_vertical;
    case 1: return &m_outline;
    case 2: return &m_shading;
    case 3: return &m_thin;
    default: return nullptr;
    }
}

CRect TObj_R1::GetActObjRect()
{
    const int limit = m_thin ? 11 : 22;
    CRect r = m_rect;
    if (m_vertical)
        r.right = r.left + std::min(r.Width(), limit);
    else
        r.bottom = r.top + std::min(r.Height(), limit);
    return r;
}

void TObj_R1::GetColorBgName(QString& name) { name = QStringLiteral("Kolor tła"); }
void TObj_R1::GetColorFgName(QString& name) { name = QStringLiteral("Kolor rury"); }

void TObj_R1::SetOptionValue(int value)
{
    if (int* option = Option(m_optionIdx))
        *option = value;
}

void TObj_R1::GetOptionName(QString& name)
{
    NameFromTable(name, m_optionIdx, kOptionNames);
}

int TObj_R1::GetOptionCnt() { return kOptionCount; }

void TObj_R1::Draw(Dc* dc, int mode)
{
    if (mode < RYS_ZMIANY || mode > RYS_TLO)
        return;
    CRect r = GetActObjRect();
    if (dc->IsPrinting())
        PrintRect(r);
    if (mode == RYS_TLO) {
        if (m_vertical)
            r.InflateRect(0, 0, 1, 1);
        dc->FillSolidRect(r, m_backColor);
        return;
    }
    if (m_vertical)
        DrawPipeV(dc, r, m_foreColor, m_shading != 0, m_outline != 0, this);
    else
        DrawPipeH(dc, r, m_foreColor, m_shading != 0, m_outline != 0, this);
}
