/*
 * Turns one report line into text in two steps. Draft reads live values, carries out a line's set
 * and writes the journal, and leaves a Piece; Finish then needs nothing but that Piece, so the
 * slow reading of archived days can run on another thread. Within Finish, Collect picks the minute
 * ranges that belong to the period and a DayReader feeds them into one Stats. PrintedText and
 * FormatValue run both steps in one call.
 */
#include "history/Tav_RapLn.h"
#include "core/AddressSpace.h"
#include "core/Adres.h"
#include "core/FormatPkt.h"
#include "core/MTime.h"
#include "core/ProjectValues.h"
#include "core/SectionRoles.h"
#include "core/WallClock.h"
#include "history/Tav_Raport.h"
#include "platform/Archive.h"
#include <QRegularExpression>
#include <algorithm>
#include <array>

namespace {
constexpr int kDayMinutes = 1440;
// A period walked day by day stops here: a state years old must not hold the window thread.
constexpr int kMaxDays = 4000;

// Average, maximum and minimum of the valid minute entries read so far.
struct Stats {
    // 64 bits: 4000 days of 1440 minutes near 2^31 add up to about 1.2e16, far past an int32_t.
    int64_t sum = 0;
    int32_t count = 0;
    int32_t max = 0;
    int32_t min = 0;

    void Add(const int32_t* values, int from, int to)
    {
        from = std::max(from, 0);
        to = std::min(to, kDayMinutes);
        for (int k = from; k < to; ++k) {
            const int32_t v = values[k];
            if (v == BRAK_WARTOSCI)
                continue;
            // The first valid value sets both: a window of large values still has its extremes.
            if (count == 0 || v > max)
                max = v;
            if (count == 0 || v < min)
                min = v;
            sum += v;
            ++count;
        }
    }
};

// The statistics of the days of a report's period, read one day after another.
class DayReader {
public:
    // Keeps a reference, not a copy: the reader function has to outlive this object, as
    // Piece::reader does in Finish.
    explicit DayReader(const ArchiveDayReader& read) : read_(read) {}
    // The local day of t, its entries from..to-1 into the statistics.
    void Take(int64_t t, int from, int to, Stats& stats)
    {
        if (from >= to)
            return;
        const MTime::Calendar c = MTime::LocalCalendar(t * 1000);
        // The buffer serves one day after another; filling it first makes a minute the reader does
        // not write count as missing instead of keeping the previous day's value.
        values_.fill(BRAK_WARTOSCI);
        read_(values_.data(), c.year, c.month, c.day);
        stats.Add(values_.data(), from, to);
    }

private:
    const ArchiveDayReader& read_;
    std::array<int32_t, kDayMinutes> values_ {};
};

void Collect(const Tav_RapLn::Piece& piece, DayReader& reader, Stats& stats)
{
    const int64_t start = piece.periodStart;
    const int64_t docNow = piece.now;
    switch (piece.period) {
    case Tav_Raport::Shift8h: {
        const int hour = MTime::LocalCalendar(start * 1000).hour;
        // Minutes of the shift that fall on the start day. A start at 22:00 gives min(480, 120) =
        // 120, so 1320..1439 are read here and 0..359 from the next day; 06:00 gives 480 and one
        // read.
        const int first = std::min(480, (24 - hour) * 60);
        reader.Take(start, hour * 60, hour * 60 + first, stats);
        if (first < 480)
            reader.Take(WallClock::Add(start, 1), 0, 480 - first, stats);
        break;
    }
    case Tav_Raport::Hourly: {
        // The hour that just ended, up to the generation minute.
        const MTime::Calendar now = MTime::LocalCalendar(docNow * 1000);
        const int64_t hourStart = docNow - 60 * now.minute - now.second;
        const int64_t from = hourStart - 3600;
        const MTime::Calendar f = MTime::LocalCalendar(from * 1000);
        const int nowIndex = now.hour * 60 + now.minute;
        if (f.day == now.day && f.month == now.month && f.year == now.year) {
            // The generation minute itself is left out: at 14:05 the window starts at 13:00 and
            // minutes 780..844 are read.
            reader.Take(from, f.hour * 60 + f.minute, nowIndex, stats);
        } else {
            // Just after midnight the window spans two days: at 00:05 it is 1380..1439 of
            // yesterday and 0..4 of today.
            reader.Take(from, f.hour * 60 + f.minute, kDayMinutes, stats);
            reader.Take(docNow, 0, nowIndex, stats);
        }
        break;
    }
    case Tav_Raport::Daily:
    case Tav_Raport::Weekly:
    case Tav_Raport::Monthly:
    case Tav_Raport::Yearly: {
        // The first day counts from the start hour and the last day up to it, so a daily report at
        // hour 6 takes 360..1439 of yesterday and 0..359 of today. The clamp keeps both ranges
        // inside a day.
        const int h = std::clamp(piece.startHour, 0, 23) * 60;
        reader.Take(start, h, kDayMinutes, stats);
        // Day by calendar date at the period start's hour: the days the clocks change last 23 or
        // 25 hours, and 86400 s from the one before would land on the wrong date or hour.
        const QDateTime first = QDateTime::fromSecsSinceEpoch(start, Qt::LocalTime);
        QDateTime next = WallClock::Add(first, 1);
        for (int n = 1; n <= kMaxDays; ++n) {
            const QDateTime t = next;
            next = WallClock::Add(first, n + 1);
            // The day after t is still to come, so t is the last day of the period and ends at the
            // start hour.
            if (next.toSecsSinceEpoch() > docNow) {
                reader.Take(t.toSecsSinceEpoch(), 0, h, stats);
                break;
            }
            reader.Take(t.toSecsSinceEpoch(), 0, kDayMinutes, stats);
        }
        break;
    }
    // An unknown period reads nothing; count stays 0 and Finish prints "brak".
    default:
        break;
    }
}

QString Number(int32_t v, int format) { return ::FormatValue(v, format); }
}

void Tav_RapLn::CopyFrom(const Tav_Element& other)
{
    if (const auto* line = dynamic_cast<const Tav_RapLn*>(&other))
        *this = *line;
}

// The order of the reads is the record's format and must stay the same as in Save.
void Tav_RapLn::Load(Archive& ar)
{
    label_ = ReadText(ar);
    kind_ = ar.ReadInt32();
    point_ = ar.ReadInt32();
    max_ = ar.ReadInt32();
    min_ = ar.ReadInt32();
    avg_ = ar.ReadInt32();
    setFlag_ = ar.ReadInt32();
    setValue_ = ar.ReadInt32();
    setText_ = ReadText(ar);
}

void Tav_RapLn::Save(Archive& ar) const
{
    ar.WriteLine(label_);
    ar.WriteInt32(kind_);
    ar.WriteInt32(point_);
    ar.WriteInt32(max_);
    ar.WriteInt32(min_);
    ar.WriteInt32(avg_);
    ar.WriteInt32(setFlag_);
    ar.WriteInt32(setValue_);
    ar.WriteLine(setText_);
}

void Tav_RapLn::Describe(QString& out, ProjectValues& project) const
{
    out = label_ + QStringLiteral(" - ");
    if (kind_ != Operator)
        out += project.Values().GetAddrName(point_);
    switch (kind_) {
    case FromArchive:
        out += QStringLiteral(": z archiwum: ");
        if (max_)
            out += QStringLiteral(", max");
        if (min_)
            out += QStringLiteral(", min");
        if (avg_)
            out += QStringLiteral(", śr.");
        break;
    case Current:
        out += QStringLiteral(": bieżąca: ");
        if (setFlag_)
            out += QStringLiteral("ustaw = ") + setText_;
        break;
    case Operator:
        out += QStringLiteral("wartość operatora");
        break;
    default:
        break;
    }
}

QString Tav_RapLn::ReadText(Archive& ar)
{
    QString text = ar.ReadLine();
    while (text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

bool Tav_RapLn::ReadSetText(const QString& text, int format, int32_t& value)
{
    QString parsed = text.trimmed();
    if (parsed.isEmpty())
        return false;
    ParseValue(format, parsed);
    static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
    if (!integer.match(parsed.trimmed()).hasMatch())
        return false;
    bool ok = false;
    // Read as 64 bits and then compared with the int32_t range: 3000000000 is refused, where a
    // bare cast would turn it into -1294967296.
    const qlonglong v = parsed.trimmed().toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return false;
    // A date or time that does not exist reads as -1.
    if ((format == FORMAT_DATA || format == FORMAT_BRAK || format == FORMAT_CZAS) && v < 0)
        return false;
    value = int32_t(v);
    return true;
}

// A line without a point gives its label alone, whatever its kind. With a point, the call may also
// write to that point.
Tav_RapLn::Piece Tav_RapLn::Draft(const Tav_Raport& report, RunTimeServices& services, ArchiveQueries& archives)
{
    Piece piece;
    piece.text = label_;
    if (point_ < 0)
        return piece;
    AddressSpace& values = services.Project().Values();
    switch (kind_) {
    case Current: {
        const int format = values.GetFormat(point_);
        // The text takes the value as it was before the set below.
        piece.text += QStringLiteral(" = ") + Number(values.GetValue(point_), format);
        if (setFlag_) {
            int32_t v = 0;
            if (ReadSetText(setText_, format, v)) {
                // Kept in the line too, so that Save stores the last number set.
                setValue_ = v;
                values.SetValue(point_, setValue_);
            } else {
                services.WriteJournal(QStringLiteral("Raport %1: wartość \"%2\" do ustawienia w %3 ma zły format")
                                          .arg(report.GetName(), setText_, values.GetAddrName(point_)));
            }
        }
        return piece;
    }
    case Operator:
        return piece;
    case FromArchive:
        break;
    default:
        piece.text = QStringLiteral("zły format danych");
        return piece;
    }
    if (!archives.HasArchive(point_)) {
        piece.text.clear();
        piece.printed = false;
        return piece;
    }
    // No reader is given here, which tells Finish that the label is the whole text.
    if (report.GetPeriod() == Tav_Raport::Controlled || (!max_ && !min_ && !avg_))
        return piece;
    // The Piece gets copies of the report's settings, so Finish touches neither the report nor the
    // services and later changes to them do not reach it.
    piece.reader = archives.DayReaderOf(point_);
    piece.format = values.GetFormat(point_);
    piece.avg = avg_ != 0;
    piece.max = max_ != 0;
    piece.min = min_ != 0;
    piece.period = report.GetPeriod();
    piece.periodStart = report.GetPeriodStart();
    piece.startHour = report.GetStartHour();
    piece.now = services.ProjectTime();
    return piece;
}

QString Tav_RapLn::Piece::Finish() const
{
    if (!reader)
        return text;
    Stats stats;
    DayReader days(reader);
    Collect(*this, days, stats);
    QString out = text;
    const QString none = QStringLiteral("brak");
    // Whole-number division, cut toward zero: 10, 11 and 11 give 32 / 3 = 10. With no valid minute
    // the count is 0, and the test avoids dividing by it.
    if (avg)
        out += QStringLiteral("  sr=") + (stats.count ? Number(int32_t(stats.sum / stats.count), format) : none);
    if (max)
        out += QStringLiteral("  max=") + (stats.count ? Number(stats.max, format) : none);
    if (min)
        out += QStringLiteral("  min=") + (stats.count ? Number(stats.min, format) : none);
    return out;
}

bool Tav_RapLn::PrintedText(QString& out, const Tav_Raport& report, RunTimeServices& services,
                            ArchiveQueries& archives)
{
    // Draft runs anew on each call, so asking for the text twice also sets the point twice.
    const Piece piece = Draft(report, services, archives);
    out = piece.Finish();
    return piece.printed;
}

bool Tav_RapLn::FormatValue(Archive& ar, const Tav_Raport& report, RunTimeServices& services,
                            ArchiveQueries& archives)
{
    const Piece piece = Draft(report, services, archives);
    if (!piece.printed)
        return false;
    ar.WriteText(piece.Finish());
    return true;
}
