/*
 * Carries the general settings between a trend and a plain struct, with flags as 0 or 1 on the
 * trend's side, and turns the hour to and from its edit text. TakeHour does the checking; Store
 * writes the period and hour as given, so its caller must have checked them.
 */
#include "history/ui/XTrendOgolneForm.h"
#include "history/Tav_Trend.h"
#include "platform/DialogCheck.h"
#include <QRegularExpression>

TrendOgolneSettings XTrendOgolneForm::Read(const Tav_Trend& trend)
{
    TrendOgolneSettings s;
    s.titleOn = trend.GetTitleOn() != 0;
    s.title = trend.GetTitle();
    s.periodInTitle = trend.GetPeriodInTitle() != 0;
    s.gridOn = trend.GetGridOn() != 0;
    s.frameOn = trend.GetFrameOn() != 0;
    s.period = trend.GetPeriod();
    s.fixedStart = trend.GetFixedStart() != 0;
    s.startHour = trend.GetStartHour();
    s.backColor = trend.GetBackColor();
    s.labelColor = trend.GetLabelColor();
    s.gridColor = trend.GetGridColor();
    return s;
}

void XTrendOgolneForm::Store(const TrendOgolneSettings& s, Tav_Trend& trend)
{
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    // Section 0 is what precedes the first "\r" or "\n": "A\r\nB" is stored as "A", and a title
    // that starts with a break is stored empty.
    trend.SetTitle(s.title.section(lineBreak, 0, 0));
    trend.SetFrameOn(s.frameOn ? 1 : 0);
    trend.SetGridOn(s.gridOn ? 1 : 0);
    trend.SetTitleOn(s.titleOn ? 1 : 0);
    trend.SetPeriodInTitle(s.periodInTitle ? 1 : 0);
    trend.SetPeriod(s.period);
    trend.SetFixedStart(s.fixedStart ? 1 : 0);
    trend.SetStartHour(s.startHour);
    trend.SetBackColor(s.backColor);
    trend.SetLabelColor(s.labelColor);
    trend.SetGridColor(s.gridColor);
}

QString XTrendOgolneForm::HourText(bool fixedStart, int32_t startHour)
{
    return fixedStart ? QString::number(startHour) : QString();
}

QString XTrendOgolneForm::TakeHour(const QString& text, int32_t& hour)
{
    // Cut first, trimmed second, so leading blanks count towards the four characters.
    const QString read = text.left(kHourChars).trimmed();
    if (read.isEmpty()) {
        hour = 0;
        return QString();
    }
    bool ok = false;
    const int value = read.toInt(&ok);
    // "7:30" is not an integer and ends here, whereas "24" reads well and is refused by the range
    // check. Either way hour is left alone.
    if (!ok)
        return DialogCheck::NotANumberMessage();
    // The trend counts its day from this hour: another number would index past the day.
    if (value < 0 || value > 23)
        return DialogCheck::RangeMessage(0, 23);
    hour = value;
    return QString();
}
