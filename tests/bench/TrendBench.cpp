// Speed of the trend element: (a) a complete paint of a trend of eight pens over a day of minute
// values (period 24 hours, browsing: 96 segments a pen) at 800 × 400 (target 5 ms); (b) the
// archive window of eight pens across midnight, read from two day files a pen, as one browsing
// press reads it (target 50 ms); (c) the live refresh of eight pens from their records' day tables;
// (d) browsing a week back with the older button, a day a press over a week of day files of eight
// pens, each press with the refresh and the paint that follow it (target 50 ms a press).
// The archive folder lies in a scratch folder of the system's temporary area.
#include "history/Tav_Trend.h"
#include "history/TrendRig.h"
#include "platform/Dc.h"
#include "screens/CVitrel2View.h"
#include "screens/CurrentScreen.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

using namespace trend_rig;

struct TrendBenchWorld {
    TrendWorld world;
    Tav_Trend trend;

    explicit TrendBenchWorld(bool browsing)
    {
        trend.SetRect(CRect(0, 0, 800, 400));
        trend.SetPeriod(5);
        trend.SetCursorOptions(1, 0, 0);
        for (int i = 0; i < Tav_Trend::kPens; ++i) {
            Tav_Rekord* record = world.Record(i, true);
            for (int day : {5, 6})
                world.WriteDay(*record, 2024, 3, day, [i](int s) { return int32_t(500 + 400 * std::sin((s + 100 * i) / 90.0)); });
            TrendWorld::FillBuffers(*record, 100 * i);
            TagTrend* pen = trend.GetPen(i);
            pen->SetPoint(i);
            pen->SetColor(0x0000FF + 0x2000 * i);
            pen->smoothing = i % 2;
            pen->filling = i % 3 == 0;
        }
        world.host.now = TrendAt(2024, 3, 6, 12, 0);
        if (browsing) {
            world.host.runTime = 1;
            trend.SetCursorOptions(1, 0, 1);
        }
    }
};

void BM_TrendPaint(benchmark::State& state)
{
    TrendBenchWorld b(false);
    QImage image(800, 400, QImage::Format_RGB32);
    // Every pen over the same day of minute values as browsing shows it.
    for (int i = 0; i < Tav_Trend::kPens; ++i) {
        TagTrend* pen = b.trend.GetPen(i);
        b.world.owner.period = 5;
        b.world.owner.previewActive = 1;
        b.world.owner.windowStart = TrendAt(2024, 3, 5, 12, 0);
        b.world.owner.windowEnd = TrendAt(2024, 3, 6, 12, 0);
        pen->SetOwner(&b.world.owner);
        pen->LoadArchive();
        pen->SetOwner(&b.trend);
    }
    b.world.host.runTime = 1;
    for (auto _ : state) {
        Dc dc(&image);
        b.trend.Draw(&dc, CVitrel2View::HINT_PELNY);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_TrendPaint)->Unit(benchmark::kMillisecond);

void BM_TrendArchiveWindow(benchmark::State& state)
{
    TrendBenchWorld b(true);
    b.world.owner.period = 5;
    b.world.owner.previewActive = 1;
    b.world.owner.windowStart = TrendAt(2024, 3, 5, 12, 0);
    b.world.owner.windowEnd = TrendAt(2024, 3, 6, 12, 0);
    std::vector<TagTrend> pens(Tav_Trend::kPens);
    for (int i = 0; i < Tav_Trend::kPens; ++i)
        b.world.Attach(pens[size_t(i)], i, i);
    for (auto _ : state)
        for (TagTrend& pen : pens)
            benchmark::DoNotOptimize(pen.LoadArchive());
}
BENCHMARK(BM_TrendArchiveWindow)->Unit(benchmark::kMillisecond);

void BM_TrendLiveRefresh(benchmark::State& state)
{
    TrendBenchWorld b(false);
    b.world.host.runTime = 1;
    b.world.host.tick = 1;
    for (auto _ : state)
        b.trend.Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
}
BENCHMARK(BM_TrendLiveRefresh)->Unit(benchmark::kMicrosecond);

void BM_TrendBrowseWeek(benchmark::State& state)
{
    TrendBenchWorld b(false);
    for (int i = 0; i < Tav_Trend::kPens; ++i) {
        Tav_Rekord* record = b.world.archives.FindRecord(i);
        for (QDate day(2024, 2, 27); day <= QDate(2024, 3, 7); day = day.addDays(1))
            b.world.WriteDay(*record, day.year(), day.month(), day.day(),
                             [i](int s) { return int32_t(500 + 400 * std::sin((s + 100 * i) / 90.0)); });
    }
    CurrentScreen screen;
    b.world.host.screen = &screen;
    b.world.host.runTime = 1;
    b.world.host.now = TrendAt(2024, 3, 7, 12, 0);
    b.trend.SetCursorOptions(1, 0, 1);
    QImage image(800, 400, QImage::Format_RGB32);
    auto paint = [&] {
        Dc dc(&image);
        b.trend.Draw(&dc, CVitrel2View::HINT_PELNY);
    };
    paint();   // the live view takes the button ids
    const int older = b.trend.GetButtonId(Tav_Trend::BTN_OLDER);
    const int off = b.trend.GetButtonId(Tav_Trend::BTN_OFF);
    int presses = 0;
    for (auto _ : state) {
        if (presses == 7) {
            state.PauseTiming();
            b.trend.OnControlCommand(off);
            b.trend.Update(nullptr, CVitrel2View::HINT_PELNY);
            paint();
            presses = 0;
            state.ResumeTiming();
        }
        b.trend.OnControlCommand(older);
        b.trend.Update(nullptr, CVitrel2View::HINT_PELNY);
        paint();
        ++presses;
    }
}
BENCHMARK(BM_TrendBrowseWeek)->Unit(benchmark::kMillisecond);

}   // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
