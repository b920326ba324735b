#include "app/PrintCommands.h"
#include "RunTimeRig.h"
#include "UiDrive.h"
#include "app/DocumentElementHost.h"
#include "app/TpDefault.h"
#include "comm/ComPorts.h"
#include "comm/ModbusPeer.h"
#include "core/FormatPkt.h"
#include "platform/Dc.h"
#include "screens/CVitrel2View.h"
#include "screens/PaintLog.h"
#include "screens/Tav_Bar.h"
#include "screens/Tav_Disp.h"
#include "screens/Tav_Tekst.h"
#include "screens/TpObrazy.h"

#include <QCoreApplication>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

QRegion LiveRegion(const CRect& r) { return QRegion(r.NormalizedRect().ToQRect()); }

constexpr COLORREF kLiveFill = 0xFF0000;   // blue
constexpr COLORREF kLiveBarBack = 0x80FFFF;   // light yellow, apart from the screen's grey

}   // namespace

// A project polling holding registers 100 and 101 of a pymodbus slave over a pseudo-terminal
// pair; its current screen shows register 100 (format "123.45") in a value display, a bar and a
// text, and register 101 (format "1234.5") in a second display that never changes. The real view
// shows the screen offscreen, refreshed by the document's cycle as the main window has it.
class LiveScreen : public ::testing::Test {
protected:
    std::unique_ptr<ModbusPeer> peer = std::make_unique<ModbusPeer>();
    RunTimeRig rig;
    DocumentElementHost host{rig.doc};
    ElementHost* previousHost = nullptr;
    std::unique_ptr<CVitrel2View> view;
    PaintLog log;
    int block = -1;
    int level = -1;
    int other = -1;
    Tav_Disp* display = nullptr;
    Tav_Bar* bar = nullptr;
    Tav_Tekst* text = nullptr;
    Tav_Disp* still = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(peer->IsReady()) << peer->Error().toStdString();
        previousHost = ElementHost::SetActive(&host);

        const int channel = rig.Channel(kComLiveScreen);
        peer->MapCom(kComLiveScreen);   // over the missing device the rig mapped
        block = rig.Block(channel, BLOK_REJESTR, 100, 2);
        rig.doc.GetBlock(block)->pollPeriod = 0;   // polled over and over
        level = AddPoint("poziom", 100, FORMAT_2_MIEJSCA);
        other = AddPoint("inny", 101, FORMAT_1_MIEJSCE);
        ASSERT_TRUE(peer->Set("hr", 100, 437));

        display = new Tav_Disp;
        display->SetRect(CRect(10, 10, 110, 40));
        display->SetPoint(level);
        display->SetTypedText(QStringLiteral("----"));
        display->SetBackColour(0xFFFFFF);
        display->SetTextColour(0x000000);
        display->SetFrame(Tav_Disp::kSunkenFrame);
        bar = new Tav_Bar;
        bar->SetRect(CRect(10, 60, 210, 90));
        bar->SetWidthPoint(level);
        bar->SetFillColour(kLiveFill);
        bar->SetBackColour(kLiveBarBack);
        text = new Tav_Tekst;
        text->SetAnchor(CPoint(10, 120));
        text->SetPoint(level);
        text->SetTypedText(QStringLiteral("tekst"));
        still = new Tav_Disp;
        still->SetRect(CRect(250, 10, 350, 40));
        still->SetPoint(other);
        for (Tav_ObrElem* element : std::initializer_list<Tav_ObrElem*>{display, bar, text, still})
            rig.doc.AddElement(element);
        ASSERT_EQ(rig.doc.GetScreenElements()->Count(), 4);

        view = std::make_unique<CVitrel2View>();
        view->resize(400, 200);
        PrintCommands::LinkView(*view, rig.doc);
        view->SetPaintLog(&log);
        rig.doc.SetViewHooks({nullptr, [this](int hint) { view->OnUpdate(hint); }});

        ASSERT_EQ(rig.doc.StartRunTime(), 1);
        ASSERT_EQ(rig.doc.CountPollThreads(), 1);
        view->OnModeChanged(1);
        // The first values on the screen, then one more cycle so that every element has drawn
        // what it shows.
        ASSERT_TRUE(UiDrive::WaitFor([&] {
            Cycle();
            return display->GetText() == QStringLiteral("4.37") && still->GetText() == QStringLiteral("20.1");
        })) << display->GetText().toStdString();
        Cycle();
        log.Clear();
    }
    void TearDown() override
    {
        rig.doc.SetViewHooks({});
        view.reset();
        ElementHost::SetActive(previousHost);
    }

    int AddPoint(const char* name, int reg, int format)
    {
        PktRec p;
        p.name = QString::fromLatin1(name);
        p.block = int16_t(block);
        p.reg = int16_t(reg);
        p.format = int16_t(format);
        return rig.doc.AddPoint(p, 1);
    }
    // One run-time tick, then the paint the window system would ask for.
    void Cycle()
    {
        rig.doc.Cycle();
        view->UpdateCanvas();
    }
    int32_t Buffered(int offset)
    {
        BlokRec& b = *rig.doc.GetBlock(block);
        int32_t v = -7;
        if (b.lock.Lock(1000)) {
            if (b.GetBuffer() && offset < b.lock.GetBufferSize())
                v = b.GetBuffer()[offset];
            b.lock.Unlock();
        }
        return v;
    }
    // Cycles (at most two) until the display shows the text; how many ran.
    int CyclesUntilShown(const QString& shown)
    {
        int cycles = 0;
        while (cycles < 2 && display->GetText() != shown) {
            Cycle();
            ++cycles;
        }
        return cycles;
    }
    // Where the bar's edge stands for a value in thousandths.
    int BarEdge(int thousandths) const
    {
        const CRect inner = bar->InnerRect();
        return inner.left + inner.Width() * thousandths / Tav_Bar::kFull;
    }
    COLORREF Pixel(int x, int y) const { return Dc::FromQColor(view->Canvas().pixelColor(x, y)); }
};

TEST_F(LiveScreen, APolledValueReachesTheScreenWithinTwoCyclesAndRepaintsOnlyItsElements)
{
    EXPECT_EQ(text->GetText(), QStringLiteral("4.37"));
    EXPECT_EQ(bar->GetBarRect().right, BarEdge(437));
    EXPECT_EQ(Pixel(BarEdge(437) - 2, 75), kLiveFill);
    EXPECT_EQ(Pixel(BarEdge(437) + 2, 75), kLiveBarBack);
    const CRect textBefore = text->GetRect();
    EXPECT_FALSE(textBefore.IsRectEmpty());

    ASSERT_TRUE(peer->Set("hr", 100, 815));
    // The polling thread has the new value: from here the cycle's copy takes it.
    ASSERT_TRUE(UiDrive::WaitFor([&] { return Buffered(0) == 815; }));
    EXPECT_LE(CyclesUntilShown(QStringLiteral("8.15")), 2);
    EXPECT_EQ(display->GetText(), QStringLiteral("8.15"));
    EXPECT_EQ(text->GetText(), QStringLiteral("8.15"));
    EXPECT_EQ(bar->GetBarRect().right, BarEdge(815));
    EXPECT_EQ(still->GetText(), QStringLiteral("20.1"));
    EXPECT_EQ(Pixel(BarEdge(815) - 2, 75), kLiveFill);
    EXPECT_EQ(Pixel(BarEdge(815) + 2, 75), kLiveBarBack);

    // What was drawn again: the display's box, the strip the bar's edge crossed (one pixel past
    // the edge and the bottom, so that the edge itself is drawn) and the text's place.
    const QRegion painted = log.Painted();
    const CRect strip(BarEdge(437), bar->GetRect().top, BarEdge(815) + 1, bar->GetRect().bottom + 1);
    const QRegion changed = LiveRegion(display->GetRect()) + LiveRegion(strip) + LiveRegion(text->GetRect());
    EXPECT_TRUE((painted - changed).isEmpty()) << "painted beyond the changed elements";
    EXPECT_EQ(painted & LiveRegion(display->GetRect()), LiveRegion(display->GetRect()));
    EXPECT_EQ(painted & LiveRegion(bar->GetRect()), LiveRegion(strip) & LiveRegion(bar->GetRect()));
    EXPECT_TRUE(painted.intersects(LiveRegion(textBefore)));
    EXPECT_FALSE(painted.intersects(LiveRegion(still->GetRect())));

    // A cycle with nothing new paints nothing.
    log.Clear();
    Cycle();
    EXPECT_TRUE(log.Painted().isEmpty());
}

TEST_F(LiveScreen, LostCommunicationShowsQuestionMarksInTheFormatOfThePoint)
{
    peer.reset();   // the slave and its terminal pair end
    const BlokRec& b = *rig.doc.GetBlock(block);
    ASSERT_TRUE(UiDrive::WaitFor([&] {
        Cycle();
        return b.errorCount.load() >= 10 && display->GetText() == QStringLiteral("?.??");
    })) << display->GetText().toStdString();
    Cycle();
    EXPECT_EQ(text->GetText(), QStringLiteral("?.??"));
    EXPECT_EQ(still->GetText(), QStringLiteral("??.?"));
    // No value: the bar is empty.
    EXPECT_EQ(bar->GetBarRect().right, bar->InnerRect().left);
    EXPECT_EQ(Pixel(bar->InnerRect().left + 2, 75), kLiveBarBack);
}
