#include "FullDisk.h"
#include "ReportRig.h"
#include "history/TpRaporty.h"
#include "platform/Archive.h"
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <csignal>
#include <algorithm>
#include <map>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <QtEndian>

using namespace report_rig;

namespace {

QByteArray RapFileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<brak>");
    return f.readAll();
}

void RapPutFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

}   // namespace

TEST(TpRaportyFile, ReadsAndWritesRaportyArcWithTheStateFiles)
{
    ReportSection s;
    const QByteArray report = RecordBytes().line("A").line("t").i64(77).i32(1).i32(-1).i32(-1).i32(1).i32(6).i32(2).i32(0).i32(0).i32(0).data;
    const QByteArray second = RecordBytes().line("B").line("u").i64(0).i32(0).i32(-1).i32(-1).i32(1).i32(6).i32(6).i32(0).i32(0).i32(0).data;
    RapPutFile(s.Folder() + QStringLiteral("/raporty.arc"), RecordBytes().i32(2).data + report + second);
    // The state file's last generation replaces the record's.
    RapPutFile(s.Folder() + QStringLiteral("/A.rpx"), RecordBytes().i64(5000).i32(7).i64(4000).data);
    s.Restart();
    ASSERT_TRUE(s.reports->HasReports());
    Tav_Raport* a = s.reports->FindByName(QStringLiteral("A"));
    Tav_Raport* b = s.reports->FindByName(QStringLiteral("B"));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetKey(), 0);
    EXPECT_EQ(b->GetKey(), 1);
    EXPECT_EQ(a->GetLastGeneration(), 5000);
    EXPECT_EQ(a->GetLastHour(), 7);
    EXPECT_EQ(a->GetPeriodStart(), 4000);
    EXPECT_EQ(b->GetLastGeneration(), 0);
    EXPECT_EQ(b->GetLastHour(), -1);
    EXPECT_EQ(s.reports->HasRunTimeReports(), 1);
    EXPECT_EQ(s.reports->TakeLoadNotice(), QString());
    QString name = QStringLiteral("x");
    s.reports->GetReportName(1, name);
    EXPECT_EQ(name, QStringLiteral("B"));
    s.reports->GetReportName(9, name);
    EXPECT_EQ(name, QStringLiteral("B"));

    ASSERT_EQ(s.reports->Save(), 1);
    const QByteArray saved = RecordBytes().i32(2).data + report.left(4) + RecordBytes().i64(5000).data + report.mid(12) + second;
    EXPECT_EQ(RapFileBytes(s.Folder() + QStringLiteral("/raporty.arc")), saved);

    // A damaged second record: the first stays and the load says so.
    RapPutFile(s.Folder() + QStringLiteral("/raporty.arc"), RecordBytes().i32(3).data + report + second.left(9));
    s.Restart();
    ASSERT_EQ(s.reports->GetReports()->Count(), 1);
    EXPECT_TRUE(s.reports->TakeLoadNotice().contains(QStringLiteral("Liczba wczytanych raportów: 1")));

    // A new project writes an empty section.
    s.reports->Reset();
    EXPECT_FALSE(s.reports->HasReports());
    EXPECT_EQ(s.reports->HasRunTimeReports(), 0);
    ASSERT_EQ(s.reports->Save(), 1);
    EXPECT_EQ(RapFileBytes(s.Folder() + QStringLiteral("/raporty.arc")), RecordBytes().i32(0).data);
}

TEST(TpRaportyFile, TheStateFileIsTwentyBytesAndAWrongOneIsNone)
{
    QTemporaryDir dir;
    Tav_Raport r;
    r.SetName(QStringLiteral("S"));
    r.SetLastGeneration(0x0000003A11223344LL);
    r.SetLastHour(23);
    r.SetPeriodStart(0x0000003A55667788LL);
    ASSERT_TRUE(r.SaveState(dir.path()));
    const QByteArray expected = RecordBytes().i64(0x0000003A11223344LL).i32(23).i64(0x0000003A55667788LL).data;
    EXPECT_EQ(RapFileBytes(dir.filePath(QStringLiteral("S.rpx"))), expected);
    Tav_Raport back;
    back.SetName(QStringLiteral("S"));
    back.LoadState(dir.path());
    EXPECT_EQ(back.StateBytes(), expected);
    // A wrong size, or times and hours this program never writes (before 1970, after 9999).
    const int64_t last9999 = ReportTime(9999, 12, 31, 0, 0, 0);
    const QByteArray wrongs[] = {
        expected.left(19),
        expected + "x",
        RecordBytes().i64(INT64_MAX).i32(5).i64(1).data,
        RecordBytes().i64(INT64_MIN).i32(5).i64(1).data,
        RecordBytes().i64(-1).i32(5).i64(1).data,
        RecordBytes().i64(last9999 + 2 * 86400).i32(5).i64(1).data,
        RecordBytes().i64(1).i32(5).i64(INT64_MAX).data,
        RecordBytes().i64(1).i32(5).i64(-2).data,
        RecordBytes().i64(1).i32(24).i64(1).data,
        RecordBytes().i64(1).i32(-2).i64(1).data,
    };
    for (const QByteArray& wrong : wrongs) {
        RapPutFile(dir.filePath(QStringLiteral("S.rpx")), wrong);
        back.LoadState(dir.path());
        EXPECT_EQ(back.GetLastGeneration(), 0) << wrong.toHex().constData();
        EXPECT_EQ(back.GetLastHour(), -1) << wrong.toHex().constData();
        EXPECT_EQ(back.GetPeriodStart(), 0) << wrong.toHex().constData();
    }
    // The last day of 9999 is still a time.
    RapPutFile(dir.filePath(QStringLiteral("S.rpx")), RecordBytes().i64(last9999).i32(0).i64(last9999).data);
    back.LoadState(dir.path());
    EXPECT_EQ(back.GetLastGeneration(), last9999);
}

// A damaged state file: each period type runs as without a state file, where its sums of
// "now - last" and milliseconds of "last" would overflow. Monday 5 January 2026, 06:00 is due for
// every type.
TEST(TpRaportyTick, AStateOutsideTheTimesIsNoState)
{
    TzScope tz("Europe/Warsaw");
    ASSERT_EQ(QDate(2026, 1, 5).dayOfWeek(), 1);
    const int64_t due = ReportTime(2026, 1, 5, 6, 0, 0);
    // The files the report writes at 06:00 and 07:00 after a restart over that state file.
    const auto run = [&](int period, const QByteArray* state) {
        ReportSection s;
        s.roles.FillDay(3, 2026, 1, 4, 0);
        s.roles.FillDay(3, 2026, 1, 5, 10000);
        const int dayCount = period == Tav_Raport::Daily ? 7 : period == Tav_Raport::Weekly ? 1 : 5;
        Tav_Raport r = Automatic("R", period, 6, dayCount);
        Tav_RapLn line;
        line.SetLabel(QStringLiteral("T"));
        line.SetKind(Tav_RapLn::FromArchive);
        line.SetPoint(3);
        line.SetMax(1);
        r.AddLine(line, -1);
        s.Add(r);
        s.reports->Save();
        if (state)
            RapPutFile(s.Folder() + QStringLiteral("/R.rpx"), *state);
        s.Restart();
        QStringList files;
        for (const int64_t t : { due, due + 3600 }) {
            s.At(t);
            for (const QString& name : QDir(s.Day(2026, 1, 5)).entryList({ QStringLiteral("*.rap") }, QDir::Files))
                files << name + QLatin1Char(':') + QString::fromLatin1(RapFileBytes(s.Day(2026, 1, 5) + name));
        }
        return files;
    };
    const int64_t end = ReportTime(9999, 12, 31, 23, 0, 0);
    for (int period = Tav_Raport::Shift8h; period <= Tav_Raport::Hourly; ++period) {
        const QStringList fresh = run(period, nullptr);
        EXPECT_FALSE(fresh.isEmpty()) << period;
        for (const int64_t last : { INT64_MAX, INT64_MIN + 1, end + 2 * 86400, int64_t(-1) }) {
            const QByteArray damaged = RecordBytes().i64(last).i32(-1).i64(last).data;
            EXPECT_EQ(run(period, &damaged), fresh) << period << " " << last;
        }
        // The end of the times is a state: it holds the report back, or starts its period in 9999.
        const QByteArray late = RecordBytes().i64(end).i32(-1).i64(end).data;
        run(period, &late);
    }
}

// Which steps of the schedule make a report due, with a fresh state unless the case sets the last
// generation. 2026-03-09 is a Monday.
TEST(TpRaportySchedule, EveryPeriodTypeIsDueWhenItsRulesSay)
{
    TzScope tz("Europe/Warsaw");
    ASSERT_EQ(QDate(2026, 3, 9).dayOfWeek(), 1);
    ReportRoles roles;
    struct Case {
        const char* what;
        int period, startHour, dayCount;
        int64_t last;   // last generation, 0 none
        int64_t now;
        bool due;
    };
    const auto at = [](int d, int h, int mi = 0, int mo = 3, int y = 2026) { return ReportTime(y, mo, d, h, mi, 0); };
    const Case cases[] = {
        { "daily Monday at the start hour", 2, 6, 5, 0, at(9, 6), true },
        { "daily Friday", 2, 6, 5, 0, at(13, 6, 30), true },
        { "daily Saturday past a five-day count", 2, 6, 5, 0, at(14, 6), false },
        { "daily another hour", 2, 6, 5, 0, at(9, 7), false },
        { "daily Sunday with seven days", 2, 6, 7, 0, at(15, 6), true },
        { "daily within the hour of the last one", 2, 6, 7, at(9, 5, 30), at(9, 6), false },
        { "daily a day after the last one", 2, 6, 7, at(8, 6), at(9, 6), true },
        { "8 hours at the start hour", 1, 6, 1, 0, at(9, 6), true },
        { "8 hours at +8", 1, 6, 1, 0, at(9, 14), true },
        { "8 hours at +16", 1, 6, 1, 0, at(9, 22), true },
        { "8 hours between shifts", 1, 6, 1, 0, at(9, 10), false },
        { "8 hours overdue", 1, 6, 1, at(9, 1), at(9, 10), true },
        { "weekly on Monday (1)", 3, 6, 1, 0, at(9, 6), true },
        { "weekly not on Tuesday", 3, 6, 1, 0, at(10, 6), false },
        { "weekly on Sunday (0)", 3, 6, 0, 0, at(15, 6), true },
        { "weekly seven never matches", 3, 6, 7, 0, at(15, 6), false },
        { "weekly a day after the last", 3, 6, 1, at(8, 7), at(9, 6), false },
        { "monthly on the 31st", 4, 6, 31, 0, at(31, 6), true },
        { "monthly not another hour without a last one", 4, 6, 31, 0, at(31, 9), false },
        { "monthly in a month without a 31st", 4, 6, 31, 0, ReportTime(2026, 4, 30, 6, 0, 0), false },
        { "monthly with a last one at any hour", 4, 6, 9, at(9, 6, 0, 2), at(9, 13), true },
        { "monthly too soon after the last", 4, 6, 9, at(1, 6), at(9, 13), false },
        { "yearly before the start hour", 5, 6, 5, 0, ReportTime(2027, 1, 5, 5, 0, 0), false },
        { "yearly at the start hour", 5, 6, 5, 0, ReportTime(2027, 1, 5, 6, 0, 0), true },
        { "yearly first step after the start hour", 5, 6, 5, 0, ReportTime(2027, 1, 5, 9, 0, 0), true },
        { "yearly not in February", 5, 6, 5, 0, ReportTime(2027, 2, 5, 6, 0, 0), false },
        { "yearly a year after the last", 5, 6, 5, ReportTime(2026, 1, 5, 6, 0, 0), ReportTime(2027, 1, 5, 6, 0, 0), true },
        { "yearly short of a year after the last", 5, 6, 5, ReportTime(2026, 1, 5, 6, 0, 0), ReportTime(2027, 1, 5, 5, 0, 0), false },
        { "hourly without a last one", 6, 6, 1, 0, at(9, 13), true },
        { "hourly in the hour of the last one", 6, 6, 1, at(9, 13, 0), at(9, 13, 40), false },
    };
    for (const Case& c : cases) {
        Tav_Raport r = Automatic("R", c.period, c.startHour, c.dayCount);
        r.SetLastGeneration(c.last);
        roles.SetTime(c.now);
        EXPECT_EQ(r.CheckSchedule(c.now, roles), c.due) << c.what;
        // Once an hour at most: the next second of the same hour does nothing.
        EXPECT_FALSE(r.CheckSchedule(c.now + 1, roles)) << c.what;
        Tav_Raport manual = r;
        manual.SetMode(Tav_Raport::Manual);
        manual.SetLastHour(-1);
        EXPECT_FALSE(manual.CheckSchedule(c.now, roles)) << c.what;
    }
}

TEST(TpRaportySchedule, PeriodStarts)
{
    TzScope tz("Europe/Warsaw");
    ReportRoles roles;
    const int64_t mon6 = ReportTime(2026, 3, 9, 6, 0, 0);
    roles.SetTime(mon6);
    struct Case {
        int period;
        int64_t last;
        int64_t start;
    } const cases[] = {
        { 1, 0, mon6 + 1 - 8 * 3600 },
        { 1, mon6 - 9 * 3600, mon6 - 9 * 3600 },
        { 2, 0, mon6 + 1 - 86400 },
        { 3, 0, mon6 - 7 * 86400 },
        { 3, mon6 - 8 * 86400, mon6 - 8 * 86400 },
        { 6, 0, mon6 + 1 - 3600 },
    };
    for (const Case& c : cases) {
        Tav_Raport r = Automatic("R", c.period, 6, 1);
        r.SetLastGeneration(c.last);
        ASSERT_TRUE(r.CheckSchedule(mon6, roles)) << c.period;
        EXPECT_EQ(r.GetPeriodStart(), c.start) << c.period;
    }
    Tav_Raport monthly = Automatic("M", 4, 6, 9);
    ASSERT_TRUE(monthly.CheckSchedule(mon6, roles));
    EXPECT_EQ(monthly.GetPeriodStart(), ReportTime(2026, 2, 9, 6, 0, 0));
    Tav_Raport yearly = Automatic("Y", 5, 6, 9);
    const int64_t jan = ReportTime(2027, 1, 9, 6, 0, 0);
    ASSERT_TRUE(yearly.CheckSchedule(jan, roles));
    EXPECT_EQ(yearly.GetPeriodStart(), ReportTime(2026, 1, 9, 6, 0, 0));
    // January goes back to December of the year before.
    Tav_Raport january = Automatic("J", 4, 6, 9);
    ASSERT_TRUE(january.CheckSchedule(jan, roles));
    EXPECT_EQ(january.GetPeriodStart(), ReportTime(2026, 12, 9, 6, 0, 0));
}

TEST(TpRaportyTick, ADailyReportAtSixWithThePrintedLayoutAndItsState)
{
    ReportSection s;
    s.roles.SetName(3, QStringLiteral("PT101"));
    s.roles.SetFormat(3, 2);
    s.roles.SetValue(3, 1234);
    Tav_Raport r = Automatic("Dobowy", Tav_Raport::Daily, 6, 5);
    r.SetTitle(QStringLiteral("Zużycie"));
    Tav_RapLn current;
    current.SetLabel(QStringLiteral("Ciśnienie"));
    current.SetPoint(3);
    Tav_RapLn operatorLine;
    operatorLine.SetLabel(QStringLiteral("Odczyt"));
    operatorLine.SetKind(Tav_RapLn::Operator);
    Tav_RapLn noRecord;
    noRecord.SetLabel(QStringLiteral("Bez archiwum"));
    noRecord.SetKind(Tav_RapLn::FromArchive);
    noRecord.SetPoint(3);
    noRecord.SetMax(1);
    r.AddLine(current, -1);
    r.AddLine(operatorLine, -1);
    r.AddLine(noRecord, -1);
    s.Add(r);

    s.At(ReportTime(2026, 3, 9, 5, 59, 59));
    EXPECT_FALSE(QFileInfo::exists(s.Day(2026, 3, 9)));
    s.At(ReportTime(2026, 3, 9, 6, 0, 0));
    const QString file = s.Day(2026, 3, 9) + QStringLiteral("Dobowy.rap");
    EXPECT_EQ(RapFileBytes(file), QByteArray("          Zu\xbf" "ycie\n\n          Z dnia: 9-3-2026, godzina 06:00\n\n\n"
                                          "Ci\x9cnienie = 12.34\nOdczyt\n\n"));
    const QByteArray state = RapFileBytes(s.Folder() + QStringLiteral("/Dobowy.rpx"));
    EXPECT_EQ(state, RecordBytes().i64(ReportTime(2026, 3, 9, 6, 0, 0)).i32(6).i64(ReportTime(2026, 3, 8, 6, 0, 1)).data);
    EXPECT_TRUE(s.roles.journal.isEmpty());

    // A restart within the hour generates nothing again.
    ASSERT_TRUE(QFile::remove(file));
    s.reports->Save();
    s.Restart();
    s.At(ReportTime(2026, 3, 9, 6, 30, 0));
    EXPECT_FALSE(QFileInfo::exists(file));
    // Nor on the weekend with a count of five.
    for (int d : { 14, 15 }) {
        s.At(ReportTime(2026, 3, d, 5, 0, 0));
        s.At(ReportTime(2026, 3, d, 6, 0, 0));
    }
    EXPECT_FALSE(QFileInfo::exists(s.Day(2026, 3, 14)));
    EXPECT_FALSE(QFileInfo::exists(s.Day(2026, 3, 15)));
    s.At(ReportTime(2026, 3, 16, 5, 0, 0));
    s.At(ReportTime(2026, 3, 16, 6, 0, 5));
    EXPECT_TRUE(QFileInfo::exists(s.Day(2026, 3, 16) + QStringLiteral("Dobowy.rap")));
}

TEST(TpRaportyTick, AnEmptyReportPrintsItsHeader)
{
    ReportSection s;
    Tav_Raport r = Automatic("Pusty", Tav_Raport::Hourly);
    s.Add(r);
    s.At(ReportTime(2026, 3, 9, 7, 0, 0));
    EXPECT_EQ(RapFileBytes(s.Day(2026, 3, 9) + QStringLiteral("Pusty7.rap")),
              QByteArray("          tytu\xb3\n\n          Z dnia: 9-3-2026, godzina 07:00\n\n\n"));
}

TEST(TpRaportyTick, ThreeShiftsKeepThreeFiles)
{
    ReportSection s;
    s.Add(Automatic("Zmiana", Tav_Raport::Shift8h, 6));
    for (int h : { 6, 14, 22 })
        s.At(ReportTime(2026, 3, 9, h, 0, 0));
    for (int h : { 22, 6, 14 })
        EXPECT_TRUE(QFileInfo::exists(s.Day(2026, 3, 9) + QStringLiteral("Zmiana%1.rap").arg(h))) << h;
    EXPECT_FALSE(QFileInfo::exists(s.Day(2026, 3, 9) + QStringLiteral("Zmiana10.rap")));
}

TEST(TpRaportyTick, AControlledReportWhileItsEndPointIsSetOncePerSecond)
{
    ReportSection s;
    Tav_Raport r = Automatic("Partia", Tav_Raport::Controlled, 6);
    r.SetStartPoint(1);
    r.SetEndPoint(2);
    s.Add(r);
    const QString file = s.Day(2026, 3, 9) + QStringLiteral("Partia6.rap");
    const int64_t t0 = ReportTime(2026, 3, 9, 10, 0, 0);
    // An end point without a value yet triggers nothing.
    s.roles.SetValue(2, BRAK_WARTOSCI);
    s.roles.SetValue(1, 1);
    s.At(t0);
    EXPECT_EQ(s.reports->FindByName(QStringLiteral("Partia"))->GetPeriodStart(), t0);
    EXPECT_FALSE(QFileInfo::exists(file));
    s.roles.SetValue(2, 1);
    int written = 0;
    for (int k = 1; k <= 5; ++k) {
        s.At(t0 + k);
        s.At(t0 + k);   // a second tick in the same second does nothing
        written += QFile::remove(file) ? 1 : 0;
    }
    EXPECT_EQ(written, 5);
    s.roles.SetValue(2, 0);
    ASSERT_EQ(s.roles.Value(2), 0);
    s.At(t0 + 6);
    EXPECT_FALSE(QFileInfo::exists(file));
    // The state file belongs to the schedule of the other period types.
    EXPECT_FALSE(QFileInfo::exists(s.Folder() + QStringLiteral("/Partia.rpx")));
}

TEST(TpRaportyTick, NothingWhileTheListIsEdited)
{
    ReportSection s;
    s.Add(Automatic("H", Tav_Raport::Hourly));
    s.reports->SetEditLock();
    s.At(ReportTime(2026, 3, 9, 7, 0, 0));
    EXPECT_FALSE(QFileInfo::exists(s.Day(2026, 3, 9)));
    s.reports->ClearEditLock();
    s.At(ReportTime(2026, 3, 9, 7, 0, 1));
    EXPECT_TRUE(QFileInfo::exists(s.Day(2026, 3, 9) + QStringLiteral("H7.rap")));
}

TEST(TpRaportyTick, AReportThatCannotBeWrittenIsTriedAgainNextMinute)
{
    ReportSection s;
    s.Add(Automatic("Dobowy", Tav_Raport::Daily, 6, 7));
    // A plain file stands where the day's folder should be.
    RapPutFile(s.Folder() + QStringLiteral("/ROK_2026/MSC_3/DZN_9"), "plik");
    s.At(ReportTime(2026, 3, 9, 6, 0, 0));
    ASSERT_EQ(s.roles.journal.size(), 1);
    EXPECT_TRUE(s.roles.journal[0].contains(QStringLiteral("Dobowy"))) << s.roles.journal[0].toStdString();
    const QStringList messages = s.reports->TakeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Nie mogę utworzyć katalogu: "))) << messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(s.Folder() + QStringLiteral("/Dobowy.rpx")));
    EXPECT_EQ(s.reports->FindByName(QStringLiteral("Dobowy"))->GetLastGeneration(), 0);

    s.At(ReportTime(2026, 3, 9, 6, 0, 30));   // same minute: no new try
    EXPECT_EQ(s.roles.journal.size(), 1);
    s.At(ReportTime(2026, 3, 9, 6, 1, 0));    // still failing: one more line
    EXPECT_EQ(s.roles.journal.size(), 2);
    ASSERT_TRUE(QFile::remove(s.Folder() + QStringLiteral("/ROK_2026/MSC_3/DZN_9")));
    s.At(ReportTime(2026, 3, 9, 6, 2, 0));
    EXPECT_TRUE(QFileInfo::exists(s.Day(2026, 3, 9) + QStringLiteral("Dobowy.rap")));
    EXPECT_EQ(s.reports->FindByName(QStringLiteral("Dobowy"))->GetLastGeneration(), ReportTime(2026, 3, 9, 6, 2, 0));
    EXPECT_EQ(s.roles.journal.size(), 2);
    // Past its hour the period is over.
    s.At(ReportTime(2026, 3, 9, 7, 0, 0));
    EXPECT_EQ(s.roles.journal.size(), 2);
}

// A full disk: neither the report nor its state is put in place empty, the report is not counted
// as written (the journal says why), and it comes with the room back.
TEST(TpRaportyTick, AReportThatAFullDiskStopsIsNotCountedAsWritten)
{
    FullDisk disk(256 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << disk.Why().toStdString();
    ReportSection s;
    s.base = disk.Path();
    s.Restart();
    s.Add(Automatic("Dobowy", Tav_Raport::Daily, 6, 7));
    s.At(ReportTime(2026, 3, 9, 6, 0, 0));
    const QString state = s.Folder() + QStringLiteral("/Dobowy.rpx");
    const QByteArray stateBefore = RapFileBytes(state);
    ASSERT_EQ(stateBefore.size(), 20);
    ASSERT_TRUE(QDir().mkpath(s.Day(2026, 3, 10)));
    s.At(ReportTime(2026, 3, 10, 5, 0, 0));

    disk.LeaveFree(0);
    s.At(ReportTime(2026, 3, 10, 6, 0, 0));
    const QString file = s.Day(2026, 3, 10) + QStringLiteral("Dobowy.rap");
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(RapFileBytes(state), stateBefore);
    EXPECT_EQ(s.reports->FindByName(QStringLiteral("Dobowy"))->GetLastGeneration(), ReportTime(2026, 3, 9, 6, 0, 0));
    EXPECT_EQ(s.roles.journal,
              QStringList{QStringLiteral("Raport Dobowy nie został zapisany: Nie mogę zapisać raportu: ") + file});

    disk.Empty();
    s.At(ReportTime(2026, 3, 10, 6, 1, 0));
    EXPECT_TRUE(RapFileBytes(file).startsWith("          tytu"));
    EXPECT_NE(RapFileBytes(state), stateBefore);
    EXPECT_EQ(s.roles.journal.size(), 1);
}

TEST(TpRaportyTick, AReportNameNamesOneFileInItsOwnFolder)
{
    ReportSection s;
    s.Add(Automatic("../../poza", Tav_Raport::Hourly));
    s.At(ReportTime(2026, 3, 9, 7, 0, 0));
    EXPECT_TRUE(QFileInfo::exists(s.Day(2026, 3, 9) + QStringLiteral("poza7.rap")));
    EXPECT_TRUE(QFileInfo::exists(s.Folder() + QStringLiteral("/poza.rpx")));
    EXPECT_FALSE(QFileInfo::exists(s.dir.filePath(QStringLiteral("poza.rpx"))));
    EXPECT_EQ(Tav_Raport::FileName(QStringLiteral("..")), QStringLiteral("_"));
    EXPECT_EQ(Tav_Raport::FileName(QStringLiteral("a\\b")), QStringLiteral("b"));
}

TEST(TpRaportyText, TheTextBlockOfAStoredReport)
{
    ReportSection s;
    s.Add(Automatic("Godz", Tav_Raport::Hourly));
    s.Add(Automatic("Dzien", Tav_Raport::Daily));
    Tav_Raport net = Automatic("Dzien", Tav_Raport::Daily);
    net.SetMode(Tav_Raport::Network);
    RapPutFile(s.Day(2026, 3, 9) + QStringLiteral("Godz7.rap"), "a\r\nb\n\nc");
    RapPutFile(s.Day(2026, 3, 9) + QStringLiteral("Dzien.rap"), "x\ny\n");
    RapPutFile(s.Day(2026, 3, 9) + QStringLiteral("Godz0.rap"), "zero\n");
    const Tav_Raport& hourly = *s.reports->FindByName(QStringLiteral("Godz"));
    EXPECT_EQ(s.reports->LoadReportText(hourly, 2026, 3, 9, 7), QByteArray("a\nb\n\nc\n\0", 8));
    EXPECT_EQ(s.reports->LoadReportText(hourly, 2026, 3, 9, 8), std::nullopt);
    // Another station always asks for hour 0.
    EXPECT_EQ(s.reports->AnswerRequest(QStringLiteral("Godz"), 2026, 3, 9), QByteArray("zero\n\0", 6));
    EXPECT_EQ(s.reports->AnswerRequest(QStringLiteral("Dzien"), 2026, 3, 9), QByteArray("x\ny\n\0", 5));
    EXPECT_EQ(s.reports->AnswerRequest(QStringLiteral("Dzien"), 2026, 3, 10), std::nullopt);
    EXPECT_EQ(s.reports->AnswerRequest(QStringLiteral("Brak"), 2026, 3, 9), std::nullopt);
    // A report this station fetches from another is not its own to give.
    ReportSection other;
    other.Add(net);
    RapPutFile(other.Day(2026, 3, 9) + QStringLiteral("Dzien.rap"), "x\n");
    EXPECT_EQ(other.reports->AnswerRequest(QStringLiteral("Dzien"), 2026, 3, 9), std::nullopt);
}

// Generation that runs past the delay shows the wait cursor until the tick ends; a quick one and a
// tick that generates nothing show nothing.
TEST(TpRaportyTick, ALongGenerationShowsTheWaitCursor)
{
    ReportSection s;
    Tav_Raport r = Automatic("Godz", Tav_Raport::Hourly);
    Tav_RapLn line;
    line.SetLabel(QStringLiteral("Odczyt"));
    line.SetKind(Tav_RapLn::Operator);
    r.AddLine(line, -1);
    s.Add(r);
    s.At(ReportTime(2026, 3, 9, 7, 0, 0));
    ASSERT_TRUE(QFileInfo::exists(s.Day(2026, 3, 9) + QStringLiteral("Godz7.rap")));
    EXPECT_TRUE(s.roles.busy.isEmpty());
    s.reports->SetBusyDelay(0);
    s.At(ReportTime(2026, 3, 9, 7, 0, 1));
    EXPECT_TRUE(s.roles.busy.isEmpty());
    s.At(ReportTime(2026, 3, 9, 8, 0, 0));
    ASSERT_TRUE(QFileInfo::exists(s.Day(2026, 3, 9) + QStringLiteral("Godz8.rap")));
    EXPECT_EQ(s.roles.busy, (QList<bool> { true, false }));
}

TEST(TpRaportyTick, AnHourlyReportGoesByDateAndHour)
{
    const auto text = [](int d, int h, int mi) {
        return QStringLiteral("          tytu\xb3\n\n          Z dnia: %1-3-2026, godzina %2:%3\n\n\n")
            .arg(d).arg(h, 2, 10, QLatin1Char('0')).arg(mi, 2, 10, QLatin1Char('0'))
            .toLatin1();
    };
    ReportSection s;
    s.Add(Automatic("Godz", Tav_Raport::Hourly));
    s.At(ReportTime(2026, 3, 9, 10, 0, 0));
    s.At(ReportTime(2026, 3, 9, 11, 0, 0));
    // The clock set back an hour: the report of ten o'clock stays as it was, and so does the one
    // of eleven when the clock comes there again.
    s.At(ReportTime(2026, 3, 9, 10, 30, 0));
    s.At(ReportTime(2026, 3, 9, 11, 10, 0));
    EXPECT_EQ(RapFileBytes(s.Day(2026, 3, 9) + QStringLiteral("Godz10.rap")), text(9, 10, 0));
    EXPECT_EQ(RapFileBytes(s.Day(2026, 3, 9) + QStringLiteral("Godz11.rap")), text(9, 11, 0));
    s.At(ReportTime(2026, 3, 9, 12, 0, 5));
    EXPECT_EQ(RapFileBytes(s.Day(2026, 3, 9) + QStringLiteral("Godz12.rap")), text(9, 12, 0));

    // Stopped within eleven o'clock and started again a day later within the same hour.
    s.At(ReportTime(2026, 3, 10, 11, 5, 0));
    s.reports->Save();
    s.Restart();
    s.At(ReportTime(2026, 3, 11, 11, 20, 0));
    EXPECT_EQ(RapFileBytes(s.Day(2026, 3, 11) + QStringLiteral("Godz11.rap")), text(11, 11, 20));
}

TEST(TpRaportyTick, ADailyReportStartedADayLaterWithinItsHourIsWritten)
{
    ReportSection s;
    s.Add(Automatic("Dzien", Tav_Raport::Daily, 6, 7));
    s.At(ReportTime(2026, 3, 9, 6, 0, 0));
    s.reports->Save();
    s.Restart();
    s.At(ReportTime(2026, 3, 10, 6, 30, 0));
    EXPECT_TRUE(QFileInfo::exists(s.Day(2026, 3, 10) + QStringLiteral("Dzien.rap")));
}

TEST(TpRaportyTick, OnTheDaylightSavingDaysEveryLocalHourHasOneReport)
{
    // A tick a minute through both change days: 23 local hours in March (no 2:00), 24 in October
    // with 2:00 passed twice; each hour's file is written once, at the first minute of it.
    struct Case {
        int month, day;
        int missingHour;
    };
    for (const Case& c : { Case { 3, 29, 2 }, Case { 10, 25, -1 } }) {
        SCOPED_TRACE(c.month);
        ReportSection s;
        Tav_Raport& r = s.Add(Automatic("Godz", Tav_Raport::Hourly));
        const int64_t from = ReportTime(2026, c.month, c.day, 0, 0, 0);
        const int64_t to = ReportTime(2026, c.month, c.day + 1, 0, 0, 0);
        QList<int64_t> generated;
        for (int64_t t = from; t < to; t += 60) {
            s.At(t);
            if (generated.isEmpty() || generated.last() != r.GetLastGeneration())
                generated << r.GetLastGeneration();
        }
        QList<int64_t> expected;
        for (int64_t t = from; t < to; t += 3600) {
            const int hour = QDateTime::fromSecsSinceEpoch(t).time().hour();
            if (expected.isEmpty() || QDateTime::fromSecsSinceEpoch(expected.last()).time().hour() != hour)
                expected << t;
        }
        EXPECT_EQ(generated, expected);
        for (int h = 0; h < 24; ++h)
            EXPECT_EQ(QFileInfo::exists(s.Day(2026, c.month, c.day) + QStringLiteral("Godz%1.rap").arg(h)),
                      h != c.missingHour)
                << h;
    }
}

// The statistics window of a scheduled report runs from the start hour of its first day to the
// start hour of the generation day by the calendar, on the days the clocks change too (2026-03-29
// and 2026-10-25 in Warsaw). Every minute holds its day number from 1 January times 10000 plus the
// minute, so "max" and "min" name the window's last and first minute.
TEST(TpRaportyTick, StatisticsWindowsFollowTheCalendarOnTheDaysTheClocksChange)
{
    TzScope tz("Europe/Warsaw");
    const QDate jan1(2026, 1, 1);
    const auto value = [&](QDate d, int minute) { return int32_t(jan1.daysTo(d)) * 10000 + minute; };
    struct Case {
        const char* what;
        int period, startHour, dayCount;
        QDateTime last;   // last generation; invalid: none
        QDateTime now;
        QDate firstDay;
        int firstMinute;
        QDate lastDay;
        int lastMinute;
    };
    const auto at = [](int mo, int d, int h) { return QDateTime(QDate(2026, mo, d), QTime(h, 0)); };
    const Case cases[] = {
        { "daily from 0 the day after spring", Tav_Raport::Daily, 0, 7, {}, at(3, 30, 0), { 2026, 3, 29 }, 0, { 2026, 3, 29 }, 1439 },
        { "daily from 0 the day after autumn", Tav_Raport::Daily, 0, 7, {}, at(10, 26, 0), { 2026, 10, 25 }, 0, { 2026, 10, 25 }, 1439 },
        { "daily from 6 on the spring day", Tav_Raport::Daily, 6, 7, {}, at(3, 29, 6), { 2026, 3, 28 }, 360, { 2026, 3, 29 }, 359 },
        { "daily from 6 on the autumn day", Tav_Raport::Daily, 6, 7, {}, at(10, 25, 6), { 2026, 10, 24 }, 360, { 2026, 10, 25 }, 359 },
        { "daily from 23 the day after spring", Tav_Raport::Daily, 23, 7, {}, at(3, 30, 23), { 2026, 3, 29 }, 1380, { 2026, 3, 30 }, 1379 },
        { "weekly over spring", Tav_Raport::Weekly, 6, 1, at(3, 23, 6), at(3, 30, 6), { 2026, 3, 23 }, 360, { 2026, 3, 30 }, 359 },
        { "weekly over autumn", Tav_Raport::Weekly, 6, 1, at(10, 19, 6), at(10, 26, 6), { 2026, 10, 19 }, 360, { 2026, 10, 26 }, 359 },
        { "monthly over spring", Tav_Raport::Monthly, 6, 1, at(3, 1, 6), at(4, 1, 6), { 2026, 3, 1 }, 360, { 2026, 4, 1 }, 359 },
        { "monthly over autumn", Tav_Raport::Monthly, 6, 1, at(10, 1, 6), at(11, 1, 6), { 2026, 10, 1 }, 360, { 2026, 11, 1 }, 359 },
        { "shift ending at 6 on the spring day", Tav_Raport::Shift8h, 6, 1, {}, at(3, 29, 6), { 2026, 3, 28 }, 1320, { 2026, 3, 29 }, 359 },
        { "shift ending at 6 on the autumn day", Tav_Raport::Shift8h, 6, 1, {}, at(10, 25, 6), { 2026, 10, 24 }, 1320, { 2026, 10, 25 }, 359 },
    };
    for (const Case& c : cases) {
        ReportSection s;
        for (QDate d = c.firstDay.addDays(-2); d <= c.lastDay.addDays(1); d = d.addDays(1))
            s.roles.FillDay(3, d.year(), d.month(), d.day(), value(d, 0));
        Tav_Raport r = Automatic("R", c.period, c.startHour, c.dayCount);
        if (c.last.isValid())
            r.SetLastGeneration(c.last.toSecsSinceEpoch());
        Tav_RapLn line;
        line.SetLabel(QStringLiteral("T"));
        line.SetKind(Tav_RapLn::FromArchive);
        line.SetPoint(3);
        line.SetMax(1);
        line.SetMin(1);
        r.AddLine(line, -1);
        s.Add(r);
        s.At(c.now.toSecsSinceEpoch());
        const QDate day = c.now.date();
        const QString folder = s.Day(day.year(), day.month(), day.day());
        const QStringList files = QDir(folder).entryList({ QStringLiteral("*.rap") }, QDir::Files);
        ASSERT_EQ(files.size(), 1) << c.what;
        const QByteArray text = RapFileBytes(folder + files[0]);
        const QByteArray expected = QStringLiteral("T  max=%1  min=%2\n")
                                        .arg(value(c.lastDay, c.lastMinute))
                                        .arg(value(c.firstDay, c.firstMinute))
                                        .toLatin1();
        EXPECT_TRUE(text.endsWith(expected)) << c.what << "\n" << text.constData();
    }
}

// A report file that the file worker cannot write: the journal has one line while it keeps failing,
// the state goes back as if the report had not been made and the report is tried again from the
// next minute; once written, its state file follows.
TEST(TpRaportyTick, AReportFileTheWorkerCannotWriteIsToldOnceAndTriedAgain)
{
    ReportSection s;
    FileWorker worker;
    s.roles.worker = &worker;
    s.Add(Automatic("Dobowy", Tav_Raport::Daily, 6, 7));
    const QString file = s.Day(2026, 3, 9) + QStringLiteral("Dobowy.rap");
    // A folder stands where the file should be.
    ASSERT_TRUE(QDir().mkpath(file));
    const Tav_Raport& report = *s.reports->FindByName(QStringLiteral("Dobowy"));
    for (const int minute : { 0, 1, 2 }) {
        SCOPED_TRACE(minute);
        s.At(ReportTime(2026, 3, 9, 6, minute, 0));
        worker.Drain();
        EXPECT_EQ(report.GetLastGeneration(), 0);
        EXPECT_EQ(report.GetRetryAt(), ReportTime(2026, 3, 9, 6, minute + 1, 0));
    }
    ASSERT_EQ(s.roles.journal.size(), 1);
    EXPECT_EQ(s.roles.journal[0], QStringLiteral("Raport Dobowy nie został zapisany: Nie mogę zapisać raportu: ") +
                                      s.Folder() + QStringLiteral("/ROK_2026/MSC_3/DZN_9/Dobowy.rap"));
    EXPECT_FALSE(QFileInfo::exists(s.Folder() + QStringLiteral("/Dobowy.rpx")));
    EXPECT_TRUE(s.reports->TakeMessages().isEmpty());

    ASSERT_TRUE(QDir(file).removeRecursively());
    s.At(ReportTime(2026, 3, 9, 6, 3, 0));
    worker.Drain();
    EXPECT_TRUE(QFileInfo(file).isFile());
    EXPECT_EQ(report.GetLastGeneration(), ReportTime(2026, 3, 9, 6, 3, 0));
    EXPECT_EQ(QFileInfo(s.Folder() + QStringLiteral("/Dobowy.rpx")).size(), Tav_Raport::kStateBytes);
    EXPECT_EQ(s.roles.journal.size(), 1);
}

// A report read (the viewer, another station's request) while the file worker still holds the
// report's write: the read waits for it and finds the report.
TEST(TpRaportyTick, AReadWaitsForTheReportTheWorkerStillHolds)
{
    ReportSection s;
    FileWorker worker;
    s.roles.worker = &worker;
    s.Add(Automatic("Dobowy", Tav_Raport::Daily, 6, 7));
    std::atomic<bool> release { false };
    worker.Post([&release] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    s.At(ReportTime(2026, 3, 9, 6, 0, 0));
    const QString file = s.Day(2026, 3, 9) + QStringLiteral("Dobowy.rap");
    EXPECT_FALSE(QFileInfo::exists(file));
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        release = true;
    });
    const std::optional<QByteArray> text =
        s.reports->LoadReportText(*s.reports->FindByName(QStringLiteral("Dobowy")), 2026, 3, 9, 6);
    releaser.join();
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->startsWith("          ")) << text->constData();
}

// A file of the hour's report that another program put into the day folder after the day's first
// report, under another letter case: the hour's report replaces it rather than lie beside it, and
// a read while the worker still holds the write waits for it and gets the new report.
TEST(TpRaportyTick, AFileAnotherProgramPutInTheDayFolderUnderAnotherCaseIsReplaced)
{
    ReportSection s;
    FileWorker worker;
    s.roles.worker = &worker;
    s.Add(Automatic("Godz", Tav_Raport::Hourly));
    s.At(ReportTime(2026, 3, 9, 10, 0, 0));
    worker.Drain();
    const QString day = s.Day(2026, 3, 9);
    ASSERT_TRUE(QFileInfo::exists(day + QStringLiteral("Godz10.rap")));
    RapPutFile(day + QStringLiteral("GODZ11.rap"), "stary\n");

    std::atomic<bool> release { false };
    worker.Post([&release] {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    s.At(ReportTime(2026, 3, 9, 11, 0, 0));
    std::thread releaser([&release] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        release = true;
    });
    const std::optional<QByteArray> text =
        s.reports->LoadReportText(*s.reports->FindByName(QStringLiteral("Godz")), 2026, 3, 9, 11);
    releaser.join();
    worker.Drain();
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->startsWith("          ")) << text->constData();
    QStringList files = QDir(day).entryList(QDir::Files);
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (QStringList { QStringLiteral("GODZ11.rap"), QStringLiteral("Godz10.rap") }));
    EXPECT_TRUE(RapFileBytes(day + QStringLiteral("GODZ11.rap")).startsWith("          "));
}

// A run killed at random moments of the report hour, then started again within the hour: every
// report due at 09:00 is on disk exactly once. One that the killed run wrote keeps its bytes (its
// state file may not have followed), one it did not write is made after the restart.
TEST(TpRaportyKill, EveryDueReportIsMadeOnceWhereverTheKillFalls)
{
    const QStringList due{"Godzinowy8.rap", "Godzinowy9.rap", "Drugi8.rap", "Drugi9.rap", "Trzeci8.rap",
                          "Trzeci9.rap", "Dobowy.rap", "Zmiana1.rap"};
    std::mt19937 random(4646);
    int caught = 0;   // rounds whose kill fell between a report file and its state
    // How long the child's first tick of the hour takes (the first round lets it finish): the
    // kills fall at random moments of it.
    int64_t tickUs = 0;
    for (int round = 0; round < 80 && caught < 3; ++round) {
        SCOPED_TRACE(round);
        ReportSection s;   // its time zone first: the times below are Warsaw's
        const int64_t eight = ReportTime(2026, 12, 16, 8, 0, 0);
        const int64_t nine = ReportTime(2026, 12, 16, 9, 0, 0);
        s.Add(Automatic("Godzinowy", Tav_Raport::Hourly));
        s.Add(Automatic("Dobowy", Tav_Raport::Daily, 9, 7));
        s.Add(Automatic("Zmiana", Tav_Raport::Shift8h, 1));
        s.Add(Automatic("Drugi", Tav_Raport::Hourly));
        s.Add(Automatic("Trzeci", Tav_Raport::Hourly));
        ASSERT_EQ(s.reports->Save(), 1);
        s.At(eight);
        const QString day = s.Day(2026, 12, 16);

        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            s.Restart();
            // The report hour's first minute, then nothing until the kill; the parent hears when
            // the hour's first tick begins and when it has ended.
            ssize_t told = ::write(pipeFds[1], "a", 1);
            s.At(nine);
            told = ::write(pipeFds[1], "b", 1);
            (void)told;
            for (int64_t t = nine + 1; t < nine + 60; ++t)
                s.At(t);
            for (;;)
                ::pause();
        }
        ::close(pipeFds[1]);
        char mark = 0;
        ASSERT_EQ(::read(pipeFds[0], &mark, 1), 1);
        const auto begun = std::chrono::steady_clock::now();
        if (tickUs == 0) {
            ASSERT_EQ(::read(pipeFds[0], &mark, 1), 1);
            tickUs = std::max<int64_t>(1, std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now() - begun).count());
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(int64_t(random()) % (tickUs + tickUs / 5)));
        }
        ::close(pipeFds[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        std::map<QString, QByteArray> left;
        for (const QString& name : QDir(day).entryList({"*.rap"}, QDir::Files))
            left[name] = RapFileBytes(day + name);
        for (const char* name : {"Godzinowy", "Dobowy", "Zmiana", "Drugi", "Trzeci"}) {
            const QByteArray state = RapFileBytes(s.Folder() + "/" + name + ".rpx");
            const int64_t last = state.size() == 20 ? qFromLittleEndian<int64_t>(state.constData()) : 0;
            const QString file = QString::fromLatin1(name) + (QString::fromLatin1(name) == "Dobowy" ? "" : QString::fromLatin1(name) == "Zmiana" ? "1" : "9") + ".rap";
            if (left.count(file) && last < nine)
                ++caught;
        }

        s.Restart();
        for (int64_t t = nine + 60; t < nine + 65; ++t)
            s.At(t);
        QStringList after = QDir(day).entryList({"*.rap"}, QDir::Files);
        after.sort();
        QStringList expected = due;
        expected.sort();
        EXPECT_EQ(after.join(u' ').toStdString(), expected.join(u' ').toStdString());
        for (const auto& [name, bytes] : left)
            EXPECT_EQ(RapFileBytes(day + name), bytes) << name.toStdString() << " made again after the restart";
        // Whatever the kill left, the state now holds this hour: nothing more within it.
        const auto before = QDir(day).entryInfoList({"*.rap"}, QDir::Files);
        s.Restart();
        s.At(nine + 120);
        for (const QFileInfo& f : before)
            EXPECT_EQ(QFileInfo(f.filePath()).lastModified(), f.lastModified()) << f.fileName().toStdString();
    }
    EXPECT_GE(caught, 1) << "no kill fell between a report file and its state";
}
