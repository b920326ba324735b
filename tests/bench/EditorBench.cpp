// Speed of the screen editor on the busy screen (500 real elements on a 1280 x 1024 view, shown
// offscreen). Goals: dragging a selection of 100 elements costs at most 8 ms per mouse move with
// the repaint it asks for; selecting everything with a rubber band and aligning it to the left
// ("Wyrównaj do lewego") at most 10 ms; an undo snapshot at most 5 ms.
#include "BusyScreen.h"
#include "core/ElementList.h"
#include "platform/Dc.h"
#include "screens/Alignment.h"
#include "screens/CVitrel2View.h"
#include "screens/ScreenUndo.h"
#include "screens/Tav_ObrElem.h"
#include "screens/TpObrazy.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

class EditorBenchDocument : public ViewDocument {
public:
    explicit EditorBenchDocument(TpObrazy& screens) : screens_(screens) {}
    ElementList* GetScreenElements() override { return screens_.GetElements(); }
    void DrawScreen(Dc* dc, int hint) override { screens_.DrawElements(dc, hint); }
    COLORREF GetBackground() const override { return 0xC0C0C0; }
    // The grid shown (lines every 10 pixels) and snapped to, as an engineer works.
    Grid GetGrid() const override { return {1, 0, 0x808080, 10, 10}; }
    void SetDrawingToScreen(int) override {}
    void SetPrintScale(double, int, int) override {}
    int IsGridSnap() const override { return 1; }

private:
    TpObrazy& screens_;
};

// The editor on the busy screen, shown and painted once.
struct EditorBench {
    TpObrazy screens;
    std::unique_ptr<CVitrel2View> view = std::make_unique<CVitrel2View>();

    EditorBench()
    {
        BusyScreen::Fill(screens.Elements());
        view->resize(kWidth, kHeight);
        view->SetDocument(std::make_unique<EditorBenchDocument>(screens));
        view->SetScreen(&screens.Current());
        view->SetManualPressTimer(true);
        view->OnModeChanged(0);
        view->show();
        // A window that is not exposed yet paints nothing.
        for (int i = 0; i < 1000 && !(view->windowHandle() && view->windowHandle()->isExposed()); ++i)
            QApplication::processEvents();
        if (!view->windowHandle() || !view->windowHandle()->isExposed())
            qFatal("the view was never shown");
        view->repaint();
    }
    ~EditorBench() { view->SetScreen(nullptr); }

    void Mouse(QEvent::Type type, QPoint p)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(p), view->mapToGlobal(QPointF(p)),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }
};

// One mouse move of a drag of 100 selected elements (the first 100 of the screen, every kind
// among them) and the repaint of the view that follows it.
void BM_DragHundredSelected(benchmark::State& state)
{
    EditorBench bench;
    int n = 0;
    for (Tav_Element* item : bench.screens.Elements()) {
        if (n++ == 100)
            break;
        bench.view->GetSelection().Add(static_cast<Tav_ObrElem*>(item));
    }
    // The first element is a value display at (2, 2, 46, 46).
    bench.Mouse(QEvent::MouseButtonPress, {20, 20});
    bench.view->FirePressTimer();
    int step = 0;
    for (auto _ : state) {
        ++step;
        bench.Mouse(QEvent::MouseMove, {20 + step % 200, 20 + (step / 2) % 150});
        bench.view->repaint();
    }
    bench.Mouse(QEvent::MouseButtonRelease, {20, 20});
    state.counters["selected"] = double(bench.view->GetSelectionCount());
}
BENCHMARK(BM_DragHundredSelected)->Unit(benchmark::kMillisecond);

// A rubber band over the whole view (press, move, release) and "Wyrównaj do lewego" with its undo
// snapshot and the elements' update pass; with argument 1 also the complete repaint it asks for
// (the picture of all 500 elements and the grid, then the window). Between rounds the alignment
// is undone.
void BM_SelectAllAlignLeft(benchmark::State& state)
{
    EditorBench bench;
    const bool paint = state.range(0) != 0;
    int selected = 0;
    for (auto _ : state) {
        bench.Mouse(QEvent::MouseButtonPress, {0, 0});
        bench.view->FirePressTimer();
        bench.Mouse(QEvent::MouseMove, {kWidth + 50, kHeight + 50});
        bench.Mouse(QEvent::MouseButtonRelease, {kWidth + 50, kHeight + 50});
        selected = bench.view->GetSelectionCount();
        bench.view->AlignSelection(Alignment::ALIGN_LEFT);
        if (paint)
            bench.view->repaint();
        state.PauseTiming();
        // The picture is brought up to date outside the measure when it is not measured.
        bench.view->repaint();
        bench.view->DeselectAll();
        bench.screens.Undo();
        state.ResumeTiming();
    }
    state.counters["selected"] = double(selected);
}
BENCHMARK(BM_SelectAllAlignLeft)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The snapshot every editor change takes first: a copy of each of the 500 elements onto the undo
// list (the oldest of five dropped).
void BM_UndoSnapshot(benchmark::State& state)
{
    TpObrazy screens;
    BusyScreen::Fill(screens.Elements());
    for (auto _ : state)
        screens.PushUndo();
    state.counters["elements"] = double(screens.Elements().Count());
}
BENCHMARK(BM_UndoSnapshot)->Unit(benchmark::kMillisecond);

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
