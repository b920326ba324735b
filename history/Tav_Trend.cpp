/*
 * Draws a trend element of a screen, keeps its settings and reads and writes its record. Draw lays
 * out the frame first, which fixes plotRect_, and then lets the pens draw into it; the grid, the
 * legend and Update work from that same rectangle. Update refreshes the pens and invalidates only
 * the areas that need repainting. Archives, current time and point values come from the current
 * ElementHost, so the same element works in hosts that offer none of them. The settings pass
 * through Assign for copies and through Load and Save for files, and both Assign and Load attach
 * the pens to this object again.
 */
#include "history/Tav_Trend.h"
#include "core/AddressSpace.h"
#include "core/ElementList.h"
#include "core/FormatPkt.h"
#include "core/WallClock.h"
#include "history/TpArchiw.h"
#include "history/TrendServices.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "platform/FileError.h"
#include "screens/CVitrel2View.h"
#include "screens/ElementHost.h"
#include "screens/ScreenRecord.h"
#include <algorithm>

namespace {


// Indexed by period_, so the order of the rows is part of the file format. Divisions times label
// step gives the length of the axis in its own unit: 6 * 10 = 60 seconds in the first row, 24 * 1
// = 24 hours in the last. The final number is the same span in minutes, used for the preview
// window.
const Tav_Trend::PeriodMode kModes[] = {
    {6, 10, "[60 sek.] - ", 1},
    {10, 1, "[10 min.] - ", 10},
    {6, 10, "[60 min.] - ", 60},
    {8, 1, "[8 godz.] - ", 8 * 60},
    {16, 1, "[16 godz.] - ", 16 * 60},
    {24, 1, "[24 godz.] - ", 24 * 60},
};

// More pen records than this are no trend's.
constexpr int32_t kMaxPenRecords = 4096;
constexpr int kPenRecordMinBytes = 32;

// Null when the current host does not implement TrendServices, because dynamic_cast on a pointer
// yields null; callers must test the result.
TrendServices* Services()
{
    return dynamic_cast<TrendServices*>(&ElementHost::Current());
}

int Scaled(int v, double scale) { return TruncatedInt(v * scale); }

// The record's fields, read whole before any of them is taken.
struct TrendRecord {
    // The fields here are present in a record of any version. Those that depend on the version are
    // read into separate locals in Load, which start from the current settings.
    COLORREF lineColor = 0, labelColor = 0, spareColor = 0, gridColor = 0, backColor = 0;
    int32_t spareValue = 0;
    QString title;
    CRect rect;
    LogFont font;
    QString seriesTopText, seriesBottomText;
    int32_t seriesTop = 0, seriesBottom = 0, period = 0, fixedStart = 0, startHour = 0, frameOn = 0, gridOn = 0,
            seriesBold = 0;
    CRect plotRect;
    int32_t seriesRangesBound = 0;
    int32_t version = 0;
};

}   // namespace

// Null for a period outside the table. The value comes unchecked from the file, so a caller must
// handle null; DrawFrame then draws no time divisions and no period prefix.
const Tav_Trend::PeriodMode* Tav_Trend::ModeOf(int32_t period)
{
    return period >= 0 && period < int32_t(std::size(kModes)) ? &kModes[period] : nullptr;
}

Tav_Trend::Tav_Trend()
    : Tav_ObrElem(kTypeCode),
      font_(LogFont::Make(12, QStringLiteral("Arial"), LogFont::EASTEUROPE_CHARSET)),
      spareFont1_(font_),
      spareFont2_(font_)
{
    // The spare fonts were copied from font_ in the initialiser list, before these two calls, so
    // they do not get this width and weight.
    font_.SetWidth(6);
    font_.SetWeight(200);
    seriesValues_.fill(BRAK_WARTOSCI);
    AttachPens();
}

// A trend for a new element, with distinct pen colours and a white cursor. The plain constructor
// sets none of these colours, so code that needs them has to come through here.
std::unique_ptr<Tav_Trend> Tav_Trend::New()
{
    // Each pen draws its line, range values and legend entry in a colour of its own (COLORREF
    // 0x00BBGGRR); a black cursor line would not show.
    static constexpr std::array<COLORREF, kPens> kPenColours = {
        0x00FFFF,   // yellow
        0x00FF00,   // green
        0x0080FF,   // orange
        0xFF00FF,   // magenta
        0xFFFF00,   // cyan
        0x8080FF,   // pink
        0xFFA0C0,   // lilac
        0xA0E0FF,   // sand
    };
    auto trend = std::make_unique<Tav_Trend>();
    for (int i = 0; i < kPens; ++i)
        trend->pens_[size_t(i)].SetColor(kPenColours[size_t(i)]);
    trend->cursorColor_ = 0xFFFFFF;
    return trend;
}

// Assign does more than copy: it resets the cursor and preview state and binds the copied pens to
// this trend, not to the source.
Tav_Trend::Tav_Trend(const Tav_Trend& other) : Tav_ObrElem(other), TrendOwner(other)
{
    Assign(other);
}

Tav_Trend::~Tav_Trend() = default;

// Gives each pen its index and a pointer back to this trend. It must run after anything that
// assigns pens, or a pen could be left pointing at another trend.
void Tav_Trend::AttachPens()
{
    for (int i = 0; i < kPens; ++i) {
        pens_[size_t(i)].SetId(i);
        pens_[size_t(i)].SetOwner(this);
    }
}

// Copies the settings but not the state of a running preview. The cursor, the time window and the
// series values go back to empty, so a copy made while the source is being browsed starts in the
// live state.
void Tav_Trend::Assign(const Tav_Trend& other)
{
    if (&other == this)
        return;
    SetRectOnly(other.GetRect());
    SetTrackRect(other.GetTrackRect());
    lineColor_ = other.lineColor_;
    labelColor_ = other.labelColor_;
    spareColor_ = other.spareColor_;
    gridColor_ = other.gridColor_;
    backColor_ = other.backColor_;
    spareValue_ = other.spareValue_;
    title_ = other.title_;
    font_ = other.font_;
    spareFont1_ = other.spareFont1_;
    spareFont2_ = other.spareFont2_;
    seriesTopText_ = other.seriesTopText_;
    seriesBottomText_ = other.seriesBottomText_;
    seriesTop_ = other.seriesTop_;
    seriesBottom_ = other.seriesBottom_;
    seriesValues_.fill(BRAK_WARTOSCI);
    period_ = other.period_;
    fixedStart_ = other.fixedStart_;
    startHour_ = other.startHour_;
    frameOn_ = other.frameOn_;
    gridOn_ = other.gridOn_;
    seriesBold_ = other.seriesBold_;
    plotRect_ = other.plotRect_;
    for (int i = 0; i < kPens; ++i)
        pens_[size_t(i)].Assign(other.pens_[size_t(i)]);
    // Comes after the pens are assigned, so that their ids and owner are those of this object.
    AttachPens();
    cursorXDrawn_ = 0;
    cursorX_ = 0;
    cursorIndex_ = 0;
    cursorColor_ = other.cursorColor_;
    divisions_ = other.divisions_;
    windowEnd_ = QDateTime();
    windowStart_ = QDateTime();
    previewActive_ = 0;
    archiveCursorOn_ = other.archiveCursorOn_;
    legendOn_ = other.legendOn_;
    previewOn_ = other.previewOn_;
    periodInTitle_ = other.periodInTitle_;
    seriesRangesBound_ = other.seriesRangesBound_;
    startDateText_ = other.startDateText_;
    endDateText_ = other.endDateText_;
    titleOn_ = other.titleOn_;
    spare1_ = other.spare1_;
    spare2_ = other.spare2_;
}

// An element of another type, or the trend itself, leaves everything unchanged, including the base
// class part.
void Tav_Trend::CopyFrom(const Tav_Element& other)
{
    if (const auto* trend = dynamic_cast<const Tav_Trend*>(&other); trend && trend != this) {
        Tav_ObrElem::CopyFrom(other);
        Assign(*trend);
    }
}

void Tav_Trend::SetStartHour(int32_t hour) { startHour_ = std::clamp<int32_t>(hour, 0, 23); }

void Tav_Trend::GetCursorOptions(int32_t& legendOn, int32_t& archiveCursorOn, int32_t& previewOn) const
{
    legendOn = legendOn_;
    archiveCursorOn = archiveCursorOn_;
    previewOn = previewOn_;
}

void Tav_Trend::SetCursorOptions(int32_t legendOn, int32_t archiveCursorOn, int32_t previewOn)
{
    previewOn_ = previewOn;
    legendOn_ = legendOn;
    archiveCursorOn_ = archiveCursorOn;
}

TagTrend* Tav_Trend::GetPen(int index) { return index >= 0 && index < kPens ? &pens_[size_t(index)] : nullptr; }

const TagTrend* Tav_Trend::GetPen(int index) const
{
    return index >= 0 && index < kPens ? &pens_[size_t(index)] : nullptr;
}

// Null when the host offers no trend services; LegendName then falls back to the name of the
// point.
TpArchiw* Tav_Trend::TrendArchives()
{
    TrendServices* services = Services();
    return services ? services->TrendArchives() : nullptr;
}

// The time of the host where it has trend services, otherwise the system clock.
QDateTime Tav_Trend::TrendNow()
{
    TrendServices* services = Services();
    return services ? services->TrendNow() : QDateTime::currentDateTime();
}

// Swaps the edges of a rectangle that was stretched past its opposite side, and brings the track
// rectangle back in line with it. Draw and Update both start with this.
void Tav_Trend::Normalise()
{
    SetRectOnly(GetRect().NormalizedRect());
    SyncTrackRect();
}

// ---------------------------------------------------------------- drawing

void Tav_Trend::Draw(Dc* dc, int hint)
{
    (void)hint;
    if (!dc)
        return;
    // The steps below keep an order: DrawFrame fills the background, so the pens and the cursor
    // must follow it or they would be painted over.
    Normalise();
    // This clears the setting itself, not a local copy, so a Save after a draw with the preview on
    // writes 0.
    if (previewOn_)
        fixedStart_ = 0;
    DrawFrame(*dc, true);
    // In the editor only the frame is drawn; the curves appear at run time and on paper.
    if (dc->IsPrinting() || ElementHost::Current().IsRunTime()) {
        for (TagTrend& pen : pens_) {
            pen.SetChanged(1);
            pen.DrawLine(*dc, true);
            pen.DrawScale(*dc);
        }
    }
    // Position 0 stands for no cursor. Remembering the drawn position lets Update see that the
    // cursor has moved since.
    if (cursorX_ != 0 && previewActive_) {
        DrawCursor(*dc, cursorX_, false);
        cursorXDrawn_ = cursorX_;
    }
}

// Computes plotRect_ anew on each call, then draws title, time axis, frame, grid and legend and
// places the buttons. On paper, coordinates go through ScaleForPrint and the font and gaps are
// multiplied by the print scale.
void Tav_Trend::DrawFrame(Dc& dc, bool fillBackground)
{
    ElementHost& host = ElementHost::Current();
    const bool printing = dc.IsPrinting();
    const double scale = printing ? host.GetPrintScale() : 1.0;
    CRect rect = GetRect().NormalizedRect();
    if (printing) {
        host.ScaleForPrint(rect.left, rect.top);
        host.ScaleForPrint(rect.right, rect.bottom);
    }
    if (fillBackground)
        dc.FillSolidRect(rect, backColor_);

    const PeriodMode* mode = ModeOf(period_);
    // The first three periods cover an hour or less, where a starting hour has no meaning. As in
    // Draw, the member itself is cleared.
    if (period_ >= 0 && period_ <= 2)
        fixedStart_ = 0;

    LogFont font = font_;
    if (printing) {
        font.SetHeight(Scaled(font.Height(), scale));
        font.SetWidth(Scaled(font.Width(), scale));
    }
    const LogFont previousFont = dc.SelectFont(font);
    const int previousMode = dc.SetBkMode(Dc::TRANSPARENT);
    const COLORREF previousColour = dc.SetTextColor(labelColor_);
    const unsigned previousAlign = dc.GetTextAlign();
    const CSize zero = dc.GetTextExtent(QStringLiteral("0"));
    const int64_t cx = zero.cx;
    const int64_t cy = zero.cy;
    const int gap = printing ? Scaled(3, scale) : 3;
    // Shared by the normal path and the early return below, so the text state of the device
    // context is put back on both.
    auto restoreText = [&] {
        dc.SetTextAlign(previousAlign);
        dc.SetTextColor(previousColour);
        dc.SetBkMode(previousMode);
        dc.SelectFont(previousFont);
    };

    // Layout.
    const CRect& r = GetRect();
    // The fixed margins are in screen units and are added before ScaleForPrint. cx and cy were
    // measured in the font already enlarged for paper, so they are added afterwards and not scaled
    // twice.
    if (printing) {
        int x = r.left + 3;
        int y = r.top + (titleOn_ ? 6 : 3) + (legendOn_ ? 9 : 0);
        host.ScaleForPrint(x, y);
        plotRect_.left = SaturatedInt(x + cx);
        plotRect_.top = SaturatedInt(y + (titleOn_ ? cy : 0) + (legendOn_ ? 2 * cy : 0));
        x = r.right - 6;
        y = r.bottom - (previewOn_ ? 9 : 6);
        host.ScaleForPrint(x, y);
        plotRect_.right = SaturatedInt(x - 5 * cx);
        plotRect_.bottom = SaturatedInt(y - 2 * cy);
    } else {
        // Too small for labels: only the background is left, and the plot takes the whole
        // rectangle. With a digit of 7 by 15 this means less than 72 high or 144 wide.
        if (int64_t(rect.Height()) < 4 * cy + 12 || int64_t(rect.Width()) < 5 * cx + 109) {
            plotRect_ = rect;
            restoreText();
            return;
        }
        plotRect_.left = SaturatedInt(rect.left + cx + 3);
        // Leaves five digits plus 6 on the right, at least 40. A digit 7 wide gives 41, one 6 wide
        // gives 36 and so 40.
        plotRect_.right = SaturatedInt(rect.right - std::max<int64_t>(5 * cx + 6, 40));
        int64_t top = titleOn_ ? rect.top + cy + 6 : rect.top + 3;
        // Room for two legend rows and three gaps of 3, which is how DrawLegend stacks them.
        if (legendOn_)
            top += 2 * cy + 9;
        plotRect_.top = SaturatedInt(top);
        // The preview needs two text lines under the plot, time and date, so it takes at least 38;
        // the plain axis needs one line. With cy = 15 the margins are 39 and 21.
        plotRect_.bottom = SaturatedInt(previewOn_ ? rect.bottom - std::max<int64_t>(2 * cy + 9, 38)
                                                   : rect.bottom - cy - 6);
    }
    const CRect plot = plotRect_;

    // Title.
    if (titleOn_) {
        QString text = title_;
        if (periodInTitle_ && mode)
            text.prepend(QString::fromUtf8(mode->text));
        dc.SetTextAlign(Dc::TA_CENTER | Dc::TA_TOP);
        dc.TextOut(rect.left + (rect.right - rect.left) / 2, rect.top + gap, text);
    }

    // Time axis.
    const int divisions = mode ? mode->timeDivisions : 0;
    // Without the preview the axis carries numbers at each division; with it, only the date and
    // time at both ends.
    if (!previewOn_) {
        dc.SetTextAlign(Dc::TA_CENTER | Dc::TA_TOP);
        const int64_t width = int64_t(plot.right) - plot.left;
        // Runs from the right edge to the left. divisions is 0 when there is no mode, so the body
        // never uses a null mode.
        for (int i = 0; divisions > 0 && i <= divisions; ++i) {
            const int x = SaturatedInt(plot.right - (width * i) / divisions);
            // By default the label is the distance back from the right edge: 0 there, and 8 at the
            // left end of the 8-hour period.
            int label = mode->labelStep * i;
            // With a fixed start the labels are hours of the day. For start hour 6 and 8 hours, i
            // = 0 gives (6 + 8 - 0) % 24 = 14 at the right and i = 8 gives 6 at the left.
            if (fixedStart_ && period_ >= 3)
                label = (std::clamp<int32_t>(startHour_, 0, 23) + mode->labelStep * divisions - mode->labelStep * i) % 24;
            dc.TextOut(x, SaturatedInt(int64_t(plot.bottom) + gap), QString::number(label));
        }
    } else {
        // Until browsing starts, the window follows the clock and ends now; afterwards it stays
        // where it was put. For the 16-hour mode it starts 960 * 60 = 57600 seconds before its
        // end.
        if (!previewActive_ && mode) {
            windowEnd_ = TrendNow();
            windowStart_ = WallClock::Add(windowEnd_, 0, -int64_t(mode->spanMinutes) * 60);
        }
        startDateText_ = windowStart_.toString(QStringLiteral("yyyy-MM-dd"));
        endDateText_ = windowEnd_.toString(QStringLiteral("yyyy-MM-dd"));
        const int dateY = SaturatedInt(int64_t(rect.bottom) - cy - gap);
        const int timeY = SaturatedInt(int64_t(plot.bottom) + gap);
        dc.SetTextAlign(Dc::TA_LEFT | Dc::TA_TOP);
        dc.TextOut(plot.left, dateY, startDateText_);
        dc.TextOut(plot.left, timeY, windowStart_.toString(QStringLiteral("HH:mm:ss")));
        dc.SetTextAlign(Dc::TA_RIGHT | Dc::TA_TOP);
        dc.TextOut(plot.right, dateY, endDateText_);
        dc.TextOut(plot.right, timeY, windowEnd_.toString(QStringLiteral("HH:mm:ss")));
    }
    restoreText();

    // Frame and grid.
    const DcPen previousPen = dc.SelectPen(DcPen::Solid(printing ? std::max(1, Scaled(1, scale)) : 1, gridColor_));
    // At least 1 wide, since a print scale below 1 would truncate to 0.
    if (frameOn_) {
        dc.MoveTo(rect.left, rect.top);
        dc.LineTo(rect.left, rect.bottom);
        dc.LineTo(rect.right, rect.bottom);
        dc.LineTo(rect.right, rect.top);
        dc.LineTo(rect.left, rect.top);
    }
    DrawGrid(dc, divisions);
    dc.SelectPen(previousPen);

    if (legendOn_)
        DrawLegend(dc);
    PlaceButtons(dc);
}

// Draws with the pen the caller has selected. The outline of the plot is drawn even with the grid
// off; gridOn_ controls only the inner lines.
void Tav_Trend::DrawGrid(Dc& dc, int timeDivisions)
{
    const CRect plot = plotRect_;
    dc.MoveTo(plot.left, plot.top);
    dc.LineTo(plot.left, plot.bottom);
    dc.LineTo(plot.right, plot.bottom);
    dc.LineTo(plot.right, plot.top);
    dc.LineTo(plot.left, plot.top);
    if (!gridOn_)
        return;
    const int64_t height = int64_t(plot.bottom) - plot.top;
    const int64_t width = int64_t(plot.right) - plot.left;
    // divisions_ is loaded without a check, so it is limited here. With 0 or 1 there are no inner
    // horizontal lines; 4 divisions of a plot 200 high give lines at 50, 100 and 150 below the
    // top.
    const int divisions = std::clamp<int32_t>(divisions_, 0, 10);
    for (int i = 1; i < divisions; ++i) {
        const int y = SaturatedInt(plot.top + (height * i) / divisions);
        dc.MoveTo(plot.left, y);
        dc.LineTo(plot.right, y);
    }
    for (int i = 1; i < timeDivisions; ++i) {
        // The same formula as for the axis labels, counted from the right, so that rounding puts
        // each line exactly over its label.
        const int x = SaturatedInt(plot.right - (width * i) / timeDivisions);
        dc.MoveTo(x, plot.top);
        dc.LineTo(x, plot.bottom);
    }
}

// The label of the archive record wins if it is not empty, then the name of the point, then an
// empty text. The cast is needed because TrendArchives is not const.
QString Tav_Trend::LegendName(const TagTrend& pen) const
{
    TpArchiw* archives = const_cast<Tav_Trend*>(this)->TrendArchives();
    if (Tav_Rekord* record = archives ? archives->FindRecord(pen.GetPoint()) : nullptr)
        if (!record->GetLabel().isEmpty())
            return record->GetLabel();
    AddressSpace* values = ElementHost::Current().PointValues();
    return values ? values->GetAddrName(pen.GetPoint()) : QString();
}

// Lays the pens out in two rows of four above the plot, each with a name box and a value box an
// eighth of the plot wide. Long texts are clipped to their box and do not run into the next one.
void Tav_Trend::DrawLegend(Dc& dc)
{
    ElementHost& host = ElementHost::Current();
    const bool printing = dc.IsPrinting();
    const double scale = printing ? host.GetPrintScale() : 1.0;
    LogFont font = font_;
    if (printing) {
        font.SetHeight(Scaled(font.Height(), scale));
        font.SetWidth(Scaled(font.Width(), scale));
    }
    const LogFont previousFont = dc.SelectFont(font);
    const int previousMode = dc.SetBkMode(Dc::TRANSPARENT);
    const COLORREF previousColour = dc.GetTextColor();
    const unsigned previousAlign = dc.SetTextAlign(Dc::TA_LEFT | Dc::TA_BOTTOM);
    const int64_t cy = dc.GetTextExtent(QStringLiteral("0")).cy;
    const int gap = printing ? Scaled(3, scale) : 3;
    const CRect plot = plotRect_;
    const int64_t width = int64_t(plot.right) - plot.left;
    const int64_t w = width / 8;
    AddressSpace* values = ElementHost::Current().PointValues();
    for (int i = 0; i < kPens; ++i) {
        TagTrend& pen = pens_[size_t(i)];
        // A pen without a point leaves its place blank; the others do not move up.
        if (pen.GetPoint() < 0)
            continue;
        dc.SetTextColor(pen.GetColor());
        // With a plot 400 wide, pen 5 starts at 1 * 400 / 4 = 100, its value at 150.
        const int64_t x = plot.left + (i % 4) * width / 4;
        // Text is aligned to its bottom edge, so y is the foot of the row. With cy = 15 and a gap
        // of 3, pens 4 to 7 stand 3 above the plot and pens 0 to 3 stand 21 above it.
        int64_t y = int64_t(plot.top) - gap;
        if (i < 4)
            y -= cy + gap;
        QString value;
        if (values) {
            // While browsing, the legend shows the value under the cursor; otherwise the current
            // value of the point.
            if (previewActive_)
                value = FormatValue(pen.GetDisplayValue(cursorIndex_), values->GetFormat(pen.GetPoint()));
            else
                values->GetValueText(pen.GetPoint(), value);
        }
        const CRect nameBox(SaturatedInt(x), SaturatedInt(y - cy), SaturatedInt(x + w), SaturatedInt(y));
        dc.ExtTextOut(nameBox.left, nameBox.bottom, Dc::ETO_CLIPPED, &nameBox, LegendName(pen));
        const CRect valueBox(SaturatedInt(x + w), SaturatedInt(y - cy), SaturatedInt(x + 2 * w), SaturatedInt(y));
        dc.ExtTextOut(valueBox.left, valueBox.bottom, Dc::ETO_CLIPPED, &valueBox, QStringLiteral(" = ") + value);
    }
    dc.SetTextAlign(previousAlign);
    dc.SetTextColor(previousColour);
    dc.SetBkMode(previousMode);
    dc.SelectFont(previousFont);
}

// ---------------------------------------------------------------- run time

void Tav_Trend::Update(CVitrel2View* view, int hint)
{
    ElementHost& host = ElementHost::Current();
    Normalise();
    const bool cursorMoved = previewActive_ && cursorXDrawn_ != cursorX_;
    bool changed = false;
    // A cursor move needs only a repaint, so the pens are not refreshed in that pass.
    if (!cursorMoved) {
        for (TagTrend& pen : pens_) {
            // Refresh has to run for every pen, so the loop does not stop at the first change.
            if (pen.Refresh())
                changed = true;
            pen.ShowRing();
        }
    }
    const CRect rect = GetRect();
    if (hint == CVitrel2View::HINT_PELNY || hint == CVitrel2View::HINT_DRUK || cursorMoved) {
        host.Invalidate(view, rect, false);
        return;
    }
    if (previewActive_ || host.GetTick() != 1 || !changed)
        return;
    // Repaints the area above the plot's lower edge and two pieces of the strip below it, leaving
    // out the middle of the strip and its last 36 pixels. For an element from 0 to 500, a plot
    // from 10 to 460 and a strip 40 high, the centre is 235 and the pieces are 0 to 148 and 293 to
    // 464.
    const CRect plot = plotRect_;
    const int centre = plot.left + (plot.right - plot.left) / 2;
    host.Invalidate(view, CRect(rect.left, rect.top, rect.right, plot.bottom), false);
    host.Invalidate(view, CRect(rect.left, plot.bottom, centre - 87, rect.bottom), false);
    host.Invalidate(view, CRect(SaturatedInt(int64_t(centre) + 18 + (int64_t(rect.bottom) - plot.bottom)), plot.bottom,
                                rect.right - 36, rect.bottom),
                    false);
}

// Adds at most one hit for the trend, even when several pens show the same point.
void Tav_Trend::FindPoint(ElementList& hits, int32_t address, int screen)
{
    for (const TagTrend& pen : pens_) {
        if (pen.GetPoint() == address) {
            AddScreenHit(hits, address, screen, GetRect().left, GetRect().top);
            return;
        }
    }
}

// ---------------------------------------------------------------- record

int Tav_Trend::Load(Archive& ar)
{
    TrendRecord r;
    std::array<TagTrend, kPens> pens;
    // Start from the present settings, so a field that an older record lacks keeps its value.
    int32_t periodInTitle = periodInTitle_, legendOn = legendOn_, archiveCursorOn = archiveCursorOn_,
            previewOn = previewOn_, divisions = divisions_, spare1 = spare1_, spare2 = spare2_, titleOn = titleOn_;
    COLORREF cursorColor = cursorColor_;
    LogFont spareFont1 = spareFont1_, spareFont2 = spareFont2_;
    for (int i = 0; i < kPens; ++i)
        pens[size_t(i)].Assign(pens_[size_t(i)]);
    try {
        r.lineColor = ar.ReadUInt32();
        r.labelColor = ar.ReadUInt32();
        r.spareColor = ar.ReadUInt32();
        r.gridColor = ar.ReadUInt32();
        r.backColor = ar.ReadUInt32();
        r.spareValue = ar.ReadInt32();
        r.title = ar.ReadLine();
        r.rect = ScreenRecord::ReadRect(ar);
        r.font = ScreenRecord::ReadFont(ar);
        r.seriesTopText = ar.ReadLine();
        r.seriesBottomText = ar.ReadLine();
        r.seriesTop = ar.ReadInt32();
        r.seriesBottom = ar.ReadInt32();
        r.period = ar.ReadInt32();
        r.fixedStart = ar.ReadInt32();
        r.startHour = ar.ReadInt32();
        r.frameOn = ar.ReadInt32();
        r.gridOn = ar.ReadInt32();
        r.seriesBold = ar.ReadInt32();
        r.plotRect = ScreenRecord::ReadRect(ar);
        r.seriesRangesBound = ar.ReadInt32();
        r.version = ar.ReadInt32();
        // Each version added fields at the end, and the conditions follow that order. A new field
        // belongs behind the last one, under a higher version, in both Load and Save.
        if (r.version != 0) {
            spareFont1.Read(ar);
            spareFont2.Read(ar);
            const int32_t count = ar.ReadInt32();
            if (count > kMaxPenRecords)
                throw FileError(FileError::BadFormat, QString(), QStringLiteral("liczba pisaków"));
            ScreenRecord::CheckCount(ar, count, kPenRecordMinBytes);
            TagTrend scratch;
            // Records beyond kPens are still read, into a scratch pen, so that the archive stands
            // at the right place for the fields that follow. With fewer records the remaining pens
            // keep their present settings.
            for (int32_t i = 0; i < count; ++i)
                (i < kPens ? pens[size_t(i)] : scratch).Read(ar);
        }
        if (r.version > 1)
            periodInTitle = ar.ReadInt32();
        if (r.version > 2) {
            legendOn = ar.ReadInt32();
            archiveCursorOn = ar.ReadInt32();
            ar.ReadInt32();   // reserved
            previewOn = ar.ReadInt32();
        }
        if (r.version > 3) {
            divisions = ar.ReadInt32();
            cursorColor = ar.ReadUInt32();
        }
        if (r.version > 4) {
            // spare2 comes before spare1 in the file; Save writes them in the same order.
            spare2 = ar.ReadInt32();
            spare1 = ar.ReadInt32();
        }
        if (r.version > 5)
            titleOn = ar.ReadInt32();
    } catch (const FileError&) {
        // Inside a screen file the error goes on to the caller; elsewhere it becomes a result of
        // 0.
        if (ScreenRecord::InScreenFile())
            throw;
        return 0;
    }
    lineColor_ = r.lineColor;
    labelColor_ = r.labelColor;
    spareColor_ = r.spareColor;
    gridColor_ = r.gridColor;
    backColor_ = r.backColor;
    spareValue_ = r.spareValue;
    title_ = r.title;
    SetRectOnly(r.rect);
    SyncTrackRect();
    font_ = r.font;
    seriesTopText_ = r.seriesTopText;
    seriesBottomText_ = r.seriesBottomText;
    seriesTop_ = r.seriesTop;
    seriesBottom_ = r.seriesBottom;
    period_ = r.period;
    fixedStart_ = r.fixedStart;
    // Goes through the setter, which limits the hour to 0 to 23.
    SetStartHour(r.startHour);
    frameOn_ = r.frameOn;
    gridOn_ = r.gridOn;
    seriesBold_ = r.seriesBold;
    plotRect_ = r.plotRect;
    seriesRangesBound_ = r.seriesRangesBound;
    spareFont1_ = spareFont1;
    spareFont2_ = spareFont2;
    for (int i = 0; i < kPens; ++i)
        pens_[size_t(i)].Assign(pens[size_t(i)]);
    // The pens were filled from local ones, so id and owner are set again.
    AttachPens();
    periodInTitle_ = periodInTitle;
    legendOn_ = legendOn;
    archiveCursorOn_ = archiveCursorOn;
    previewOn_ = previewOn;
    divisions_ = divisions;
    cursorColor_ = cursorColor;
    spare1_ = spare1;
    spare2_ = spare2;
    titleOn_ = titleOn;
    return 1;
}

// Must write the fields in exactly the order in which Load reads them; 1 on success, 0 when the
// archive throws a FileError.
int Tav_Trend::Save(Archive& ar)
{
    try {
        ar.WriteInt16(kTypeCode);
        ar.WriteUInt32(lineColor_);
        ar.WriteUInt32(labelColor_);
        ar.WriteUInt32(spareColor_);
        ar.WriteUInt32(gridColor_);
        ar.WriteUInt32(backColor_);
        ar.WriteInt32(spareValue_);
        // Only the first line of a text is written. A line break inside it would end ReadLine
        // early and shift all the fields after it.
        ar.WriteLine(title_.section(QLatin1Char('\n'), 0, 0));
        const CRect& r = GetRect();
        for (int32_t v : {r.left, r.top, r.right, r.bottom})
            ar.WriteInt32(v);
        font_.Write(ar);
        ar.WriteLine(seriesTopText_.section(QLatin1Char('\n'), 0, 0));
        ar.WriteLine(seriesBottomText_.section(QLatin1Char('\n'), 0, 0));
        for (int32_t v : {seriesTop_, seriesBottom_, period_, fixedStart_, startHour_, frameOn_, gridOn_, seriesBold_})
            ar.WriteInt32(v);
        for (int32_t v : {plotRect_.left, plotRect_.top, plotRect_.right, plotRect_.bottom})
            ar.WriteInt32(v);
        ar.WriteInt32(seriesRangesBound_);
        // All the optional fields are written unconditionally, so kRecordVersion must stay above
        // 5, or Load would leave some of them unread.
        ar.WriteInt32(kRecordVersion);
        spareFont1_.Write(ar);
        spareFont2_.Write(ar);
        ar.WriteInt32(kPens);
        for (const TagTrend& pen : pens_)
            pen.Write(ar);
        ar.WriteInt32(periodInTitle_);
        ar.WriteInt32(legendOn_);
        ar.WriteInt32(archiveCursorOn_);
        // Holds the place of the reserved number that Load reads and drops.
        ar.WriteInt32(0);
        ar.WriteInt32(previewOn_);
        ar.WriteInt32(divisions_);
        ar.WriteUInt32(cursorColor_);
        ar.WriteInt32(spare2_);
        ar.WriteInt32(spare1_);
        ar.WriteInt32(titleOn_);
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}
