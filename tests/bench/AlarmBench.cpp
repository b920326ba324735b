// Speed of the alarm section at a full points table: the once-a-second check of 2048 definitions
// must stay under 1 ms when nothing changes and under 20 ms when 100 alarms rise in one second
// (100 history lines and the file saved); the alarm window must open with 10 000 history lines and
// 500 active alarms under 200 ms.
#include "common/QuietRoles.h"
#include "core/FormatPkt.h"
#include "core/ui/BazaTestDocument.h"
#include "history/Tav_Alarm.h"
#include "history/TpAlarmy.h"
#include "history/ui/AlrListBox.h"
#include "history/ui/XAlrWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

struct Roles : QuietRoles {
    BazaTestDocument doc;
    int64_t ProjectTime() override { return 1797417000; }
    ProjectValues& Project() override { return doc; }
};

// 2048 points with a high alarm each at 1000; every value at 500.
struct Rig {
    QTemporaryDir dir;
    Roles roles;
    TpAlarmy alarms{roles, roles};
    int64_t second = 0;

    Rig()
    {
        alarms.SetPath(dir.filePath(QStringLiteral("p.v2p")));
        alarms.SetClock([this] { return second; });
        alarms.SetBeep({});
        for (int i = 0; i < MAX_PKT; ++i) {
            const int p = roles.doc.Point(QStringLiteral("punkt_%1").arg(i), -1);
            roles.doc.db.GetPoint(p)->format = FORMAT_2_MIEJSCA;
            roles.doc.db.GetValues()[p] = 500;
            Tav_Alarm a;
            Tav_Alarm::Settings s = a.GetSettings();
            s.point = p;
            s.highCheck = 1;
            s.lowCheck = 1;
            s.highLimit = 1000;
            s.lowLimit = 100;
            a.SetSettings(s);
            alarms.AddAlarm(a);
        }
    }
    void Set(int first, int count, int32_t value)
    {
        for (int i = first; i < first + count; ++i)
            roles.doc.db.GetValues()[i] = value;
    }
};

void BM_AlarmCheckNoChange(benchmark::State& state)
{
    Rig rig;
    for (auto _ : state) {
        ++rig.second;
        rig.alarms.Tick();
    }
}
BENCHMARK(BM_AlarmCheckNoChange)->Unit(benchmark::kMicrosecond);

// Each second 100 definitions rise (and the 100 of the second before return, unmeasured).
void BM_AlarmCheckHundredRaised(benchmark::State& state)
{
    Rig rig;
    int first = 0;
    for (auto _ : state) {
        state.PauseTiming();
        rig.Set(first, 100, 500);
        ++rig.second;
        rig.alarms.Tick();
        first = (first + 100) % 1900;
        rig.Set(first, 100, 2000);
        ++rig.second;
        state.ResumeTiming();
        rig.alarms.Tick();
    }
}
BENCHMARK(BM_AlarmCheckHundredRaised)->Unit(benchmark::kMillisecond);

void BM_AlarmWindowOpen(benchmark::State& state)
{
    Rig rig;
    rig.Set(0, 500, 2000);
    ++rig.second;
    rig.alarms.Tick();
    QDir().mkpath(rig.dir.filePath(QStringLiteral("ALARMY")));
    QFile f(rig.alarms.HistoryPath());
    f.open(QIODevice::WriteOnly);
    for (int i = 0; i < 10000; ++i)
        f.write(QByteArray("A    16-12-2026 10:30:00  punkt_") + QByteArray::number(i % 2048) + " = 20.00  Za du\xBFo\n");
    f.close();
    for (auto _ : state) {
        XAlrWindow window(rig.alarms);
        window.show();
        window.List()->viewport()->repaint();
        window.OnSwitchMode();
        window.List()->viewport()->repaint();
        benchmark::DoNotOptimize(window.List()->model()->rowCount());
    }
}
BENCHMARK(BM_AlarmWindowOpen)->Unit(benchmark::kMillisecond);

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
