#include "ArchTestProject.h"
#include "ByteFixture.h"
#include "FullDisk.h"
#include "TzScope.h"
#include "FullDisk.h"
#include "core/FormatPkt.h"
#include "history/DayFileWrite.h"
#include "history/Tav_Rekord.h"
#include "platform/FileWorker.h"
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <gtest/gtest.h>
#include <vector>

namespace {

// A record of point 0 in a fresh archive folder, on a project whose clock the test moves.
struct ArchFixture {
    TzScope zone{"UTC"};
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/ARCHIWUM");
    ArchProject project;
    ArchiveReports reports;
    Tav_Rekord rec{&project, &reports};

    ArchFixture() { rec.SetPoint(0); }
    // One tick a second from `from` for `seconds` seconds; value(t) is the point's value then.
    void Run(int64_t from, int seconds, const std::function<int32_t(int64_t)>& value)
    {
        for (int64_t t = from; t < from + seconds; ++t) {
            project.now = t;
            project.Set(0, value(t));
            rec.Tick(folder, t);
        }
    }
    QString DayPath(bool arch1, int y, int mo, int d, const QString& name = QStringLiteral("p0")) const
    {
        return folder + QStringLiteral("/ROK_%1/MSC_%2/DZN_%3/").arg(y).arg(mo).arg(d) + name
            + (arch1 ? QStringLiteral(".m1") : QStringLiteral(".m15"));
    }
    std::vector<int32_t> Day(bool arch1, int y, int mo, int d) const
    {
        ArchDayHeader h;
        std::vector<int32_t> cells;
        Tav_Rekord::ParseDayFile(FileBytes(DayPath(arch1, y, mo, d)), arch1 ? 1440 : 96, h, cells);
        return cells;
    }
};

// A day file packed by hand: header words, then every slot -100000 but the ones given.
QByteArray DayFile(int32_t format, int64_t time, int32_t point, int32_t displayFormat, int slotCount,
                   std::vector<std::pair<int, int32_t>> values)
{
    ByteFixture b;
    b.i32(format).i32(int64_t(uint32_t(uint64_t(time)))).i32(point).i32(displayFormat);
    std::vector<int32_t> cells(size_t(slotCount), BRAK_WARTOSCI);
    for (auto [slot, v] : values)
        cells[size_t(slot)] = v;
    for (int32_t v : cells)
        b.i32(v);
    return b.bytes;
}

std::vector<int32_t> Copy(const Tav_Rekord& rec, int selector)
{
    std::vector<int32_t> out(97, 12345);
    rec.CopyBuffer(selector, out.data());
    return out;
}

} // namespace

// ---- byte-exact files ----

TEST(ArchRecordFiles, QuarterAndMinuteDayFilesAreWrittenAsPackedByHand)
{
    for (bool arch1 : {false, true}) {
        SCOPED_TRACE(arch1 ? "m1" : "m15");
        ArchFixture f;
        f.rec.SetArch1(arch1);
        f.rec.SetArch15(!arch1);
        f.project.db.GetPoint(0)->format = 2;
        ASSERT_EQ(f.rec.WriteValue(f.project, f.folder, 125, 2024, 3, 5, 10, 15, 0), 1);
        const int64_t t = LocalSecs(2024, 3, 5, 10, 15, 0);
        const int slot = arch1 ? 10 * 60 + 15 : 41;
        EXPECT_EQ(FileBytes(f.DayPath(arch1, 2024, 3, 5)), DayFile(2, t, 0, 2, arch1 ? 1440 : 96, {{slot, 125}}));

        // A second value keeps the header words but the time, and the first value.
        f.project.db.GetPoint(0)->format = 3;
        f.rec.SetPoint(0);
        ASSERT_EQ(f.rec.WriteValue(f.project, f.folder, -7, 2024, 3, 5, 23, 59, 30), 1);
        const int last = arch1 ? 1439 : 95;
        EXPECT_EQ(FileBytes(f.DayPath(arch1, 2024, 3, 5)),
                  DayFile(2, LocalSecs(2024, 3, 5, 23, 59, 30), 0, 2, arch1 ? 1440 : 96, {{slot, 125}, {last, -7}}));
    }
}

TEST(ArchRecordFiles, CsvLineAndItsFolders)
{
    EXPECT_EQ(Tav_Rekord::CsvLine(125, 1, 2024, 3, 5, 8, 15, 0), QByteArray("2024-03-05;08:15:00;12,5;\r\n"));
    EXPECT_EQ(Tav_Rekord::CsvLine(-3, 0, 2024, 12, 31, 23, 0, 9), QByteArray("2024-12-31;23:00:09;-3;\r\n"));

    struct Case {
        int32_t mode;
        const char* path;
    };
    const Case cases[] = {
        {0, "/CSV/ROK_2024/MSC_3/DZN_5/p0.csv"},
        {1, "/CSV/ROK_2024/MSC_3/p0.csv"},
        {-1, "/CSV/ROK_2024/MSC_3/p0.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ArchFixture f;
        f.rec.SetCsvOn(1);
        f.rec.SetCsvFolders(c.mode);
        ASSERT_EQ(f.rec.WriteValue(f.project, f.folder, 125, 2024, 3, 5, 8, 15, 0), 1);
        ASSERT_EQ(f.rec.WriteValue(f.project, f.folder, 130, 2024, 3, 5, 8, 30, 0), 1);
        EXPECT_EQ(FileBytes(f.dir.path() + QLatin1String(c.path)),
                  QByteArray("2024-03-05;08:15:00;12,5;\r\n2024-03-05;08:30:00;13,0;\r\n"));
    }
}

TEST(ArchRecordFiles, QuestionMarksOfTheNoValueMarkStayInTheCsvLine)
{
    // The formatter's text with its first point made a comma.
    QString marks = FormatValue(BRAK_WARTOSCI, 1);
    ASSERT_TRUE(marks.startsWith(QLatin1Char('?')));
    marks.replace(marks.indexOf(QLatin1Char('.')), 1, QLatin1Char(','));
    EXPECT_EQ(Tav_Rekord::CsvLine(BRAK_WARTOSCI, 1, 2024, 1, 1, 0, 0, 0),
              "2024-01-01;00:00:00;" + marks.toLatin1() + ";\r\n");
}

TEST(ArchRecordFiles, SectionRecordOfEveryVersion)
{
    Tav_Rekord rec;
    rec.SetArch15(0);
    rec.SetArch1(1);
    rec.SetPoint(17);
    rec.SetLockAddr(22001);
    rec.SetCsvFolders(0);
    rec.SetCsvOn(1);
    rec.SetValueType(1);
    rec.SetId(9);
    rec.SetLabel(QStringLiteral("Kocioł"));
    const QByteArray saved = WriteWith([&](Archive& ar) { EXPECT_EQ(rec.Save(ar), 1); });
    EXPECT_EQ(saved, ByteFixture().i32(0).i32(1).i32(17).i32(22001).i32(3).i32(0).i32(1).i32(1).i32(9)
                         .rawLine("Kocio\xB3").i32(0).bytes);

    struct Case {
        int32_t version;
        QByteArray tail;
        int32_t csvFolders, csvOn, valueType, id;
        QString label;
    };
    const Case cases[] = {
        {0, ByteFixture().i32(0).bytes, -1, 0, 0, -1, QString()},
        {1, ByteFixture().i32(1).i32(1).i32(0).bytes, 1, 1, 0, -1, QString()},
        {2, ByteFixture().i32(0).i32(1).i32(1).i32(4).i32(0).bytes, 0, 1, 1, 4, QString()},
        {3, ByteFixture().i32(0).i32(1).i32(1).i32(4).line(QStringLiteral("ab")).i32(0).bytes, 0, 1, 1, 4,
         QStringLiteral("ab")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Tav_Rekord r;
        bool atEnd = false;
        const QByteArray bytes = ByteFixture().i32(1).i32(0).i32(5).i32(-1).i32(c.version).raw(c.tail).bytes;
        EXPECT_EQ(ReadFrom(bytes, [&](Archive& ar) { return r.Load(ar); }, &atEnd), 1);
        EXPECT_TRUE(atEnd);
        EXPECT_EQ(r.IsArch15(), true);
        EXPECT_EQ(r.IsArch1(), false);
        EXPECT_EQ(r.GetPoint(), 5);
        EXPECT_EQ(r.GetLockAddr(), -1);
        EXPECT_EQ(r.GetCsvFolders(), c.csvFolders);
        EXPECT_EQ(r.GetCsvOn(), c.csvOn);
        EXPECT_EQ(r.GetValueType(), c.valueType);
        EXPECT_EQ(r.GetId(), c.id);
        EXPECT_EQ(r.GetLabel(), c.label);
    }
    // A record cut short is the archive's error, passed on.
    Tav_Rekord r;
    EXPECT_THROW(ReadFrom(ByteFixture().i32(1).i32(0).i32(5).bytes, [&](Archive& ar) { return r.Load(ar); }),
                 FileError);
}

TEST(ArchRecordFiles, BufferBlockAsPackedByHand)
{
    ArchFixture f;
    // Two ticks put 11 and 12 into the seconds ring and one ten-second and minute value each.
    f.Run(LocalSecs(2024, 3, 5, 10, 1, 0), 2, [](int64_t t) { return int32_t(11 + t % 2); });
    f.rec.SetQuarterValue(0, 0, 500);
    f.rec.SetQuarterValue(23, 59, 501);

    ByteFixture b;
    b.i32(0).i32(0).i32(0).i32(2).i32(1).i32(1);
    std::vector<int32_t> seconds(61, BRAK_WARTOSCI), tens(61, BRAK_WARTOSCI), minutes(61, BRAK_WARTOSCI),
        day(97, BRAK_WARTOSCI);
    seconds[0] = f.rec.SecondsRing()[0];
    seconds[1] = f.rec.SecondsRing()[1];
    tens[0] = seconds[0];
    minutes[0] = seconds[0];
    day[0] = 500;
    day[95] = 501;
    for (const auto* v : {&seconds, &tens, &minutes, &day})
        for (int32_t w : *v)
            b.i32(w);
    ASSERT_EQ(b.bytes.size(), 1144);
    EXPECT_EQ(f.rec.ExportBlockBytes(), b.bytes);

    // The block taken by another record gives the same buffers; words 0-2 are not read.
    Tav_Rekord other;
    QByteArray in = b.bytes;
    in[0] = 7;
    in[4] = char(0xff);
    ASSERT_TRUE(other.ImportBuffers(in));
    EXPECT_EQ(other.ExportBlockBytes(), b.bytes);
    EXPECT_EQ(Copy(other, 0), Copy(f.rec, 0));
    EXPECT_EQ(Copy(other, 3), Copy(f.rec, 3));
}

// ---- buffer copy rulings ----

TEST(ArchRecordBuffers, ABlockWhoseRingPositionsLeaveTheRingIsRefusedAndTheBuffersStay)
{
    ArchFixture f;
    f.Run(LocalSecs(2024, 3, 5, 10, 1, 0), 3, [](int64_t) { return 40; });
    const QByteArray before = f.rec.ExportBlockBytes();
    std::unique_ptr<ArchBlok> good = f.rec.ExportBuffers();
    ASSERT_TRUE(good);
    for (int word : {3, 4, 5}) {
        for (int32_t pos : {-1, 61, 1000000, INT32_MIN}) {
            SCOPED_TRACE(testing::Message() << word << ' ' << pos);
            ArchBlok bad = *good;
            bad[size_t(word)] = pos;
            for (int i = 6; i < kArchBlokWords; ++i)
                bad[size_t(i)] = 77;
            EXPECT_FALSE(f.rec.ImportBuffers(bad));
            EXPECT_EQ(f.rec.ExportBlockBytes(), before);
        }
    }
    // Positions at the ends of the ring are taken.
    ArchBlok edge = *good;
    edge[3] = 0;
    edge[4] = 60;
    edge[5] = 60;
    EXPECT_TRUE(f.rec.ImportBuffers(edge));
    EXPECT_EQ(f.rec.TenSecondPos(), 60);
    // A byte block of another length does not fit the block.
    EXPECT_FALSE(f.rec.ImportBuffers(before.left(1140)));
    EXPECT_FALSE(f.rec.ImportBuffers(before + QByteArray(4, 0)));
}

TEST(ArchRecordBuffers, CopyBufferGivesOldestFirstAndTheDayTableClosedOnItself)
{
    ArchFixture f;
    // 65 ticks: the seconds ring wraps, its newest value is 65.
    int32_t n = 0;
    f.Run(LocalSecs(2024, 3, 5, 10, 0, 30), 65, [&](int64_t) { return ++n; });
    const std::vector<int32_t> seconds = Copy(f.rec, 0);
    for (int i = 0; i < 61; ++i)
        EXPECT_EQ(seconds[size_t(i)], 5 + i) << i;
    EXPECT_EQ(seconds[61], 12345) << "nothing past the ring";

    f.rec.SetQuarterValue(0, 14, 3);
    f.rec.SetQuarterValue(12, 30, 4);
    f.rec.SetQuarterValue(24, 0, 99);   // outside the day: ignored
    f.rec.SetQuarterValue(-1, 0, 99);
    const std::vector<int32_t> day = Copy(f.rec, 3);
    EXPECT_EQ(day[0], 3);
    EXPECT_EQ(day[50], 4);
    EXPECT_EQ(day[96], day[0]);
    EXPECT_EQ(f.rec.DayTable()[96], BRAK_WARTOSCI);
    EXPECT_EQ(Copy(f.rec, 4), std::vector<int32_t>(97, 12345));
    EXPECT_EQ(Copy(f.rec, -1), std::vector<int32_t>(97, 12345));
}

// ---- the per-second step ----

TEST(ArchRecordTick, AveragesTakeValidEntriesOnlyAndTruncateTowardZero)
{
    // The first tick (value `first`) makes the first steps; ten samples later the next
    // ten-second step averages those ten samples only.
    const int32_t X = BRAK_WARTOSCI;
    struct Case {
        const char* name;
        int32_t first;
        std::vector<int32_t> samples;
        int32_t valueType;
        int32_t expected;
    };
    const Case cases[] = {
        {"plain", X, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, 5},
        {"negative truncates toward zero", X, {-7, -8, X, X, X, X, X, X, X, X}, 0, -7},
        {"positive truncates down", X, {X, X, X, X, X, X, X, X, 7, 8}, 0, 7},
        {"no value left out", X, {X, 4, X, 5, X, X, X, X, X, X}, 0, 4},
        {"all missing gives the current sample", 3, {X, X, X, X, X, X, X, X, X, X}, 0, X},
        {"all missing but the current one", X, {X, X, X, X, X, X, X, X, X, 6}, 0, 6},
        {"current value", X, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 1, 10},
        {"only the 10 newest", 1000, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchFixture f;
        f.rec.SetValueType(c.valueType);
        const int64_t start = LocalSecs(2024, 3, 5, 10, 0, 0);
        f.Run(start, 1, [&](int64_t) { return c.first; });
        size_t i = 0;
        f.Run(start + 1, 10, [&](int64_t) { return c.samples[i++]; });
        EXPECT_EQ(f.rec.TenSecondPos(), 2);
        EXPECT_EQ(f.rec.TenSecondRing()[1], c.expected);
    }
}

TEST(ArchRecordTick, TheFirstTickAfterLoadingWritesTheMinuteValueAtOnce)
{
    ArchFixture f;
    f.rec.SetArch1(1);
    f.rec.SetArch15(0);
    const int64_t t = LocalSecs(2024, 3, 5, 10, 7, 42);
    f.Run(t, 1, [](int64_t) { return 321; });
    EXPECT_EQ(f.rec.TenSecondRing()[0], 321);
    EXPECT_EQ(f.rec.MinuteRing()[0], 321);
    EXPECT_EQ(f.rec.LastMinuteStamp(), t);
    EXPECT_EQ(f.rec.LastTenSecondStamp(), t);
    EXPECT_EQ(f.Day(true, 2024, 3, 5)[10 * 60 + 7], 321);

    // So also after a copy and after a load.
    Tav_Rekord copy(f.rec);
    EXPECT_EQ(copy.LastMinuteStamp(), 0);
    EXPECT_EQ(copy.SecondsRing()[0], BRAK_WARTOSCI);
    EXPECT_FALSE(copy.IsNetArchive());
}

TEST(ArchRecordTick, MinuteStepWhenTheMinuteChangesOrTwoMinutesPassed)
{
    ArchFixture f;
    const int64_t t0 = LocalSecs(2024, 3, 5, 10, 1, 0);
    f.Run(t0, 1, [](int64_t) { return 1; });
    ASSERT_EQ(f.rec.MinutePos(), 1);
    struct Step {
        int64_t at;
        int32_t expectedPos;
    };
    const Step steps[] = {
        {t0 + 59, 1},          // 10:01:59 same minute
        {t0 + 60, 2},          // 10:02:00 new minute
        {t0 + 60 - 3600, 2},   // clock back an hour: 09:02, same minute, negative difference
        {t0 + 60 + 3600, 3},   // 11:02:00: same minute number, but more than 120 s later
        {t0 + 61 + 3600, 3},
    };
    for (const Step& s : steps) {
        f.Run(s.at, 1, [](int64_t) { return 1; });
        EXPECT_EQ(f.rec.MinutePos(), s.expectedPos) << s.at - t0;
    }
}

TEST(ArchRecordTick, RecordLevelRunWritesMinuteAndQuarterValuesIntoTheSlotsOfTheirTime)
{
    // A record of each kind over 20 minutes from 09:58:30; the point rises by one a second.
    ArchFixture f;
    Tav_Rekord minute(&f.project, &f.reports);
    minute.SetPoint(0);
    minute.SetArch1(1);
    minute.SetArch15(0);
    minute.SetCsvOn(1);
    minute.SetCsvFolders(1);
    const int64_t start = LocalSecs(2024, 3, 5, 9, 58, 30);
    for (int64_t t = start; t < start + 20 * 60; ++t) {
        f.project.now = t;
        f.project.Set(0, int32_t(t - start));
        f.rec.Tick(f.folder, t);
        minute.Tick(f.folder, t);
    }
    const std::vector<int32_t> m1 = f.Day(true, 2024, 3, 5);
    // First tick: the sample 0 into 09:58. Then at 09:59:00 (sample 30) the average of the
    // ten-second values of 09:58:30 .. 09:58:50, and so on, each into the slot of the new minute.
    EXPECT_EQ(m1[9 * 60 + 58], 0);
    // At 10:00:00 the ten-second values stand for 09:59:00 .. 09:59:50, the samples at each step
    // averaged over their last 10 seconds.
    auto tenAt = [&](int64_t t) {
        // average of samples t-9 .. t, valid ones only (none before start)
        int64_t sum = 0, n = 0;
        for (int64_t s = t - 9; s <= t; ++s)
            if (s >= start) {
                sum += s - start;
                ++n;
            }
        return int32_t(sum / n);
    };
    // Ten-second steps fall every 10 s from start.
    auto minuteAt = [&](int64_t t) {
        int64_t sum = 0;
        for (int k = 0; k < 6; ++k)
            sum += tenAt(t - 10 * k);
        return int32_t(sum / 6);
    };
    const int64_t ten = LocalSecs(2024, 3, 5, 10, 0, 0);
    EXPECT_EQ(m1[10 * 60], minuteAt(ten));
    EXPECT_EQ(m1[10 * 60 + 10], minuteAt(ten + 600));
    EXPECT_EQ(m1[9 * 60 + 57], BRAK_WARTOSCI);
    EXPECT_NE(m1[10 * 60 + 18], BRAK_WARTOSCI);
    EXPECT_EQ(m1[10 * 60 + 19], BRAK_WARTOSCI) << "10:19 not reached";

    // Quarter values at 10:00 and 10:15: the average of the 15 newest minute values, into the
    // slot of the quarter that begins then.
    const std::vector<int32_t> m15 = f.Day(false, 2024, 3, 5);
    int64_t sum = 0;
    for (int k = 0; k < 15; ++k)
        sum += m1[size_t(10 * 60 + 15 - k)];
    EXPECT_EQ(m15[41], int32_t(sum / 15));
    EXPECT_EQ(f.rec.DayTable()[41], m15[41]);
    EXPECT_EQ(m15[40], f.rec.DayTable()[40]);
    EXPECT_NE(m15[40], BRAK_WARTOSCI);
    EXPECT_EQ(m15[39], BRAK_WARTOSCI);

    // One CSV line a minute value, at the second it was written.
    const QByteArray csv = FileBytes(f.dir.path() + QStringLiteral("/CSV/ROK_2024/MSC_3/p0.csv"));
    EXPECT_TRUE(csv.startsWith("2024-03-05;09:58:30;0,0;\r\n2024-03-05;09:59:00;")) << csv.left(60).toStdString();
    EXPECT_EQ(csv.count('\n'), 21);
}

TEST(ArchRecordTick, WriteLockBlocksDayFileValuesButNotTheQuarterStep)
{
    struct Case {
        const char* name;
        Adres lock;
        int32_t lockValue;
        bool writes;
    };
    const Case cases[] = {
        {"no lock", -1, 0, true},
        {"negative address never blocks", -5, 1, true},
        {"lock value 0", 1, 0, true},
        {"lock value 1", 1, 1, false},
        {"lock value -100000 blocks", 1, BRAK_WARTOSCI, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ArchFixture f;
        f.rec.SetArch1(1);
        f.rec.SetArch15(0);
        f.rec.SetLockAddr(c.lock);
        f.project.Set(1, c.lockValue);
        const int64_t t = LocalSecs(2024, 3, 5, 10, 15, 0);
        f.Run(t, 1, [](int64_t) { return 9; });
        EXPECT_EQ(QFile::exists(f.DayPath(true, 2024, 3, 5)), c.writes);
        EXPECT_EQ(f.rec.DayTable()[41], 9);
    }
}

TEST(ArchRecordTick, NoPointNoStep)
{
    ArchFixture f;
    f.rec.SetPoint(-1);
    f.Run(LocalSecs(2024, 3, 5, 10, 15, 0), 3, [](int64_t) { return 9; });
    EXPECT_EQ(f.rec.SecondsPos(), 0);
    EXPECT_FALSE(QDir(f.folder).exists());
}

// ---- reading day files ----

TEST(ArchRecordRead, ReadDayAndReadValueOfBothKinds)
{
    ArchFixture f;
    f.rec.SetArch1(1);
    f.rec.SetArch15(0);
    std::vector<int32_t> values(1440, 55);
    EXPECT_EQ(f.rec.ReadDay(f.project, f.folder, values.data(), 2024, 3, 5), 0);
    EXPECT_EQ(values, std::vector<int32_t>(1440, 55)) << "a missing file leaves the array";
    int32_t out = 66;
    EXPECT_EQ(f.rec.ReadValue(f.project, f.folder, out, 2024, 3, 5, 10, 15), 0);
    EXPECT_EQ(out, 66);

    QDir().mkpath(f.folder + QStringLiteral("/ROK_2024/MSC_3/DZN_5"));
    PutFile(f.DayPath(true, 2024, 3, 5), DayFile(2, 0, 0, 1, 1440, {{0, 1}, {615, 2}, {1439, 3}}));
    PutFile(f.DayPath(false, 2024, 3, 5), DayFile(2, 0, 0, 1, 96, {{0, 4}, {41, 5}, {95, 6}}));
    ASSERT_EQ(f.rec.ReadDay(f.project, f.folder, values.data(), 2024, 3, 5), 1);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[615], 2);
    EXPECT_EQ(values[1439], 3);
    EXPECT_EQ(values[1], BRAK_WARTOSCI);
    EXPECT_EQ(f.rec.ReadValue(f.project, f.folder, out, 2024, 3, 5, 10, 15), 1);
    EXPECT_EQ(out, 2);

    f.rec.SetArch1(0);
    f.rec.SetArch15(1);
    std::fill(values.begin(), values.end(), 55);
    ASSERT_EQ(f.rec.ReadDay(f.project, f.folder, values.data(), 2024, 3, 5), 1);
    EXPECT_EQ(values[0], 4);
    EXPECT_EQ(values[1], 55) << "between quarters the caller's entries stay";
    EXPECT_EQ(values[615], 5);
    EXPECT_EQ(values[1425], 6);
    EXPECT_EQ(f.rec.ReadValue(f.project, f.folder, out, 2024, 3, 5, 10, 29), 1);
    EXPECT_EQ(out, 5);

    // Hours and minutes outside the day read nothing.
    for (auto [h, m] : std::vector<std::pair<int, int>>{{24, 0}, {-1, 0}, {0, 60}, {0, -1}}) {
        out = 66;
        EXPECT_EQ(f.rec.ReadValue(f.project, f.folder, out, 2024, 3, 5, h, m), 0);
        EXPECT_EQ(out, 66);
        EXPECT_EQ(f.rec.WriteValue(f.project, f.folder, 1, 2024, 3, 5, h, m, 0), 0);
    }
}

// With the run time's file worker the values go to it in order; a read on the window thread waits
// for every value handed over before it, and what the worker met is told when it comes back.
TEST(ArchRecordRead, AReadSeesTheValuesTheWorkerStillHolds)
{
    struct WorkerProject : ArchProject {
        FileWorker worker;
        FileWorker* Files() override { return &worker; }
    };
    TzScope zone { "UTC" };
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/ARCHIWUM");
    WorkerProject project;
    ArchiveReports reports;
    Tav_Rekord rec { &project, &reports };
    rec.SetPoint(0);
    rec.SetArch1(1);
    rec.SetArch15(0);
    rec.SetCsvOn(1);
    rec.SetCsvFolders(0);
    std::atomic<bool> release { false };
    project.worker.Post([&release] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    EXPECT_EQ(rec.WriteValue(project, folder, 17, 2024, 3, 5, 10, 15, 0), 1) << "handed over";
    EXPECT_EQ(rec.WriteValue(project, folder, 18, 2024, 3, 5, 10, 16, 0), 1);
    const QString day = folder + QStringLiteral("/ROK_2024/MSC_3/DZN_5/p0.m1");
    EXPECT_FALSE(QFile::exists(day));
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        release = true;
    });
    int32_t out = 0;
    EXPECT_EQ(rec.ReadValue(project, folder, out, 2024, 3, 5, 10, 16), 1);
    releaser.join();
    EXPECT_EQ(out, 18);
    std::vector<int32_t> values(1440, 55);
    ASSERT_EQ(rec.ReadDay(project, folder, values.data(), 2024, 3, 5), 1);
    EXPECT_EQ(values[615], 17);
    EXPECT_EQ(values[616], 18);
    // The reads saw the values without waiting for their writes: those are on disk once drained.
    project.worker.Drain();
    EXPECT_EQ(FileBytes(Tav_Rekord::CsvFilePath(folder, QStringLiteral("p0"), 0, 2024, 3, 5)),
              QByteArray("2024-03-05;10:15:00;1,7;\r\n2024-03-05;10:16:00;1,8;\r\n"));

    // A folder where the date folder should be: told through the reports once it comes back.
    PutFile(folder + QStringLiteral("/ROK_2024/MSC_3/DZN_6"), "plik");
    EXPECT_EQ(rec.WriteValue(project, folder, 19, 2024, 3, 6, 0, 0, 0), 1);
    EXPECT_TRUE(project.journal.isEmpty());
    project.worker.Drain();
    EXPECT_EQ(project.journal.size(), 1);
    EXPECT_EQ(reports.TakePending().size(), 1);
}

TEST(ArchRecordRead, AShortOrDamagedFileReadsPaddedAndAWriteKeepsWhatItHolds)
{
    ArchFixture f;   // ".m15"
    QDir().mkpath(f.folder + QStringLiteral("/ROK_2024/MSC_3/DZN_5"));
    const QByteArray whole = DayFile(2, 1000, 0, 3, 96, {{0, 10}, {1, 11}, {2, 12}, {50, 13}});
    struct Case {
        const char* name;
        int bytes;   // how much of the whole file is left
    };
    const Case cases[] = {
        {"cut in the slots", 16 + 4 * 2 + 3},
        {"header only", 16},
        {"cut in the header", 10},
        {"empty", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = f.DayPath(false, 2024, 3, 5);
        PutFile(path, whole.left(c.bytes));
        std::vector<int32_t> values(1440, 55);
        ASSERT_EQ(f.rec.ReadDay(f.project, f.folder, values.data(), 2024, 3, 5), 1);
        const int held = std::max(0, (c.bytes - 16) / 4);
        for (int k = 0; k < 96; ++k)
            EXPECT_EQ(values[size_t(15 * k)], k < held ? 10 + k : BRAK_WARTOSCI) << k;

        ASSERT_EQ(f.rec.WriteValue(f.project, f.folder, 99, 2024, 3, 5, 23, 45, 0), 1);
        std::vector<std::pair<int, int32_t>> expect{{95, 99}};
        for (int k = 0; k < held; ++k)
            expect.emplace_back(k, 10 + k);
        // Header words the file held are kept (format 3, point 0); missing ones are made anew.
        const int32_t displayFormat = c.bytes >= 16 ? 3 : 1;
        EXPECT_EQ(FileBytes(path), DayFile(2, LocalSecs(2024, 3, 5, 23, 45, 0), 0, displayFormat, 96, expect));
    }
}

TEST(ArchRecordRead, RunStartRebuildsTheLastDayFromTodayAndYesterday)
{
    for (const char* zone : kTestZones) {
        SCOPED_TRACE(zone);
        ArchFixture f;
        TzScope tz(zone);
        QDir().mkpath(f.folder + QStringLiteral("/ROK_2024/MSC_3/DZN_5"));
        QDir().mkpath(f.folder + QStringLiteral("/ROK_2024/MSC_3/DZN_4"));
        std::vector<std::pair<int, int32_t>> today, yesterday;
        for (int k = 0; k < 96; ++k) {
            today.emplace_back(k, 1000 + k);
            yesterday.emplace_back(k, 2000 + k);
        }
        PutFile(f.DayPath(false, 2024, 3, 5), DayFile(2, 0, 0, 1, 96, today));
        PutFile(f.DayPath(false, 2024, 3, 4), DayFile(2, 0, 0, 1, 96, yesterday));
        f.rec.OnRunStart(f.project, f.folder, LocalSecs(2024, 3, 5, 0, 5, 0));
        EXPECT_EQ(f.rec.DayTable()[0], 1000);
        for (int k = 1; k < 96; ++k)
            EXPECT_EQ(f.rec.DayTable()[size_t(k)], 2000 + k) << k;
        EXPECT_EQ(f.rec.DayTable()[96], BRAK_WARTOSCI);

        // At 13:40 today's quarters up to 13:30 and yesterday's later ones; a missing yesterday
        // leaves no value.
        QFile::remove(f.DayPath(false, 2024, 3, 4));
        f.rec.OnRunStart(f.project, f.folder, LocalSecs(2024, 3, 5, 13, 40, 0));
        EXPECT_EQ(f.rec.DayTable()[54], 1054);
        EXPECT_EQ(f.rec.DayTable()[55], BRAK_WARTOSCI);

        // From a ".m1" file a slot takes the minute at the quarter's first minute.
        f.rec.SetArch1(1);
        f.rec.SetArch15(0);
        std::vector<std::pair<int, int32_t>> minutes;
        for (int m = 0; m < 1440; ++m)
            minutes.emplace_back(m, m);
        PutFile(f.DayPath(true, 2024, 3, 5), DayFile(2, 0, 0, 1, 1440, minutes));
        f.rec.OnRunStart(f.project, f.folder, LocalSecs(2024, 3, 5, 13, 40, 0));
        EXPECT_EQ(f.rec.DayTable()[54], 54 * 15);
        EXPECT_EQ(f.rec.DayTable()[1], 15);
    }
}

TEST(ArchRecordRead, AfterARestartTheRebuiltDayTableIsTheOneTheRunningRecordHad)
{
    // Two hours across midnight written by a running record; a new run an instant later rebuilds
    // the same quarters from today's and yesterday's files.
    for (bool arch1 : {false, true}) {
        SCOPED_TRACE(arch1 ? "m1" : "m15");
        ArchFixture f;
        f.rec.SetArch1(arch1);
        f.rec.SetArch15(!arch1);
        const int64_t start = LocalSecs(2024, 3, 5, 23, 0, 0);
        f.Run(start, 2 * 3600 + 30, [](int64_t t) { return int32_t(t % 977); });
        Tav_Rekord restarted(f.rec);
        restarted.OnRunStart(f.project, f.folder, start + 2 * 3600 + 30);
        for (int k : {0, 1, 2, 3, 4, 92, 93, 94, 95}) {
            // A quarter record's table holds its quarter values; from a minute file the rebuild
            // takes the minute value at the quarter's first minute.
            const int32_t expected = arch1 ? (k < 5 ? f.Day(true, 2024, 3, 6) : f.Day(true, 2024, 3, 5))[size_t(15 * k)]
                                           : f.rec.DayTable()[size_t(k)];
            EXPECT_NE(expected, BRAK_WARTOSCI) << k;
            EXPECT_EQ(restarted.DayTable()[size_t(k)], expected) << k;
        }
        for (int k = 5; k < 92; ++k)
            EXPECT_EQ(restarted.DayTable()[size_t(k)], BRAK_WARTOSCI) << k;
    }
}

TEST(ArchRecordRead, RunStartMarksARecordOfANetworkPointAsANetworkArchive)
{
    ArchFixture f;
    PointsDatabase& db = f.project.db;
    db.SetChannelCnt(2);
    db.SetBlockCnt(3);
    db.GetChannel(1)->target = KAN_SERWER_SIECIOWY;
    db.GetBlock(0)->channel = 1;
    db.GetBlock(0)->type = 3;
    db.GetBlock(0)->count = 4;
    db.GetBlock(0)->lock.AllocBuffer(4);
    db.GetBlock(1)->channel = 0;   // a device channel
    db.GetBlock(1)->type = 3;
    db.GetBlock(1)->lock.AllocBuffer(4);
    db.GetBlock(2)->channel = 1;   // no buffer
    db.GetBlock(2)->type = 3;
    struct Case {
        int16_t block;
        bool net;
    };
    const Case cases[] = {{0, true}, {1, false}, {2, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        db.GetPoint(0)->block = c.block;
        f.rec.SetNetFetchDone(true);
        f.rec.SetNextFetchTime(5);
        f.rec.OnRunStart(f.project, f.folder, LocalSecs(2024, 3, 5, 10, 0, 0));
        EXPECT_EQ(f.rec.IsNetArchive(), c.net);
        EXPECT_FALSE(f.rec.IsNetFetchDone());
        EXPECT_EQ(f.rec.GetNextFetchTime(), 0);
    }
    f.rec.SetNextFetchTime(5);
    f.rec.SetNetFetchDone(true);
    EXPECT_EQ(f.rec.GetNextFetchTime(), 0);
}

// ---- whole days from another station ----

TEST(ArchRecordWriteDay, AWholeDayReplacesTheFileThroughATemporaryOne)
{
    ArchFixture f;
    f.project.now = int64_t(1) << 33;   // past 2106: the header keeps the low 32 bits
    std::vector<int32_t> values(96);
    for (int k = 0; k < 96; ++k)
        values[size_t(k)] = k * 3;
    ASSERT_EQ(f.rec.WriteValue(f.project, f.folder, 1, 2024, 3, 5, 0, 0, 0), 1);
    ASSERT_EQ(f.rec.WriteDay(f.project, f.folder, values.data(), 2024, 3, 5), 1);
    std::vector<std::pair<int, int32_t>> expect;
    for (int k = 0; k < 96; ++k)
        expect.emplace_back(k, k * 3);
    EXPECT_EQ(FileBytes(f.DayPath(false, 2024, 3, 5)), DayFile(2, int64_t(1) << 33, 0, 1, 96, expect));
    EXPECT_EQ(QDir(f.folder + QStringLiteral("/ROK_2024/MSC_3/DZN_5")).entryList(QDir::Files),
              QStringList{QStringLiteral("p0.m15")});

    // A day that cannot be written leaves what stood there.
    ASSERT_TRUE(QDir().mkpath(f.DayPath(false, 2024, 3, 6) + QStringLiteral("/inside")));
    EXPECT_EQ(f.rec.WriteDay(f.project, f.folder, values.data(), 2024, 3, 6), 0);
    EXPECT_TRUE(QDir(f.DayPath(false, 2024, 3, 6) + QStringLiteral("/inside")).exists());
    EXPECT_EQ(QDir(f.folder + QStringLiteral("/ROK_2024/MSC_3/DZN_6")).entryList(QDir::Files), QStringList());

    // The network section's view writes into a missing folder too.
    NetArchiveRecord& net = f.rec;
    net.WriteDay(f.folder, values.data(), 2023, 12, 31);
    std::vector<int32_t> back(1440, BRAK_WARTOSCI);
    EXPECT_TRUE(net.ReadDay(f.folder, back.data(), 2023, 12, 31));
    EXPECT_EQ(back[15 * 95], 95 * 3);
}

TEST(ArchRecordWriteDay, TimeIsSixtyFourBitsAndTheHeaderKeepsTheLowHalf)
{
    ArchFixture f;
    f.rec.SetArch1(1);
    f.rec.SetArch15(0);
    const int64_t t = LocalSecs(2110, 6, 1, 12, 0, 0);
    ASSERT_GT(t, int64_t(UINT32_MAX));
    f.Run(t, 1, [](int64_t) { return 5; });
    EXPECT_EQ(FileBytes(f.DayPath(true, 2110, 6, 1)), DayFile(2, t, 0, 1, 1440, {{720, 5}}));
    // Ten seconds later in 2110 the ten-second step still comes.
    f.Run(t + 10, 1, [](int64_t) { return 5; });
    EXPECT_EQ(f.rec.TenSecondPos(), 2);
}

// ---- names and folders ----

TEST(ArchRecordNames, PointNamesBecomeOneSafeFileNameForWritingAndReading)
{
    struct Case {
        QString name;
        QString file;
    };
    const Case cases[] = {
        {QStringLiteral("kocioł 1"), QStringLiteral("kocioł 1")},
        {QStringLiteral("../../etc/x"), QStringLiteral(".._.._etc_x")},
        {QStringLiteral(".."), QStringLiteral("__")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QString(), QStringLiteral("_")},
        {QStringLiteral("a\\b"), QStringLiteral("a_b")},
        {QStringLiteral("/abs"), QStringLiteral("_abs")},
        {QStringLiteral("x\ny"), QStringLiteral("x_y")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(Tav_Rekord::SafeFileName(c.name), c.file);
        ArchFixture f;
        f.project.db.GetPoint(0)->name = c.name;
        f.rec.SetCsvOn(1);
        ASSERT_EQ(f.rec.WriteValue(f.project, f.folder, 7, 2024, 3, 5, 1, 0, 0), 1);
        EXPECT_TRUE(QFile::exists(f.DayPath(false, 2024, 3, 5, c.file)));
        EXPECT_TRUE(QFile::exists(f.dir.path() + QStringLiteral("/CSV/ROK_2024/MSC_3/") + c.file + ".csv"));
        int32_t out = 0;
        EXPECT_EQ(f.rec.ReadValue(f.project, f.folder, out, 2024, 3, 5, 1, 0), 1);
        EXPECT_EQ(out, 7);
        // Nothing was written outside the project folder.
        QDirIterator it(f.dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString p = it.next();
            EXPECT_TRUE(p.startsWith(f.dir.path() + QStringLiteral("/ARCHIWUM/ROK_2024/MSC_3/DZN_5/"))
                        || p.startsWith(f.dir.path() + QStringLiteral("/CSV/ROK_2024/MSC_3/")))
                << p.toStdString();
            ++files;
        }
        EXPECT_EQ(files, 2);
    }
    EXPECT_EQ(Tav_Rekord::SafeFileName(QString(300, QLatin1Char('a'))).size(), 120);
}

TEST(ArchRecordNames, WithoutAnArchiveFolderNothingIsWrittenAnywhere)
{
    ArchFixture f;
    f.rec.SetArch1(1);
    f.rec.SetArch15(0);
    f.rec.SetCsvOn(1);
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(f.dir.path()));
    std::vector<int32_t> day(1440, 3);
    EXPECT_EQ(f.rec.WriteValue(f.project, QString(), 1, 2024, 3, 5, 10, 0, 0), 0);
    EXPECT_EQ(f.rec.WriteDay(f.project, QString(), day.data(), 2024, 3, 5), 0);
    EXPECT_EQ(f.rec.ReadDay(f.project, QString(), day.data(), 2024, 3, 5), 0);
    f.rec.Tick(QString(), LocalSecs(2024, 3, 5, 10, 0, 0));
    EXPECT_EQ(f.rec.MinutePos(), 1);
    EXPECT_TRUE(QDir(f.dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(QFile::exists(QStringLiteral("/ROK_2024")));
    QDir::setCurrent(cwd);
}

TEST(ArchRecordNames, ARenamedPointWritesAndReadsUnderItsNewName)
{
    ArchFixture f;
    ASSERT_EQ(f.rec.WriteValue(f.project, f.folder, 7, 2024, 3, 5, 1, 0, 0), 1);
    f.project.db.GetPoint(0)->name = QStringLiteral("nowa");
    int32_t out = 0;
    EXPECT_EQ(f.rec.ReadValue(f.project, f.folder, out, 2024, 3, 5, 1, 0), 0);
    ASSERT_EQ(f.rec.WriteValue(f.project, f.folder, 8, 2024, 3, 5, 1, 0, 0), 1);
    EXPECT_TRUE(QFile::exists(f.DayPath(false, 2024, 3, 5, QStringLiteral("nowa"))));
}

TEST(ArchRecordNames, AFolderThatCannotBeMadeIsToldOncePerRunAndInTheJournalOncePerFile)
{
    ArchFixture f;
    // A file where the year folder should be: the folder cannot be made.
    QDir().mkpath(f.folder);
    PutFile(f.folder + QStringLiteral("/ROK_2024"), "x");
    f.rec.SetArch1(1);
    f.rec.SetArch15(0);
    const int64_t t = LocalSecs(2024, 3, 5, 10, 0, 0);
    f.Run(t, 1, [](int64_t) { return 1; });
    f.Run(t + 60, 1, [](int64_t) { return 1; });
    f.Run(t + 120, 1, [](int64_t) { return 1; });
    const QString text = QStringLiteral("Nie mogę utworzyć katalogu: ") + f.DayPath(true, 2024, 3, 5);
    // The same file failing minute after minute: one line while it fails.
    EXPECT_EQ(f.project.journal.size(), 1);
    EXPECT_EQ(f.project.journal.value(0), text);
    EXPECT_EQ(f.reports.TakePending(), QStringList{text});
    EXPECT_FALSE(f.reports.HasPending());
    // Another record, same folder: its own file's line, no second box.
    Tav_Rekord other(&f.project, &f.reports);
    other.SetPoint(1);
    EXPECT_EQ(other.WriteValue(f.project, f.folder, 1, 2024, 3, 5, 10, 0, 0), 0);
    EXPECT_FALSE(f.reports.HasPending());
    EXPECT_EQ(f.project.journal.size(), 2);
    // A new run tells it once more.
    f.reports.NewRun();
    EXPECT_EQ(other.WriteValue(f.project, f.folder, 1, 2024, 3, 5, 10, 0, 0), 0);
    EXPECT_EQ(f.reports.TakePending().size(), 1);

    // The CSV root that cannot be made: the day file is written all the same.
    ArchFixture g;
    PutFile(g.dir.path() + QStringLiteral("/CSV"), "x");
    g.rec.SetCsvOn(1);
    EXPECT_EQ(g.rec.WriteValue(g.project, g.folder, 1, 2024, 3, 5, 10, 0, 0), 1);
    EXPECT_EQ(g.project.journal.join('|').toStdString(),
              (QStringLiteral("Nie mogę utworzyć katalogu: ") + g.dir.path() + "/CSV").toStdString());
}

TEST(ArchRecordList, DescriptionCopyAndNewInstance)
{
    ArchFixture f;
    struct Case {
        int32_t point;
        QString label;
        bool one;
        QString text;
    };
    const Case cases[] = {
        {-1, QStringLiteral("x"), false, QStringLiteral("-----")},
        {2, QString(), false, QStringLiteral("p2 [15 min.]")},
        {2, QStringLiteral("kocioł"), true, QStringLiteral("p2 (kocioł) [1 min.]")},
    };
    for (const Case& c : cases) {
        f.rec.SetPoint(c.point);
        f.rec.SetLabel(c.label);
        f.rec.SetArch1(c.one);
        f.rec.SetArch15(!c.one);
        QString text = QStringLiteral("old");
        f.rec.GetDescription(text);
        EXPECT_EQ(text, c.text);
    }
    std::unique_ptr<Tav_Element> fresh(f.rec.NewInstance());
    auto* r = dynamic_cast<Tav_Rekord*>(fresh.get());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->GetPoint(), -1);
    EXPECT_TRUE(r->IsArch15());
    EXPECT_EQ(r->GetCsvFolders(), -1);
    EXPECT_EQ(r->GetServices(), &f.project);
    std::unique_ptr<Tav_Element> clone = f.rec.Clone();
    QString text;
    clone->GetDescription(text);
    EXPECT_EQ(text, QStringLiteral("p2 (kocioł) [1 min.]"));
}

// The CSV file keeps whole lines: a line that a full disk cuts is taken back (and said in the
// journal), and a file that a crash left without its last line end gets one before the next line.
TEST(ArchRecordFiles, CsvFileKeepsWholeLinesOnAFullDisk)
{
    FullDisk disk(256 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    struct Case {
        const char* what;
        QByteArray before;
        bool full;
        QByteArray after;   // appended to `before` by the first value, once the disk has room
    };
    // Whole lines up to 6 bytes short of a page: a new line's first bytes fit, the rest needs a page.
    QByteArray page;
    while (page.size() < 4000)
        page += "2024-03-05;08:00:00;1,0;\r\n";
    page += QByteArray(4096 - 6 - page.size() - 2, '0') + "\r\n";
    const Case cases[] = {
        {"a full disk", page, true, "2024-03-05;08:30:00;13,0;\r\n"},
        {"a line cut before", "2024-03-05;08:15:00;12,5;\r\n2024-03-05;08:1", false,
         "\r\n2024-03-05;08:30:00;13,0;\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TzScope zone{"UTC"};
        disk.Empty();
        const QString root = disk.File(QStringLiteral("P%1").arg(c.full));
        ArchProject project;
        ArchiveReports reports;
        Tav_Rekord rec{&project, &reports};
        rec.SetPoint(0);
        rec.SetCsvOn(1);
        rec.SetCsvFolders(1);
        const QString csv = root + QStringLiteral("/CSV/ROK_2024/MSC_3/p0.csv");
        ASSERT_TRUE(QDir().mkpath(QFileInfo(csv).path()));
        {
            QFile f(csv);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(c.before), c.before.size());
        }
        if (c.full) {
            disk.LeaveFree(0);
            rec.WriteValue(project, root + QStringLiteral("/ARCHIWUM"), 120, 2024, 3, 5, 8, 15, 0);
            EXPECT_EQ(FileBytes(csv), c.before);
            EXPECT_TRUE(project.journal.contains(QStringLiteral("Nie mogę zapisać pliku: ") + csv)) << project.journal.join('\n').toStdString();
            disk.Empty();
        }
        rec.WriteValue(project, root + QStringLiteral("/ARCHIWUM"), 130, 2024, 3, 5, 8, 30, 0);
        EXPECT_EQ(FileBytes(csv), c.before + c.after);
    }
}

// ---- restart ----

TEST(ArchRecordRunStart, AStartADayLaterTakesNothingFromTheStoppedRun)
{
    // A point at 100 for ten minutes, stopped; the next run a day later samples 500: its first
    // minute and quarter values are 500, not averages with the old run's rings.
    ArchFixture f;
    f.rec.SetArch1(1);
    f.rec.SetArch15(0);
    const int64_t start = LocalSecs(2024, 3, 5, 10, 0, 30);
    f.Run(start, 600, [](int64_t) { return 100; });
    const int64_t next = LocalSecs(2024, 3, 6, 11, 0, 0);
    f.rec.OnRunStart(f.project, f.folder, next);
    f.Run(next, 1, [](int64_t) { return 500; });
    EXPECT_EQ(f.Day(true, 2024, 3, 6)[11 * 60], 500);
    EXPECT_EQ(f.rec.DayTable()[44], 500);
    EXPECT_EQ(Copy(f.rec, 0)[60], 500);
    EXPECT_EQ(Copy(f.rec, 0)[59], BRAK_WARTOSCI);
    EXPECT_EQ(Copy(f.rec, 2)[59], BRAK_WARTOSCI);
}

// ---- day files on a full disk and under kill -9 ----

namespace {

// A record writing into an archive folder on a small file system that the test fills.
struct FullDiskArchive {
    FullDisk disk { 256 * 1024 };
    QString folder = disk.Path() + QStringLiteral("/ARCHIWUM");
    ArchProject project;
    ArchiveReports reports;
    Tav_Rekord rec { &project, &reports };
    FullDiskArchive() { rec.SetPoint(0); }
    QString DayPath(int d) const { return folder + QStringLiteral("/ROK_2024/MSC_3/DZN_%1/p0.m15").arg(d); }
};

} // namespace

TEST(ArchRecordFullDisk, ANewDayFileIsWholeOrAbsentAndOldFilesStay)
{
    FullDiskArchive a;
    if (!a.disk.Mounted())
        GTEST_SKIP() << a.disk.Why().toStdString();
    TzScope zone { "UTC" };
    ASSERT_EQ(a.rec.WriteValue(a.project, a.folder, 7, 2024, 3, 5, 10, 0, 0), 1);
    ASSERT_TRUE(QDir().mkpath(a.folder + QStringLiteral("/ROK_2024/MSC_3/DZN_6")));
    const QByteArray before = FileBytes(a.DayPath(5));
    a.disk.LeaveFree(0);

    // A new day's first value: no empty or cut file, the failure told once in the journal.
    EXPECT_EQ(a.rec.WriteValue(a.project, a.folder, 8, 2024, 3, 6, 10, 0, 0), 0);
    EXPECT_FALSE(QFile::exists(a.DayPath(6)));
    EXPECT_EQ(QDir(a.folder + QStringLiteral("/ROK_2024/MSC_3/DZN_6")).entryList(QDir::Files), QStringList());
    EXPECT_EQ(a.project.journal, QStringList { QStringLiteral("Nie mogę zapisać pliku: ") + a.DayPath(6) });
    // The same file failing again minute after minute is not told again.
    EXPECT_EQ(a.rec.WriteValue(a.project, a.folder, 8, 2024, 3, 6, 10, 1, 0), 0);
    EXPECT_EQ(a.rec.WriteValue(a.project, a.folder, 8, 2024, 3, 6, 10, 2, 0), 0);
    EXPECT_EQ(a.project.journal.size(), 1);

    // A whole day from another station keeps the old file.
    std::vector<int32_t> day(96, 3);
    a.project.journal.clear();
    EXPECT_EQ(a.rec.WriteDay(a.project, a.folder, day.data(), 2024, 3, 5), 0);
    EXPECT_EQ(FileBytes(a.DayPath(5)), before);
    EXPECT_EQ(a.project.journal, QStringList { QStringLiteral("Nie mogę zapisać pliku: ") + a.DayPath(5) });

    // A day file that exists takes its values in place, full disk or not.
    EXPECT_EQ(a.rec.WriteValue(a.project, a.folder, 9, 2024, 3, 5, 10, 15, 0), 1);
    EXPECT_EQ(FileBytes(a.DayPath(5)),
              DayFile(2, LocalSecs(2024, 3, 5, 10, 15, 0), 0, 1, 96, { { 40, 7 }, { 41, 9 } }));

    // With room again the new day is written.
    a.disk.Empty();
    EXPECT_EQ(a.rec.WriteValue(a.project, a.folder, 8, 2024, 3, 6, 10, 0, 0), 1);
    EXPECT_EQ(FileBytes(a.DayPath(6)), DayFile(2, LocalSecs(2024, 3, 6, 10, 0, 0), 0, 1, 96, { { 40, 8 } }));

    // Written again, a file that fails anew is told anew.
    ASSERT_TRUE(QFile::remove(a.DayPath(6)));
    a.disk.LeaveFree(0);
    a.project.journal.clear();
    EXPECT_EQ(a.rec.WriteValue(a.project, a.folder, 8, 2024, 3, 6, 10, 15, 0), 0);
    EXPECT_EQ(a.project.journal, QStringList { QStringLiteral("Nie mogę zapisać pliku: ") + a.DayPath(6) });
}

TEST(ArchRecordKill, KilledAtRandomInTheMinuteWritesEveryDayFileIsWhole)
{
    // A child runs the per-second step of a few records over minutes and days (new files and
    // updates) until it is killed; every day file left is a whole file of valid values.
    TzScope zone { "Europe/Warsaw" };
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/ARCHIWUM");
    constexpr int kRecords = 8;
    std::mt19937 random(12345);
    int64_t t = LocalSecs(2026, 3, 28, 23, 58, 0);
    for (int round = 0; round < 25; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ArchProject project(kRecords);
            ArchiveReports reports;
            std::vector<std::unique_ptr<Tav_Rekord>> records;
            for (int i = 0; i < kRecords; ++i) {
                records.push_back(std::make_unique<Tav_Rekord>(&project, &reports));
                records.back()->SetPoint(i);
                records.back()->SetArch1(i % 2);
                records.back()->SetArch15(1 - i % 2);
            }
            // A minute boundary every step, every other step on a new day: new files and updates.
            for (int64_t now = t, k = 0;; now += 60 * 37 + (k++ % 2) * 86400) {
                const MTime::Calendar local = MTime::LocalCalendar(now * 1000);
                std::vector<DayFileWrite> writes;
                for (int i = 0; i < kRecords; ++i) {
                    project.Set(i, int32_t((now / 60 + i) % 1000));
                    records[size_t(i)]->Tick(folder, now, local, writes);
                }
                DayFileWrite::HandOver(project, &reports, std::move(writes));
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        t += 86400 / 3;

        QDirIterator it(folder, { QStringLiteral("*.m1"), QStringLiteral("*.m15") }, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const bool one = path.endsWith(QStringLiteral(".m1"));
            const QByteArray bytes = FileBytes(path);
            ASSERT_EQ(bytes.size(), 4 * (4 + (one ? 1440 : 96))) << "round " << round << " " << path.toStdString();
            ArchDayHeader h;
            std::vector<int32_t> cells;
            Tav_Rekord::ParseDayFile(bytes, one ? 1440 : 96, h, cells);
            EXPECT_EQ(h.format, 2) << path.toStdString();
            for (int32_t v : cells)
                ASSERT_TRUE(v == BRAK_WARTOSCI || (v >= 0 && v < 1000)) << v << " in " << path.toStdString();
        }
    }
}
