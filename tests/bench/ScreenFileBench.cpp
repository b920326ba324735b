// Speed of the screen file on a busy screen: 500 elements (value displays, bars, texts, lines and
// a bitmap) written and read through ScreenFile, in memory and through a file. Goal: 5 ms each way.
#include "core/ElementList.h"
#include "platform/Archive.h"
#include "screens/ScreenFile.h"
#include "screens/Tav_Bar.h"
#include "screens/Tav_BitMapa.h"
#include "screens/Tav_Disp.h"
#include "screens/Tav_Linia.h"
#include "screens/Tav_Tekst.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kColumns = 25;
constexpr int kRows = 20;
const QString kTitle = QStringLiteral("Kotłownia – widok ogólny");
constexpr COLORREF kBackground = 0xC0C0C0;

// 200 displays, 150 bars, 100 texts, 49 lines and one bitmap on a 1280 x 1024 screen, each with
// its own point and colours.
void FillScreen(ElementList& elements)
{
    const LogFont font = LogFont::Make(-13, QStringLiteral("Arial"));
    for (int i = 0; i < kColumns * kRows; ++i) {
        const int x = (i % kColumns) * 51 + 2, y = (i / kColumns) * 51 + 2;
        const CRect rect(x, y, x + 44, y + 44);
        const COLORREF colour = RGB(i % 256, (i * 7) % 256, (i * 13) % 256);
        if (i == kColumns * kRows - 1) {
            auto* bitmap = new Tav_BitMapa;
            bitmap->SetRect(rect);
            bitmap->SetFileName(QStringLiteral("pompa.bmp"));
            elements.AddTail(bitmap);
        } else if (i % 10 < 4) {
            auto* display = new Tav_Disp;
            display->SetRect(rect);
            display->SetPoint(i);
            display->SetTypedText(QStringLiteral("wart. %1").arg(i));
            display->SetFrame(Tav_Disp::kSunkenFrame);
            display->SetBackColour(colour);
            display->SetFont(font);
            elements.AddTail(display);
        } else if (i % 10 < 7) {
            auto* bar = new Tav_Bar;
            bar->SetRect(rect);
            bar->SetWidthPoint(i);
            bar->SetFillColour(colour);
            bar->SetFrameStyle(Tav_Bar::RAMKA_WKLESLA);
            elements.AddTail(bar);
        } else if (i % 10 < 9) {
            auto* text = new Tav_Tekst;
            text->SetAnchor(CPoint(x, y));
            text->SetTypedText(QStringLiteral("Pompa obiegowa nr %1").arg(i));
            text->SetPoint(i % 3 == 0 ? i : -1);
            text->SetColour(colour);
            text->SetFont(font);
            elements.AddTail(text);
        } else {
            auto* line = new Tav_Linia;
            line->SetEnds(CPoint(x, y + 22), CPoint(x + 44, y + 22));
            line->SetColour(colour);
            line->SetPenWidth(2);
            elements.AddTail(line);
        }
    }
}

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
    sink.take = [&read](std::unique_ptr<Tav_ObrElem> element) { read.AddTail(element.release()); };
    int32_t nextId = 2002;
    sink.nextId = [&nextId] { return nextId++; };
    if (ScreenFile::ReadElements(ar, head.version, sink) != ScreenFile::Result::Ok)
        return -1;
    return read.Count();
}

void BM_WriteScreen(benchmark::State& state)
{
    ElementList elements;
    FillScreen(elements);
    size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray written = WriteToBytes(elements);
        if (written.isEmpty()) {
            state.SkipWithError("write failed");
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
    FillScreen(elements);
    const QByteArray bytes = WriteToBytes(elements);
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        if (ReadFrom(buffer) != kColumns * kRows) {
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
    FillScreen(elements);
    QTemporaryDir dir;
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
    FillScreen(elements);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("o0.obr"));
    if (!ScreenFile::WriteFile(path, kTitle, kBackground, &elements)) {
        state.SkipWithError("write failed");
        return;
    }
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly) || ReadFrom(file) != kColumns * kRows) {
            state.SkipWithError("read back wrong");
            break;
        }
    }
}
BENCHMARK(BM_ReadScreenFile)->Unit(benchmark::kMillisecond);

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
