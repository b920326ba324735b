/*
 * Tests a trend pen from its stored record through its values to the drawn line and range texts.
 * TrendWorld supplies the owner, records and day files, and Attach ties a pen to them. In live
 * mode Refresh works out the ring window and reports a change, then ShowRing copies the values to
 * Display; while browsing, Refresh fills Display from the day files instead. DrawLine and
 * DrawScale turn that state into drawing calls, which the tests read back from the Dc log. Owner
 * settings such as period, clock and window must therefore be set before Refresh or LoadArchive.
 */
#include "ByteFixture.h"
#include "TrendRig.h"
#include "platform/Dc.h"
#include <QImage>
#include <gtest/gtest.h>

using namespace trend_rig;

namespace {

constexpr int32_t kTrendNone = BRAK_WARTOSCI;

std::vector<int32_t> TrendShown(const TagTrend& pen, int count)
{
    return std::vector<int32_t>(pen.Display().begin(), pen.Display().begin() + count);
}

// Draws on a scratch image and keeps only pen selections, moves and lines. A drawn line starts
// with the selection of its own pen and ends with the one that puts the earlier pen back.
QStringList TrendDrawLog(TagTrend& pen, bool visible = true)
{
    QImage image(200, 200, QImage::Format_RGB32);
    QStringList log;
    Dc dc(&image);
    dc.SetLog(&log);
    pen.DrawLine(dc, visible);
    return log.filter(QRegularExpression(QStringLiteral("^(MoveTo|LineTo|SelectPen)")));
}

}   // namespace

// ---- the pen record ----

TEST(TrendPenRecord, WritesTheCurrentLayoutAndReadsEveryVersion)
{
    TagTrend pen;
    pen.SetBold(1);
    pen.SetRangesBound(0);
    pen.SetDrawRanges(0);
    pen.SetColor(0x00112233);
    pen.SetPoint(17);
    pen.SetBottom(-50);
    pen.SetTop(2500);
    pen.smoothing = 0;
    pen.filling = 1;
    // Ten 32-bit values: version, bold, the two range flags, colour, point, bottom, top, smoothing
    // and filling. The order is the file format, so changing it breaks stored records.
    const QByteArray v1 = ByteFixture().i32(1).i32(1).i32(0).i32(0).i32(0x00112233).i32(17).i32(-50).i32(2500)
                              .i32(0).i32(1).bytes;
    EXPECT_EQ(WriteWith([&](Archive& ar) { EXPECT_EQ(pen.Save(ar), 1); }), v1);

    bool atEnd = false;
    TagTrend read;
    EXPECT_EQ(ReadFrom(v1, [&](Archive& ar) { return read.Load(ar); }, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    // Comparing the bytes written again covers all fields at once.
    EXPECT_EQ(WriteWith([&](Archive& ar) { read.Save(ar); }), v1);

    // Version 0 stops after the range and keeps the line defaults: smoothed, gaps kept.
    const QByteArray v0 = ByteFixture().i32(0).i32(0).i32(1).i32(1).i32(0xFF).i32(3).i32(0).i32(100).i32(77).bytes;
    TagTrend old;
    // Eight values of 4 bytes make 32, so the cut drops the trailing 77 and leaves exactly a
    // version 0 record.
    EXPECT_EQ(ReadFrom(v0.left(32), [&](Archive& ar) { return old.Load(ar); }, &atEnd), 1);
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(old.GetPoint(), 3);
    EXPECT_EQ(old.IsRangesBound(), 1);
    EXPECT_EQ(old.GetTop(), 100);
    EXPECT_EQ(old.smoothing, 1);
    EXPECT_EQ(old.filling, 0);
    // An old record is saved in the version 1 layout, with the two line defaults written out at
    // its end.
    EXPECT_EQ(WriteWith([&](Archive& ar) { old.Save(ar); }),
              ByteFixture().i32(1).i32(0).i32(1).i32(1).i32(0xFF).i32(3).i32(0).i32(100).i32(1).i32(0).bytes);
}

TEST(TrendPenRecord, ACutRecordGivesZero)
{
    // Nine of the ten values: filling is absent, and Load must report that instead of accepting a
    // partial record.
    const QByteArray v1 = ByteFixture().i32(1).i32(1).i32(0).i32(0).i32(5).i32(17).i32(0).i32(10).i32(0).bytes;
    TagTrend pen;
    EXPECT_EQ(ReadFrom(v1, [&](Archive& ar) { return pen.Load(ar); }), 0);
}

TEST(TrendPen, NewPenAndAssign)
{
    TagTrend pen;
    EXPECT_EQ(pen.GetPoint(), -1);
    EXPECT_EQ(pen.GetTop(), 1000);
    EXPECT_EQ(pen.GetBottom(), 0);
    EXPECT_EQ(pen.IsDrawRanges(), 1);
    // Without an owner the text has one decimal, so the default top of 1000 reads 100.0.
    EXPECT_EQ(pen.GetTopText(), QStringLiteral("100.0"));
    EXPECT_EQ(pen.GetBottomText(), QStringLiteral("0.0"));
    EXPECT_EQ(pen.Display()[0], kTrendNone);
    EXPECT_EQ(pen.GetDisplayValue(0), kTrendNone);   // no owner

    pen.SetPoint(4);
    pen.filling = 1;
    pen.SetColor(0x123456);
    TagTrend copy;
    copy.Assign(pen);
    EXPECT_EQ(copy.GetPoint(), 4);
    EXPECT_EQ(copy.filling, 1);
    EXPECT_EQ(copy.GetColor(), COLORREF(0x123456));
}

// ---- the live view ----

TEST(TrendPenLive, WithoutPointOwnerOrRecordNothingChanges)
{
    TrendWorld w;
    TagTrend pen;
    EXPECT_EQ(pen.Refresh(), 0);   // no point, no owner
    w.Attach(pen, 2);
    w.owner.now = TrendAt(2024, 3, 5, 10, 0);
    EXPECT_EQ(pen.Refresh(), 0);   // no record
    pen.ShowRing();
    EXPECT_EQ(pen.Display()[0], kTrendNone);
}

// In periods 0 to 2 the ring holds 61 minute values, both ends of the hour included. FillBuffers
// stores the base plus the slot number, so slot 60 shows 160.
TEST(TrendPenLive, MinuteRingsFillTheFirst61Places)
{
    for (int period : {0, 1, 2}) {
        SCOPED_TRACE(period);
        TrendWorld w;
        Tav_Rekord* record = w.Record(2);
        TrendWorld::FillBuffers(*record, 100);
        TagTrend pen;
        w.Attach(pen, 2);
        w.owner.period = period;
        w.owner.fixedStart = 1;   // means nothing in the minute modes
        w.owner.now = TrendAt(2024, 3, 5, 10, 0);
        EXPECT_EQ(pen.Refresh(), 1);
        pen.ShowRing();
        EXPECT_EQ(pen.Display()[0], 100);
        EXPECT_EQ(pen.Display()[60], 160);
        EXPECT_EQ(pen.Display()[61], kTrendNone);
        EXPECT_EQ(pen.Display()[96], kTrendNone);
        // Nothing new: no change.
        EXPECT_EQ(pen.Refresh(), 0);
        // The clock stands still, so the change has to be noticed from the values alone.
        TrendWorld::FillBuffers(*record, 101);
        EXPECT_EQ(pen.Refresh(), 1);
    }
}

TEST(TrendPenLive, DayWindowsRollingAndFromAFixedStart)
{
    // The last two fields are the expected window: its first ring slot and its number of slots.
    struct Case {
        int period;
        int fixedStart;
        int startHour;
        int hour;
        int minute;
        int ringStart;
        int ringCount;
    };
    // A slot is a quarter hour, k = minutes of the day / 15. Periods 3, 4 and 5 span 8, 16 and 24
    // hours, which gives 33, 65 and 97 slots with both ends. A rolling window ends at k: at 2:10 k
    // = 8, and 8 − 32 + 97 = 73. A fixed one starts at startHour × 4 and grows up to that limit:
    // from 6:00 at 7:05, slots 24 to 28 make 5.
    const Case cases[] = {
        {3, 0, 0, 2, 10, 73, 33},    // k = 8: slots 73..96 and 0..8
        {4, 0, 0, 2, 10, 41, 65},
        {5, 0, 0, 10, 7, 41, 97},    // k = 40: from 41 round to 40
        {3, 1, 6, 7, 5, 24, 5},
        {3, 1, 6, 15, 0, 24, 33},
        {3, 1, 6, 3, 0, 24, 33},     // next morning, before the start hour
        {4, 1, 6, 12, 59, 24, 28},
        {5, 1, 22, 21, 59, 88, 96},
        {5, 1, 22, 22, 0, 88, 1},
        {3, 1, 40, 23, 30, 92, 3},   // a start hour past the day is taken as 23
        {3, 1, -5, 1, 0, 0, 5},      // and one before it as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.period << " " << c.fixedStart << " " << c.startHour << " " << c.hour
                                        << ":" << c.minute);
        TrendWorld w;
        TrendWorld::FillBuffers(*w.Record(2), 1000);
        TagTrend pen;
        w.Attach(pen, 2);
        w.owner.period = c.period;
        w.owner.fixedStart = c.fixedStart;
        w.owner.startHour = c.startHour;
        w.owner.now = TrendAt(2024, 3, 5, c.hour, c.minute);
        EXPECT_EQ(pen.Refresh(), 1);
        EXPECT_EQ(pen.GetRingStart(), c.ringStart);
        EXPECT_EQ(pen.GetRingCount(), c.ringCount);
        pen.ShowRing();
        // The shown values run from ringStart on, round from 96 to 0; slot 96 is slot 0 again.
        for (int j = 0; j < c.ringCount; ++j) {
            // From slot 73, position 23 reads slot 96 and position 24 wraps to slot 0; both show
            // 1000.
            const int p = (c.ringStart + j) % 97;
            ASSERT_EQ(pen.Display()[size_t(j)], 1000 + (p == 96 ? 0 : p)) << j;
        }
        // A full window of 97 has no place after it that this check could use.
        if (c.ringCount < 97)
            EXPECT_EQ(pen.Display()[size_t(c.ringCount)], kTrendNone) << "past the window";
        EXPECT_EQ(pen.Refresh(), 0);
    }
}

TEST(TrendPenLive, BrowsingAlwaysReportsAChangeAndShowRingLeavesTheWindow)
{
    TrendWorld w;
    Tav_Rekord* record = w.Record(2, true);
    // The ring starts at 5 and the day file holds the minute number, so the values shown reveal
    // their source.
    TrendWorld::FillBuffers(*record, 5);
    w.WriteDay(*record, 2024, 3, 5, [](int s) { return s; });
    TagTrend pen;
    w.Attach(pen, 2);
    w.owner.previewActive = 1;
    w.owner.period = 2;
    w.owner.windowStart = TrendAt(2024, 3, 5, 10, 0);
    w.owner.windowEnd = TrendAt(2024, 3, 5, 11, 0);
    EXPECT_EQ(pen.Refresh(), 1);
    // Nothing has changed since the first call, yet browsing still returns 1.
    EXPECT_EQ(pen.Refresh(), 1);
    pen.ShowRing();
    EXPECT_EQ(pen.Display()[0], 600);
    EXPECT_EQ(pen.Display()[60], 660);
    EXPECT_EQ(pen.GetDisplayValue(60), 660);
    // Positions 0 to 60 cover the hour; one past the end or below zero gives no value.
    EXPECT_EQ(pen.GetDisplayValue(61), kTrendNone);
    EXPECT_EQ(pen.GetDisplayValue(62), kTrendNone);
    EXPECT_EQ(pen.GetDisplayValue(-1), kTrendNone);
    pen.Clear();
    EXPECT_EQ(pen.Display()[0], kTrendNone);
}

// ---- archive windows ----

TEST(TrendPenArchive, ADayWindowCrossesMidnightIntoTheNextDayFile)
{
    TrendWorld w;
    Tav_Rekord* record = w.Record(3, true);
    // The different bases show which day's file each value came from.
    w.WriteDay(*record, 2024, 3, 5, [](int s) { return 10000 + s; });
    w.WriteDay(*record, 2024, 3, 6, [](int s) { return 20000 + s; });
    TagTrend pen;
    w.Attach(pen, 3);
    w.owner.previewActive = 1;
    w.owner.period = 5;
    w.owner.windowStart = TrendAt(2024, 3, 5, 23, 0);
    w.owner.windowEnd = TrendAt(2024, 3, 6, 23, 0);
    EXPECT_EQ(pen.LoadArchive(), 1);
    const std::vector<int32_t> shown = TrendShown(pen, 97);
    // Four quarter-hour steps from 23:00, minute 1380, stay on the 5th; the fifth lands on
    // midnight and must read minute 0 of the 6th.
    EXPECT_EQ((std::vector<int32_t>(shown.begin(), shown.begin() + 5)),
              (std::vector<int32_t>{10000 + 1380, 10000 + 1395, 10000 + 1410, 10000 + 1425, 20000}));
    // Position 96 lies 92 steps after midnight, which is minute 1380, or 23:00 on the 6th.
    EXPECT_EQ(shown[96], 20000 + 92 * 15);
    EXPECT_EQ(pen.Display()[97], kTrendNone);
}

TEST(TrendPenArchive, StepsOfEachPeriodAndAMissingDayLeavesAGap)
{
    struct Case {
        int period;
        int step;
        int points;
    };
    // The number of points belongs to the period and not to the step: periods 0 and 2 both go by
    // single minutes but fill 97 and 61 places.
    for (const Case c : {Case{2, 1, 61}, Case{3, 5, 97}, Case{4, 10, 97}, Case{5, 15, 97}, Case{0, 1, 97}}) {
        SCOPED_TRACE(c.period);
        TrendWorld w;
        Tav_Rekord* record = w.Record(3, true);
        w.WriteDay(*record, 2024, 3, 5, [](int s) { return s; });
        TagTrend pen;
        w.Attach(pen, 3);
        w.owner.previewActive = 1;
        w.owner.period = c.period;
        w.owner.windowStart = TrendAt(2024, 3, 5, 20, 0);
        // The same end serves all cases, though period 2 fills one hour and period 5 a whole day,
        // so the expected length does not follow windowEnd.
        w.owner.windowEnd = TrendAt(2024, 3, 6, 4, 0);
        ASSERT_EQ(pen.LoadArchive(), 1);
        for (int j = 0; j < c.points; ++j) {
            // 1200 is 20:00. With period 3, position 48 gives 1200 + 48 × 5 = 1440, the first
            // minute of the 6th and the start of the gap.
            const int minute = 1200 + j * c.step;
            ASSERT_EQ(pen.Display()[size_t(j)], minute < 1440 ? minute : kTrendNone) << j;   // no day file for the 6th
        }
        EXPECT_EQ(pen.Display()[size_t(c.points)], kTrendNone);
    }
}

TEST(TrendPenArchive, AQuarterHourRecordShowsEachQuarterForItsFifteenMinutes)
{
    TrendWorld w;
    // With false the record keeps quarter hours, and WriteDay passes the quarter's number instead
    // of the minute.
    Tav_Rekord* record = w.Record(3, false);
    w.WriteDay(*record, 2024, 3, 5, [](int k) { return 100 * k; });
    TagTrend pen;
    w.Attach(pen, 3);
    w.owner.previewActive = 1;
    w.owner.period = 2;
    w.owner.windowStart = TrendAt(2024, 3, 5, 10, 7);
    w.owner.windowEnd = TrendAt(2024, 3, 5, 11, 7);
    ASSERT_EQ(pen.LoadArchive(), 1);
    for (int j = 0; j < 61; ++j) {
        // 607 is 10:07. Integer division gives quarter 40 and the value 4000 up to position 7;
        // position 8 is minute 615, quarter 41, and shows 4100.
        const int minute = 607 + j;
        ASSERT_EQ(pen.Display()[size_t(j)], 100 * (minute / 15)) << j;
    }
}

TEST(TrendPenArchive, AnInvalidWindowShowsNothing)
{
    TrendWorld w;
    Tav_Rekord* record = w.Record(3, true);
    w.WriteDay(*record, 2024, 3, 5, [](int s) { return s; });
    TagTrend pen;
    w.Attach(pen, 3);
    w.owner.previewActive = 1;
    w.owner.period = 5;
    // No window start or end has been set. The load still returns 1, but all 97 places and the one
    // after them are without a value.
    EXPECT_EQ(pen.LoadArchive(), 1);
    EXPECT_EQ(TrendShown(pen, 98), std::vector<int32_t>(98, kTrendNone));
    // Without an archive source the load itself fails, which differs from a window with nothing to
    // show.
    w.owner.archives = nullptr;
    EXPECT_EQ(pen.LoadArchive(), 0);
}

// ---- the line ----

namespace {

// A pen over the 62 × 102 plot in period 2: x = 1 + j, y = 102 − v for the range 0..100.
struct TrendLineCase {
    const char* name;
    int smoothing;
    int filling;
    std::vector<int32_t> values;   // positions 0..; the rest no value
    // The calls between the two pen selections; for a bridged line only the first of them.
    QStringList expected;
};

}   // namespace

TEST(TrendPenLine, LinesStepsGapsAndBridges)
{
    const int32_t N = kTrendNone;
    // For 10, 20, 30 the heights are 92, 82 and 72. Steps go across at the old level first and
    // then up or down, so each new value takes two LineTo calls. A value outside the range counts
    // as a gap, while the limits themselves are drawn: 100 at y = 2 and 0 at y = 102.
    const TrendLineCase cases[] = {
        {"smooth", 1, 0, {10, 20, 30}, {"MoveTo(1,92)", "LineTo(2,82)", "LineTo(3,72)"}},
        {"steps", 0, 0, {10, 20, 30}, {"MoveTo(1,92)", "LineTo(2,92)", "LineTo(2,82)", "LineTo(3,82)", "LineTo(3,72)"}},
        {"gap ends the line", 1, 0, {10, N, 30, 40}, {"MoveTo(1,92)", "MoveTo(3,72)", "LineTo(4,62)"}},
        {"gap bridged at the last level", 1, 1, {10, N, 30},
         {"MoveTo(1,92)", "LineTo(2,92)", "LineTo(3,72)"}},
        {"above the range ends the line, not clipped", 1, 0, {10, 150, 100},
         {"MoveTo(1,92)", "MoveTo(3,2)"}},
        {"above the range bridged", 1, 1, {10, 150, -1, 0},
         {"MoveTo(1,92)", "LineTo(2,92)", "LineTo(3,92)", "LineTo(4,102)"}},
        {"nothing in range", 1, 1, {N, 200, -3}, {}},
    };
    for (const TrendLineCase& c : cases) {
        SCOPED_TRACE(c.name);
        TrendWorld w;
        Tav_Rekord* record = w.Record(1, true);
        w.WriteDay(*record, 2024, 3, 5, [&](int s) {
            // The window opens at 10:00, minute 600, so the case's values start there and all
            // other minutes have none.
            const int j = s - 600;
            return j >= 0 && j < int(c.values.size()) ? c.values[size_t(j)] : N;
        });
        TagTrend pen;
        w.Attach(pen, 1);
        pen.SetTop(100);
        pen.SetColor(0x0000FF);
        pen.smoothing = c.smoothing;
        pen.filling = c.filling;
        w.owner.previewActive = 1;
        w.owner.period = 2;
        w.owner.windowStart = TrendAt(2024, 3, 5, 10, 0);
        w.owner.windowEnd = TrendAt(2024, 3, 5, 11, 0);
        pen.Refresh();
        QStringList log = TrendDrawLog(pen);
        ASSERT_FALSE(log.isEmpty());
        // The pen selection is checked and taken off, so that the rest compares with the moves and
        // lines alone.
        EXPECT_EQ(log.takeFirst(), DcPen::Solid(1, 0x0000FF).Describe().prepend("SelectPen(").append(")"));
        log.removeLast();   // the pen before
        if (c.filling && !c.expected.isEmpty()) {
            // A bridged line runs on at its last level to the right edge.
            ASSERT_GE(log.size(), c.expected.size());
            EXPECT_EQ(log.mid(0, c.expected.size()), c.expected);
            // The height is cut from the last expected call: LineTo(3,72) leads to LineTo(61,72),
            // where 61 is position 60.
            const QString last = c.expected.last();
            EXPECT_EQ(log.last(), QStringLiteral("LineTo(61,") + last.mid(last.indexOf(u',') + 1));
        } else {
            EXPECT_EQ(log, c.expected);
        }
    }
}

TEST(TrendPenLine, WidthColourSegmentsAndAFlatRange)
{
    TrendWorld w;
    TrendWorld::FillBuffers(*w.Record(1), 0);
    TagTrend pen;
    w.Attach(pen, 1);
    pen.SetTop(100);
    pen.SetBold(1);
    w.owner.period = 3;
    w.owner.plot = CRect(10, 10, 76, 112);   // 64 wide: x = 11 + 2j over 32 segments
    w.owner.now = TrendAt(2024, 3, 5, 10, 0);     // k = 40: slots 8..40
    pen.Refresh();
    pen.ShowRing();
    QStringList log = TrendDrawLog(pen, false);
    EXPECT_EQ(log.first(), "SelectPen(" + DcPen::Solid(2, 0x7F0000).Describe() + ")");   // background colour
    EXPECT_EQ(log[1], "MoveTo(11,104)");       // slot 8: y = 112 − (100 × 8) / 100
    EXPECT_EQ(log[33], "LineTo(75,72)");       // slot 40 at the right edge
    // One pen selection, one MoveTo, 32 LineTo calls and the selection that restores the earlier
    // pen.
    EXPECT_EQ(log.size(), 35);

    // Bottom is 0 too, so the range has no height to divide by. Nothing is drawn and no pen is
    // even selected.
    pen.SetTop(0);
    EXPECT_EQ(TrendDrawLog(pen).size(), 0);
}

TEST(TrendPenLine, WideRangesAreComputedWithoutOverflow)
{
    TrendWorld w;
    Tav_Rekord* record = w.Record(1, true);
    w.WriteDay(*record, 2024, 3, 5, [](int s) { return s == 600 ? 2000000000 : s == 601 ? 0 : kTrendNone; });
    TagTrend pen;
    w.Attach(pen, 1);
    // The range spans 4000000000, more than 32 bits with a sign can hold, and multiplying by the
    // plot height of 30000 goes much further.
    pen.SetBottom(-2000000000);
    pen.SetTop(2000000000);
    w.owner.previewActive = 1;
    w.owner.period = 2;
    w.owner.plot = CRect(0, 0, 30000, 30002);
    w.owner.windowStart = TrendAt(2024, 3, 5, 10, 0);
    w.owner.windowEnd = TrendAt(2024, 3, 5, 11, 0);
    pen.Refresh();
    const QStringList log = TrendDrawLog(pen);
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log[1], "MoveTo(1,2)");
    // Value 0 is halfway: 30002 − 30000 / 2 = 15002. Across, 29998 / 60 is cut to 499, which puts
    // position 1 at x = 500.
    EXPECT_EQ(log[2], "LineTo(500,15002)");
}

TEST(TrendPenLine, DrawsIntoThePicture)
{
    TrendWorld w;
    Tav_Rekord* record = w.Record(1, true);
    w.WriteDay(*record, 2024, 3, 5, [](int) { return 50; });
    TagTrend pen;
    w.Attach(pen, 1);
    pen.SetTop(100);
    // COLORREF keeps red in the lowest byte.
    pen.SetColor(0x0000FF);   // red
    w.owner.previewActive = 1;
    w.owner.period = 2;
    w.owner.windowStart = TrendAt(2024, 3, 5, 10, 0);
    w.owner.windowEnd = TrendAt(2024, 3, 5, 11, 0);
    pen.Refresh();
    QImage image(100, 120, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        // The inner block ends the Dc before the pixels are read.
        Dc dc(&image);
        pen.DrawLine(dc, true);
    }
    // The constant 50 lies at y = 102 − 50 = 52, so that row is red, and row 40 keeps the black
    // background.
    EXPECT_EQ(image.pixelColor(30, 52), QColor(Qt::red));
    EXPECT_EQ(image.pixelColor(30, 40), QColor(Qt::black));
}

// ---- range texts ----

TEST(TrendPenScale, RangeTextsStackByPenIndex)
{
    TrendWorld w;
    // Two decimals for this pen's point: 1234 reads 12.34.
    w.doc.db.GetPoint(5)->format = 2;
    w.doc.db.GetValues()[6] = 1234;
    w.doc.db.GetValues()[7] = kTrendNone;

    struct Case {
        const char* name;
        // With bound set to 1, bottom and top are point numbers whose current values give the
        // limits, and −1 falls back to 0 and 1000. With 0 they are the limits themselves.
        int32_t bound, bottom, top;
        const char* bottomText;
        const char* topText;
    };
    const Case cases[] = {
        {"fixed", 0, -5, 1000, "-0.05", "10.00"},
        {"bound without points", 1, -1, -1, "0.00", "10.00"},
        {"bound to a point", 1, -1, 6, "0.00", "12.34"},
        {"bound to a point without a value", 1, 7, 6, "?????", "12.34"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TagTrend pen;
        // The last argument is the pen's index. It moves the texts by two line heights, the top
        // one down and the bottom one up, so that pens do not write over each other.
        w.Attach(pen, 5, 2);
        pen.SetRangesBound(c.bound);
        pen.SetBottom(c.bottom);
        pen.SetTop(c.top);
        pen.SetColor(0x00FF00);
        QImage image(200, 200, QImage::Format_RGB32);
        QStringList log;
        Dc dc(&image);
        dc.SetLog(&log);
        // The line height depends on the installed font, so it is measured with the owner's font
        // instead of being a fixed number.
        const int cy = [&] {
            dc.SelectFont(w.owner.font);
            return dc.GetTextExtent(QStringLiteral("0")).cy;
        }();
        // Drops the calls made while measuring, so that only DrawScale's remain.
        log.clear();
        pen.DrawScale(dc);
        EXPECT_EQ(pen.GetBottomText(), QString::fromUtf8(c.bottomText));
        EXPECT_EQ(pen.GetTopText(), QString::fromUtf8(c.topText));
        EXPECT_TRUE(log.contains(QStringLiteral("TextOut(65,%1,\"%2\")").arg(2 * cy).arg(c.topText))) << log.join('\n').toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("TextOut(65,%1,\"%2\")").arg(102 - 2 * cy).arg(c.bottomText)));
        EXPECT_TRUE(log.contains(QStringLiteral("SetTextColor(0x00FF00)")));
    }

    // With its ranges switched off, a pen must make no drawing call at all, not even a font or
    // colour change.
    TagTrend off;
    w.Attach(off, 5);
    off.SetDrawRanges(0);
    QImage image(10, 10, QImage::Format_RGB32);
    QStringList log;
    Dc dc(&image);
    dc.SetLog(&log);
    off.DrawScale(dc);
    EXPECT_TRUE(log.isEmpty());
}
