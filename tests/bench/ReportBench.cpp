// Speed of report generation: (a) a monthly report of 100 archive lines over quarter-hour day files
// (target 300 ms); (b) a daily report of 100 archive lines over minute day files (target 100 ms).
// Each line prints the average, maximum and minimum of its point; the day files are written once
// into a scratch folder of the system's temporary area.
#include "core/AddressSpace.h"
#include "core/AddressSpaceHooks.h"
#include "core/MTime.h"
#include "core/PointsDatabase.h"
#include "core/ProjectValues.h"
#include "core/SectionRoles.h"
#include "history/Tav_RapLn.h"
#include "history/Tav_Raport.h"
#include "history/Tav_Rekord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// Shared by the points, their records and the report lines, so index i means the same point in all
// three. The newline check in Generate also counts on it.
constexpr int kLines = 100;

// One object plays every role a report asks for, which is why Generate passes it twice to the
// report. Its archive answers come from real day files through records_, while the run-time
// services around them are mostly fixed replies.
class ReportBenchProject final : public RunTimeServices, public ProjectValues, public ArchiveQueries,
                                 private AddressSpaceHooks {
public:
    // Each point gets exactly one archive kind: Arch1 when oneMinute is set, otherwise Arch15.
    // Formats cycle through 0 to 3, so the lines do not all share one number format.
    explicit ReportBenchProject(bool oneMinute)
    {
        db_.AllocBaza();
        db_.SetPointCnt(kLines);
        for (int i = 0; i < kLines; ++i) {
            db_.GetPoint(i)->name = QStringLiteral("punkt_%1").arg(i);
            db_.GetPoint(i)->block = -1;
            db_.GetPoint(i)->format = int16_t(i % 4);
            records_.push_back(std::make_unique<Tav_Rekord>(this));
            records_.back()->SetPoint(i);
            records_.back()->SetArch1(oneMinute ? 1 : 0);
            records_.back()->SetArch15(oneMinute ? 0 : 1);
        }
    }
    // Day files of every point for the days from first, count of them.
    void WriteDays(const QString& folder, int64_t first, int days)
    {
        std::vector<int32_t> values(1440);
        for (int d = 0; d < days; ++d) {
            // Seconds become milliseconds here. Generate passes a start at 06:00:01, so a clock
            // change of one hour within the span still leaves each step of 86400 s on the next
            // calendar date.
            const MTime::Calendar c = MTime::LocalCalendar((first + int64_t(d) * 86400) * 1000);
            for (int i = 0; i < kLines; ++i) {
                for (int k = 0; k < 1440; ++k)
                    values[size_t(k)] = (i * 31 + k * 7 + d) % 5000;
                records_[size_t(i)]->WriteDay(*this, folder, values.data(), c.year, c.month, c.day);
            }
        }
        // The read methods below look in this folder, so WriteDays has to run before any report is
        // made.
        folder_ = folder;
    }
    // Project time in seconds. clock_ reads it at each call and multiplies it by 1000, so setting
    // this field moves both clocks together.
    int64_t now = 0;
    int64_t ProjectTime() override { return now; }
    void WriteJournal(const QString&) override {}
    int IsRunTime() const override { return 1; }
    int GetTick() const override { return 0; }
    bool HasAccess(int) const override { return true; }
    QString CurrentUser() const override { return {}; }
    ProjectValues& Project() override { return *this; }
    QString ProjectPath() const override { return {}; }
    int TextPointCount() const override { return 0; }
    void Logout() override {}
    PointsDatabase& Database() override { return db_; }
    AddressSpace& Values() override { return space_; }
    QString ArchiveDir() const override { return folder_; }
    bool HasRecords() const override { return true; }
    // Guards the indexing of records_ in the three read methods below: a point outside 0 to 99
    // gets a failed read, not an access past the end.
    bool HasArchive(int32_t point) const override { return point >= 0 && point < kLines; }
    bool ReadArchiveDay(int32_t point, int32_t* values, int year, int month, int day) override
    {
        return HasArchive(point) && records_[size_t(point)]->ReadDay(*this, folder_, values, year, month, day) != 0;
    }
    bool ReadArchiveValue(int32_t point, int year, int month, int day, int hour, int minute, int32_t& value) override
    {
        return HasArchive(point)
            && records_[size_t(point)]->ReadValue(*this, folder_, value, year, month, day, hour, minute) != 0;
    }
    ArchiveDayReader DayReaderOf(int32_t point) override
    {
        // An unknown point still yields a reader that can be called; it reports failure and leaves
        // the buffer untouched.
        if (!HasArchive(point))
            return [](int32_t*, int, int, int) { return false; };
        return records_[size_t(point)]->DayReader(*this, folder_);
    }

private:
    QString TextPointValue(Adres) const override { return {}; }
    void SetTextPointValue(Adres, const QString&) override {}
    QString TextPointName(int) const override { return {}; }
    QString OperatorName() const override { return {}; }
    int32_t CurrentScreenNumber() const override { return 0; }
    int32_t NetworkSysVar(int) const override { return 0; }
    QString DatabaseItemName(int) const override { return {}; }
    void SendToDevice(Adres) override {}

    PointsDatabase db_;
    MTime clock_ { [this] { return now * 1000; } };
    std::atomic<int32_t> failedWrites_ { 0 };
    // Has to stay below db_, clock_ and failedWrites_: members are initialised in declaration
    // order, and this one is built from them.
    AddressSpace space_ { db_, clock_, *this, failedWrites_ };
    std::vector<std::unique_ptr<Tav_Rekord>> records_;
    QString folder_;
};

Tav_Raport ArchiveReport(int period)
{
    Tav_Raport report;
    report.SetName(QStringLiteral("raport"));
    report.SetMode(Tav_Raport::Automatic);
    report.SetPeriod(period);
    // Matches the 06:00 limits of the period that Generate sets up.
    report.SetStartHour(6);
    for (int i = 0; i < kLines; ++i) {
        Tav_RapLn line;
        line.SetLabel(QStringLiteral("Punkt %1").arg(i));
        line.SetKind(Tav_RapLn::FromArchive);
        line.SetPoint(i);
        line.SetAvg(1);
        line.SetMax(1);
        line.SetMin(1);
        report.AddLine(line, -1);
    }
    return report;
}

void Generate(benchmark::State& state, int period, bool oneMinute, int days)
{
    QTemporaryDir dir;
    ReportBenchProject project(oneMinute);
    const int64_t generation = QDateTime(QDate(2026, 3, 9), QTime(6, 0, 0)).toSecsSinceEpoch();
    // The period opens one second after 06:00 and closes at 06:00:00. With days = 28 it runs from
    // 9 February to 9 March 2026.
    const int64_t start = QDateTime(QDate(2026, 3, 9), QTime(6, 0, 1)).addDays(-days).toSecsSinceEpoch();
    // A period from morning to morning touches one date more than its length in days: 28 days need
    // 29 dates, so 2900 day writes for 100 points.
    project.WriteDays(dir.filePath(QStringLiteral("ARCHIWUM")), start, days + 1);
    project.now = generation;
    Tav_Raport report = ArchiveReport(period);
    report.SetPeriodStart(start);
    const QString folder = dir.filePath(QStringLiteral("RAPORTY"));
    // Every line must have found its days: no "brak" in the text that is timed.
    const QByteArray text = report.ReportText(project, project);
    // A complete text has 105 newlines, 100 of them for the archive lines. Without this check a
    // report that found no data would be timed as a fast one.
    if (text.contains("brak") || text.count('\n') != 5 + kLines) {
        state.SkipWithError("the report did not read its archive");
        return;
    }
    for (auto _ : state) {
        // An empty string means success; otherwise it holds the error text handed to the
        // benchmark.
        const QString failure = report.Generate(folder, generation, project, project);
        if (!failure.isEmpty())
            state.SkipWithError(failure.toStdString().c_str());
    }
}

void BM_MonthlyReportQuarterHourFiles(benchmark::State& state) { Generate(state, Tav_Raport::Monthly, false, 28); }
void BM_DailyReportMinuteFiles(benchmark::State& state) { Generate(state, Tav_Raport::Daily, true, 1); }

}

BENCHMARK(BM_MonthlyReportQuarterHourFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DailyReportMinuteFiles)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Takes the library's own flags out of argc and argv, so it has to precede the run for filters
    // and the like to apply.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
