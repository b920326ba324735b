#include "Obiekt.h"
#include <cmath>
#include <cstdint>

// The owner never sets fonts before a preview; the meters draw text, so they start with a font
// that exists everywhere rather than a zero-filled record.
static LOGFONTA DefaultSymbolFont()
{
    return LogFont::Make(-11, QStringLiteral("Arial"), LogFont::EASTEUROPE_CHARSET, LogFont::FW_NORMAL);
}

// Truncation toward zero; a product beyond the int range (a wild coefficient) is held at its
// edge instead of being undefined.
static int TruncToInt(double v)
{
    if (!(v > -2147483648.0))
        return v != v ? 0 : INT32_MIN;
    if (v >= 2147483647.0)
        return INT32_MAX;
    return int(v);
}

Obiekt::Obiekt() : m_font2(DefaultSymbolFont()), m_font1(DefaultSymbolFont()) {}

Obiekt::~Obiekt() = default;

CRect Obiekt::GetActObjRect() { return m_rect; }
void Obiekt::SetRect(CRect rect) { m_rect = rect; }
int Obiekt::GetTagValue() { return 0; }
void Obiekt::GetColorBgName(QString&) {}
void Obiekt::GetColorFgName(QString&) {}
void Obiekt::GetFont2Name(QString&) {}
void Obiekt::GetFont1Name(QString&) {}

void Obiekt::SetOptionValue(int value)
{
    if (m_optionIdx >= 0 && m_optionIdx < int(m_options.size()))
        *m_options[size_t(m_optionIdx)].flag = value;
}

void Obiekt::GetOptionName(QString& name)
{
    if (m_optionIdx >= 0 && m_optionIdx < int(m_options.size()))
        name = QString::fromUtf8(m_options[size_t(m_optionIdx)].name);
}

int Obiekt::GetOptionCnt() { return int(m_options.size()); }

void Obiekt::SetColorValue(COLORREF) {}
void Obiekt::GetColorName(QString&) {}
int Obiekt::GetColorCnt() { return 0; }
void Obiekt::SetTextValue(const QString&) {}
void Obiekt::GetTextName(QString&) {}
int Obiekt::GetTextCnt() { return 0; }
void Obiekt::SetTagValue(int) {}
void Obiekt::SetTagFormat(int) {}
void Obiekt::GetTagName(QString& name) { name.clear(); }
int Obiekt::GetTagCnt() { return 0; }
void Obiekt::Draw(Dc*, int) {}

void Obiekt::SetPrintCoefficient(double c)
{
    m_printCoefficient = (std::isfinite(c) && c > 0.0) ? c : 1.0;
}

int Obiekt::PrintScaled(int v) const
{
    return TruncToInt(double(v) * m_printCoefficient);
}

void Obiekt::PrintRect(CRect& r) const
{
    auto map = [c = m_printCoefficient](int v, int off) {
        return SaturatedInt(int64_t(TruncToInt(double(v) * c)) + off);
    };
    r.bottom = map(r.bottom, m_printOffY);
    r.top = map(r.top, m_printOffY);
    r.right = map(r.right, m_printOffX);
    r.left = map(r.left, m_printOffX);
}
