// Speed of the archive records: (a) the once-a-second step of 2048 records (one a point, half
// minute and half quarter-hour files, CSV on for every fourth) on a second that writes no file
// (target 5 ms) and on a minute boundary that writes 1024 day files (target 50 ms); (b) the
// run-start rebuild of 2048 records from today's and yesterday's day files (target 2 s); (c)
// ReadDay of a 1440-value day (target 0.2 ms); (d) the bare file work of that minute boundary,
// which the boundary should cost at most 1.5 times. The archive folder lies in a scratch folder of the
// system's temporary area.
#include "common/QuietRoles.h"
#include "common/TablesProject.h"
#include "history/DayFileWrite.h"
#include "history/Tav_Rekord.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <memory>
#include <vector>

namespace {

constexpr int kRecords = 2048;

class BenchProject final : public QuietRoles, public TablesProject {
public:
    BenchProject() : TablesProject(kRecords)
    {
        for (int i = 0; i < kRecords; ++i) {
            db.GetPoint(i)->name = QStringLiteral("punkt_%1").arg(i);
            db.GetPoint(i)->format = int16_t(i % 4);
            db.GetValues()[i] = i;
        }
    }
    void Vary(int64_t t)
    {
        for (int i = 0; i < kRecords; ++i)
            db.GetValues()[i] = int32_t((i * 7 + t) % 1000);
    }
    int64_t now = 0;
    int64_t ProjectTime() override { return now; }
    int IsRunTime() const override { return 1; }
    bool HasAccess(int) const override { return true; }
    ProjectValues& Project() override { return *this; }
};

struct Archive2048 {
    QTemporaryDir dir;
    QString folder = dir.path() + QStringLiteral("/ARCHIWUM");
    BenchProject project;
    ArchiveReports reports;
    std::vector<std::unique_ptr<Tav_Rekord>> records;

    Archive2048()
    {
        for (int i = 0; i < kRecords; ++i) {
            auto r = std::make_unique<Tav_Rekord>(&project, &reports);
            r->SetPoint(i);
            r->SetArch1(i % 2 == 0);
            r->SetArch15(i % 2 != 0);
            r->SetCsvOn(i % 8 < 2);   // a quarter of them, as many of each kind
            r->SetCsvFolders(0);
            records.push_back(std::move(r));
        }
    }
    // One second of the section: the time split once, every record's step.
    void Tick(int64_t t)
    {
        project.now = t;
        const MTime::Calendar local = MTime::LocalCalendar(t * 1000);
        std::vector<DayFileWrite> writes;
        for (auto& r : records)
            r->Tick(folder, t, local, writes);
        DayFileWrite::HandOver(project, &reports, std::move(writes));
    }
};

int64_t Local(int y, int mo, int d, int h, int mi, int s)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime).toSecsSinceEpoch();
}

int MinuteOf(int64_t t) { return MTime::LocalCalendar(t * 1000).minute; }
int SecondOf(int64_t t) { return MTime::LocalCalendar(t * 1000).second; }

void BM_TickQuietSecond(benchmark::State& state)
{
    Archive2048 a;
    int64_t t = Local(2024, 3, 5, 10, 7, 1);
    a.Tick(t++);   // the first steps, with their writes
    for (auto _ : state) {
        if (SecondOf(t) == 59) {
            state.PauseTiming();
            a.Tick(t + 1);   // the minute boundary, outside the measure
            t += 2;
            state.ResumeTiming();
        }
        a.project.Vary(t);
        a.Tick(t++);
    }
}
BENCHMARK(BM_TickQuietSecond)->Unit(benchmark::kMillisecond);

void BM_TickMinuteBoundary(benchmark::State& state)
{
    Archive2048 a;
    int64_t t = Local(2024, 3, 5, 10, 7, 30);
    a.Tick(t);
    int64_t files = 0;
    for (auto _ : state) {
        state.PauseTiming();
        t = (t / 60 + 1) * 60;   // the next minute
        if (MinuteOf(t) % 15 == 0)
            t += 60;
        state.ResumeTiming();
        a.project.Vary(t);
        a.Tick(t);
        files += kRecords / 2;
    }
    state.counters["files"] = benchmark::Counter(double(files), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TickMinuteBoundary)->Unit(benchmark::kMillisecond);

// The floor of the minute boundary above: the same 1024 day files opened, the value and the
// time written as two 4-byte words in place, closed, and the same 256 CSV lines appended; paths
// built beforehand, nothing else.
void BM_MinuteBoundaryBareWrites(benchmark::State& state)
{
    Archive2048 a;
    int64_t t = Local(2024, 3, 5, 10, 7, 30);
    a.Tick(t);   // creates the day files
    std::vector<QByteArray> paths;
    std::vector<QByteArray> csvPaths;
    for (auto& r : a.records) {
        if (!r->IsArch1())
            continue;
        const QString name = QStringLiteral("punkt_%1").arg(r->GetPoint());
        paths.push_back(QFile::encodeName(Tav_Rekord::DayFilePath(a.folder, name, true, 2024, 3, 5)));
        if (r->GetCsvOn())
            csvPaths.push_back(QFile::encodeName(Tav_Rekord::CsvFilePath(a.folder, name, 0, 2024, 3, 5)));
    }
    const QByteArray line = Tav_Rekord::CsvLine(125, 1, 2024, 3, 5, 10, 8, 0);
    int32_t word = 0;
    for (auto _ : state) {
        ++word;
        for (const QByteArray& path : paths) {
            const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
            if (fd < 0) {
                state.SkipWithError("no day file");
                return;
            }
            benchmark::DoNotOptimize(::pwrite(fd, &word, 4, 16 + 4 * 600));
            benchmark::DoNotOptimize(::pwrite(fd, &word, 4, 4));
            ::close(fd);
        }
        // The CSV lines of the same boundary, appended.
        for (const QByteArray& path : csvPaths) {
            const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
            if (fd < 0) {
                state.SkipWithError("no CSV file");
                return;
            }
            benchmark::DoNotOptimize(::write(fd, line.constData(), size_t(line.size())));
            ::close(fd);
        }
    }
    state.counters["files"] = double(paths.size());
    state.counters["csv"] = double(csvPaths.size());
}
BENCHMARK(BM_MinuteBoundaryBareWrites)->Unit(benchmark::kMillisecond);

void BM_RunStartRebuild(benchmark::State& state)
{
    Archive2048 a;
    // Today's and yesterday's whole day files of every record.
    const int64_t now = Local(2024, 3, 5, 13, 40, 0);
    std::vector<int32_t> day(kArchSlots1);
    for (int k = 0; k < kArchSlots1; ++k)
        day[size_t(k)] = k;
    for (auto& r : a.records) {
        r->WriteDay(a.project, a.folder, day.data(), 2024, 3, 5);
        r->WriteDay(a.project, a.folder, day.data(), 2024, 3, 4);
    }
    for (auto _ : state) {
        for (auto& r : a.records)
            r->OnRunStart(a.project, a.folder, now);
    }
    benchmark::DoNotOptimize(a.records[0]->DayTable()[0]);
}
BENCHMARK(BM_RunStartRebuild)->Unit(benchmark::kMillisecond);

void BM_ReadDay1440(benchmark::State& state)
{
    Archive2048 a;
    Tav_Rekord& r = *a.records[0];   // a minute record
    std::vector<int32_t> day(kArchSlots1, 5);
    r.WriteDay(a.project, a.folder, day.data(), 2024, 3, 5);
    for (auto _ : state) {
        std::fill(day.begin(), day.end(), BRAK_WARTOSCI);
        benchmark::DoNotOptimize(r.ReadDay(a.project, a.folder, day.data(), 2024, 3, 5));
    }
}
BENCHMARK(BM_ReadDay1440)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
