/*
 * Feeds one pen of a trend and draws it. Refresh copies live samples from the point's archive
 * record into ring_ and works out which part of that circular buffer is the window; ShowRing then
 * lays that part out from position 0 in display_, the array that DrawLine and GetDisplayValue
 * read. While the owner browses, LoadArchive fills display_ straight from the day files. Live, the
 * order is Refresh, ShowRing, DrawLine, since Refresh compares with the old display_ and takes
 * over the period that DrawLine uses. Samples are whole numbers, and BRAK_WARTOSCI marks a missing
 * one.
 */
#include "history/TagTrend.h"
#include "core/AddressSpace.h"
#include "core/FormatPkt.h"
#include "history/TpArchiw.h"
#include "history/TrendOwner.h"
#include "platform/Archive.h"
#include "platform/Dc.h"
#include "platform/FileError.h"
#include "screens/ElementHost.h"
#include <algorithm>
#include <vector>

namespace {


// An hour within the day keeps the quarter index made from it, hour * 4, between 0 and 92, inside
// the ring.
int ClampHour(int32_t hour) { return std::clamp<int32_t>(hour, 0, 23); }

// Segments of the line across the plot by period.
int SegmentsOf(int32_t period, bool browsing)
{
    // One segment fewer than the samples shown. Live periods 3 and 4 show 33 and 65 quarter-hour
    // samples, browsing shows 97 samples of 5 or 10 minutes, and both cover the same time: 32 * 15
    // = 96 * 5 = 480 minutes in period 3, 960 in period 4.
    switch (period) {
    case 0:
    case 1:
    case 2: return 60;
    case 3: return browsing ? 96 : 32;
    case 4: return browsing ? 96 : 64;
    case 5: return 96;
    default: return 0;
    }
}

}   // namespace

TagTrend::TagTrend()
{
    // The arrays have no initialiser of their own, so all 100 entries are set here, including
    // those past kUsed.
    ring_.fill(BRAK_WARTOSCI);
    display_.fill(BRAK_WARTOSCI);
}

// The copy constructor relies on this for everything outside the base class, so a field added to
// the class has to be added here too.
void TagTrend::Assign(const TagTrend& other)
{
    if (&other == this)
        return;
    windowEndCopy_ = other.windowEndCopy_;
    windowStartCopy_ = other.windowStartCopy_;
    ring_ = other.ring_;
    ringStart_ = other.ringStart_;
    ringCount_ = other.ringCount_;
    changed_ = other.changed_;
    index_ = other.index_;
    owner_ = other.owner_;
    plotRectCopy_ = other.plotRectCopy_;
    color_ = other.color_;
    backColorCopy_ = other.backColorCopy_;
    topText_ = other.topText_;
    bottomText_ = other.bottomText_;
    top_ = other.top_;
    bottom_ = other.bottom_;
    display_ = other.display_;
    rangesBound_ = other.rangesBound_;
    drawRanges_ = other.drawRanges_;
    bold_ = other.bold_;
    point_ = other.point_;
    fixedStartCopy_ = other.fixedStartCopy_;
    periodCopy_ = other.periodCopy_;
    startHourCopy_ = other.startHourCopy_;
    smoothing = other.smoothing;
    filling = other.filling;
}

// The copies let DrawLine go by the period the samples were loaded for, even when the owner's has
// changed since.
void TagTrend::TakeOwnerSettings()
{
    periodCopy_ = owner_->GetPeriod();
    startHourCopy_ = ClampHour(owner_->GetStartHour());
    backColorCopy_ = owner_->GetBackColor();
    fixedStartCopy_ = owner_->GetFixedStart();
}

void TagTrend::Clear()
{
    std::fill(ring_.begin(), ring_.begin() + kUsed, BRAK_WARTOSCI);
    std::fill(display_.begin(), display_.begin() + kUsed, BRAK_WARTOSCI);
}

int TagTrend::Refresh()
{
    // Cleared first, so that an early return does not leave the last call's change standing.
    changed_ = 0;
    if (point_ < 0 || !owner_)
        return 0;
    if (owner_->IsPreviewActive()) {
        LoadArchive();
        return 1;
    }
    TakeOwnerSettings();
    TpArchiw* archives = owner_->TrendArchives();
    Tav_Rekord* record = archives ? archives->FindRecord(point_) : nullptr;
    if (!record)
        return 0;

    // The hours' windows go by the local time; the minutes' rings do not need it.
    int k = 0;
    // Quarters from the start hour to now. A start hour later than the present one belongs to
    // yesterday, hence the 24 added: start 22, now 06:20 gives hStart 30 and q = 1 + 8 * 4 = 33.
    int q = 0;
    if (periodCopy_ >= 3) {
        const QTime now = owner_->TrendNow().time();
        const int h = now.hour();
        const int m = now.minute();
        k = h * 4 + m / 15;
        const int hStart = startHourCopy_ > h ? h + 24 : h;
        q = m / 15 + (hStart - startHourCopy_) * 4;
    }

    ringCount_ = kUsed;
    ringStart_ = 0;
    std::fill(ring_.begin(), ring_.begin() + kUsed + 1, BRAK_WARTOSCI);

    const bool fixed = fixedStartCopy_ != 0;
    switch (periodCopy_) {
    case 0:
    case 1:
    case 2: record->CopyBuffer(periodCopy_, ring_.data()); break;
    case 3:
    case 4: {
        // Periods 3 to 5 share the quarter-hour buffer and differ in the window cut from it.
        record->CopyBuffer(3, ring_.data());
        const int span = periodCopy_ == 3 ? 33 : 65;
        if (fixed) {
            ringStart_ = startHourCopy_ * 4;
            // The window grows from the start hour up to now and stops at the span: q = 5 shows 6
            // samples, while q = 33 in period 3 would make 34 and is held at 33.
            ringCount_ = std::min(q + 1, span);
        } else {
            // The window ends at the present quarter k and may begin before entry 0. At 06:20 k is
            // 25, so period 3 starts at 25 - 32 = -7, which becomes 90; entries 90 to 96 and 0 to
            // 25 make up the 33.
            ringStart_ = k - (span - 1);
            if (ringStart_ < 0)
                ringStart_ += kUsed;
            ringCount_ = span;
        }
        break;
    }
    case 5:
        record->CopyBuffer(3, ring_.data());
        if (fixed) {
            ringStart_ = startHourCopy_ * 4;
            ringCount_ = q + 1;
        } else {
            // A full turn of 97 entries that ends at k starts just after it. As k is at most 95,
            // this index needs no wrap.
            ringStart_ = k + 1;
            ringCount_ = kUsed;
        }
        break;
    default: return 0;
    }

    // The minute buffers are read from entry 0 without rotation, so ring and display compare
    // position by position.
    if (periodCopy_ <= 2) {
        for (int j = 0; j < kArchRing; ++j)
            if (display_[size_t(j)] != ring_[size_t(j)]) {
                changed_ = 1;
                break;
            }
    } else {
        // Walks the ring the way ShowRing does, wrapping after entry 96. display_ is left
        // untouched, so the old line can still be drawn over in the background colour before
        // ShowRing replaces it.
        int p = ringStart_;
        for (int j = 0; j < ringCount_; ++j) {
            if (display_[size_t(j)] != ring_[size_t(p)]) {
                changed_ = 1;
                break;
            }
            if (++p >= kUsed)
                p = 0;
        }
    }
    return changed_;
}

void TagTrend::ShowRing()
{
    // While browsing, display_ holds the archive window, which ring samples must not overwrite.
    if (point_ < 0 || !owner_ || owner_->IsPreviewActive())
        return;
    // Positions past ringCount_ have to show no value: a fixed start of 6 at 07:20 gives 6
    // samples, and the rest of the plot stays empty.
    std::fill(display_.begin(), display_.begin() + kUsed, BRAK_WARTOSCI);
    int p = std::clamp(ringStart_, 0, kUsed - 1);
    const int count = std::clamp(ringCount_, 0, kUsed);
    for (int j = 0; j < count; ++j) {
        display_[size_t(j)] = ring_[size_t(p)];
        if (++p >= kUsed)
            p = 0;
    }
}

void TagTrend::ReadDayInto(TpArchiw& archives, bool oneMinute, const QDateTime& day, int32_t* minutes) const
{
    // Filled first, so that any slot ReadDay leaves alone counts as missing.
    std::fill(minutes, minutes + kArchSlots1, BRAK_WARTOSCI);
    const QDate date = day.isValid() ? day.date() : QDate();
    if (date.isValid())
        archives.ReadDay(point_, minutes, date.year(), date.month(), date.day());
    else
        archives.ReadDay(point_, minutes, -1, -1, -1);
    // A quarter-hour record has its values at minutes 0, 15, 30 and so on. Each is copied over the
    // 14 minutes after it, so LoadArchive can pick any minute: 10:07 reads the value of 10:00.
    if (!oneMinute)
        for (int slot = 0; slot < kArchSlots1; slot += 15)
            std::fill(minutes + slot + 1, minutes + slot + 15, minutes[slot]);
}

int TagTrend::LoadArchive()
{
    if (!owner_)
        return 0;
    TpArchiw* archives = owner_->TrendArchives();
    Tav_Rekord* record = archives ? archives->FindRecord(point_) : nullptr;
    if (!record)
        return 0;
    changed_ = 1;
    windowEndCopy_ = owner_->GetWindowEnd();
    windowStartCopy_ = owner_->GetWindowStart();
    TakeOwnerSettings();

    std::vector<int32_t> day(kArchSlots1, BRAK_WARTOSCI);
    ReadDayInto(*archives, record->IsArch1(), windowStartCopy_, day.data());
    // The one entry beyond kUsed is position 97, which GetDisplayValue accepts as well.
    std::fill(display_.begin(), display_.begin() + kUsed + 1, BRAK_WARTOSCI);
    // Without a start no sample can be placed; the window stays empty but counts as loaded.
    if (!windowStartCopy_.isValid())
        return 1;

    // Minutes between two samples. With 97 samples, steps of 5, 10 and 15 span 8, 16 and 24 hours.
    int step = 1;
    int points = kUsed;
    switch (periodCopy_) {
    case 2: points = kArchRing; break;
    case 3: step = 5; break;
    case 4: step = 10; break;
    case 5: step = 15; break;
    default: break;
    }
    const QTime start = windowStartCopy_.time();
    const int s = start.hour() * 60 + start.minute();
    // n counts the samples that still fall on the start's day, rounded up. Start 20:02 in period
    // 3: s = 1202, 238 / 5 = 47, and 1202 + 235 = 1437 is still before 1440, so n becomes 48.
    int n = (kArchSlots1 - s) / step;
    if (n * step + s < kArchSlots1)
        ++n;
    n = std::min(n, points);
    for (int j = 0; j < n; ++j)
        display_[size_t(j)] = day[size_t(s + j * step)];
    if (n < points) {
        // The window crosses midnight: the rest from the end's day.
        ReadDayInto(*archives, record->IsArch1(), windowEndCopy_, day.data());
        for (int j = n; j < points; ++j) {
            // The step runs on across midnight without a shift: from 20:02 in period 3, sample 48
            // lands at 1202 + 240 - 1440 = 2, which is 00:02 of the end's day.
            const int at = s + j * step - kArchSlots1;
            if (at >= 0 && at < kArchSlots1)
                display_[size_t(j)] = day[size_t(at)];
        }
    }
    return 1;
}

int32_t TagTrend::GetDisplayValue(int position) const
{
    if (!owner_)
        return BRAK_WARTOSCI;
    const int last = owner_->GetPeriod() == 2 ? 61 : kUsed;
    if (position < 0 || position > last)
        return BRAK_WARTOSCI;
    return display_[size_t(position)];
}

void TagTrend::GetRange(int32_t& low, int32_t& high) const
{
    if (!rangesBound_) {
        low = bottom_;
        high = top_;
        return;
    }
    // Bound limits hold point addresses, not levels. A negative address falls back to 0 for the
    // bottom and 1000 for the top; without a value store a bound end becomes the no-value mark.
    AddressSpace* values = ElementHost::Current().PointValues();
    low = bottom_ >= 0 ? (values ? values->GetValue(bottom_) : BRAK_WARTOSCI) : 0;
    high = top_ >= 0 ? (values ? values->GetValue(top_) : BRAK_WARTOSCI) : 1000;
}

void TagTrend::DrawLine(Dc& dc, bool visible)
{
    if (!owner_ || point_ < 0)
        return;
    const bool printing = dc.IsPrinting();
    const double scale = printing ? ElementHost::Current().GetPrintScale() : 1.0;
    int width = bold_ ? 2 : 1;
    if (printing)
        width = std::max(1, TruncatedInt(width * scale));
    const int n = SegmentsOf(periodCopy_, owner_->IsPreviewActive() != 0);
    if (periodCopy_ >= 0 && periodCopy_ <= 2)
        fixedStartCopy_ = 0;
    if (n == 0)
        return;
    const CRect& plot = owner_->GetPlotRect();
    const int64_t mg = printing ? int64_t(TruncatedInt(2 * scale)) : 2;
    int32_t low = 0;
    int32_t high = 0;
    GetRange(low, high);
    // Equal ends would divide by zero below. With high under low no sample is in range, so nothing
    // is drawn.
    if (high == low)
        return;

    const DcPen previousPen = dc.SelectPen(DcPen::Solid(width, visible ? color_ : backColorCopy_));
    const int64_t x0 = plot.left;
    const int64_t y0 = plot.top;
    const int64_t x1 = plot.right;
    const int64_t y1 = plot.bottom;
    bool open = false;
    int lastY = 0;
    for (int j = 0; j <= n; ++j) {
        const int64_t v = display_[size_t(j)];
        // Position 0 lies one pixel inside the left edge, and mg keeps the last one inside the
        // right: left 100, right 402, mg 2 and 60 segments give steps of 5 pixels from 101 to 401.
        const int x = SaturatedInt(x0 + 1 + ((x1 - x0 - mg) * j) / n);
        // The no-value mark is never a level, whatever the range.
        const bool inRange = v > BRAK_WARTOSCI && v >= low && v <= high;
        if (inRange) {
            // The low end lies on the bottom edge, the high end mg below the top. With top 0,
            // bottom 202 and range 0 to 1000, a value of 500 gives 202 - 200 * 500 / 1000 = 102.
            // The 64-bit operands keep a wide range from overflowing.
            const int y = SaturatedInt(y1 - ((y1 - y0 - mg) * (v - low)) / (int64_t(high) - low));
            if (!open) {
                dc.MoveTo(x, y);
                open = true;
            } else if (smoothing) {
                dc.LineTo(x, y);
            } else {
                // A step: the old level runs on to the new x, then the line goes straight to the
                // new level.
                dc.LineTo(x, lastY);
                dc.LineTo(x, y);
            }
            lastY = y;
        } else if (open) {
            // With filling the last level carries on through the gap; without it the next good
            // sample starts afresh with MoveTo. A gap before the first good sample stays empty
            // either way, as the line is not open yet.
            if (filling)
                dc.LineTo(x, lastY);
            else
                open = false;
        }
    }
    dc.SelectPen(previousPen);
}

void TagTrend::DrawScale(Dc& dc)
{
    if (!owner_ || point_ < 0 || !drawRanges_)
        return;
    plotRectCopy_ = owner_->GetPlotRect();
    AddressSpace* values = ElementHost::Current().PointValues();
    const int format = values ? values->GetFormat(point_) : 0;
    const int decimals = format >= FORMAT_1_MIEJSCE && format <= FORMAT_3_MIEJSCA ? format : 0;
    int32_t low = 0;
    int32_t high = 0;
    GetRange(low, high);
    auto text = [decimals](int32_t v) {
        // A bound limit point may have no value at the moment, which shows as question marks
        // instead of the raw mark.
        if (v <= BRAK_WARTOSCI)
            return QStringLiteral("?????");
        QString t = QString::number(v);
        InsertDecimalPoint(t, decimals);
        return t;
    };
    bottomText_ = text(low);
    topText_ = text(high);

    DrawRangeTexts(dc, owner_->GetFont(), color_, plotRectCopy_, index_, topText_, bottomText_);
}

void TagTrend::DrawRangeTexts(Dc& dc, const LogFont& baseFont, COLORREF colour, const CRect& plot, int row,
                              const QString& top, const QString& bottom)
{
    LogFont font = baseFont;
    if (dc.IsPrinting()) {
        const double scale = ElementHost::Current().GetPrintScale();
        font.SetHeight(TruncatedInt(font.Height() * scale));
        font.SetWidth(TruncatedInt(font.Width() * scale));
    }
    const LogFont previousFont = dc.SelectFont(font);
    const int previousMode = dc.SetBkMode(Dc::TRANSPARENT);
    const COLORREF previousColour = dc.SetTextColor(colour);
    // Measured after the font is selected, as the row height depends on it. Rows stack inwards
    // from both edges: with cy 12, row 2 puts the top text 24 below the plot's top and the bottom
    // text 24 above its bottom.
    const int64_t cy = dc.GetTextExtent(QStringLiteral("0")).cy;
    const int x = SaturatedInt(int64_t(plot.right) + 3);
    const unsigned previousAlign = dc.SetTextAlign(Dc::TA_LEFT | Dc::TA_TOP);
    dc.TextOut(x, SaturatedInt(int64_t(plot.top) + int64_t(row) * cy), top);
    dc.SetTextAlign(Dc::TA_LEFT | Dc::TA_BOTTOM);
    dc.TextOut(x, SaturatedInt(int64_t(plot.bottom) - int64_t(row) * cy), bottom);
    dc.SetTextAlign(previousAlign);
    dc.SetTextColor(previousColour);
    dc.SetBkMode(previousMode);
    dc.SelectFont(previousFont);
}

void TagTrend::Read(Archive& ar)
{
    // All values go into locals first, so a FileError midway leaves the pen as it was. The order
    // of reads is the record's layout and must match Write.
    const int32_t version = ar.ReadInt32();
    const int32_t bold = ar.ReadInt32();
    const int32_t rangesBound = ar.ReadInt32();
    const int32_t drawRanges = ar.ReadInt32();
    const COLORREF color = ar.ReadUInt32();
    const int32_t point = ar.ReadInt32();
    const int32_t bottom = ar.ReadInt32();
    const int32_t top = ar.ReadInt32();
    // A version 0 record ends before these two, so the pen's present settings stay.
    int32_t smooth = smoothing;
    int32_t fill = filling;
    if (version > 0) {
        smooth = ar.ReadInt32();
        fill = ar.ReadInt32();
    }
    bold_ = bold;
    rangesBound_ = rangesBound;
    drawRanges_ = drawRanges;
    color_ = color;
    point_ = point;
    bottom_ = bottom;
    top_ = top;
    smoothing = smooth;
    filling = fill;
}

void TagTrend::Write(Archive& ar) const
{
    // Read expects smoothing and filling because this number is above 0; number and layout have to
    // change together.
    ar.WriteInt32(kRecordVersion);
    ar.WriteInt32(bold_);
    ar.WriteInt32(rangesBound_);
    ar.WriteInt32(drawRanges_);
    ar.WriteUInt32(color_);
    ar.WriteInt32(point_);
    ar.WriteInt32(bottom_);
    ar.WriteInt32(top_);
    ar.WriteInt32(smoothing);
    ar.WriteInt32(filling);
}

int TagTrend::Load(Archive& ar)
{
    try {
        Read(ar);
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}

int TagTrend::Save(Archive& ar) const
{
    try {
        Write(ar);
        return 1;
    } catch (const FileError&) {
        return 0;
    }
}
