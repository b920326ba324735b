// The archive viewer's day, table, CSV and printed table; its measurement sets; the trend's series
// line and the day chart that draws with it.
#include "ByteFixture.h"
#include "TrendRig.h"
#include "core/AddressSpace.h"
#include "history/Tav_Trend.h"
#include "history/ZestawPomiarow.h"
#include "history/ui/MTrendBtn.h"
#include "history/ui/XRtArchForm.h"
#include "platform/Dc.h"
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace trend_rig;

namespace {

// The set's bytes packed by hand: marker, points, date, version, then what the version carries.
QByteArray SetBytes(int32_t version, const std::array<int32_t, 8>& points, const char* title = "Kocioł",
                    const QByteArray& remarks = "uwagi", uint32_t marker = ZestawPomiarow::kMarker)
{
    ByteFixture f;
    f.i32(int32_t(marker));
    for (int32_t p : points)
        f.i32(p);
    f.i32(2024).i32(3).i32(5).i32(version);
    if (version > 100) {
        for (int s = 0; s < 8; ++s)
            f.i32(-10 * s).i32(100 * s + 50);
        f.line(QString::fromUtf8(title));
    }
    if (version > 101)
        f.i32(remarks.size()).raw(remarks);
    return f.bytes;
}

const std::array<int32_t, 8> kTwoPoints = {3, -1, 5, -1, -1, -1, -1, -1};

// Lines of a Dc log that draw (moves, lines, texts).
QStringList Drawn(const QStringList& log, const QString& prefix)
{
    QStringList out;
    for (const QString& entry : log)
        if (entry.startsWith(prefix))
            out << entry;
    return out;
}

}   // namespace

// Versions 100, 101 and 102 carry points; then ranges and title; then remarks.
TEST(ZestawPomiarow, ReadsEachVersionWithWhatItCarries)
{
    struct Case {
        int32_t version;
        bool ranges;
        bool remarks;
    };
    for (const Case& c : {Case{100, false, false}, Case{101, true, false}, Case{102, true, true}}) {
        SCOPED_TRACE(c.version);
        ZestawPomiarow set;
        set.remarks = QStringLiteral("było");
        ASSERT_EQ(ZestawPomiarow::Read(SetBytes(c.version, kTwoPoints), set), ZestawPomiarow::ReadResult::Ok);
        EXPECT_EQ(set.points, kTwoPoints);
        EXPECT_EQ(set.year, 2024);
        EXPECT_EQ(set.HasRanges(), c.ranges);
        EXPECT_EQ(set.lower[2], c.ranges ? -20 : 0);
        EXPECT_EQ(set.upper[2], c.ranges ? 250 : 0);
        EXPECT_EQ(set.title, c.ranges ? QStringLiteral("Kocioł") : QString());
        // A set without remarks leaves the ones the viewer has.
        EXPECT_EQ(set.remarks, c.remarks ? QStringLiteral("uwagi") : QStringLiteral("było"));
    }
}

// Whatever is wrong with a set, nothing of it is taken.
TEST(ZestawPomiarow, RefusesADamagedSetWhole)
{
    const QByteArray good = SetBytes(102, kTwoPoints);
    QByteArray longRemarks = SetBytes(102, kTwoPoints);
    longRemarks.chop(5 + 4);
    longRemarks += ByteFixture().i32(6).raw("uwagi").bytes;   // one byte more than is left
    QByteArray noLineEnd = SetBytes(101, kTwoPoints);
    noLineEnd.chop(1);
    struct Case {
        const char* name;
        QByteArray bytes;
        ZestawPomiarow::ReadResult result;
    };
    const Case cases[] = {
        {"marker", SetBytes(102, kTwoPoints, "t", "u", 0x12345678), ZestawPomiarow::ReadResult::BadMarker},
        {"truncated", good.left(60), ZestawPomiarow::ReadResult::Damaged},
        {"remarks past the end", longRemarks, ZestawPomiarow::ReadResult::Damaged},
        {"negative remarks", SetBytes(101, kTwoPoints) + ByteFixture().i32(-1).bytes, ZestawPomiarow::ReadResult::Ok},
        {"title without its line end", noLineEnd, ZestawPomiarow::ReadResult::Damaged},
        {"newer version", SetBytes(103, kTwoPoints), ZestawPomiarow::ReadResult::Damaged},
        {"negative version", SetBytes(-5, kTwoPoints), ZestawPomiarow::ReadResult::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZestawPomiarow set;
        set.title = QStringLiteral("mój");
        EXPECT_EQ(ZestawPomiarow::Read(c.bytes, set), c.result);
        if (c.result != ZestawPomiarow::ReadResult::Ok) {
            EXPECT_EQ(set.points[0], -1);
            EXPECT_EQ(set.title, QStringLiteral("mój"));
        }
    }
    // Version 101 stops before the remarks: what follows it is not read.
    QByteArray negative = SetBytes(102, kTwoPoints);
    negative.chop(5 + 4);
    negative += ByteFixture().i32(-1).bytes;
    ZestawPomiarow set;
    EXPECT_EQ(ZestawPomiarow::Read(negative, set), ZestawPomiarow::ReadResult::Damaged);
}

// Written in version 102 at the offsets of the layout, and read back the same.
TEST(ZestawPomiarow, WritesTheLayoutOfVersion102)
{
    ZestawPomiarow set;
    set.points = kTwoPoints;
    set.year = 2025;
    set.month = 12;
    set.day = 31;
    set.version = 100;
    set.lower[0] = -7;
    set.upper[0] = 900;
    set.title = QStringLiteral("Ciepło\r\ndruga linia");
    set.remarks = QStringLiteral("zmiana\r\npalnika");
    const QByteArray bytes = set.Write();
    ByteFixture expected;
    expected.i32(int32_t(ZestawPomiarow::kMarker));
    for (int32_t p : kTwoPoints)
        expected.i32(p);
    expected.i32(2025).i32(12).i32(31).i32(102).i32(-7).i32(900);
    for (int s = 1; s < 8; ++s)
        expected.i32(0).i32(0);
    expected.line(QStringLiteral("Ciepło")).i32(15).raw("zmiana\r\npalnika");
    EXPECT_EQ(bytes, expected.bytes);
    ZestawPomiarow back;
    ASSERT_EQ(ZestawPomiarow::Read(bytes, back), ZestawPomiarow::ReadResult::Ok);
    EXPECT_EQ(back.title, QStringLiteral("Ciepło"));
    EXPECT_EQ(back.remarks, set.remarks);
    EXPECT_EQ(back.Write(), bytes);
}

// Points outside the points table empty their series; ranges a point cannot hold are dropped;
// one message tells both.
TEST(ZestawPomiarow, KeepsOnlyWhatTheProjectCanTake)
{
    TrendWorld world(4);
    ZestawPomiarow set;
    set.points = {0, 4, 3, -2, 30000, -1, 2, -1};
    set.lower = {0, 0, -40000, 0, 0, 0, -32768, 0};
    set.upper = {10, 10, 10, 10, 10, 10, 32767, 0};
    const ZestawPomiarow::Fit fit = set.FitTo(world.doc.Values());
    EXPECT_EQ(set.points, (std::array<int32_t, 8>{0, -1, 3, -1, -1, -1, 2, -1}));
    EXPECT_TRUE(fit.droppedPoints);
    EXPECT_TRUE(fit.droppedRanges);
    EXPECT_FALSE(fit.rangeOk[2]);
    EXPECT_TRUE(fit.rangeOk[6]);
    EXPECT_EQ(set.lower[2], 0);
    EXPECT_EQ(ZestawPomiarow::FitMessage(fit).count(QLatin1Char('\n')), 3);
    EXPECT_TRUE(ZestawPomiarow::FitMessage(ZestawPomiarow::Fit{}).isEmpty());
}

// A day is read through the archive section: a one-minute file fills every minute it has, a
// quarter-hour file every 15th; a series without a point or a file has no values.
TEST(XRtArchForm, ReadsTheDayOfEachSeries)
{
    TrendWorld world;
    Tav_Rekord* minute = world.Record(1, true);
    Tav_Rekord* quarter = world.Record(2, false);
    world.WriteDay(*minute, 2024, 3, 5, [](int s) { return s < 3 ? 100 + s : BRAK_WARTOSCI; });
    world.WriteDay(*quarter, 2024, 3, 5, [](int s) { return s == 1 ? 77 : BRAK_WARTOSCI; });
    world.Record(3, true);   // no file that day
    XRtArchForm form;
    form.points = {1, 2, 3, -1, -1, -1, -1, 1};
    form.samples[700].fill(5);   // the previous day's values go
    form.year = 2024;
    form.month = 3;
    form.day = 5;
    form.ReadDay(world.archives);
    EXPECT_EQ(form.samples[0][0], 100);
    EXPECT_EQ(form.samples[2][7], 102);
    EXPECT_EQ(form.samples[15][1], 77);
    EXPECT_EQ(form.samples[16][1], BRAK_WARTOSCI);
    EXPECT_EQ(form.samples[0][2], BRAK_WARTOSCI);
    EXPECT_EQ(form.samples[700][3], BRAK_WARTOSCI);
    EXPECT_EQ(form.Minutes(), (std::vector<int>{0, 1, 2, 15}));
    EXPECT_EQ(form.DateText(), QStringLiteral("2024-3-5"));
}

// The label: "..." without a point, the record's label, or the point's name when the label is empty.
TEST(XRtArchForm, LabelsTheSeries)
{
    TrendWorld world;
    world.Record(1, true)->SetLabel(QStringLiteral("woda"));
    world.Record(2, true);
    XRtArchForm form;
    form.points = {1, 2, 9, -1, -1, -1, -1, -1};
    const QStringList labels = form.SeriesLabels(&world.archives, &world.doc.Values());
    EXPECT_EQ(labels.mid(0, 4), (QStringList{"woda", "p2", "p9", "..."}));
}

// CSV: the date and the labels (8 characters, nothing for a series without point), then one line
// per minute with a value; "," before the decimals, an empty field for no value (-100000 too).
TEST(XRtArchForm, ExportsTheDayAsCsv)
{
    TrendWorld world;
    world.doc.db.GetPoint(1)->format = 2;
    world.doc.db.GetPoint(2)->name = QStringLiteral("temperatura_zasilania");
    world.doc.db.GetPoint(3)->format = 0;
    XRtArchForm form;
    form.points = {1, 2, -1, 3, -1, -1, -1, -1};
    form.year = 2024;
    form.month = 3;
    form.day = 5;
    form.samples[0][0] = 1234;
    form.samples[0][1] = -5;
    form.samples[0][2] = 99;   // no point: not shown
    form.samples[61][3] = 7;
    form.samples[61][0] = BRAK_WARTOSCI;
    const QStringList labels = form.SeriesLabels(&world.archives, &world.doc.Values());
    EXPECT_EQ(form.Csv(labels, &world.doc.Values()).toStdString(),
              QByteArray("24-03-05;p1;temperat;;p3;;;;;\n"
                         "00:00;12,34;-0.5;;;;;;;\n"
                         "01:01;;;;7;;;;;\n")
                  .replace("-0.5", "-0,5")
                  .toStdString());
}

// A table line: the time padded to 130 pixels, each field (8 blanks for none) to 68.
TEST(XRtArchForm, PadsTheTableLineByWidth)
{
    TrendWorld world;
    XRtArchForm form;
    form.points = {1, -1, -1, -1, -1, -1, -1, 2};
    form.samples[65][0] = 1234;
    form.samples[65][7] = BRAK_WARTOSCI;
    auto width = [](const QString& text) { return 10 * int(text.size()); };
    const QString line = form.TableLine(65, &world.doc.Values(), width);
    EXPECT_EQ(line.left(13), QStringLiteral("01 : 05      "));
    EXPECT_EQ(line.mid(13, 7), QStringLiteral("123.4  "));
    EXPECT_EQ(line.size(), 13 + 7 + 7 * 8);
    EXPECT_EQ(line.mid(20).trimmed(), QString());
}

// 43 lines to a page; an empty table is one page. Page 2 of 44 lines shows only line 43, under the
// heading and the column heads.
TEST(XRtArchForm, PrintsTheTable43LinesAPage)
{
    for (auto [lines, pages] : {std::pair{0, 1}, {43, 1}, {44, 2}, {1440, 34}})
        EXPECT_EQ(XRtArchForm::PageCount(lines), pages) << lines;
    TrendWorld world;
    XRtArchForm form;
    form.points = {1, -1, 2, -1, -1, -1, -1, -1};
    form.year = 2024;
    form.month = 3;
    form.day = 5;
    for (int minute = 0; minute < 44; ++minute)
        form.samples[size_t(minute * 10)][0] = minute;
    const QStringList labels = form.SeriesLabels(&world.archives, &world.doc.Values());
    QImage page(850, 1100, QImage::Format_RGB32);
    page.setDotsPerMeterX(3937);   // 100 dpi
    page.setDotsPerMeterY(3937);
    for (int p : {1, 2}) {
        SCOPED_TRACE(p);
        QStringList log;
        Dc dc(&page, true);
        dc.SetLog(&log);
        form.PrintTablePage(dc, p, labels, &world.doc.Values());
        const QStringList texts = Drawn(log, QStringLiteral("TextOut"));
        ASSERT_GE(texts.size(), 3);
        EXPECT_TRUE(texts[0].contains(QStringLiteral("     DANE ARCHIWALNE Z DNIA:  05.03.2024")));
        EXPECT_TRUE(texts[1].contains(QStringLiteral("\"p1\"")));
        EXPECT_TRUE(texts[2].contains(QStringLiteral("\"p2\"")));
        const int rows = int(texts.filter(QStringLiteral(" : ")).size());
        EXPECT_EQ(rows, p == 1 ? 43 : 1);
        if (p == 2)
            EXPECT_TRUE(texts.last().contains(QStringLiteral("\"4.3\"")));
    }
}

// Long labels do not run into the next column's head: each head is the part of its label that
// ends before the next column, measured in the printout's own font.
TEST(XRtArchForm, TheColumnHeadsKeepToTheirColumns)
{
    TrendWorld world;
    XRtArchForm form;
    form.points = {1, 2, 3, 4, 5, 6, 7, 8};
    const QStringList labels = {QStringLiteral("p1"), QStringLiteral("Temperatura zasilania kotła"),
                                QStringLiteral("WWWWWWWWWWWW"), QStringLiteral("Ciśnienie"), QStringLiteral("mmmmmmmm"),
                                QStringLiteral("00000000"), QStringLiteral("p7"), QStringLiteral("Przepływ wody")};
    QImage page(850, 1100, QImage::Format_RGB32);
    page.setDotsPerMeterX(3937);   // 100 dpi
    page.setDotsPerMeterY(3937);
    QStringList log;
    Dc dc(&page, true);
    dc.SetLog(&log);
    form.PrintTablePage(dc, 1, labels, &world.doc.Values());

    static const QRegularExpression fontRe(QStringLiteral("^SelectFont\\((-?\\d+),(-?\\d+),"));
    const QRegularExpressionMatch font = fontRe.match(Drawn(log, QStringLiteral("SelectFont")).value(0));
    ASSERT_TRUE(font.hasMatch());
    LogFont printFont = LogFont::Make(font.captured(1).toInt(), QStringLiteral("Arial"), LogFont::DEFAULT_CHARSET,
                                      LogFont::FW_NORMAL);
    printFont.SetWidth(font.captured(2).toInt());
    Dc measure(&page, true);
    measure.SelectFont(printFont);

    static const QRegularExpression textRe(QStringLiteral("^TextOut\\((-?\\d+),(-?\\d+),\"(.*)\"\\)$"));
    const QStringList texts = Drawn(log, QStringLiteral("TextOut"));
    ASSERT_EQ(texts.size(), 9);   // the heading and eight heads
    std::vector<std::pair<int, QString>> heads;
    for (int k = 1; k < texts.size(); ++k) {
        const QRegularExpressionMatch m = textRe.match(texts[k]);
        ASSERT_TRUE(m.hasMatch()) << texts[k].toStdString();
        heads.emplace_back(m.captured(1).toInt(), m.captured(3));
    }
    for (size_t s = 0; s < heads.size(); ++s) {
        const QString& head = heads[s].second;
        EXPECT_FALSE(head.isEmpty()) << s;
        EXPECT_TRUE(labels[int(s)].startsWith(head)) << head.toStdString();
        if (s + 1 < heads.size())
            EXPECT_LT(heads[s].first + measure.GetTextExtent(head).cx, heads[s + 1].first) << head.toStdString();
    }
    EXPECT_EQ(heads[0].second, QStringLiteral("p1"));
    EXPECT_EQ(heads[6].second, QStringLiteral("p7"));
    // The long ones were cut.
    for (const int s : {1, 2, 7})
        EXPECT_NE(heads[size_t(s)].second, labels[s]) << measure.GetTextExtent(labels[s]).cx << " in a column of "
                                                      << heads[1].first - heads[0].first;
}

// The series line: one point per segment (96 over a day), a gap where a value is missing or out of
// the range, nothing for a range of no height; not visible it is drawn in the background colour
// and the grid comes back.
TEST(TrendSeries, DrawsTheOwnLineWithItsGaps)
{
    Tav_Trend trend;
    trend.SetRect(CRect(0, 0, 400, 200));
    trend.SetPeriod(5);
    QImage image(400, 200, QImage::Format_RGB32);
    {
        Dc dc(&image);
        trend.DrawFrame(dc, true);
    }
    const CRect plot = trend.GetPlotRect();
    std::array<int32_t, 96> values;
    values.fill(500);
    values[10] = BRAK_WARTOSCI;
    values[20] = 1001;   // above the range
    trend.SetSeriesValues(values.data());
    QStringList log;
    Dc dc(&image);
    dc.SetLog(&log);
    trend.DrawSeriesLine(dc, true);
    // Runs 0-9, 11-19, 21-95: three moves; position 96 has no value.
    EXPECT_EQ(Drawn(log, QStringLiteral("MoveTo")).size(), 3);
    EXPECT_EQ(Drawn(log, QStringLiteral("LineTo")).size(), 9 + 8 + 74);
    const int y = plot.bottom - (plot.Height() - 2) * 500 / 1000;
    EXPECT_EQ(Drawn(log, QStringLiteral("MoveTo"))[0], QStringLiteral("MoveTo(%1,%2)").arg(plot.left + 1).arg(y));

    log.clear();
    trend.SetSeriesTop(0);
    trend.DrawSeriesLine(dc, true);
    EXPECT_TRUE(Drawn(log, QStringLiteral("MoveTo")).isEmpty());

    log.clear();
    trend.SetSeriesTop(1000);
    trend.DrawSeriesLine(dc, false);
    EXPECT_TRUE(log.contains(QStringLiteral("SelectPen(") + DcPen::Solid(2, 0x7F0000).Describe() + QLatin1Char(')')));
    EXPECT_GT(Drawn(log, QStringLiteral("LineTo")).size(), 91);   // the grid after the line
}

// The range texts stack row by row from the plot's top and bottom, in the line's colour.
TEST(TrendSeries, PutsTheRangeTextsByRow)
{
    Tav_Trend trend;
    trend.SetRect(CRect(0, 0, 400, 200));
    QImage image(400, 200, QImage::Format_RGB32);
    Dc dc(&image);
    trend.DrawFrame(dc, true);
    trend.SetSeriesTopText(QStringLiteral("1234.56"));
    trend.SetSeriesBottomText(QStringLiteral("-5.0"));
    trend.SetLineColor(0x0000FF);
    QStringList log;
    dc.SetLog(&log);
    trend.DrawSeriesScale(dc, 2);
    const CRect plot = trend.GetPlotRect();
    const QStringList texts = Drawn(log, QStringLiteral("TextOut"));
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("TextOut(%1,").arg(plot.right + 3)));
    EXPECT_TRUE(texts[0].endsWith(QStringLiteral("\"1234.\")")));
    EXPECT_TRUE(log.contains(QStringLiteral("SetTextColor(0x0000FF)")));
    EXPECT_NE(texts[0], texts[1]);
}

// Without points the chart is only its grey face; with one series it draws the frame (24 hour
// labels) and one line over the day, from the point's range.
TEST(MTrendBtnTest, DrawsTheGreyFaceAndTheSeriesWithPoints)
{
    TrendWorld world;
    world.doc.db.GetPoint(1)->max = 1000;
    world.doc.db.GetPoint(1)->min = 0;
    std::array<int32_t, 8> points;
    points.fill(-1);
    std::vector<MTrendBtn::Minute> values(1440);
    for (MTrendBtn::Minute& m : values)
        m.fill(BRAK_WARTOSCI);
    for (int minute = 0; minute < 1440; ++minute)
        values[size_t(minute)][2] = minute % 1000;
    MTrendBtn chart;
    chart.SetData(points.data(), values.data());
    chart.SetColors(XRtArchForm::kColors.data());
    QImage image(600, 300, QImage::Format_RGB32);
    QStringList log;
    {
        Dc dc(&image);
        dc.SetLog(&log);
        chart.DrawItem(dc, CRect(0, 0, 600, 300));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("FillSolidRect(2,2,598,298,0x808080)")));
    EXPECT_TRUE(Drawn(log, QStringLiteral("LineTo")).isEmpty());

    points[2] = 1;
    log.clear();
    {
        Dc dc(&image);
        dc.SetLog(&log);
        chart.DrawItem(dc, CRect(0, 0, 600, 300));
    }
    const QStringList texts = Drawn(log, QStringLiteral("TextOut"));
    EXPECT_EQ(texts.filter(QRegularExpression(QStringLiteral(",\"0\"\\)$"))).size(), 2);   // 0 at both ends
    EXPECT_TRUE(texts.filter(QStringLiteral("\"100.0\"")).size() == 1);
    // The day's line: one run of 96 segments over the quarter hours.
    EXPECT_GE(Drawn(log, QStringLiteral("LineTo")).size(), 95);
}

// The printed chart fills the page below its title, names its points under it and, on a portrait
// page only, prints the notes line by line.
TEST(MTrendBtnTest, PrintsTheChartWithNamesAndNotesOnPortraitPages)
{
    TrendWorld world;
    world.doc.db.GetPoint(1)->max = 1000;
    world.doc.db.GetPoint(1)->name = QStringLiteral("temperatura_zasilania");
    std::array<int32_t, 8> points;
    points.fill(-1);
    points[3] = 1;
    std::vector<MTrendBtn::Minute> values(1440);
    for (MTrendBtn::Minute& m : values)
        m.fill(500);
    MTrendBtn chart;
    chart.resize(400, 200);
    chart.SetData(points.data(), values.data());
    chart.SetColors(XRtArchForm::kColors.data());
    chart.SetPrintTitle(QStringLiteral("Kotłownia  :2024 - 3 - 5"));
    chart.SetPrintNotes(QStringLiteral("po remoncie\r\npalnik 2"));
    for (bool portrait : {true, false}) {
        SCOPED_TRACE(portrait);
        QImage page(portrait ? 850 : 1100, portrait ? 1100 : 850, QImage::Format_RGB32);
        page.setDotsPerMeterX(3937);   // 100 dpi
        page.setDotsPerMeterY(3937);
        QStringList log;
        Dc dc(&page, true);
        dc.SetLog(&log);
        chart.PrintChart(dc);
        const QStringList texts = Drawn(log, QStringLiteral("TextOut")) + Drawn(log, QStringLiteral("ExtTextOut"));
        EXPECT_TRUE(texts.contains(QStringLiteral("TextOut(50,50,\"Kotłownia  :2024 - 3 - 5\")")));
        // Legend entry of series 4 at a quarter of the usable width past the margin, 10 characters.
        EXPECT_TRUE(texts.filter(QStringLiteral("\"temperatur\"")).filter(
                                     QStringLiteral("TextOut(%1,").arg(50 + (page.width() - 100) / 8 * 3)).size() == 1);
        EXPECT_EQ(texts.filter(QStringLiteral("\"palnik 2\"")).size(), portrait ? 1 : 0);
        EXPECT_EQ(texts.filter(QStringLiteral("\"po remoncie\"")).size(), portrait ? 1 : 0);
    }
}
