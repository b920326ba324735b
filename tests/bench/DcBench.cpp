// Speed of the drawing context: a full repaint of a busy screen must fit well inside the 100 ms
// cycle, since the view repaints from it. One frame here: 400 one-pixel lines, 60 filled
// ellipses and chords, 100 rectangles, 40 two-pixel arcs and 100 texts on a 1024 x 768 picture.
#include "platform/Dc.h"

#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

void DrawScreen(Dc& dc)
{
    dc.FillSolidRect(CRect(0, 0, 1024, 768), 0xC0C0C0);
    for (int i = 0; i < 400; ++i) {
        dc.MoveTo((i * 37) % 1000, (i * 53) % 740);
        dc.LineTo((i * 91) % 1000, (i * 17) % 740);
    }
    dc.SelectBrush(DcBrush::Solid(RGB(0, 128, 255)));
    for (int i = 0; i < 30; ++i) {
        int x = (i * 131) % 900, y = (i * 71) % 650;
        dc.Ellipse(x, y, x + 60, y + 40);
        dc.Chord(x, y + 50, x + 80, y + 110, x + 80, y + 80, x, y + 80);
    }
    dc.SelectPen(DcPen::Solid(2, 0));
    for (int i = 0; i < 100; ++i) {
        int x = (i * 97) % 950, y = (i * 29) % 700;
        dc.Rectangle(x, y, x + 50, y + 30);
    }
    dc.SelectPen(DcPen::Ext(DcPen::PS_GEOMETRIC | DcPen::PS_ENDCAP_FLAT, 2, RGB(0, 0, 200)));
    for (int i = 0; i < 40; ++i) {
        CRect box(100 + i, 100 + i, 300 - i, 300 - i);
        dc.Arc(box, CPoint(box.right, 200), CPoint(200, box.top));
    }
    dc.SelectFont(LogFont::Make(-12, QStringLiteral("Arial")));
    dc.SetBkMode(Dc::TRANSPARENT);
    dc.SetTextAlign(Dc::TA_CENTER | Dc::TA_BOTTOM);
    for (int i = 0; i < 100; ++i) {
        const CRect clip(0, 0, 1024, 768);
        dc.ExtTextOut((i * 83) % 1000, 20 + (i * 43) % 740, Dc::ETO_CLIPPED, &clip, QStringLiteral("Pompa P-%1").arg(i));
    }
}

void BM_FullScreenRepaint(benchmark::State& state)
{
    QImage image(1024, 768, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        Dc dc(&image);
        DrawScreen(dc);
    }
}
BENCHMARK(BM_FullScreenRepaint)->Unit(benchmark::kMillisecond);

void BM_ThinEllipse(benchmark::State& state)
{
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    Dc dc(&image);
    dc.SelectBrush(DcBrush::Solid(RGB(255, 0, 0)));
    for (auto _ : state)
        dc.Ellipse(8, 8, 248, 200);
}
BENCHMARK(BM_ThinEllipse)->Unit(benchmark::kMicrosecond);

// A one-pixel outline millions of pixels across (a symbol scaled from a damaged file) whose edge
// crosses a small picture: stepped only near the picture, so it costs what a small ellipse does.
// Argument: the radius; the second, 1 for a filled ellipse.
void BM_HugeEllipseEdge(benchmark::State& state)
{
    const int radius = int(state.range(0));
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    Dc dc(&image);
    dc.SelectBrush(state.range(1) ? DcBrush::Solid(RGB(255, 0, 0)) : DcBrush::Null());
    for (auto _ : state)
        dc.Ellipse(30 - 2 * radius, -radius, 30, radius);
    state.counters["traced px"] = benchmark::Counter(double(dc.TracedPixels()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HugeEllipseEdge)->ArgsProduct({{2000, 2000000, 5000000}, {0, 1}})->Unit(benchmark::kMicrosecond);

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
