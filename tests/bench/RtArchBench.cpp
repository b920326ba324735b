// Speed of the archive viewer: "Wykonaj" on a day of eight one-minute series (the eight day files
// read through the archive section, the minute table filled; target 100 ms), and one paint of the
// day chart of the same eight series. The archive folder lies in a scratch folder of the system's
// temporary area.
#include "history/TrendRig.h"
#include "history/ui/MTrendBtn.h"
#include "history/ui/XRtArch.h"
#include "platform/Dc.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <benchmark/benchmark.h>
#include <cmath>

namespace {

using namespace trend_rig;

struct ViewerBenchWorld {
    TrendWorld world;
    XRtArch viewer;

    ViewerBenchWorld()
    {
        for (int i = 0; i < 8; ++i) {
            Tav_Rekord* record = world.Record(i, true);
            world.WriteDay(*record, 2024, 3, 5, [i](int s) { return int32_t(500 + 400 * std::sin((s + 100 * i) / 90.0)); });
            world.doc.db.GetPoint(i)->max = 1000;
        }
        viewer.SetArchives(&world.archives);
        viewer.SetProject(nullptr, TrendAt(2024, 3, 5, 12, 0).toSecsSinceEpoch());
        viewer.OnInitDialog();
        for (int i = 0; i < 8; ++i)
            viewer.Form().points[size_t(i)] = i;
    }
};

void BM_ViewerReadsADay(benchmark::State& state)
{
    ViewerBenchWorld b;
    for (auto _ : state) {
        b.viewer.ReadDayData();
        benchmark::DoNotOptimize(b.viewer.List()->count());
    }
}
BENCHMARK(BM_ViewerReadsADay)->Unit(benchmark::kMillisecond);

void BM_ViewerChartPaint(benchmark::State& state)
{
    ViewerBenchWorld b;
    b.viewer.ReadDayData();
    QImage image(860, 420, QImage::Format_RGB32);
    for (auto _ : state) {
        Dc dc(&image);
        b.viewer.Chart()->DrawItem(dc, CRect(0, 0, 860, 420));
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_ViewerChartPaint)->Unit(benchmark::kMillisecond);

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
