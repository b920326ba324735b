/*
 * Checks a report and its lines: the stored record, copying, inserting lines, descriptions, the
 * search for a point and the printed text. The record tests compare a sample report built through
 * setters with the same record written out by hand, so the two samples must be changed together.
 * The printing tests share a fixture whose roles object supplies names, formats, current values,
 * archived minutes and the clock. An archive line takes its window from the report's period type,
 * start hour and period start, and reads minutes numbered 0 to 1439 within a day.
 */
#include "ReportRig.h"
#include "core/FormatPkt.h"
#include "core/TagFind.h"
#include "platform/Archive.h"
#include "platform/Cp1250.h"
#include <QBuffer>
#include <gtest/gtest.h>

using namespace report_rig;

namespace {

// The line "Ciśnienie" on point 3 with every field set away from its default.
Tav_RapLn SampleLine()
{
    Tav_RapLn line;
    line.SetLabel(QStringLiteral("Ciśnienie"));
    line.SetKind(Tav_RapLn::FromArchive);
    line.SetPoint(3);
    line.SetMax(1);
    line.SetMin(0);
    line.SetAvg(1);
    line.SetSetFlag(1);
    line.SetSetValue(-7);
    line.SetSetText(QStringLiteral("1.5"));
    return line;
}

// The stored form of SampleLine, in the order label, kind, point, max, min, average, set flag, set
// value, set text. Texts are single-byte Windows-1250, where ś is 9c.
QByteArray SampleLineBytes()
{
    return RecordBytes().line("Ci\x9cnienie").i32(0).i32(3).i32(1).i32(0).i32(1).i32(1).i32(-7).line("1.5").data;
}

Tav_Raport SampleReport()
{
    Tav_Raport report;
    report.SetName(QStringLiteral("Dobowy"));
    report.SetTitle(QStringLiteral("Zużycie"));
    report.SetLastGeneration(0x0102030405060708LL);
    report.SetMode(Tav_Raport::Automatic);
    report.SetStartPoint(11);
    report.SetEndPoint(12);
    report.SetDayCount(5);
    report.SetStartHour(7);
    report.SetPeriod(Tav_Raport::Weekly);
    // The second line keeps its defaults apart from the label, so the record also covers unset
    // fields. AddLine stores a copy, which is why these locals may go out of scope.
    Tav_RapLn second;
    second.SetLabel(QStringLiteral("b"));
    report.AddLine(SampleLine(), -1);
    report.AddLine(second, -1);
    return report;
}

// Writes the part of the record before the lines. The two reserved words are a parameter so that a
// load can be tried with values that a save does not produce.
QByteArray SampleReportHead(int32_t lineCount, int32_t reserved = 0)
{
    return RecordBytes()
        .line("Dobowy")
        .line("Zu\xbfycie")
        .i64(0x0102030405060708LL)
        .i32(1)    // mode
        .i32(11)   // start point
        .i32(12)   // end point
        .i32(5)    // day count
        .i32(7)    // start hour
        .i32(3)    // period type
        .i32(reserved)
        .i32(reserved)
        .i32(lineCount)
        .data;
}

QByteArray SampleReportBytes()
{
    // The literal fields after "b" are the defaults of a new line: kind 1, no point, flags and set
    // value 0, set text "0".
    return SampleReportHead(2) + SampleLineBytes() + RecordBytes().line("b").i32(1).i32(-1).i32(0).i32(0).i32(0).i32(0).i32(0).line("0").data;
}

QByteArray Saved(const Tav_Raport& report)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    report.Save(ar);
    return bytes;
}

// The bytes are taken by value because QBuffer needs a modifiable array. The report is passed in
// rather than returned, so a test can still look at it after Load has thrown.
void LoadFrom(Tav_Raport& report, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    report.Load(ar);
}

// The pointers still belong to the report and are valid only while it and its lines exist. A
// report that was given no line has no list at all, which gives an empty vector here.
std::vector<Tav_RapLn*> Lines(const Tav_Raport& report)
{
    std::vector<Tav_RapLn*> out;
    if (report.GetLines())
        for (Tav_Element* e : *report.GetLines())
            out.push_back(static_cast<Tav_RapLn*>(e));
    return out;
}

}   // namespace

TEST(TavRaportRecord, SavesTheRecordByteForByte)
{
    EXPECT_EQ(Saved(SampleReport()), SampleReportBytes());
    // A report without a list stores a line count of 0. The other numbers are the defaults: no
    // start or end point, one day, start hour 6, period type 2.
    Tav_Raport empty;
    empty.SetName(QStringLiteral("Dobowy"));
    empty.SetTitle(QStringLiteral("Zużycie"));
    EXPECT_EQ(Saved(empty), RecordBytes().line("Dobowy").line("Zu\xbfycie").i64(0).i32(0).i32(-1).i32(-1).i32(1).i32(6).i32(2).i32(0).i32(0).i32(0).data);
}

TEST(TavRaportRecord, LoadsTheRecordAndSkipsTheReservedWords)
{
    Tav_Raport report;
    const QByteArray tail = SampleReportBytes().mid(SampleReportHead(2).size());
    // The reserved words are loaded as 0x55 here. The save at the end of the test expects zeros
    // again, so their content must be neither interpreted nor kept.
    LoadFrom(report, SampleReportHead(2, 0x55) + tail);
    EXPECT_EQ(report.GetName(), QStringLiteral("Dobowy"));
    EXPECT_EQ(report.GetTitle(), QStringLiteral("Zużycie"));
    EXPECT_EQ(report.GetLastGeneration(), 0x0102030405060708LL);
    EXPECT_EQ(report.GetMode(), 1);
    EXPECT_EQ(report.GetStartPoint(), 11);
    EXPECT_EQ(report.GetEndPoint(), 12);
    EXPECT_EQ(report.GetDayCount(), 5);
    EXPECT_EQ(report.GetStartHour(), 7);
    EXPECT_EQ(report.GetPeriod(), 3);
    // The record's schedule state beyond the last generation is not in the file.
    EXPECT_EQ(report.GetPeriodStart(), 0);
    EXPECT_EQ(report.GetLastHour(), -1);
    const auto lines = Lines(report);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->GetLabel(), QStringLiteral("Ciśnienie"));
    EXPECT_EQ(lines[0]->GetKind(), 0);
    EXPECT_EQ(lines[0]->GetPoint(), 3);
    EXPECT_EQ(lines[0]->GetMax(), 1);
    EXPECT_EQ(lines[0]->GetMin(), 0);
    EXPECT_EQ(lines[0]->GetAvg(), 1);
    EXPECT_EQ(lines[0]->GetSetFlag(), 1);
    EXPECT_EQ(lines[0]->GetSetValue(), -7);
    EXPECT_EQ(lines[0]->GetSetText(), QStringLiteral("1.5"));
    EXPECT_EQ(lines[1]->GetKind(), 1);
    EXPECT_EQ(Saved(report), SampleReportBytes());
}

TEST(TavRaportRecord, ACutRecordThrowsAndKeepsWhatWasRead)
{
    const QByteArray whole = SampleReportBytes();
    // Cut inside the second line: the first line stays.
    Tav_Raport report;
    // The head announces two lines, but the data ends three bytes into the second. A line joins
    // the report after it has been read in full, so one line remains and no half-filled one.
    EXPECT_THROW(LoadFrom(report, whole.left(SampleReportHead(2).size() + SampleLineBytes().size() + 3)), FileError);
    EXPECT_EQ(report.GetName(), QStringLiteral("Dobowy"));
    EXPECT_EQ(Lines(report).size(), 1u);
    Tav_Raport head;
    // Twenty bytes end inside the head, before the line count.
    EXPECT_THROW(LoadFrom(head, whole.left(20)), FileError);
}

TEST(TavRaport, CopiesEverythingButItsIdAndCopiesTheLinesDeep)
{
    Tav_Raport report = SampleReport();
    report.SetId(4);
    report.SetPeriodStart(99);
    report.SetLastHour(13);
    // A line keeps its id when its report is copied, unlike the report itself, whose copy starts
    // at -1.
    Lines(report)[0]->SetId(8);
    Tav_Raport copy(report);
    EXPECT_EQ(copy.GetId(), -1);
    EXPECT_EQ(copy.GetPeriodStart(), 99);
    EXPECT_EQ(copy.GetLastHour(), 13);
    // The record does not hold the period start and the last hour, so equal bytes alone would not
    // show that they were copied; they have their own checks above.
    EXPECT_EQ(Saved(copy), Saved(report));
    ASSERT_EQ(Lines(copy).size(), 2u);
    EXPECT_NE(Lines(copy)[0], Lines(report)[0]);
    EXPECT_EQ(Lines(copy)[0]->GetId(), 8);
    Tav_Raport none;
    EXPECT_EQ(Tav_Raport(none).GetLines(), nullptr);
}

TEST(TavRaport, AddsLinesAfterTheGivenIdOnly)
{
    Tav_Raport report;
    EXPECT_EQ(report.GetLines(), nullptr);
    for (int id : { 10, 20, 30 }) {
        Tav_RapLn line;
        line.SetId(id);
        // An id of -1 appends at the end. Any other id names the line after which the new one
        // goes.
        ASSERT_EQ(report.AddLine(line, -1), 1);
    }
    Tav_RapLn inserted;
    inserted.SetId(15);
    EXPECT_EQ(report.AddLine(inserted, 10), 1);
    inserted.SetId(35);
    EXPECT_EQ(report.AddLine(inserted, 30), 1);
    // The result is 1 even though 99 is dropped, so a caller cannot learn from it whether the line
    // was added. The list of ids below is what shows it.
    inserted.SetId(99);
    EXPECT_EQ(report.AddLine(inserted, 77), 1);   // no such line: nothing added
    std::vector<int> ids;
    for (Tav_RapLn* line : Lines(report))
        ids.push_back(line->GetId());
    EXPECT_EQ(ids, (std::vector<int> { 10, 15, 20, 30, 35 }));
}

TEST(TavRaport, DescribesReportsAndLines)
{
    Tav_Raport report;
    QString text;
    report.Describe(text);
    EXPECT_EQ(text, QStringLiteral("[Nowy raport]- tytuł"));
    report.SetMode(Tav_Raport::Network);
    report.SetTitle(QStringLiteral("192.168.1.7"));
    report.Describe(text);
    EXPECT_EQ(text, QStringLiteral("[Nowy raport]- z sieci IP: 192.168.1.7"));

    ReportRoles roles;
    roles.SetName(3, QStringLiteral("PT101"));
    struct Case {
        int kind, max, min, avg, set;
        const char* text;
    };
    // The kind decides which fields are mentioned. An archive line names its statistics and
    // ignores the set flag, as in the second row; a current line does the opposite and shows the
    // set text 1.5, not the set value -7. An operator line leaves out even the point, and an
    // unknown kind stops after it.
    const Case cases[] = {
        { 0, 1, 1, 1, 0, "Ciśnienie - PT101: z archiwum: , max, min, śr." },
        { 0, 0, 1, 0, 1, "Ciśnienie - PT101: z archiwum: , min" },
        { 1, 1, 0, 0, 0, "Ciśnienie - PT101: bieżąca: " },
        { 1, 0, 0, 0, 1, "Ciśnienie - PT101: bieżąca: ustaw = 1.5" },
        { 2, 1, 1, 1, 1, "Ciśnienie - wartość operatora" },
        { 7, 0, 0, 0, 0, "Ciśnienie - PT101" },
    };
    for (const Case& c : cases) {
        Tav_RapLn line = SampleLine();
        line.SetKind(c.kind);
        line.SetMax(c.max);
        line.SetMin(c.min);
        line.SetAvg(c.avg);
        line.SetSetFlag(c.set);
        line.Describe(text, roles.project);
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.kind;
    }
}

TEST(TavRaport, FindsAPointOnceAsControlPointOrFirstLine)
{
    Tav_Raport report = SampleReport();   // control points 11, 12; lines on 3 and none
    report.SetId(6);
    // This repeats point 3 on a later line, and the next addition puts control point 12 on a line
    // too. Each must still give a single hit: the first line for 3, the control point for 12.
    Tav_RapLn again;
    again.SetPoint(3);
    report.AddLine(again, -1);
    Tav_RapLn control;
    control.SetPoint(12);
    report.AddLine(control, -1);
    struct Case {
        int32_t address;
        // Holds the line's index counted from 0, or -1 when the point is a control point. No hit
        // therefore needs a different mark, -2.
        int second;   // -2: no hit
    } const cases[] = { { 12, -1 }, { 11, -1 }, { 3, 0 }, { 4, -2 }, { -1, -2 } };
    // Address -1 finds nothing, although the sample's second line stores -1 for having no point.
    for (const Case& c : cases) {
        ElementList hits;
        report.FindPoint(&hits, c.address);
        if (c.second == -2) {
            EXPECT_EQ(hits.Count(), 0) << c.address;
            continue;
        }
        ASSERT_EQ(hits.Count(), 1) << c.address;
        const auto* hit = static_cast<TagFind*>(hits.Head());
        EXPECT_EQ(hit->GetKind(), TagFind::Report);
        EXPECT_EQ(hit->GetPlace(), 6);
        EXPECT_EQ(hit->GetSecond(), c.second);
    }
}

// ---- printed lines ----

class ReportLine : public ::testing::Test {
protected:
    // Windows are cut by local day and hour, so the tests run in one fixed zone and not in that of
    // the machine.
    TzScope tz { "Europe/Warsaw" };
    ReportRoles roles;
    Tav_Raport report;

    void SetUp() override
    {
        roles.SetName(3, QStringLiteral("PT101"));
        report.SetName(QStringLiteral("R"));
    }
    // The line is not const because printing may store the parsed set value in it. The roles
    // object is passed twice, once for each of two parameters. An empty result means that nothing
    // was written to the text.
    QString Print(Tav_RapLn& line, bool* ok = nullptr)
    {
        QString text;
        const bool written = line.PrintedText(text, report, roles, roles);
        if (ok)
            *ok = written;
        return text;
    }
    // Leaves the set fields at their defaults, so these lines only read.
    Tav_RapLn Archived(int max, int min, int avg)
    {
        Tav_RapLn line;
        line.SetLabel(QStringLiteral("T"));
        line.SetKind(Tav_RapLn::FromArchive);
        line.SetPoint(3);
        line.SetMax(max);
        line.SetMin(min);
        line.SetAvg(avg);
        return line;
    }
};

TEST_F(ReportLine, CurrentValueInThePointsFormatThenTheSetValue)
{
    roles.SetFormat(3, 2);
    roles.SetValue(3, 1234);
    Tav_RapLn line;
    line.SetLabel(QStringLiteral("Ciśnienie"));
    line.SetPoint(3);
    EXPECT_EQ(Print(line), QStringLiteral("Ciśnienie = 12.34"));
    EXPECT_EQ(roles.Value(3), 1234);

    // The value before the write is printed; the set text is read with the point's format.
    line.SetSetFlag(1);
    line.SetSetText(QStringLiteral("0.5"));
    EXPECT_EQ(Print(line), QStringLiteral("Ciśnienie = 12.34"));
    EXPECT_EQ(roles.Value(3), 50);
    EXPECT_EQ(line.GetSetValue(), 50);
    EXPECT_TRUE(roles.journal.isEmpty());

    // A set text that does not read writes nothing and tells the journal.
    line.SetSetText(QStringLiteral("abc"));
    EXPECT_EQ(Print(line), QStringLiteral("Ciśnienie = 0.50"));
    EXPECT_EQ(roles.Value(3), 50);
    ASSERT_EQ(roles.journal.size(), 1);
    EXPECT_TRUE(roles.journal[0].contains(QStringLiteral("abc"))) << roles.journal[0].toStdString();

    roles.SetValue(3, BRAK_WARTOSCI);
    line.SetSetFlag(0);
    EXPECT_EQ(Print(line), QStringLiteral("Ciśnienie = ?.??"));
}

TEST_F(ReportLine, LabelAloneOrBadFormatByKind)
{
    roles.SetValue(3, 5);
    roles.archived.insert(3);
    struct Case {
        int kind;
        int32_t point;
        // An unknown kind prints an error text and still counts as written, so the flag is true in
        // each row.
        const char* text;
    } const cases[] = {
        { 0, -1, "T" }, { 1, -1, "T" }, { 2, 3, "T" }, { 2, -1, "T" }, { 3, 3, "zły format danych" }, { -1, 3, "zły format danych" },
    };
    for (const Case& c : cases) {
        Tav_RapLn line = Archived(1, 1, 1);
        line.SetKind(c.kind);
        line.SetPoint(c.point);
        // The set flag is on in all rows, also for kinds 2, 3 and -1 that do have point 3. The
        // value 5 surviving the loop shows that those kinds do not write either.
        line.SetSetFlag(1);
        bool ok = false;
        EXPECT_EQ(Print(line, &ok), QString::fromUtf8(c.text)) << c.kind << " " << c.point;
        EXPECT_TRUE(ok);
    }
    EXPECT_EQ(roles.Value(3), 5);   // a line without its point writes nothing
}

TEST_F(ReportLine, AnArchiveLineWithoutARecordWritesNothing)
{
    Tav_RapLn line = Archived(1, 1, 1);
    bool ok = true;
    // This is the case where printing reports false. The caller gets no label, and FormatValue
    // must leave the archive untouched as well.
    EXPECT_EQ(Print(line, &ok), QString());
    EXPECT_FALSE(ok);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    EXPECT_FALSE(line.FormatValue(ar, report, roles, roles));
    EXPECT_TRUE(bytes.isEmpty());
}

TEST_F(ReportLine, PrintsTheStatisticsInThePointsFormat)
{
    // The worked example: average 21.5, maximum 23.0 over a daily window.
    roles.SetFormat(3, 1);
    report.SetPeriod(Tav_Raport::Daily);
    report.SetStartHour(6);
    report.SetPeriodStart(ReportTime(2026, 3, 10, 6, 0, 1));
    roles.SetTime(ReportTime(2026, 3, 11, 6, 0, 1));
    // The window runs from minute 360 of 10 March to minute 359 of 11 March. Three minutes in it
    // hold values: 200 + 230 + 215 = 645, divided by 3 is 215, shown as 21.5. The unfilled minutes
    // must not count, or the average would drop. Either 900 would show up as the maximum if the
    // window were one minute too wide at its end or began an hour too early.
    auto& day = roles.Day(3, 2026, 3, 10);
    day[400] = 200;
    day[401] = 230;
    day[402] = 215;
    day[300] = 900;   // before the window
    roles.Day(3, 2026, 3, 11)[360] = 900;   // after it
    Tav_RapLn line = Archived(1, 0, 1);
    line.SetLabel(QStringLiteral("Temperatura"));
    EXPECT_EQ(Print(line), QStringLiteral("Temperatura  sr=21.5  max=23.0"));
    line.SetMin(1);
    EXPECT_EQ(Print(line), QStringLiteral("Temperatura  sr=21.5  max=23.0  min=20.0"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    EXPECT_TRUE(line.FormatValue(ar, report, roles, roles));
    // The archive gets the same text as PrintedText, with no line break added. It is compared
    // while the archive object still exists, so the bytes must already have reached the buffer.
    EXPECT_EQ(bytes, QByteArray("Temperatura  sr=21.5  max=23.0  min=20.0"));

    // The first valid value starts both extremes; values past the old sentinels show as they are.
    day[400] = 150000;
    day[401] = 120000;
    day[402] = 130000;
    // The sum 400000 divided by 3 is cut to 133333. With negative values the same cut goes towards
    // zero and gives -133333.
    roles.SetFormat(3, 0);
    EXPECT_EQ(Print(line), QStringLiteral("Temperatura  sr=133333  max=150000  min=120000"));
    day[400] = -150000;
    day[401] = -120000;
    day[402] = -130000;
    // Far below, the display format shows its question marks: still statistics, not "brak".
    EXPECT_EQ(Print(line), QStringLiteral("Temperatura  sr=%1  max=%2  min=%3")
                               .arg(FormatValue(-133333, 0), FormatValue(-120000, 0), FormatValue(-150000, 0)));

    // A window without a valid value.
    day.assign(1440, BRAK_WARTOSCI);
    // A record without valid minutes differs from having no record: the line is printed, with brak
    // for each chosen statistic.
    EXPECT_EQ(Print(line), QStringLiteral("Temperatura  sr=brak  max=brak  min=brak"));
}

TEST_F(ReportLine, LabelAloneWithoutFlagsOrForAControlledReport)
{
    // The archive is filled so that the bare label comes from the missing flags or the controlled
    // period, not from a lack of data.
    roles.FillDay(3, 2026, 3, 10, 0);
    report.SetPeriodStart(ReportTime(2026, 3, 10, 6, 0, 1));
    roles.SetTime(ReportTime(2026, 3, 11, 6, 0, 1));
    Tav_RapLn none = Archived(0, 0, 0);
    EXPECT_EQ(Print(none), QStringLiteral("T"));
    report.SetPeriod(Tav_Raport::Controlled);
    Tav_RapLn all = Archived(1, 1, 1);
    EXPECT_EQ(Print(all), QStringLiteral("T"));
}

// Each day's minutes hold (day - 9) * 10000 + minute, so the minimum and maximum name the first
// and last minute of the window.
TEST_F(ReportLine, TheWindowOfEachPeriodType)
{
    // Days 8 to 12 reach beyond most windows, so a window that is too wide changes the minimum or
    // maximum. Example: 10360 is minute 360 of 10 March, 06:00, and 20359 is minute 359 of 11
    // March, 05:59. The minute in which the period ends is not part of the window.
    for (int d = 8; d <= 12; ++d)
        roles.FillDay(3, 2026, 3, d, (d - 9) * 10000);
    struct Case {
        const char* what;
        int period, startHour;
        int64_t periodStart, now;
        int32_t first, last;
    } const cases[] = {
        { "daily from 6", Tav_Raport::Daily, 6, ReportTime(2026, 3, 10, 6, 0, 1), ReportTime(2026, 3, 11, 6, 0, 1), 10360, 20359 },
        { "daily from 0: the whole day before", Tav_Raport::Daily, 0, ReportTime(2026, 3, 10, 0, 0, 1), ReportTime(2026, 3, 11, 0, 0, 1), 10000, 11439 },
        { "weekly over days", Tav_Raport::Weekly, 6, ReportTime(2026, 3, 8, 6, 0, 1), ReportTime(2026, 3, 11, 6, 0, 5), -9640, 20359 },
        { "shift from 6", Tav_Raport::Shift8h, 6, ReportTime(2026, 3, 10, 6, 0, 1), ReportTime(2026, 3, 10, 14, 0, 1), 10360, 10839 },
        { "shift from 22 across midnight", Tav_Raport::Shift8h, 6, ReportTime(2026, 3, 10, 22, 0, 1), ReportTime(2026, 3, 11, 6, 0, 1), 11320, 20359 },
        { "the hour that ended", Tav_Raport::Hourly, 6, ReportTime(2026, 3, 11, 6, 0, 1), ReportTime(2026, 3, 11, 7, 0, 1), 20360, 20419 },
        { "the hour before midnight", Tav_Raport::Hourly, 6, ReportTime(2026, 3, 10, 23, 0, 1), ReportTime(2026, 3, 11, 0, 0, 30), 11380, 11439 },
    };
    for (const Case& c : cases) {
        report.SetPeriod(c.period);
        report.SetStartHour(c.startHour);
        report.SetPeriodStart(c.periodStart);
        roles.SetTime(c.now);
        Tav_RapLn line = Archived(1, 1, 0);
        EXPECT_EQ(Print(line), QStringLiteral("T  max=%1  min=%2").arg(c.last).arg(c.first)) << c.what;
    }
    // The 8-hour shift from 22:00 takes 120 minutes of its day and 360 of the next.
    report.SetPeriod(Tav_Raport::Shift8h);
    report.SetPeriodStart(ReportTime(2026, 3, 10, 22, 0, 1));
    // The clock still stands at the last row's time, 00:00:30 on 11 March, yet minutes up to 05:59
    // are expected. A shift's window therefore follows from its start and its eight hours, not
    // from the current time.
    roles.days.clear();
    roles.Day(3, 2026, 3, 10).assign(1440, 1);
    roles.Day(3, 2026, 3, 11).assign(1440, 1000);
    Tav_RapLn avg = Archived(0, 0, 1);
    // 120 minutes of 1 and 360 of 1000 add up to 360120, and divided by 480 that is 750 after
    // truncation. Averaging the two days separately would give 500.
    EXPECT_EQ(Print(avg), QStringLiteral("T  sr=%1").arg((120 * 1 + 360 * 1000) / 480));
}
