// Speed of the screen file on a busy screen: 500 elements (value displays, bars, texts, lines and
// a bitmap) written and read through ScreenFile, in memory and through a file. Goal: 5 ms each way.
#include "core/ElementList.h"
#include "platform/Archive.h"
#include "screens/ScreenFile.h"
#include "BusyScreen.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QString kTitle = QStringLiteral("Kotłownia – widok ogólny");
constexpr COLORREF kBackground = 0xC0C0C0;

// An empty array stands for a failed write, which BM_WriteScreen tests for.
QByteArray WriteToBytes(const ElementList& elements)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    if (!ScreenFile::Write(ar, kTitle, kBackground, &elements))
        return {};
    return buffer.data();
}

// Head and elements read from the device; the elements read, -1 when the reading failed.
int ReadFrom(QIODevice& device)
{
    Archive ar(&device, Archive::Load);
    ScreenFile::Head head;
    if (ScreenFile::ReadHead(ar, head) != ScreenFile::Result::Ok)
        return -1;
    ElementList read;
    ScreenFile::Sink sink;
    // release() gives up the unique_ptr's ownership, so from here the raw pointer in the list is
    // the only one left. Both lambdas capture locals by reference, so the sink must not outlive
    // this call.
    sink.take = [&read](std::unique_ptr<Tav_ObrElem> element) { read.AddTail(element.release()); };
    // The numbering starts afresh on each call, so every round hands out the same ids: 2002, 2003
    // and so on.
    int32_t nextId = 2002;
    sink.nextId = [&nextId] { return nextId++; };
    if (ScreenFile::ReadElements(ar, head.version, sink) != ScreenFile::Result::Ok)
        return -1;
    return read.Count();
}

void BM_WriteScreen(benchmark::State& state)
{
    ElementList elements;
    BusyScreen::Fill(elements);
    size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray written = WriteToBytes(elements);
        if (written.isEmpty()) {
            state.SkipWithError("write failed");
            // SkipWithError only marks the run as failed; a range-based loop has to be left by
            // hand.
            break;
        }
        bytes = size_t(written.size());
    }
    state.counters["file bytes"] = double(bytes);
}
BENCHMARK(BM_WriteScreen)->Unit(benchmark::kMillisecond);

void BM_ReadScreen(benchmark::State& state)
{
    ElementList elements;
    BusyScreen::Fill(elements);
    // Written once, before the timing starts. The result goes untested here, since an empty array
    // fails the count check in the loop.
    const QByteArray bytes = WriteToBytes(elements);
    for (auto _ : state) {
        // A new buffer each round starts reading at position 0. setData must come before open, as
        // QBuffer ignores it on an open buffer.
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        // One comparison catches both a failed read (-1) and a wrong number of elements.
        if (ReadFrom(buffer) != BusyScreen::kColumns * BusyScreen::kRows) {
            state.SkipWithError("read back wrong");
            break;
        }
    }
}
BENCHMARK(BM_ReadScreen)->Unit(benchmark::kMillisecond);

// As the section saves a screen: a temporary file that replaces the old one.
void BM_WriteScreenFile(benchmark::State& state)
{
    ElementList elements;
    BusyScreen::Fill(elements);
    QTemporaryDir dir;
    // The path stays the same through the loop, so from the second round on each write replaces an
    // existing file.
    const QString path = dir.filePath(QStringLiteral("o0.obr"));
    for (auto _ : state) {
        if (!ScreenFile::WriteFile(path, kTitle, kBackground, &elements)) {
            state.SkipWithError("write failed");
            break;
        }
    }
}
BENCHMARK(BM_WriteScreenFile)->Unit(benchmark::kMillisecond);

void BM_ReadScreenFile(benchmark::State& state)
{
    ElementList elements;
    BusyScreen::Fill(elements);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("o0.obr"));
    if (!ScreenFile::WriteFile(path, kTitle, kBackground, &elements)) {
        state.SkipWithError("write failed");
        return;
    }
    for (auto _ : state) {
        QFile file(path);
        // The file is opened within the measured time, and ReadFrom runs only when that succeeded.
        if (!file.open(QIODevice::ReadOnly) || ReadFrom(file) != BusyScreen::kColumns * BusyScreen::kRows) {
            state.SkipWithError("read back wrong");
            break;
        }
    }
}
BENCHMARK(BM_ReadScreenFile)->Unit(benchmark::kMillisecond);

}

int main(int argc, char** argv)
{
    // A platform already set in the environment is kept. This must precede QApplication, whose
    // constructor picks the platform plugin.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
