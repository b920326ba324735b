/*
 * Turns typed text into a 32-bit number, or refuses it, according to a display format. Read trims
 * the text and picks a reader by format; the reader first matches the whole text against its
 * pattern and only then computes the number, either itself or through ParseValue and ReadDecimal.
 */
#include "core/ValueText.h"
#include "core/FormatPkt.h"
#include <QDate>
#include <QRegularExpression>

namespace {

bool Matches(const QRegularExpression& pattern, const QString& text, QRegularExpressionMatch& match)
{
    match = pattern.match(text);
    return match.hasMatch();
}

// ParseValue and the decimal reading of a text already known to be of the format.
bool Parsed(int format, QString text, int32_t& value)
{
    ParseValue(format, text);
    return ReadDecimal(text, value);
}

bool ReadNumber(int format, const QString& text, int32_t& value)
{
    // A digit is needed on at least one side of the separator: "5," and ".5" pass, a lone "." does
    // not.
    static const QRegularExpression pattern(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    QRegularExpressionMatch match;
    return Matches(pattern, text, match) && Parsed(format, text, value);
}

bool ReadTime(const QString& text, int32_t& value)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2}):(\\d{1,2}):(\\d{1,2})$"));
    QRegularExpressionMatch match;
    if (!Matches(pattern, text, match))
        return false;
    const int h = match.captured(1).toInt();
    const int m = match.captured(2).toInt();
    const int s = match.captured(3).toInt();
    if (h > 23 || m > 59 || s > 59)
        return false;
    // Seconds since midnight: 1:02:03 gives 3600 + 120 + 3 = 3723, and the largest result is 86399
    // for 23:59:59.
    value = h * 3600 + m * 60 + s;
    return true;
}

bool ReadDate(int format, const QString& text, int32_t& value)
{
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,2})\\D(\\d{1,2})\\D(\\d{4})$"));
    QRegularExpressionMatch match;
    if (!Matches(pattern, text, match))
        return false;
    const int d = match.captured(1).toInt();
    const int m = match.captured(2).toInt();
    const int y = match.captured(3).toInt();
    // ParseValue would carry a 31st of a short month into the next one; such a date is refused.
    if (y < 1970 || !QDate(y, m, d).isValid())
        return false;
    // The parts are joined again with dashes whatever separators were typed, so "1.2.2024" goes on
    // as "1-2-2024". The sign test matters for 1-1-1970 east of Greenwich: local midnight there is
    // before the epoch (-3600 at UTC+1), and the date is refused.
    return Parsed(format, QStringLiteral("%1-%2-%3").arg(d).arg(m).arg(y), value) && value >= 0;
}

bool ReadWhole(const QString& text, int32_t& value)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?\\d+$"));
    QRegularExpressionMatch match;
    return Matches(pattern, text, match) && ReadDecimal(text, value);
}

}   // namespace

namespace ValueText {

bool Read(int format, const QString& text, int32_t& value)
{
    const QString t = text.trimmed();
    // Past this the program's reading would cut the text and read another number.
    if (t.isEmpty() || t.size() > MAX_TEKSTU_WARTOSCI)
        return false;
    // The readers write to a local because ReadDate can store a negative number and still refuse
    // the text; the caller's value changes only on success.
    int32_t read = 0;
    bool ok = false;
    if (format >= FORMAT_CALKOWITY && format <= FORMAT_3_MIEJSCA)
        ok = ReadNumber(format, t, read);
    else if (format == FORMAT_CZAS)
        ok = ReadTime(t, read);
    else if (format == FORMAT_DATA || format == FORMAT_BRAK)
        ok = ReadDate(format, t, read);
    else
        ok = ReadWhole(t, read);
    if (ok)
        value = read;
    return ok;
}

QString UnreadableMessage(int format)
{
    QString form;
    // The branches follow those of Read, so a format moved to another reader needs its message
    // moved too.
    if (format >= FORMAT_CALKOWITY && format <= FORMAT_3_MIEJSCA)
        form = QStringLiteral("Wpisz liczbę.");
    else if (format == FORMAT_CZAS)
        form = QStringLiteral("Wpisz czas jako GG:MM:SS.");
    else if (format == FORMAT_DATA || format == FORMAT_BRAK)
        form = QStringLiteral("Wpisz datę jako DD-MM-RRRR.");
    else
        form = QStringLiteral("Wpisz liczbę całkowitą.");
    return QStringLiteral("Zły format wartości.\n") + form;
}

}   // namespace ValueText
