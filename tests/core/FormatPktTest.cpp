/*
 * Checks the conversion of 32-bit values to text and back under a format number: 0 to 3 give that
 * many decimals, 4 a time of day, 5 a date. FormatValue makes the text, ParseValue rewrites an
 * entered one in place, and TextToValue turns it into a number or refuses it. Tables of cases
 * drive most tests; where local time matters, a TzScope is created first and the conversions run
 * while it lives.
 */
#include "core/Adres.h"
#include "core/FormatPkt.h"
#include "TzScope.h"
#include <QDateTime>
#include <gtest/gtest.h>
#include <cstdint>

TEST(FormatPkt, ValueTextsWithoutTime)
{
    struct Case {
        int32_t v;
        int format;
        const char* text;
    };
    // Decimals are set by position, so 5 with format 2 is padded to 0.05. Negative values are
    // shown down to -99999 and one lower turns into question marks, while positive ones have no
    // such bound; format numbers outside 0 to 5 give an empty text.
    const Case cases[] = {
        {12345, 0, "12345"}, {12345, 1, "1234.5"}, {12345, 2, "123.45"}, {12345, 3, "12.345"},
        {5, 2, "0.05"}, {-5, 1, "-0.5"}, {-5, 3, "-0.005"}, {0, 3, "0.000"}, {-120, 2, "-1.20"},
        {-99999, 0, "-99999"}, {-99999, 2, "-999.99"},
        {-100000, 0, "???"}, {-100000, 1, "??.?"}, {-100000, 2, "?.??"}, {-100000, 3, "0.???"},
        {INT32_MIN, 1, "??.?"},
        {2147483647, 3, "2147483.647"},
        {-1, 4, "xx.xx.xx"}, {-5, 5, "xx.xx.xx"}, {BRAK_WARTOSCI, 4, "xx.xx.xx"},
        {123, 6, ""}, {123, 9, ""}, {123, -1, ""}, {BRAK_WARTOSCI, 32767, ""}, {123, -32768, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatValue(c.v, c.format), QString::fromLatin1(c.text)) << c.v << " format " << c.format;
}

TEST(FormatPkt, TimeAndDateTextsInEachZone)
{
    // 2024-07-01 10:05:09 UTC and 2024-01-15 23:30:00 UTC.
    const int32_t summer = 1'719'828'309;
    // Half an hour before midnight UTC is already 00:30 of the 16th in Warsaw but still 18:30 of
    // the 15th in New York, so a date taken without the zone is noticed.
    const int32_t winter = 1'705'361'400;
    struct Case {
        const char* zone;
        const char* summerTime;
        const char* winterDate;
    };
    const Case cases[] = {
        {"UTC", "10:05:09", "15-01-2024"},
        {"Europe/Warsaw", "12:05:09", "16-01-2024"},
        {"America/New_York", "06:05:09", "15-01-2024"},
    };
    for (const Case& c : cases) {
        TzScope tz(c.zone);
        EXPECT_EQ(FormatValue(summer, 4), QString::fromLatin1(c.summerTime)) << c.zone;
        EXPECT_EQ(FormatValue(winter, 5), QString::fromLatin1(c.winterDate)) << c.zone;
    }
}

// The first comma is taken as a point, then decimals are cut or filled up with zeros: 12,3 with
// format 2 becomes 1230. In 1.2.3 the first point goes and the two characters behind it stay, and
// reading stops at the second point, which gives 12.
TEST(FormatPkt, ParseCutsDecimalsWithoutRounding)
{
    struct Case {
        int format;
        const char* in;
        const char* rewritten;
        int32_t value;
    };
    const Case cases[] = {
        {2, "12,3", "1230", 1230},
        {2, "12.345", "1234", 1234},
        {3, "7", "7000", 7000},
        {0, "12.9", "12", 12},
        {1, "1,5", "15", 15},
        {1, "-0.5", "-05", -5},
        {2, "1.2.3", "12.", 12},           // only the first point counts
        {1, "1,2,3", "12", 12},            // only the first comma becomes a point
        {0, "abc", "abc", 0},              // atoi rules
        {0, "  42xyz", "  42xyz", 42},
        {2, ".5", "50", 50},
        {3, "12.34567890123456789012345678", "12345", 12345},
        // A format past the table, as a file may carry it, has no rule: the text is read as it is.
        {7, "12-5-2024", "12-5-2024", 12},
        {-1, "1,5", "1,5", 1},
        {32767, "3:4:5", "3:4:5", 3},
    };
    for (const Case& c : cases) {
        QString text = QString::fromLatin1(c.in);
        ParseValue(c.format, text);
        EXPECT_EQ(text, QString::fromLatin1(c.rewritten)) << c.in;
        int32_t v = -1;
        // The entered text goes in again, not the rewritten one: 1230 with format 2 would be
        // scaled a second time, to 123000.
        EXPECT_TRUE(TextToValue(c.format, QString::fromLatin1(c.in), v)) << c.in;
        EXPECT_EQ(v, c.value) << c.in;
    }
}

TEST(FormatPkt, ParseKeepsOnlyTheFirst25Characters)
{
    QString text = QString(24, u'1') + QStringLiteral("99");
    ParseValue(0, text);
    EXPECT_EQ(text.size(), 25);
}

TEST(FormatPkt, ReadingsPast32BitsAreRefused)
{
    int32_t v = 7;
    EXPECT_FALSE(TextToValue(0, QStringLiteral("2147483648"), v));
    EXPECT_FALSE(TextToValue(0, QStringLiteral("-2147483649"), v));
    // The digits alone would fit, but three decimals make it 3000000000, past 2147483647.
    EXPECT_FALSE(TextToValue(3, QStringLiteral("3000000"), v));
    EXPECT_FALSE(TextToValue(0, QStringLiteral("99999999999999999999999"), v));
    // A refusal must leave the caller's value as it was.
    EXPECT_EQ(v, 7);
    EXPECT_TRUE(TextToValue(0, QStringLiteral("-2147483648"), v));
    EXPECT_EQ(v, INT32_MIN);
}

TEST(FormatPkt, TimeOfDayParsesToSecondsAndShowsAgainInEveryZone)
{
    struct Case {
        const char* in;
        int32_t value;
    };
    // With both colons, 7:5:3 is 7*3600 + 5*60 + 3 = 25503; with one or none the text is read as a
    // plain number, so 12:30 stops at the colon and gives 12.
    const Case cases[] = {
        {"01:00:00", 3600}, {"00:00:00", 0}, {"23:59:59", 86399}, {"12:30:15", 45015}, {"7:5:3", 25503},
        {"12:30", 12}, {"3600", 3600},
    };
    for (const char* zone : kTestZones) {
        TzScope tz(zone);
        for (const Case& c : cases) {
            int32_t v = -1;
            ASSERT_TRUE(TextToValue(4, QString::fromLatin1(c.in), v));
            EXPECT_EQ(v, c.value) << zone << " " << c.in;
        }
        for (const char* text : {"01:00:00", "00:00:00", "23:59:59", "12:30:15"}) {
            int32_t v = -1;
            ASSERT_TRUE(TextToValue(4, QString::fromLatin1(text), v));
            // A value below one day is shown without the zone shift; an hour ahead of UTC, 3600
            // would otherwise come out as 02:00:00.
            EXPECT_EQ(FormatValue(v, 4), QString::fromLatin1(text)) << zone;
        }
    }
}

TEST(FormatPkt, DateParsesToLocalMidnightInEitherSeason)
{
    for (const char* zone : kTestZones) {
        TzScope tz(zone);
        struct Case {
            const char* in;
            int y, m, d;
        };
        const Case cases[] = {
            {"15-01-2024", 2024, 1, 15},   // winter
            {"15-07-2024", 2024, 7, 15},   // summer
            {"31-03-2024", 2024, 3, 31},   // the day summer time starts in Europe
            {"5.0.2025", 2025, 1, 5},      // month 0 reads as January
            {"5/1/2025", 2025, 1, 5},
            {"32-01-2024", 2024, 2, 1},    // carried over as by mktime
            {"1-13-2024", 2025, 1, 1},
        };
        for (const Case& c : cases) {
            int32_t v = 0;
            ASSERT_TRUE(TextToValue(5, QString::fromLatin1(c.in), v));
            // Qt works out midnight with the offset valid on that very day. In Warsaw 15-07 starts
            // at 22:00 UTC the day before and 15-01 at 23:00, so one fixed offset would fail in
            // one of the seasons.
            const QDateTime expected(QDate(c.y, c.m, c.d), QTime(0, 0), Qt::LocalTime);
            EXPECT_EQ(v, expected.toSecsSinceEpoch()) << zone << " " << c.in;
        }
        // A date shown and entered again keeps its day.
        for (const char* text : {"15-01-2024", "15-07-2024", "29-02-2024"}) {
            int32_t v = 0;
            ASSERT_TRUE(TextToValue(5, QString::fromLatin1(text), v));
            EXPECT_EQ(FormatValue(v, 5), QString::fromLatin1(text)) << zone;
        }
    }
}

TEST(FormatPkt, DatesWithoutATimeValueGiveMinusOne)
{
    TzScope tz("Europe/Warsaw");
    for (const char* in : {"15-01", "15", "1-1-0", "1-1-1969", "abc"}) {
        int32_t v = 0;
        ASSERT_TRUE(TextToValue(5, QString::fromLatin1(in), v));
        // The call succeeds with -1, a negative time of the kind FormatValue shows as xx.xx.xx,
        // rather than refusing the text.
        EXPECT_EQ(v, -1) << in;
    }
    int32_t v = 0;
    EXPECT_FALSE(TextToValue(5, QStringLiteral("1-1-2100"), v));   // past 32 bits
}

TEST(FormatPkt, TextHelpers)
{
    struct Case {
        const char* in;
        int n;
        const char* out;
    };
    // The sign stays in front of the filled-in zeros, even when no digit follows it.
    for (const Case& c : {Case{"5", 2, "0.05"}, Case{"-5", 1, "-0.5"}, Case{"12345", 3, "12.345"},
                          Case{"123", 3, "0.123"}, Case{"77", 0, "77"}, Case{"-", 2, "-0.00"}}) {
        QString t = QString::fromLatin1(c.in);
        InsertDecimalPoint(t, c.n);
        EXPECT_EQ(t, QString::fromLatin1(c.out)) << c.in;
    }
    QString one = QStringLiteral("7"), two = QStringLiteral("17"), none;
    PadTwoDigits(one);
    PadTwoDigits(two);
    PadTwoDigits(none);
    EXPECT_EQ(one, QStringLiteral("07"));
    EXPECT_EQ(two, QStringLiteral("17"));
    EXPECT_EQ(none, QString());
    QString out;
    FormatTimeOfDay(1, 2, 3, out);
    EXPECT_EQ(out, QStringLiteral("01:02:03"));
    FormatDate(4, 5, 2006, out);
    EXPECT_EQ(out, QStringLiteral("04-05-2006"));
    EXPECT_EQ(FormatPktLabel(5), QStringLiteral("DD-MM-YY"));
    EXPECT_EQ(FormatPktLabel(7), QString());
}
