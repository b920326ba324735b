#include "screens/ui/CzcionkaForm.h"
#include "platform/Dc.h"
#include <QFontInfo>
#include <algorithm>
#include <cmath>

int CzcionkaForm::PointsOf(const LogFont& font)
{
    int em = 0;
    if (font.Height() < 0) {
        em = int(std::min<int64_t>(-int64_t(font.Height()), 8192));
    } else {
        // The same font that drawing makes of the record; its em height is the cell less the
        // internal leading.
        Dc dc;
        dc.SelectFont(font);
        const DcTextMetrics tm = dc.GetTextMetrics();
        em = tm.tmHeight - tm.tmInternalLeading;
    }
    return std::max(1, int(std::lround(em * 72.0 / kScreenDpi)));
}

int32_t CzcionkaForm::HeightOf(int points)
{
    return -int32_t(std::lround(points * double(kScreenDpi) / 72.0));
}

QFont CzcionkaForm::Initial() const
{
    QFont font(font_.FaceName());
    font.setPointSize(PointsOf(font_));
    const int weight = font_.Weight();
    font.setWeight(QFont::Weight(weight <= 0 ? int(QFont::Normal) : std::clamp(weight, 1, 1000)));
    font.setItalic(font_.Italic() != 0);
    font.setUnderline(font_.Underline() != 0);
    font.setStrikeOut(font_.StrikeOut() != 0);
    // A face the system substitutes ("Arial") is shown as the family that stands in for it, so
    // the chooser has it in its list.
    font.setFamily(QFontInfo(font).family());
    return font;
}

LogFont CzcionkaForm::Result(const QFont& shown, const QFont& chosen) const
{
    LogFont font = font_;
    if (chosen.family() != shown.family())
        font.SetFaceName(chosen.family());   // a face too long for the record keeps the old one
    if (chosen.pointSize() != shown.pointSize() && chosen.pointSize() > 0)
        font.SetHeight(HeightOf(chosen.pointSize()));
    if (chosen.weight() != shown.weight())
        font.SetWeight(chosen.weight());
    if (chosen.italic() != shown.italic())
        font.SetItalic(chosen.italic() ? 1 : 0);
    if (chosen.underline() != shown.underline())
        font.SetUnderline(chosen.underline() ? 1 : 0);
    if (chosen.strikeOut() != shown.strikeOut())
        font.SetStrikeOut(chosen.strikeOut() ? 1 : 0);
    return font;
}
