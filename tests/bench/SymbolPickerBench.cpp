// Speed of the library symbols in the editor and in run time. Opening the symbol picker ("Obiekt
// ..."): the dialog made, its tree filled from the library's tables, shown and painted once with
// its preview, then closed; it must take at most 50 ms. A run-time cycle of a screen of 60 symbols
// (every type, tags bound to points whose values change): each refreshed, and the changed ones
// drawn, well inside the 100 ms cycle.
#include "platform/Dc.h"
#include "screens/TestElementHost.h"
#include "screens/Tav_LibObj.h"
#include "screens/ui/XLibObj.h"
#include "symbols/CV2grafLib.h"
#include "symbols/MGrafBtn.h"

#include <QApplication>
#include <QImage>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

void BM_OpenSymbolPicker(benchmark::State& state)
{
    for (auto _ : state) {
        auto picker = std::make_unique<XLibObj>();
        picker->show();
        // The preview shows a type, as after the first click into the tree.
        picker->Tree()->setCurrentItem(picker->ItemOf(2002 + 1));
        QApplication::processEvents();
        picker->Preview()->grab();
        picker->close();
        picker.reset();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenSymbolPicker)->Unit(benchmark::kMillisecond);

// Run time without a project: every tag reads the no-value mark, so the cycle refreshes and the
// picture is drawn in full each time, the expensive case.
void BM_SymbolScreenCycle(benchmark::State& state)
{
    TestElementHost host;
    host.runTime = 1;
    std::vector<std::unique_ptr<Tav_LibObj>> symbols;
    for (int i = 0; i < 60; ++i) {
        auto symbol = XLibObj::MakeNew(i % ObjectTable::ObjectCount);
        const int x = (i % 10) * 100;
        const int y = (i / 10) * 120;
        symbol->SetRect(CRect(x + 5, y + 5, x + 95, y + 115));
        symbol->SetBlink(i % 7 == 0);
        symbols.push_back(std::move(symbol));
    }
    QImage image(1000, 720, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    for (auto _ : state) {
        host.tick = (host.tick + 1) % 10;
        host.requests.clear();
        Dc dc(&image);
        for (auto& symbol : symbols) {
            symbol->Update(nullptr, 2);
            symbol->Draw(&dc, 2);
        }
    }
}
BENCHMARK(BM_SymbolScreenCycle)->Unit(benchmark::kMillisecond);

}   // namespace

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
