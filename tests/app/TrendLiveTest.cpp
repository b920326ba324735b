#include "RunTimeRig.h"
#include "TzScope.h"
#include "UiDrive.h"
#include "app/DocumentElementHost.h"
#include "app/PrintCommands.h"
#include "comm/ComPorts.h"
#include "comm/ModbusPeer.h"
#include "history/Tav_Trend.h"
#include "history/TpArchiw.h"
#include "platform/Dc.h"
#include "screens/CVitrel2View.h"

#include <QCoreApplication>
#include <QDateTime>
#include <array>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

constexpr int kTrendPens = 8;
constexpr std::array<COLORREF, kTrendPens> kPenColours = {0x0000FF, 0x00FF00, 0xFF00FF, 0x00FFFF,
                                                          0xFFFFFF, 0x0080FF, 0x80FF80, 0xFF8080};

}   // namespace

// Eight holding registers of a pymodbus slave, polled over a pseudo-terminal pair into eight points
// that the archive keeps each second; the current screen shows them in a trend of eight pens over
// the last minute. The project clock moves one second per ten cycles, and the real view
// (offscreen) paints what the cycle's refreshes ask for.
class TrendLive : public ::testing::Test {
protected:
    TzScope tz{"Europe/Warsaw"};
    std::unique_ptr<ModbusPeer> peer = std::make_unique<ModbusPeer>();
    RunTimeRig rig;
    DocumentElementHost host{rig.doc};
    ElementHost* previousHost = nullptr;
    std::unique_ptr<CVitrel2View> view;
    int64_t ms = QDateTime(QDate(2024, 3, 5), QTime(8, 14, 0)).toMSecsSinceEpoch();
    int block = -1;
    std::array<int, kTrendPens> points{};
    Tav_Trend* trend = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(peer->IsReady()) << peer->Error().toStdString();
        previousHost = ElementHost::SetActive(&host);
        rig.doc.GetClock() = MTime([this] { return ms; });

        const int channel = rig.Channel(kComTrendLive);
        peer->MapCom(kComTrendLive);
        block = rig.Block(channel, BLOK_REJESTR, 100, kTrendPens);
        rig.doc.GetBlock(block)->pollPeriod = 0;
        TpArchiw& archives = rig.doc.GetArchives();
        archives.Load(rig.dir.filePath(QStringLiteral("p.v2p")));
        for (int i = 0; i < kTrendPens; ++i) {
            const QByteArray name = QStringLiteral("pomiar%1").arg(i).toLatin1();
            points[size_t(i)] = rig.Point(block, 100 + i, name.constData());
            Tav_Rekord record;
            record.SetPoint(points[size_t(i)]);
            record.SetArch1(1);
            record.SetArch15(0);
            ASSERT_EQ(archives.AddRecord(record), 1);
            ASSERT_TRUE(peer->Set("hr", 100 + i, 100 * (i + 1)));
        }
        ASSERT_EQ(archives.Save(), 1);

        auto made = std::make_unique<Tav_Trend>();
        made->SetRect(CRect(0, 0, 800, 400));
        made->SetPeriod(0);
        for (int i = 0; i < kTrendPens; ++i) {
            TagTrend* pen = made->GetPen(i);
            pen->SetPoint(points[size_t(i)]);
            pen->SetColor(kPenColours[size_t(i)]);
            pen->SetDrawRanges(0);
        }
        trend = made.get();
        rig.doc.AddElement(made.release());

        view = std::make_unique<CVitrel2View>();
        view->resize(800, 400);
        PrintCommands::LinkView(*view, rig.doc);
        rig.doc.SetViewHooks({nullptr, [this](int hint) { view->OnUpdate(hint); }});
        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        view->OnModeChanged(1);
        ASSERT_TRUE(WaitForRegisters([](int i) { return 100 * (i + 1); })) << "the slave never answered";
    }
    void TearDown() override
    {
        rig.doc.StopRunTime();
        rig.doc.SetViewHooks({});
        view.reset();
        ElementHost::SetActive(previousHost);
    }

    bool WaitForRegisters(const std::function<int(int)>& value)
    {
        return UiDrive::WaitFor([&] {
            BlokRec& b = *rig.doc.GetBlock(block);
            bool all = false;
            if (b.lock.Lock(1000)) {
                all = b.GetBuffer() != nullptr;
                for (int i = 0; all && i < kTrendPens; ++i)
                    all = b.GetBuffer()[i] == value(i);
                b.lock.Unlock();
            }
            return all;
        });
    }
    // Seconds of run time: ten cycles each, the window system's paint after every one.
    void RunSeconds(int seconds)
    {
        for (int s = 0; s < seconds; ++s) {
            for (int tick = 0; tick < 10; ++tick) {
                rig.doc.Cycle();
                view->UpdateCanvas();
            }
            ms += 1000;
        }
    }
    // The pixel of the plot where a pen stands between samples j and j + 1 at that value.
    COLORREF At(int j, int32_t value) const
    {
        const CRect p = trend->GetPlotRect();
        const int x = p.left + 1 + ((p.right - p.left - 2) * (2 * j + 1)) / 120;
        const int y = p.bottom - ((p.bottom - p.top - 2) * value) / 1000;
        return Dc::FromQColor(view->Canvas().pixelColor(x, y));
    }
};

TEST_F(TrendLive, EightPolledPensMoveAsTheSlavesValuesChange)
{
    // Twenty seconds at the first values: the newest seconds at the right edge, each pen at its
    // level; the left part of the minute has no values yet.
    RunSeconds(20);
    for (int i = 0; i < kTrendPens; ++i) {
        EXPECT_EQ(At(58, 100 * (i + 1)), kPenColours[size_t(i)]) << i;
        EXPECT_EQ(At(45, 100 * (i + 1)), kPenColours[size_t(i)]) << i;
        EXPECT_NE(At(10, 100 * (i + 1)), kPenColours[size_t(i)]) << i;
    }

    // New values: within twenty seconds the right part of the line moves to them, the older
    // seconds stay where they were and slide to the left.
    for (int i = 0; i < kTrendPens; ++i)
        ASSERT_TRUE(peer->Set("hr", 100 + i, 950 - 100 * i));
    ASSERT_TRUE(WaitForRegisters([](int i) { return 950 - 100 * i; }));
    RunSeconds(20);
    for (int i = 0; i < kTrendPens; ++i) {
        EXPECT_EQ(rig.doc.GetValue(points[size_t(i)]), 950 - 100 * i);
        EXPECT_EQ(At(58, 950 - 100 * i), kPenColours[size_t(i)]) << i;
        EXPECT_NE(At(58, 100 * (i + 1)), kPenColours[size_t(i)]) << i;
        EXPECT_EQ(At(30, 100 * (i + 1)), kPenColours[size_t(i)]) << i;
    }

    // Printed: the same lines on the page, placed and widened by the document's print scale and
    // margins (an A4 page at 150 dpi).
    QImage page(1240, 1754, QImage::Format_RGB32);
    page.setDotsPerMeterX(5906);
    page.setDotsPerMeterY(5906);
    page.fill(Qt::white);
    {
        Dc dc(&page, true);
        view->OnDraw(dc);
    }
    const double scale = rig.doc.GetPrintScale();
    ASSERT_GT(scale, 1.0);
    const CRect p = trend->GetPlotRect();
    int x = 0;
    int y = 0;
    rig.doc.ScaleForPrint(x, y);
    EXPECT_EQ(CPoint(x, y), CPoint(75, 75));   // half an inch in
    EXPECT_GT(p.left, x);
    const int mg = int(2 * scale);
    for (int i = 0; i < kTrendPens; ++i) {
        const int32_t v = 950 - 100 * i;
        const int px = p.left + 1 + ((p.right - p.left - mg) * 117) / 120;
        const int py = p.bottom - ((p.bottom - p.top - mg) * v) / 1000;
        EXPECT_EQ(Dc::FromQColor(page.pixelColor(px, py)), kPenColours[size_t(i)]) << i;
    }
    view->OnEndPrinting();
    RunSeconds(1);
    EXPECT_EQ(At(58, 950), kPenColours[0]);
}
