#pragma once
#include <QString>
#include <cstdint>

// Display format of a point.
enum FormatPkt : int16_t {
    FORMAT_CALKOWITY = 0,   // "12345"
    FORMAT_1_MIEJSCE = 1,   // "1234.5"
    FORMAT_2_MIEJSCA = 2,   // "123.45"
    FORMAT_3_MIEJSCA = 3,   // "12.345"
    FORMAT_CZAS = 4,        // "HH:MM:SS"
    FORMAT_DATA = 5,        // "DD-MM-YY"
    FORMAT_BRAK = 6,        // "-": no text
};
constexpr int LICZBA_FORMATOW = 7;

// The labels of the formats as the point dialog lists them; empty past the table.
QString FormatPktLabel(int format);

// Entered texts are taken up to this many characters.
constexpr int MAX_TEKSTU_WARTOSCI = 25;

// The text of value v in the format. Formats 0..3 show "???" (with the point) below -99999;
// formats 4 and 5 show "xx.xx.xx" for negative values; format 6 and others show nothing.
// Format 4 shows a value below one day (86400) as a time of day counted from midnight, so that an
// entered "HH:MM:SS" shows again as entered; larger values are instants shown in local time.
void FormatValue(QString& out, int32_t v, int format);
QString FormatValue(int32_t v, int format);

// Rewrites an entered text in place so that its decimal integer reading is the value to store:
// formats 0..3 move n decimals (',' or '.') over the point, cutting extra decimals; format 4
// turns "H:M:S" into seconds; formats 5 and 6 turn "D-M-Y" into the time value of local midnight
// (-1 for a date that has none); a format outside the table leaves the text as it is.
void ParseValue(int format, QString& text);

// Decimal integer reading with the rules of atoi (leading blanks, sign, digits; otherwise 0).
// False when the reading does not fit 32 bits.
bool ReadDecimal(const QString& text, int32_t& value);

// ParseValue then ReadDecimal: false when the result does not fit 32 bits.
bool TextToValue(int format, const QString& text, int32_t& value);

// Puts a point before the last n digits, with leading zeros as needed: 5, n = 2 gives 0.05.
void InsertDecimalPoint(QString& text, int n);
// A one-character text gets a leading "0".
void PadTwoDigits(QString& text);
// "HH:MM:SS"
void FormatTimeOfDay(int hour, int minute, int second, QString& out);
// "DD-MM-YYYY"
void FormatDate(int day, int month, int year, QString& out);
