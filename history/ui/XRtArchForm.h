#pragma once
#include "history/ZestawPomiarow.h"
#include "platform/DcTypes.h"
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class AddressSpace;
class Dc;
class TpArchiw;

// What the archive viewer shows and writes, apart from its widgets: the eight series of one day
// (their points and minute samples), the day, the measurement set's title and remarks, the table
// lines, the CSV export and the table's printed pages.
class XRtArchForm {
public:
    static constexpr int kSeries = 8;
    static constexpr int kMinutes = 1440;
    static constexpr int kLinesPerPage = 43;
    static constexpr int kMinYear = 2000;
    static constexpr int kMaxYear = 3000;
    // Series colours, series 1 to 8.
    static const std::array<COLORREF, kSeries> kColors;

    using Minute = std::array<int32_t, kSeries>;

    XRtArchForm();

    // Every series without a point, ranges 0, every sample no value.
    void Clear();

    std::array<int32_t, kSeries> points;
    // Minute-major: samples[minute][series].
    std::vector<Minute> samples;
    int year = 2000;
    int month = 7;
    int day = 1;
    QString title;
    QString remarks;
    std::array<int32_t, kSeries> lower{};
    std::array<int32_t, kSeries> upper{};

    // "..." without a point; else the label of the point's archive record when it has one, else
    // the point's name.
    QString SeriesLabel(int series, const TpArchiw* archives, const AddressSpace* values) const;
    static QString LabelOf(int32_t point, const TpArchiw* archives, const AddressSpace* values);
    QStringList SeriesLabels(const TpArchiw* archives, const AddressSpace* values) const;

    // The chosen day of every series with a point, through the archive section's reader; a series
    // whose day cannot be read has no values.
    void ReadDay(TpArchiw& archives);
    // The minutes of the day at which some series has a value, in order.
    std::vector<int> Minutes() const;
    // Year, month and day without leading zeros, joined by "-".
    QString DateText() const;

    // One line of the table: the time, then each series' value in its column. width gives a text's
    // width in the list's pixels; blanks are added until the time reaches 130 and each value 68.
    QString TableLine(int minute, const AddressSpace* values, const std::function<int(const QString&)>& width) const;
    // The CSV file: a header of the date and the series' labels (8 characters), then one line for
    // every minute with a value; "," before the decimals, an empty field for no value.
    QByteArray Csv(const QStringList& labels, const AddressSpace* values) const;

    // The pages of a printed table of that many lines (at least 1).
    static int PageCount(int lines);
    // Page `page` (from 1) of the table in the printer's device units.
    void PrintTablePage(Dc& dc, int page, const QStringList& labels, const AddressSpace* values) const;

    // The set to save: the points, the viewer's date, the title and remarks, and each series'
    // range taken from its point now.
    ZestawPomiarow ToSet(const AddressSpace* values) const;

private:
    QString ValueText(int32_t v, int series, const AddressSpace* values) const;
};
