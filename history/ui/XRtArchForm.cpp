/*
 * Holds the eight series of one day and turns them into label, list, CSV and printer text without
 * touching a widget. ReadDay fills the samples for the current points and date, and Minutes then
 * picks the minutes worth a line. The CSV and the printed pages both walk that selection, while
 * TableLine formats whichever minute its caller passes. Point names, number formats and ranges are
 * looked up in the address space at each call, so they are not cached here.
 */
#include "history/ui/XRtArchForm.h"
#include "core/AddressSpace.h"
#include "core/FormatPkt.h"
#include "history/TpArchiw.h"
#include "platform/Cp1250.h"
#include "platform/Dc.h"
#include "platform/LogFont.h"
#include <algorithm>

namespace {

constexpr int kTimeWidth = 130;
constexpr int kValueWidth = 68;

// Pads with a zero but does not cut: 7 gives 07, while a three-digit number would keep its three
// digits.
QString TwoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// Minute 75 with " : " between gives 01 : 15.
QString TimeText(int minute, const QString& joint) { return TwoDigits(minute / 60) + joint + TwoDigits(minute % 60); }

// A text already as wide as the column comes back unchanged, neither cut nor followed by a blank.
QString PadTo(QString text, int pixels, const std::function<int(const QString&)>& width)
{
    int w = width(text);
    if (w >= pixels)
        return text;
    // The blanks that make up the shortfall at once, then one by one should kerning have the last
    // word; a width function that never grows gets a blank per pixel at most.
    const int blank = std::max(1, width(QStringLiteral(" ")));
    // The division rounds up: 30 pixels short with a blank of 4 gives (30 + 3) / 4 = 8 blanks, or
    // 32 pixels. The lower bound of 1 on the blank keeps a zero width from dividing by zero.
    text += QString((pixels - w + blank - 1) / blank, QLatin1Char(' '));
    for (int guard = 0; width(text) < pixels && guard < pixels; ++guard)
        text += QLatin1Char(' ');
    return text;
}

}   // namespace

const std::array<COLORREF, XRtArchForm::kSeries> XRtArchForm::kColors = {
    RGB(191, 191, 0), RGB(191, 0, 191), RGB(0, 191, 191), RGB(191, 191, 191),
    RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),   RGB(0, 0, 0),
};

// The samples get their full size here and are afterwards overwritten in place, so a pointer taken
// to them stays good.
XRtArchForm::XRtArchForm() : samples(size_t(kMinutes))
{
    Clear();
}

// A point of -1 marks an empty series, and later code tests for below 0. The date, title and
// remarks keep their values.
void XRtArchForm::Clear()
{
    points.fill(-1);
    lower.fill(0);
    upper.fill(0);
    for (Minute& m : samples)
        m.fill(BRAK_WARTOSCI);
}

QString XRtArchForm::SeriesLabel(int series, const TpArchiw* archives, const AddressSpace* values) const
{
    // A series number out of range is treated like an empty series, so the points array is not
    // read past its ends.
    return LabelOf(series >= 0 && series < kSeries ? points[size_t(series)] : -1, archives, values);
}

// Either source may be null: without archives, or with an unlabelled record, the point's name is
// used, and without an address space the label is empty.
QString XRtArchForm::LabelOf(int32_t point, const TpArchiw* archives, const AddressSpace* values)
{
    if (point < 0)
        return QStringLiteral("...");
    if (const Tav_Rekord* record = archives ? archives->FindRecord(point) : nullptr)
        if (!record->GetLabel().isEmpty())
            return record->GetLabel();
    return values ? values->GetAddrName(point) : QString();
}

QStringList XRtArchForm::SeriesLabels(const TpArchiw* archives, const AddressSpace* values) const
{
    QStringList labels;
    for (int s = 0; s < kSeries; ++s)
        labels << SeriesLabel(s, archives, values);
    return labels;
}

void XRtArchForm::ReadDay(TpArchiw& archives)
{
    // One buffer serves all series in turn. It hides the member of the same name, hence this->day
    // in the call below.
    std::vector<int32_t> day(static_cast<size_t>(kMinutes));
    for (int s = 0; s < kSeries; ++s) {
        // The column is emptied before any test, so a series without a point, or one whose read
        // fails, keeps nothing from the previous day.
        for (Minute& m : samples)
            m[size_t(s)] = BRAK_WARTOSCI;
        const int32_t point = points[size_t(s)];
        if (point < 0)
            continue;
        // Filled anew for each series, or minutes that the reader left unwritten could show the
        // values of the series before.
        std::fill(day.begin(), day.end(), BRAK_WARTOSCI);
        if (!archives.ReadDay(point, day.data(), year, month, this->day))
            continue;
        for (int minute = 0; minute < kMinutes; ++minute)
            samples[size_t(minute)][size_t(s)] = day[size_t(minute)];
    }
}

std::vector<int> XRtArchForm::Minutes() const
{
    std::vector<int> minutes;
    for (int minute = 0; minute < kMinutes; ++minute) {
        const Minute& m = samples[size_t(minute)];
        // The test is "greater than", so BRAK_WARTOSCI and anything below it count as no value,
        // just as in ValueText.
        if (std::any_of(m.begin(), m.end(), [](int32_t v) { return v > BRAK_WARTOSCI; }))
            minutes.push_back(minute);
    }
    return minutes;
}

QString XRtArchForm::DateText() const { return QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(day); }

// An empty text stands for no value, or for a series without a point. With no address space to ask
// for the point's format, the value is written in FORMAT_CALKOWITY.
QString XRtArchForm::ValueText(int32_t v, int series, const AddressSpace* values) const
{
    const int32_t point = points[size_t(series)];
    if (v <= BRAK_WARTOSCI || point < 0)
        return QString();
    return FormatValue(v, values ? values->GetFormat(point) : FORMAT_CALKOWITY);
}

QString XRtArchForm::TableLine(int minute, const AddressSpace* values,
                               const std::function<int(const QString&)>& width) const
{
    QString line = PadTo(TimeText(minute, QStringLiteral(" : ")), kTimeWidth, width);
    const Minute& m = samples[size_t(minute)];
    for (int s = 0; s < kSeries; ++s) {
        QString field = ValueText(m[size_t(s)], s, values);
        // An empty field still has to take up its column, or the values of later series would
        // slide to the left.
        if (field.isEmpty())
            field = QString(8, QLatin1Char(' '));
        line += PadTo(field, kValueWidth, width);
    }
    return line;
}

QByteArray XRtArchForm::Csv(const QStringList& labels, const AddressSpace* values) const
{
    // The header's date has a two-digit year: day 5 of July 2024 starts the file with 24-07-05 and
    // a semicolon.
    QString text = TwoDigits(year % 100) + QLatin1Char('-') + TwoDigits(month) + QLatin1Char('-') + TwoDigits(day)
                   + QLatin1Char(';');
    for (int s = 0; s < kSeries; ++s) {
        // The label depends on the point but the semicolon does not, so the header keeps as many
        // fields as the lines below it.
        if (points[size_t(s)] >= 0)
            text += labels.value(s).left(8);
        text += QLatin1Char(';');
    }
    text += QLatin1Char('\n');
    for (int minute : Minutes()) {
        text += TimeText(minute, QStringLiteral(":")) + QLatin1Char(';');
        for (int s = 0; s < kSeries; ++s) {
            QString field = ValueText(samples[size_t(minute)][size_t(s)], s, values);
            if (const qsizetype dot = field.indexOf(QLatin1Char('.')); dot >= 0)
                field[dot] = QLatin1Char(',');
            text += field + QLatin1Char(';');
        }
        text += QLatin1Char('\n');
    }
    return Cp1250::Encode(text);
}

int XRtArchForm::PageCount(int lines)
{
    // Rounds up: 43 lines fit one page and 44 need two. No lines give 0, which the next line
    // raises to 1, so an empty table still prints its heading.
    const int pages = (lines + kLinesPerPage - 1) / kLinesPerPage;
    return pages < 1 ? 1 : pages;
}

void XRtArchForm::PrintTablePage(Dc& dc, int page, const QStringList& labels, const AddressSpace* values) const
{
    const CSize size = dc.DeviceSize();
    const int dpiX = dc.LogPixelsX();
    const int dpiY = dc.LogPixelsY();
    // With lines one and a half digits high, the 3 heading lines and 43 rows come to 46 * 1.5 = 69
    // digit heights, which is how the table fits the page less one inch.
    LogFont font = LogFont::Make((size.cy - dpiY) / 69, QStringLiteral("Arial"), LogFont::DEFAULT_CHARSET,
                                 LogFont::FW_NORMAL);
    font.SetWidth((size.cx - dpiX) / 96);
    const LogFont previousFont = dc.SelectFont(font);
    const COLORREF previousColour = dc.SetTextColor(0x000000);
    const int previousMode = dc.SetBkMode(Dc::TRANSPARENT);
    const unsigned previousAlign = dc.SetTextAlign(Dc::TA_LEFT | Dc::TA_TOP);
    const CSize zero = dc.GetTextExtent(QStringLiteral("0"));
    // Positions are worked out in 64 bits and brought back to int at the end, so large device
    // sizes cannot overflow on the way.
    const int64_t w = zero.cx;
    const int64_t lineHeight = zero.cy + zero.cy / 2;
    // The time has the first 10 digit widths and each series 8 more: index 2 starts at 10 + 16 =
    // 26 widths from the left margin.
    auto column = [&](int s) { return SaturatedInt(dpiX + (10 + 8 * int64_t(s)) * w); };

    dc.TextOut(dpiX, dpiY / 2,
               QStringLiteral("     DANE ARCHIWALNE Z DNIA:  ") + TwoDigits(day) + QLatin1Char('.') + TwoDigits(month)
                   + QLatin1Char('.') + QString::number(year));
    const int headY = SaturatedInt(dpiY / 2 + 2 * lineHeight);
    for (int s = 0; s < kSeries; ++s) {
        if (points[size_t(s)] < 0)
            continue;
        // A label wider than its column would run into the next head: it keeps what fits, with a
        // digit's width to spare.
        QString head = labels.value(s);
        while (!head.isEmpty() && dc.GetTextExtent(head).cx > 7 * w)
            head.chop(1);
        dc.TextOut(column(s), headY, head);
    }

    const std::vector<int> minutes = Minutes();
    const int64_t first = int64_t(page - 1) * kLinesPerPage;
    for (int row = 0; row < kLinesPerPage; ++row) {
        const int64_t line = first + row;
        if (line < 0 || line >= int64_t(minutes.size()))
            break;
        const int minute = minutes[size_t(line)];
        const int y = SaturatedInt(dpiY / 2 + (3 + int64_t(row)) * lineHeight);
        dc.TextOut(dpiX, y, TimeText(minute, QStringLiteral(" : ")));
        for (int s = 0; s < kSeries; ++s) {
            const QString value = ValueText(samples[size_t(minute)][size_t(s)], s, values);
            if (!value.isEmpty())
                dc.TextOut(column(s), y, value);
        }
    }
    // The caller's drawing settings are put back in the reverse order of their change, since the
    // surface is used further after this page.
    dc.SetTextAlign(previousAlign);
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
}

ZestawPomiarow XRtArchForm::ToSet(const AddressSpace* values) const
{
    ZestawPomiarow set;
    set.points = points;
    set.year = year;
    set.month = month;
    set.day = day;
    set.title = title;
    set.remarks = remarks;
    set.lower = lower;
    set.upper = upper;
    // The form's own ranges, copied above, stand for a series without a point or when there is no
    // address space; otherwise the point's present range replaces them.
    for (int s = 0; s < kSeries; ++s) {
        const int32_t point = points[size_t(s)];
        if (point >= 0 && values) {
            set.upper[size_t(s)] = values->GetMax(point);
            set.lower[size_t(s)] = values->GetMin(point);
        }
    }
    return set;
}
