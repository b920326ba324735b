/*
 * Draws a day's series as a chart, on the button face and on a printer page. Both ways end in
 * DrawSeries, which sets up one trend object again for each series and lets it draw. While that
 * happens a ChartHost stands in as the active element host, so it must exist before DrawSeries is
 * called. SetData and SetColors have to supply all three arrays first; until then the button shows
 * an empty field and prints nothing. Painting also records the rectangle whose proportions the
 * print keeps.
 */
#include "history/ui/MTrendBtn.h"
#include "core/AddressSpace.h"
#include "core/BazaDocument.h"
#include "core/FormatPkt.h"
#include "history/Tav_Trend.h"
#include "platform/Dc.h"
#include "platform/LogFont.h"
#include "screens/ElementHost.h"
#include "screens/PrintMapping.h"
#include <QPainter>
#include <algorithm>

namespace {

constexpr COLORREF kGrey = 0x808080;

// The host in force while the chart draws: the chart's own print mapping, and the editor's mode,
// since the trends that draw the chart belong to no screen and must take no element ids for
// buttons; everything else is asked of the host it stands in for.
class ChartHost final : public ElementHost {
public:
    // The current host is stored before this one becomes active; taken later, outer_ would refer
    // to this object and its forwarding calls would never end.
    explicit ChartHost(const PrintMapping& mapping = {}) : mapping_(mapping), outer_(ElementHost::Current())
    {
        previous_ = SetActive(this);
    }
    // Puts back the host that was active, so instances must end in the reverse order of their
    // creation.
    ~ChartHost() override { SetActive(previous_); }
    ChartHost(const ChartHost&) = delete;
    ChartHost& operator=(const ChartHost&) = delete;

    BazaDocument* Project() override { return outer_.Project(); }
    int IsRunTime() const override { return 0; }
    int GetTick() const override { return outer_.GetTick(); }
    void ScaleForPrint(int& x, int& y) const override { mapping_.Map(x, y); }
    double GetPrintScale() const override { return mapping_.scale; }
    ElementDefaults GetDefaults() const override { return outer_.GetDefaults(); }
    void SetDefaults(const ElementDefaults& defaults) override { outer_.SetDefaults(defaults); }
    EditedScreen* CurrentScreen() override { return nullptr; }
    void DeselectAll() override {}
    int SaveScreen() override { return 0; }
    QWidget* Window() const override { return outer_.Window(); }

private:
    PrintMapping mapping_;
    ElementHost& outer_;
    ElementHost* previous_ = nullptr;
};

}   // namespace

MTrendBtn::MTrendBtn(QWidget* parent) : QPushButton(parent) {}

// Only the pointers are kept: the arrays must stay alive while the button may draw, with eight
// points and 1440 minutes in them.
void MTrendBtn::SetData(const int32_t* points, const Minute* values)
{
    points_ = points;
    values_ = values;
}

void MTrendBtn::SetColors(const COLORREF* colors) { colors_ = colors; }

// The caller must have checked HasData, since the arrays are read without a test.
int MTrendBtn::DrawSeries(Dc& dc, const CRect& rect, const COLORREF* frameColour,
                          const std::function<void(int)>& afterDrawn)
{
    AddressSpace* values = ElementHost::Current().PointValues();
    Tav_Trend trend;
    trend.SetRect(rect);
    if (frameColour) {
        trend.SetGridColor(*frameColour);
        trend.SetLabelColor(*frameColour);
    }
    // Counts the series drawn, while i is the place in the arrays. With points -1, 7, 9 the series
    // at i = 1 is drawn as number 0 and brings the frame.
    int n = 0;
    std::array<int32_t, 96> line{};
    for (int i = 0; i < kSeries; ++i) {
        const int32_t point = points_[i];
        if (point < 0)
            continue;
        // Without a points table the series are still drawn, with integer format and both limits
        // 0.
        const int format = values ? values->GetFormat(point) : FORMAT_CALKOWITY;
        const int32_t bottom = values ? values->GetMin(point) : 0;
        const int32_t top = values ? values->GetMax(point) : 0;
        trend.SetSeriesBottom(bottom);
        trend.SetSeriesBottomText(FormatValue(bottom, format));
        trend.SetSeriesTop(top);
        trend.SetSeriesTopText(FormatValue(top, format));
        trend.SetFrameOn(0);
        trend.SetTitleOn(0);
        trend.SetFixedStart(1);
        trend.SetPeriod(5);
        trend.SetStartHour(0);
        trend.SetDateTexts(startText_, endText_);
        if (n == 0)
            trend.DrawFrame(dc, false);
        trend.SetLineColor(colors_[i]);
        trend.DrawSeriesScale(dc, n);
        // Every 15th minute is taken: 96 samples from minute 0 to 95 * 15 = 1425 cover the day.
        for (int j = 0; j < 96; ++j)
            line[size_t(j)] = values_[15 * j][size_t(i)];
        trend.SetSeriesValues(line.data());
        trend.SetSeriesBold(1);
        trend.DrawSeriesLine(dc, true);
        // DrawItem passes an empty function, and calling that would throw.
        if (afterDrawn)
            afterDrawn(i);
        ++n;
    }
    return n;
}

void MTrendBtn::DrawItem(Dc& dc, const CRect& rect)
{
    CRect frame = rect;
    dc.DrawFrameControl(frame, Dc::DFC_BUTTON, Dc::DFCS_BUTTONPUSH | Dc::DFCS_PUSHED);
    // Kept for PrintChart, which scales from the size last drawn.
    itemRect_ = rect;
    CRect field = rect;
    // Leaves the two-pixel edge of the pressed frame visible around the field.
    field.DeflateRect(2);
    dc.FillSolidRect(field, kGrey);
    if (HasData()) {
        // Lives only inside this block, so the former host is back once the chart is drawn.
        ChartHost host;
        DrawSeries(dc, field, nullptr, {});
    }
}

void MTrendBtn::PrintChart(Dc& dc)
{
    if (!HasData())
        return;
    // Dots per inch: taking one inch off each dimension leaves half an inch of margin on every
    // side.
    const int dpiX = dc.LogPixelsX();
    const int dpiY = dc.LogPixelsY();
    const CSize page = dc.DeviceSize();
    const int64_t usableW = int64_t(page.cx) - dpiX;
    const int64_t usableH = int64_t(page.cy) - dpiY;
    // A chart printed before its first paint has the size it has now.
    if (itemRect_.Width() <= 0 || itemRect_.Height() <= 0)
        itemRect_ = CRect::FromQRect(rect());
    const int w = itemRect_.Width();
    const int h = itemRect_.Height();
    if (w <= 0 || h <= 0 || usableW <= 0 || usableH <= 0)
        return;
    PrintMapping mapping;
    mapping.marginX = dpiX / 2;
    mapping.marginY = dpiY / 2;
    // The smaller ratio keeps the proportions and fits both ways. At 300 dpi a page of 2400 x 3300
    // leaves 2100 x 3000; a chart of 700 x 300 gives ratios 3 and 10, so 3 is used.
    mapping.scale = std::min(double(usableW) / w, double(usableH) / h);
    // Takes a copy of the mapping, so margins and scale must be final here. It stays active until
    // the function returns.
    ChartHost host(mapping);

    LogFont font = LogFont::Make(mapping.Scale(12), QStringLiteral("Arial"), LogFont::DEFAULT_CHARSET);
    font.SetWidth(mapping.Scale(6));
    font.SetWeight(200);
    // What each call replaces is saved here and put back at the end, so the caller's device
    // context keeps its settings.
    const LogFont previousFont = dc.SelectFont(font);
    const int previousMode = dc.SetBkMode(Dc::TRANSPARENT);
    const COLORREF previousColour = dc.SetTextColor(0x000000);
    const unsigned previousAlign = dc.SetTextAlign(Dc::TA_LEFT | Dc::TA_TOP);
    const int64_t cy = dc.GetTextExtent(QStringLiteral("0")).cy;
    const int64_t lineHeight = cy + cy / 2;
    // Page units: the top margin plus the scaled height. Names and notes are placed from here
    // directly, not through the mapping.
    const int64_t chartBottom = dpiY / 2 + int64_t(mapping.Scale(h));

    dc.TextOut(dpiX / 2, dpiY / 2, printTitle_);

    AddressSpace* values = ElementHost::Current().PointValues();
    const COLORREF frameColour = kGrey;
    // In the chart's own units, with the top 20 left free for the title.
    const int drawn = DrawSeries(dc, CRect(0, 20, w, h), &frameColour, [&](int i) {
        // The series drew with fonts and colours of their own.
        dc.SelectFont(font);
        dc.SetBkMode(Dc::TRANSPARENT);
        dc.SetTextAlign(Dc::TA_LEFT | Dc::TA_TOP);
        dc.SetTextColor(colors_[i]);
        const QString name = values ? values->GetAddrName(points_[i]).left(10) : QString();
        // The columns go by the series' place, not by how many were drawn: with 2100 usable dots
        // each is 262 wide, and i = 2 starts 524 right of the margin even if series 1 is empty.
        dc.TextOut(SaturatedInt(dpiX / 2 + (usableW / 8) * i), SaturatedInt(chartBottom + cy / 2), name);
    });

    if (usableH > usableW && !printNotes_.isEmpty()) {
        dc.SetTextColor(0x000000);
        dc.SetTextAlign(Dc::TA_LEFT | Dc::TA_TOP);
        // With a text height of 40, notes start 160 below the chart when series were drawn and 240
        // when none were; the line spacing follows the same step.
        const int64_t step = drawn > 0 ? cy : lineHeight;
        const CRect clip(0, 0, page.cx, page.cy);
        int64_t y = chartBottom + 4 * step;
        QString notes = printNotes_;
        notes.remove(QLatin1Char('\r'));
        // Empty lines are kept by the split, so they still take up a step.
        for (const QString& line : notes.split(QLatin1Char('\n'))) {
            dc.ExtTextOut(dpiX / 2, SaturatedInt(y), Dc::ETO_CLIPPED, &clip, line);
            y += step;
        }
    }
    dc.SetTextAlign(previousAlign);
    dc.SetTextColor(previousColour);
    dc.SetBkMode(previousMode);
    dc.SelectFont(previousFont);
}

void MTrendBtn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Dc dc(&painter);
    DrawItem(dc, CRect::FromQRect(rect()));
}

void MTrendBtn::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class handles the press first, so the button's state is settled before a slot opens
    // anything.
    QPushButton::mouseDoubleClickEvent(event);
    emit doubleClicked();
}
