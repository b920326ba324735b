// Speed of the view on a busy screen: 500 elements on a 1280 x 1024 view, painted offscreen.
// Goals: a complete paint within 5 ms; in a run-time cycle where one element's value changed, the
// view's update pass (every element's Update) within 0.5 ms, and the painted area exactly that
// element's rectangle (the "wrong paints" counter stays 0).
#include "core/ElementList.h"
#include "core/ui/BazaTestDocument.h"
#include "platform/Dc.h"
#include "screens/CVitrel2View.h"
#include "screens/ElementHost.h"
#include "screens/PaintLog.h"
#include "screens/Tav_Disp.h"
#include "screens/Tav_ObrElem.h"
#include "BusyScreen.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int kColumns = 25;
constexpr int kRows = 20;

// A framed box in the colour of the value it watches; it repaints only when the value changed.
class BenchBox : public Tav_ObrElem {
public:
    BenchBox(const CRect& rect, const COLORREF* value) : Tav_ObrElem(ELEM_PROSTOKAT), value_(value) { SetRect(rect); }
    BenchBox* NewInstance() override { return new BenchBox(GetRect(), value_); }
    void Update(CVitrel2View* view, int hint) override
    {
        if (!view)
            return;
        if (*value_ != shown_) {
            shown_ = *value_;
            SetNeedsRedraw(true);
            view->InvalidateRect(GetRect(), false);
        } else if (hint == CVitrel2View::HINT_ODSWIEZ) {
            view->ValidateRect(GetRect());
            SetNeedsRedraw(false);
        }
    }
    void Draw(Dc* dc, int hint) override
    {
        if (!dc || (hint == CVitrel2View::HINT_ODSWIEZ && !NeedsRedraw()))
            return;
        dc->SelectPen(DcPen::Solid(1, 0x000000));
        dc->SelectBrush(DcBrush::Solid(shown_));
        dc->Rectangle(GetRect());
        SetNeedsRedraw(false);
    }

private:
    const COLORREF* value_;
    COLORREF shown_ = 0xFFFFFFFF;
};

class BenchDocument : public ViewDocument {
public:
    ElementList* GetScreenElements() override { return &elements; }
    void DrawScreen(Dc* dc, int hint) override { elements.DrawAll(dc, hint); }
    COLORREF GetBackground() const override { return 0xC0C0C0; }
    Grid GetGrid() const override { return grid; }
    void SetDrawingToScreen(int) override {}
    void SetPrintScale(double, int, int) override {}

    ElementList elements;
    Grid grid;
};

// The view with its 500 boxes, refreshed and painted once.
struct BenchScreen {
    std::vector<COLORREF> values = std::vector<COLORREF>(kColumns * kRows);
    std::vector<CRect> rects;
    std::unique_ptr<CVitrel2View> view = std::make_unique<CVitrel2View>();
    BenchDocument* doc = nullptr;

    BenchScreen(int runTime, ViewDocument::Grid grid = {})
    {
        view->resize(kWidth, kHeight);
        auto document = std::make_unique<BenchDocument>();
        doc = document.get();
        doc->grid = grid;
        for (int i = 0; i < kColumns * kRows; ++i) {
            values[size_t(i)] = RGB(i % 256, (i * 7) % 256, (i * 13) % 256);
            const int x = (i % kColumns) * 51 + 2, y = (i / kColumns) * 51 + 2;
            rects.emplace_back(x, y, x + 44, y + 44);
            doc->elements.AddTail(new BenchBox(rects.back(), &values[size_t(i)]));
        }
        view->SetDocument(std::move(document));
        view->OnModeChanged(runTime);
        view->OnUpdate(CVitrel2View::HINT_PELNY);
        view->UpdateCanvas();
    }
};

// Argument: 0 run time, 1 editor with a grid of lines every 10 pixels, 2 with points.
void BM_CompletePaint(benchmark::State& state)
{
    ViewDocument::Grid grid;
    if (state.range(0) > 0)
        grid = {1, int32_t(state.range(0) - 1), 0x808080, 10, 10};
    BenchScreen screen(state.range(0) == 0 ? 1 : 0, grid);
    for (auto _ : state) {
        screen.view->Invalidate(true);
        benchmark::DoNotOptimize(screen.view->UpdateCanvas());
    }
}
BENCHMARK(BM_CompletePaint)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The same complete paint over the real elements of the busy screen (displays, bars, texts, lines
// and a bitmap with its file missing). Argument as above.
void BM_CompletePaintRealElements(benchmark::State& state)
{
    auto view = std::make_unique<CVitrel2View>();
    view->resize(kWidth, kHeight);
    auto document = std::make_unique<BenchDocument>();
    if (state.range(0) > 0)
        document->grid = {1, int32_t(state.range(0) - 1), 0x808080, 10, 10};
    BusyScreen::Fill(document->elements);
    view->SetDocument(std::move(document));
    view->OnModeChanged(state.range(0) == 0 ? 1 : 0);
    view->OnUpdate(CVitrel2View::HINT_PELNY);
    view->UpdateCanvas();
    for (auto _ : state) {
        view->Invalidate(true);
        benchmark::DoNotOptimize(view->UpdateCanvas());
    }
}
BENCHMARK(BM_CompletePaintRealElements)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// One value changes per cycle: the time of the update pass alone (Update of all 500 elements),
// then the paint it asked for, checked against the element's rectangle.
void BM_OneChangeUpdatePass(benchmark::State& state)
{
    BenchScreen screen(1);
    PaintLog log;
    screen.view->SetPaintLog(&log);
    int cycle = 0;
    int64_t wrong = 0;
    int64_t painted = 0;
    for (auto _ : state) {
        const size_t changed = size_t((cycle++ * 37) % (kColumns * kRows));
        screen.values[changed] ^= 0x00FFFFFF;
        const auto start = std::chrono::steady_clock::now();
        screen.view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        log.Clear();
        screen.view->UpdateCanvas();
        const QRegion expected(screen.rects[changed].ToQRect());
        if (log.Paints().size() != 1 || log.Paints()[0].region != expected || log.Paints()[0].complete)
            ++wrong;
        for (const QRect& r : log.Painted())
            painted += int64_t(r.width()) * r.height();
    }
    state.counters["wrong paints"] = double(wrong);
    state.counters["painted px"] = benchmark::Counter(double(painted), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_OneChangeUpdatePass)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The paint of that one changed element.
void BM_OneChangePaint(benchmark::State& state)
{
    BenchScreen screen(1);
    int cycle = 0;
    for (auto _ : state) {
        const size_t changed = size_t((cycle++ * 37) % (kColumns * kRows));
        screen.values[changed] ^= 0x00FFFFFF;
        state.PauseTiming();
        screen.view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
        state.ResumeTiming();
        benchmark::DoNotOptimize(screen.view->UpdateCanvas());
    }
}
BENCHMARK(BM_OneChangePaint)->Unit(benchmark::kMicrosecond);

double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The program around real value displays in run time: a project whose points they show.
class DisplayHost final : public ElementHost {
public:
    explicit DisplayHost(BazaDocument& project) : project_(project), previous_(SetActive(this)) {}
    ~DisplayHost() override { SetActive(previous_); }
    BazaDocument* Project() override { return &project_; }
    int IsRunTime() const override { return 1; }
    int GetTick() const override { return 1; }
    void ScaleForPrint(int&, int&) const override {}
    double GetPrintScale() const override { return 1.0; }
    ElementDefaults GetDefaults() const override { return {}; }
    void SetDefaults(const ElementDefaults&) override {}
    EditedScreen* CurrentScreen() override { return nullptr; }
    void DeselectAll() override {}
    int SaveScreen() override { return 0; }
    QWidget* Window() const override { return nullptr; }

private:
    BazaDocument& project_;
    ElementHost* previous_;
};

// 500 value displays in run time (framed, Arial 13 px, one decimal), every one showing a new value
// on every tick: the paint of the 500 changed displays, its median and 99th percentile. Argument 0:
// the values wander within a range, so texts come back (as a plant's values do); 1: every text is
// new.
void BM_ChangedValueDisplaysRepaint(benchmark::State& state)
{
    BazaTestDocument project;
    DisplayHost host(project);
    const int count = kColumns * kRows;
    for (int i = 0; i < count; ++i) {
        PktRec* p = project.db.GetPoint(i);
        p->name = QStringLiteral("p%1").arg(i);
        p->block = -1;
        p->format = 1;
    }
    project.db.SetPointCnt(count);
    auto view = std::make_unique<CVitrel2View>();
    view->resize(kWidth, kHeight);
    auto document = std::make_unique<BenchDocument>();
    const LogFont font = LogFont::Make(-13, QStringLiteral("Arial"));
    for (int i = 0; i < count; ++i) {
        const int x = (i % kColumns) * 51 + 2, y = (i / kColumns) * 51 + 2;
        auto* display = new Tav_Disp;
        display->SetRect(CRect(x, y, x + 48, y + 44));
        display->SetPoint(i);
        display->SetFrame(Tav_Disp::kSunkenFrame);
        display->SetBackColour(RGB(i % 256, (i * 7) % 256, (i * 13) % 256));
        display->SetFont(font);
        document->elements.AddTail(display);
    }
    view->SetDocument(std::move(document));
    view->OnModeChanged(1);
    view->OnUpdate(CVitrel2View::HINT_PELNY);
    view->UpdateCanvas();
    const bool fresh = state.range(0) == 1;
    int32_t tick = 0;
    std::vector<double> samples;
    std::vector<double> cpuSamples;
    for (auto _ : state) {
        ++tick;
        for (int i = 0; i < count; ++i)
            project.db.GetValues()[i] = fresh ? tick * count + i : (i * 37 + tick * 11) % 2000;
        view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
        const double cpuStart = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(view->UpdateCanvas());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        cpuSamples.push_back(ThreadCpuSeconds() - cpuStart);
        state.SetIterationTime(seconds);
        samples.push_back(seconds);
    }
    // On a loaded machine the processor time of the paint tells more than the clock.
    for (auto* list : {&samples, &cpuSamples})
        std::sort(list->begin(), list->end());
    const auto at = [](const std::vector<double>& sorted, size_t percent) {
        return sorted[std::min(sorted.size() - 1, sorted.size() * percent / 100)] * 1e3;
    };
    if (!samples.empty()) {
        state.counters["p50 ms"] = at(samples, 50);
        state.counters["p99 ms"] = at(samples, 99);
        state.counters["cpu p50 ms"] = at(cpuSamples, 50);
        state.counters["cpu p99 ms"] = at(cpuSamples, 99);
    }
}
BENCHMARK(BM_ChangedValueDisplaysRepaint)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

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
