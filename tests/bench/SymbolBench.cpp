// Speed of the symbol library on what a damaged screen file can hand it: the odd rectangles of the
// symbol tests (empty, reversed, negative, very long) with options and tag values at the ends of
// the range, and rectangles, coefficients and offsets far past any screen. Each symbol drawing
// should stay well under a millisecond: a screen holds dozens of them in a 100 ms cycle.
#include "platform/Dc.h"
#include "symbols/CV2grafLib.h"
#include "symbols/Obiekt.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <climits>

namespace {

struct Setup {
    int type;
    CRect rect;
    int value;
    bool printing;
    double coefficient;
    int offX, offY;
};

void Draw(QImage& image, const Setup& s, int mode)
{
    CV2grafLib lib;
    lib.SetObjectType(s.type);
    if (s.printing) {
        lib.SetPrintCoefficient(s.coefficient);
        lib.SetPrintOff(s.offX, s.offY);
    }
    lib.SetObjRect(s.rect);
    lib.SetForeColor(0x800000);
    lib.SetBackColor(0xC0C0C0);
    for (int i = 0; i < 8; ++i) {
        lib.SetEOptionIdx(i);
        lib.SetEOptionValue(s.value);
        lib.SetETagIdx(i);
        lib.SetETagValue(s.value);
    }
    Dc dc(&image, s.printing);
    lib.Draw(&dc, mode);
}

// The sweep of the odd-rectangle tests over all 23 symbols: one iteration draws every case once.
void BM_OddRectangles(benchmark::State& state)
{
    const CRect rects[] = {CRect(0, 0, 0, 0),     CRect(5, 5, 6, 6),       CRect(5, 5, 7, 8),
                           CRect(40, 30, 3, 2),   CRect(-50, -40, 10, 20), CRect(0, 0, 3000, 20),
                           CRect(0, 0, 20, 3000), CRect(10, 10, 10, 60)};
    QImage image(64, 64, QImage::Format_RGB32);
    int64_t drawings = 0;
    for (auto _ : state) {
        for (int type = 0; type < 23; ++type)
            for (const CRect& rect : rects)
                for (int value : {0, 1, -1, INT_MIN, INT_MAX})
                    for (int mode : {RYS_PELNY, RYS_TLO}) {
                        Draw(image, {type, rect, value, false, 1.0, 0, 0}, mode);
                        Draw(image, {type, rect, value, true, 3.0, -7, 5}, mode);
                        drawings += 2;
                    }
    }
    state.counters["drawings/s"] = benchmark::Counter(double(drawings), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OddRectangles)->Unit(benchmark::kMillisecond);

// Rectangles and print settings at and past the facade's bounds, every symbol.
void BM_HostileRectangles(benchmark::State& state)
{
    const Setup cases[] = {
        {0, CRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX), INT_MAX, false, 1.0, 0, 0},
        {0, CRect(-5000000, -5000000, 40, 40), INT_MIN, false, 1.0, 0, 0},
        {0, CRect(-1000000, 10, 1000000, 30), 1, false, 1.0, 0, 0},
        {0, CRect(-20, -20, 60, 60), 1, true, 1e300, INT_MAX, INT_MIN},
    };
    QImage image(64, 64, QImage::Format_RGB32);
    int64_t drawings = 0;
    for (auto _ : state) {
        for (int type = 0; type < 23; ++type)
            for (Setup s : cases) {
                s.type = type;
                Draw(image, s, RYS_PELNY);
                ++drawings;
            }
    }
    state.counters["drawings/s"] = benchmark::Counter(double(drawings), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HostileRectangles)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
