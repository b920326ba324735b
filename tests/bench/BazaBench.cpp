// Speed of the points editor and picker at full tables (2048 points, 32 channels, 128 blocks,
// 128 groups, 300 text points): building the tree and opening the picker must stay well under
// 50 ms, a rename typed into the label editor and the drag of one point under 5 ms.
#include "core/ui/BazaTestDocument.h"
#include "core/ui/BazaTree.h"
#include "core/ui/CBazaTreeCtrl.h"
#include "core/ui/XBaza.h"
#include "common/TestUi.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

// Four blocks of eight points on each channel, four points in each group, the rest internal.
void FillTables(BazaTestDocument& doc)
{
    for (int c = 0; c < MAX_KANAL; ++c)
        doc.Channel(QStringLiteral("kanal_%1").arg(c));
    for (int b = 0; b < MAX_BLOK; ++b)
        doc.Block(QStringLiteral("blok_%1").arg(b), b / 4, 100 * b, 8);
    for (int g = 0; g < MAX_GRUPA; ++g)
        doc.Group(QStringLiteral("grupa_%1").arg(g));
    for (int i = 0; i < MAX_PKT; ++i) {
        int field = -1;
        if (i < 8 * MAX_BLOK)
            field = i / 8;
        else if (i < 8 * MAX_BLOK + 4 * MAX_GRUPA)
            field = GRUPA_PKT_BAZA - (i - 8 * MAX_BLOK) / 4;
        doc.Point(QStringLiteral("punkt_numer_%1").arg(i), field, field >= 0 ? 100 * field + i % 8 : 0);
    }
    for (int s = 0; s < MAX_TEKST; ++s)
        doc.TextPoint(QStringLiteral("tekst_%1").arg(s));
    doc.databases = { { QStringLiteral("Produkcja"), 1,
                        { { QStringLiteral("Zmiany"), 2, { { QStringLiteral("Data"), 3, {} }, { QStringLiteral("Ilość"), 4, {} } } } } } };
}

BazaTestDocument& FullDocument()
{
    static BazaTestDocument* doc = [] {
        auto* d = new BazaTestDocument;
        FillTables(*d);
        return d;
    }();
    return *doc;
}

void BM_BuildTree(benchmark::State& state)
{
    BazaTree tree;
    tree.SetDocument(&FullDocument());
    for (auto _ : state) {
        tree.Build();
        benchmark::DoNotOptimize(tree.Root());
    }
}
BENCHMARK(BM_BuildTree)->Unit(benchmark::kMillisecond);

// The picker as a dialog calls it, up to its first paint.
void BM_OpenPicker(benchmark::State& state)
{
    for (auto _ : state) {
        XBaza dlg;
        dlg.SetDocument(&FullDocument());
        dlg.SetSelectMode();
        dlg.SetPointRef(MAX_PKT - 1);
        dlg.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dlg.Tree()->topLevelItemCount());
    }
}
BENCHMARK(BM_OpenPicker)->Unit(benchmark::kMillisecond);

void BM_OpenEditor(benchmark::State& state)
{
    for (auto _ : state) {
        XBaza dlg;
        dlg.SetDocument(&FullDocument());
        dlg.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dlg.Tree()->topLevelItemCount());
    }
}
BENCHMARK(BM_OpenEditor)->Unit(benchmark::kMillisecond);

// "Zmiana nazwy": the label editor opened, a name typed, Enter, the name stored and shown.
void BM_Rename(benchmark::State& state)
{
    XBaza dlg;
    dlg.SetDocument(&FullDocument());
    dlg.show();
    QCoreApplication::processEvents();
    QTreeWidgetItem* item = dlg.ItemOf({ BazaKind::Point, MAX_PKT - 1 });
    int n = 0;
    for (auto _ : state) {
        dlg.RunCommand(BazaCmd::Rename, item);
        QLineEdit* edit = dlg.Tree()->LabelEditor();
        edit->setText(QStringLiteral("nazwa_%1").arg(++n));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    if (item->text(0) != QStringLiteral("nazwa_%1").arg(n))
        state.SkipWithError("the rename did not arrive");
}
BENCHMARK(BM_Rename)->Unit(benchmark::kMicrosecond);

// One point dragged between two groups of the open editor, each iteration one drag.
void BM_DragPoint(benchmark::State& state)
{
    XBaza dlg;
    dlg.SetDocument(&FullDocument());
    dlg.show();
    QCoreApplication::processEvents();
    const int point = MAX_PKT - 1;
    const BazaRef groups[2] = { { BazaKind::Group, 0 }, { BazaKind::Group, MAX_GRUPA - 1 } };
    int k = 0;
    for (auto _ : state) {
        dlg.Tree()->DragPoint(dlg.ItemOf({ BazaKind::Point, point }), dlg.ItemOf(groups[k]));
        k ^= 1;
    }
    FullDocument().db.GetPoint(point)->block = -1;
}
BENCHMARK(BM_DragPoint)->Unit(benchmark::kMicrosecond);

}   // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // No message box may wait for a person here.
    TestUi ui([](const Prompt::Request&) { return int(Prompt::AnswerOk); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
