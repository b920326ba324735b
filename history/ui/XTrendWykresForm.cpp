/*
 * Keeps a copy of one pen's settings between Open, which reads the pen, and Apply, which writes it
 * back; the calls between them change the copy alone. Showing and reading a fixed range both go
 * through Decimals, which follows the point in the copy, so typed texts must be read before the
 * point is replaced.
 */
#include "history/ui/XTrendWykresForm.h"
#include "core/AddressSpace.h"
#include "core/FormatPkt.h"
#include "core/ValueText.h"
#include "history/Tav_Trend.h"
#include "platform/DialogCheck.h"
#include <limits>

XTrendWykresForm::XTrendWykresForm(Tav_Trend* trend, int penIndex, AddressSpace* values, bool runTime)
    : trend_(trend), penIndex_(penIndex), values_(values), runTime_(runTime)
{
}

bool XTrendWykresForm::Open()
{
    const TagTrend* pen = trend_ ? trend_->GetPen(penIndex_) : nullptr;
    open_ = pen != nullptr;
    if (!open_)
        return false;
    s_.point = pen->GetPoint();
    s_.bold = pen->IsBold() != 0;
    s_.drawRanges = pen->IsDrawRanges() != 0;
    s_.rangesBound = pen->IsRangesBound() != 0;
    s_.top = pen->GetTop();
    s_.bottom = pen->GetBottom();
    s_.color = pen->GetColor();
    s_.smoothing = pen->smoothing != 0;
    s_.filling = pen->filling != 0;
    return true;
}

// The checks run from left to right, so -1 and a missing address space are settled before values_
// is used.
bool XTrendWykresForm::InUse(Adres address) const
{
    return address >= 0 && values_ && values_->IsValidAddr(address);
}

QString XTrendWykresForm::NameOf(Adres address) const
{
    return InUse(address) ? values_->GetAddrName(address) : QString();
}

QString XTrendWykresForm::PointName() const { return NameOf(s_.point); }

int XTrendWykresForm::Decimals() const
{
    // An address from MAX_PKT up gets one decimal even when it is in use; its format is not asked
    // for.
    if (s_.point < 0 || s_.point >= MAX_PKT || !InUse(s_.point))
        return FORMAT_1_MIEJSCE;
    const int format = values_->GetFormat(s_.point);
    // A time or date point's range is a plain count: a point put into it would change its value
    // when OK reads it back.
    return format >= FORMAT_CALKOWITY && format <= FORMAT_3_MIEJSCA ? format : FORMAT_CALKOWITY;
}

QString XTrendWykresForm::EndText(int32_t end) const
{
    if (s_.rangesBound)
        return NameOf(end);
    // The end is a scaled whole number: 1000 with one decimal is shown as 100.0.
    QString text = QString::number(end);
    InsertDecimalPoint(text, Decimals());
    return text;
}

void XTrendWykresForm::ChoosePoint(Adres chosen)
{
    s_.point = InUse(chosen) ? chosen : -1;
}

void XTrendWykresForm::KeepTypedRanges(const QString& topText, const QString& bottomText)
{
    if (s_.rangesBound)
        return;
    ValueText::Read(Decimals(), topText, s_.top);
    ValueText::Read(Decimals(), bottomText, s_.bottom);
}

void XTrendWykresForm::ChooseRange(bool top, Adres chosen)
{
    (top ? s_.top : s_.bottom) = InUse(chosen) ? chosen : -1;
}

void XTrendWykresForm::SetRangesBound(bool bound)
{
    s_.rangesBound = bound;
    s_.top = trend_ ? trend_->GetSeriesTop() : 1000;
    s_.bottom = trend_ ? trend_->GetSeriesBottom() : 0;
    // Only a bound end must be an address. A series top of 1000 stays the number 1000 with a fixed
    // range, but is taken as address 1000 with a bound one and dropped to -1 if no such point is
    // in use.
    if (bound) {
        if (!InUse(s_.top))
            s_.top = -1;
        if (!InUse(s_.bottom))
            s_.bottom = -1;
    }
}

QString XTrendWykresForm::TakeRanges(const QString& topText, const QString& bottomText, Field& failed)
{
    failed = FieldNone;
    // With a bound range the edits show point names, which are not to be read as numbers.
    if (s_.rangesBound)
        return QString();
    // Read into locals first, so a bad bottom does not leave a new top beside the old bottom.
    int32_t top = 0;
    int32_t bottom = 0;
    // Letters are no range of 0: each end must be a number in the point's decimals.
    if (!ValueText::Read(Decimals(), topText, top)) {
        failed = FieldTop;
        return ValueText::UnreadableMessage(Decimals());
    }
    if (!ValueText::Read(Decimals(), bottomText, bottom)) {
        failed = FieldBottom;
        return ValueText::UnreadableMessage(Decimals());
    }
    s_.top = top;
    s_.bottom = bottom;
    return QString();
}

void XTrendWykresForm::Apply() const
{
    TagTrend* pen = trend_ ? trend_->GetPen(penIndex_) : nullptr;
    // Before a successful Open the copy holds just the defaults, which would overwrite the pen's
    // real settings.
    if (!open_ || !pen)
        return;
    pen->SetBold(s_.bold ? 1 : 0);
    pen->SetPoint(s_.point);
    pen->SetDrawRanges(s_.drawRanges ? 1 : 0);
    pen->SetRangesBound(s_.rangesBound ? 1 : 0);
    pen->SetBottom(s_.bottom);
    pen->SetTop(s_.top);
    pen->SetColor(s_.color);
    pen->smoothing = s_.smoothing ? 1 : 0;
    pen->filling = s_.filling ? 1 : 0;
}
