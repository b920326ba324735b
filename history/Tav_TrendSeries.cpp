// The trend's own series line: the day chart of the archive viewer draws each of its series with a
// trend that is on no screen, through these.
#include "history/Tav_Trend.h"
#include "platform/Dc.h"
#include "screens/ElementHost.h"
#include <algorithm>

namespace {


struct SeriesMode {
    // Steps between samples across the plot, so a line uses one sample more than this. For periods
    // 3 to 5 the 8, 16 and 24 hours give 32, 64 and 96 steps of 15 minutes.
    int segments;
    int timeDivisions;
};

SeriesMode SeriesModeOf(int32_t period)
{
    switch (period) {
    case 0:
    case 2: return {60, 6};
    case 1: return {60, 10};
    case 3: return {32, 8};
    case 4: return {64, 16};
    case 5: return {96, 24};
    default: return {0, 0};
    }
}

}   // namespace

void Tav_Trend::SetSeriesValues(const int32_t* values)
{
    // Filled first because a period 5 line reads up to index 96, one past the 96 copied values. A
    // non-null pointer must give at least 96 readable values.
    seriesValues_.fill(BRAK_WARTOSCI);
    if (values)
        std::copy(values, values + 96, seriesValues_.begin());
}

void Tav_Trend::SetDateTexts(const QString& start, const QString& end)
{
    startDateText_ = start;
    endDateText_ = end;
}

void Tav_Trend::DrawSeriesScale(Dc& dc, int row)
{
    TagTrend::DrawRangeTexts(dc, font_, lineColor_, plotRect_, row, seriesTopText_, seriesBottomText_);
}

void Tav_Trend::DrawSeriesLine(Dc& dc, bool visible)
{
    const SeriesMode mode = SeriesModeOf(period_);
    // Drawing changes the setting: the fixed start is dropped for periods 0 to 2, even when the
    // line itself is then not drawn.
    if (period_ >= 0 && period_ <= 2)
        fixedStart_ = 0;
    const int32_t low = seriesBottom_;
    const int32_t high = seriesTop_;
    // Both would be divisors of zero below.
    if (mode.segments == 0 || high == low)
        return;
    const bool printing = dc.IsPrinting();
    const double scale = printing ? ElementHost::Current().GetPrintScale() : 1.0;
    int width = seriesBold_ ? 2 : 1;
    if (printing)
        width = std::max(1, TruncatedInt(width * scale));
    const int64_t mg = printing ? int64_t(TruncatedInt(2 * scale)) : 2;

    const DcPen previousPen = dc.SelectPen(DcPen::Solid(width, visible ? lineColor_ : backColor_));
    const int64_t x0 = plotRect_.left;
    const int64_t y0 = plotRect_.top;
    const int64_t x1 = plotRect_.right;
    const int64_t y1 = plotRect_.bottom;
    const int n = mode.segments;
    bool open = false;
    for (int j = 0; j <= n; ++j) {
        const int64_t v = seriesValues_[size_t(j)];
        // The no-value mark is never a level, whatever the range.
        if (v <= BRAK_WARTOSCI || v < low || v > high) {
            // A gap lifts the pen, so the next good sample starts a new stretch instead of being
            // joined across the gap.
            open = false;
            continue;
        }
        const int x = SaturatedInt(x0 + 1 + ((x1 - x0 - mg) * j) / n);
        // With a plot from 50 to 252, a margin of 2 and a range of 0 to 1000, the value 500 lands
        // at 252 - 200 * 500 / 1000 = 152.
        const int y = SaturatedInt(y1 - ((y1 - y0 - mg) * (v - low)) / (int64_t(high) - low));
        if (open) {
            dc.LineTo(x, y);
        } else {
            dc.MoveTo(x, y);
            open = true;
        }
    }
    // Painting the line in the background colour also cuts through the grid, so the grid is drawn
    // again.
    if (!visible) {
        dc.SelectPen(DcPen::Solid(printing ? std::max(1, TruncatedInt(scale)) : 1, gridColor_));
        DrawGrid(dc, mode.timeDivisions);
    }
    dc.SelectPen(previousPen);
}
