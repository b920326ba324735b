/*
 * Turns stored 32-bit point values into text and entered text back into values. Decimals are kept
 * as scaled integers, so formats 0 to 3 only move a point within the digits: 1234 in format 2
 * shows as 12.34, and 12.34 is read back as 1234. Entry runs in two steps, ParseValue rewriting
 * the text as a plain integer and ReadDecimal converting it with a range check; TextToValue joins
 * them. The functions share no changing state, and dates go through the local time zone.
 */
#include "core/FormatPkt.h"
#include "core/MTime.h"
#include <ctime>
#include <limits>

namespace {

constexpr int kSecondsPerDay = 86400;

// atoi rules over a 64-bit accumulator that saturates, so that overflow is seen.
int64_t Atoi64(const QString& text, qsizetype from = 0, qsizetype* end = nullptr)
{
    qsizetype i = from;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'
                               || text[i] == u'\v' || text[i] == u'\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t v = 0;
    constexpr int64_t kCap = int64_t(1) << 40;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        // Digits past the cap are skipped but not added, so v stays below 1.1e13: too big for 32
        // bits, which ReadDecimal reports, yet far from overflowing 64.
        if (v < kCap)
            v = v * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    if (end)
        *end = i;
    return negative ? -v : v;
}

// Leading digits only (no blanks, no sign), as the date parser reads its parts.
int64_t Digits(const QString& text, qsizetype& i)
{
    int64_t v = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        // The result stays at or below 999999999, so ParseDate can cast it to int.
        if (v < 100000000)
            v = v * 10 + (text[i].unicode() - u'0');
        ++i;
    }
    return v;
}

QString Pad2(int v)
{
    QString s = QString::number(v);
    PadTwoDigits(s);
    return s;
}

void ParseDecimals(QString& text, int n)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0)
        text[comma] = u'.';
    const qsizetype point = text.indexOf(u'.');
    QString whole = point >= 0 ? text.left(point) : text;
    QString fraction = point >= 0 ? text.mid(point + 1) : QString();
    // With n = 2, "12,3" becomes 1230 and "1.239" becomes 123: missing decimals are filled with
    // zeros, extra ones cut without rounding.
    while (fraction.size() < n)
        fraction += u'0';
    text = whole + fraction.left(n);
}

void ParseTimeOfDay(QString& text)
{
    const qsizetype first = text.indexOf(u':');
    if (first < 0)
        return;
    const qsizetype second = text.indexOf(u':', first + 1);
    if (second < 0) {
        text.truncate(first);
        return;
    }
    const int64_t h = Atoi64(text.left(first));
    const int64_t m = Atoi64(text.mid(first + 1, second - first - 1));
    const int64_t s = Atoi64(text.mid(second + 1));
    // No part is limited to its clock range: "1:02:03" gives 3723 and "0:90:00" gives 5400.
    text = QString::number(h * 3600 + m * 60 + s);
}

void ParseDate(QString& text)
{
    qsizetype i = 0;
    const int64_t day = Digits(text, i);
    int64_t month = 0;
    int64_t year = 0;
    if (i < text.size()) {
        ++i;   // one separator
        month = Digits(text, i);
        if (i < text.size()) {
            ++i;
            year = Digits(text, i);
        }
    }
    // Local midnight of that date; the daylight-saving flag is left for mktime to decide, so a
    // date in the other season keeps its day. mktime carries days and months over as it does.
    std::tm tm{};
    tm.tm_mday = static_cast<int>(day);
    // A month left out or entered as 0 counts as January, where -1 would carry back into December
    // of the year before.
    tm.tm_mon = month > 0 ? static_cast<int>(month) - 1 : 0;
    tm.tm_year = static_cast<int>(year) - 1900;
    tm.tm_hour = 0;
    tm.tm_min = 0;
    tm.tm_sec = 0;
    tm.tm_isdst = -1;
    std::time_t t = std::mktime(&tm);
    // An instant before 1970 is no time value.
    if (t < 0)
        t = -1;
    text = QString::number(static_cast<qint64>(t));
}

}   // namespace

QString FormatPktLabel(int format)
{
    static const char* const kLabels[LICZBA_FORMATOW] = {"12345", "1234.5", "123.45", "12.345",
                                                          "HH:MM:SS", "DD-MM-YY", "-"};
    if (format < 0 || format >= LICZBA_FORMATOW)
        return QString();
    return QString::fromLatin1(kLabels[format]);
}

void InsertDecimalPoint(QString& text, int n)
{
    if (n <= 0)
        return;
    QString sign;
    QString digits = text;
    // The sign is set aside so that the zeros land behind it: "-5" with n = 2 becomes "005", then
    // "0.05", then "-0.05".
    if (digits.startsWith(u'-')) {
        sign = QStringLiteral("-");
        digits.remove(0, 1);
    }
    while (digits.size() <= n)
        digits.prepend(u'0');
    digits.insert(digits.size() - n, u'.');
    text = sign + digits;
}

void PadTwoDigits(QString& text)
{
    if (text.size() == 1)
        text.prepend(u'0');
}

void FormatTimeOfDay(int hour, int minute, int second, QString& out)
{
    out = Pad2(hour) + u':' + Pad2(minute) + u':' + Pad2(second);
}

void FormatDate(int day, int month, int year, QString& out)
{
    out = Pad2(day) + u'-' + Pad2(month) + u'-' + QString::number(year);
}

void FormatValue(QString& out, int32_t v, int format)
{
    if (format >= 0 && format <= FORMAT_3_MIEJSCA) {
        out = v < -99999 ? QStringLiteral("???") : QString::number(v);
        InsertDecimalPoint(out, format);
        return;
    }
    if (format == FORMAT_CZAS || format == FORMAT_DATA) {
        if (v < 0) {
            out = QStringLiteral("xx.xx.xx");
            return;
        }
        if (format == FORMAT_CZAS && v < kSecondsPerDay) {
            // 3723 gives 01:02:03; no time zone is applied, which keeps this the inverse of
            // ParseTimeOfDay.
            FormatTimeOfDay(v / 3600, v / 60 % 60, v % 60, out);
            return;
        }
        // Widened before multiplying, because milliseconds pass 32 bits after about 24 days' worth
        // of seconds.
        const MTime::Calendar c = MTime::LocalCalendar(int64_t(v) * 1000);
        if (format == FORMAT_CZAS)
            FormatTimeOfDay(c.hour, c.minute, c.second, out);
        else
            FormatDate(c.day, c.month, c.year, out);
        return;
    }
    out.clear();
}

QString FormatValue(int32_t v, int format)
{
    QString out;
    FormatValue(out, v, format);
    return out;
}

void ParseValue(int format, QString& text)
{
    text.truncate(MAX_TEKSTU_WARTOSCI);
    if (format >= 0 && format <= FORMAT_3_MIEJSCA)
        ParseDecimals(text, format);
    else if (format == FORMAT_CZAS)
        ParseTimeOfDay(text);
    else if (format == FORMAT_DATA || format == FORMAT_BRAK)
        ParseDate(text);
    // A format outside the table (kept from a file) has no rule: the text is read as it stands.
}

bool ReadDecimal(const QString& text, int32_t& value)
{
    // A text without leading digits reads as 0 and succeeds; only a number out of range fails,
    // leaving value untouched.
    const int64_t v = Atoi64(text);
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

bool TextToValue(int format, const QString& text, int32_t& value)
{
    QString t = text;
    ParseValue(format, t);
    return ReadDecimal(t, value);
}
