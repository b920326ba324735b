/*
 * Moves the option settings between a trend and a plain struct, turning integer flags into bools
 * and back, and checks the divisions text. It touches no widgets.
 */
#include "history/ui/XTrendKursorForm.h"
#include "history/Tav_Trend.h"
#include "platform/DialogCheck.h"

TrendKursorSettings XTrendKursorForm::Read(const Tav_Trend& trend)
{
    TrendKursorSettings s;
    int32_t legendOn = 0;
    int32_t cursorOn = 0;
    int32_t previewOn = 0;
    trend.GetCursorOptions(legendOn, cursorOn, previewOn);
    s.legendOn = legendOn != 0;
    s.previewOn = previewOn != 0;
    // Needs previewOn to be set first. A trend with cursor 1 and preview 0 comes up with the
    // cursor off.
    s.archiveCursorOn = s.previewOn && cursorOn != 0;
    s.cursorColor = trend.GetCursorColor();
    s.divisions = trend.GetDivisions();
    s.spare1 = trend.GetSpare1();
    s.spare2 = trend.GetSpare2();
    return s;
}

void XTrendKursorForm::Store(const TrendKursorSettings& s, Tav_Trend& trend)
{
    trend.SetCursorOptions(s.legendOn ? 1 : 0, s.archiveCursorOn ? 1 : 0, s.previewOn ? 1 : 0);
    trend.SetCursorColor(s.cursorColor);
    trend.SetDivisions(s.divisions);
    trend.SetSpare2(s.spare2);
    trend.SetSpare1(s.spare1);
}

QString XTrendKursorForm::TakeDivisions(const QString& text, int32_t& divisions)
{
    bool ok = false;
    // " 7 " gives 7, while "11", "-1", "abc" and an empty text all get the range message and leave
    // divisions alone.
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < 0 || value > kMaxDivisions)
        return DialogCheck::RangeMessage(0, kMaxDivisions);
    divisions = value;
    return QString();
}
