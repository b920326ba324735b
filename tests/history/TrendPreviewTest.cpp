#include "PopupPicks.h"
#include "ScriptedPrompt.h"
#include "TrendRig.h"
#include "TzScope.h"
#include "core/FormatPkt.h"
#include "history/Tav_Trend.h"
#include "history/ui/BtmButton.h"
#include "history/ui/TrendBitmaps.h"
#include "history/ui/TrendMenu.h"
#include "history/ui/XTrendTime.h"
#include "platform/Dc.h"
#include "platform/DialogCheck.h"
#include "screens/CVitrel2View.h"
#include "screens/ClickDispatch.h"
#include "screens/CurrentScreen.h"
#include "screens/ui/KolorButton.h"
#include "screens/ui/XCzcionka.h"
#include <QFontDialog>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace trend_rig;

namespace {

// A minute's value in the day files of these tests: every minute of the three days apart.
int32_t PreviewValue(int day, int minute) { return (day - 3) * 1440 + minute; }

// A trend on the current screen of a run-time view (offscreen), with two archived pens: point 1
// kept in one-minute files, point 2 in quarter-hour files, both written for 4 to 6 March 2024.
// The clock stands at 6 March 10:00:30.
struct PreviewWorld : TrendWorld {
    CurrentScreen screen;
    std::unique_ptr<CVitrel2View> view;
    Tav_Trend* trend = nullptr;
    QImage image{800, 400, QImage::Format_RGB32};

    PreviewWorld()
    {
        host.screen = &screen;
        host.now = TrendAt(2024, 3, 6, 10, 0).addSecs(30);
        Tav_Rekord* minutes = Record(1, true);
        Tav_Rekord* quarters = Record(2, false);
        for (int day : {4, 5, 6}) {
            WriteDay(*minutes, 2024, 3, day, [day](int s) { return PreviewValue(day, s); });
            WriteDay(*quarters, 2024, 3, day, [day](int s) { return PreviewValue(day, s * 15); });
        }
        TrendWorld::FillBuffers(*minutes, 100);
        TrendWorld::FillBuffers(*quarters, 300);

        view = std::make_unique<CVitrel2View>();
        view->resize(800, 400);
        view->SetScreen(&screen);
        view->OnModeChanged(1);
        auto made = std::make_unique<Tav_Trend>();
        made->SetRect(CRect(0, 0, 800, 400));
        made->SetCursorOptions(1, 1, 1);
        made->SetCursorColor(0x00FFFF);
        made->GetPen(0)->SetPoint(1);
        made->GetPen(0)->SetTop(5000);
        made->GetPen(0)->SetColor(0x0000FF);
        made->GetPen(1)->SetPoint(2);
        made->GetPen(1)->SetTop(5000);
        made->GetPen(1)->SetColor(0x00FF00);
        trend = made.get();
        screen.AddElement(std::move(made));
    }

    QStringList Paint(bool printing = false)
    {
        QStringList log;
        Dc dc(&image, printing);
        dc.SetLog(&log);
        trend->Draw(&dc, CVitrel2View::HINT_PELNY);
        return log;
    }
    int Press(Tav_Trend::Button button) { return trend->OnControlCommand(trend->GetButtonId(button)); }
    // A press as the program makes it: the button's click through the view, then the complete
    // refresh it asked for and a paint.
    void PressAndShow(Tav_Trend::Button button)
    {
        ASSERT_EQ(Press(button), 1);
        trend->Update(nullptr, CVitrel2View::HINT_PELNY);
        Paint();
    }
    const std::array<int32_t, TagTrend::kSize>& Shown(int pen) const { return trend->GetPen(pen)->Display(); }
};

std::vector<int> EnabledFlags(const Tav_Trend& trend)
{
    std::vector<int> flags;
    for (int b = 0; b < Tav_Trend::kButtons; ++b)
        flags.push_back(trend.IsButtonEnabled(b));
    return flags;
}

std::vector<int> WidgetFlags(const Tav_Trend& trend)
{
    std::vector<int> flags;
    for (int b = 0; b < Tav_Trend::kButtons; ++b)
        flags.push_back(trend.GetButton(b) && trend.GetButton(b)->isEnabled() ? 1 : 0);
    return flags;
}

CPoint CentreOf(const CRect& r) { return r.CenterPoint(); }

}   // namespace

// ---- the buttons ----

TEST(TrendPreview, TheSixButtonsComeInRunTimeOnTheDisplayWithThePreviewOn)
{
    PreviewWorld w;
    w.Paint();
    const CRect plot = w.trend->GetPlotRect();
    const int pc = plot.left + (plot.right - plot.left) / 2;
    const int lefts[Tav_Trend::kButtons] = {pc - 87, pc - 52, pc - 17, pc + 18, pc + 53, 800 - 36};
    for (int b = 0; b < Tav_Trend::kButtons; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(w.trend->GetButtonId(b), CurrentScreen::kFirstElementId + b);
        EXPECT_EQ(w.trend->ButtonSquare(b), CRect(lefts[b], 400 - 35, lefts[b] + 32, 400 - 3));
        BtmButton* button = w.trend->GetButton(b);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->parentWidget(), w.view.get());
        EXPECT_EQ(button->geometry(), QRect(lefts[b], 400 - 35, TrendBitmaps::kWidth, TrendBitmaps::kHeight));
        EXPECT_TRUE(button->isVisibleTo(w.view.get()));
    }
    // Drawn again: the same buttons and ids. On paper: none made, none lost.
    BtmButton* older = w.trend->GetButton(Tav_Trend::BTN_OLDER);
    w.Paint();
    w.Paint(true);
    EXPECT_EQ(w.trend->GetButton(Tav_Trend::BTN_OLDER), older);
    EXPECT_EQ(w.trend->GetButtonId(Tav_Trend::BTN_TIME), CurrentScreen::kFirstElementId + 5);

    // The preview switched off: the buttons go at the next paint, the ids stay.
    w.trend->SetCursorOptions(1, 1, 0);
    w.Paint();
    for (int b = 0; b < Tav_Trend::kButtons; ++b)
        EXPECT_EQ(w.trend->GetButton(b), nullptr);
    EXPECT_EQ(w.trend->GetButtonId(Tav_Trend::BTN_OLDER), CurrentScreen::kFirstElementId);
    // On again, then the editor: the buttons come and go again.
    w.trend->SetCursorOptions(1, 1, 1);
    w.Paint();
    EXPECT_NE(w.trend->GetButton(Tav_Trend::BTN_NEWER), nullptr);
    w.host.runTime = 0;
    w.Paint();
    EXPECT_EQ(w.trend->GetButton(Tav_Trend::BTN_NEWER), nullptr);
    // A button that was asked to go is hidden at once and deleted once the events turn.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.view->findChildren<BtmButton*>().isEmpty());
}

TEST(TrendPreview, ButtonIdsAreTakenOnlyWhereButtonsCanBe)
{
    PreviewWorld w;
    // A trend without the preview (as the chart button draws its own) and one printed in run time
    // take no ids of the screen.
    Tav_Trend plain;
    plain.SetRect(CRect(0, 0, 800, 400));
    QImage image(800, 400, QImage::Format_RGB32);
    {
        Dc dc(&image);
        plain.Draw(&dc, CVitrel2View::HINT_PELNY);
    }
    {
        Dc dc(&w.image, true);
        w.trend->Draw(&dc, CVitrel2View::HINT_PELNY);
    }
    EXPECT_EQ(plain.GetButtonId(Tav_Trend::BTN_OLDER), -1);
    EXPECT_EQ(w.trend->GetButtonId(Tav_Trend::BTN_OLDER), -1);
    EXPECT_EQ(w.screen.NewElementId(), CurrentScreen::kFirstElementId);

    // Three ids left on the screen: no buttons, and the next paint tries again for the rest.
    while (w.screen.NewElementId() != CurrentScreen::kLastElementId - 3) {
    }
    w.Paint();
    EXPECT_EQ(w.trend->GetButtonId(Tav_Trend::BTN_OFF), CurrentScreen::kLastElementId);
    EXPECT_EQ(w.trend->GetButtonId(Tav_Trend::BTN_ZOOM_OUT), -1);
    for (int b = 0; b < Tav_Trend::kButtons; ++b)
        EXPECT_EQ(w.trend->GetButton(b), nullptr);
    EXPECT_EQ(w.trend->OnControlCommand(-1), 0);
    w.Paint();
    EXPECT_EQ(w.trend->GetButton(Tav_Trend::BTN_OLDER), nullptr);

    // A rectangle too small for a frame neither makes nor deletes buttons.
    PreviewWorld small;
    small.Paint();
    ASSERT_NE(small.trend->GetButton(Tav_Trend::BTN_OLDER), nullptr);
    small.trend->SetRect(CRect(0, 0, 100, 100));
    small.trend->SetCursorOptions(0, 0, 0);
    small.Paint();
    EXPECT_NE(small.trend->GetButton(Tav_Trend::BTN_OLDER), nullptr);
}

TEST(TrendPreview, EnableRulesFollowTheStateOfThePreview)
{
    struct Case {
        bool browsing;
        int period;
        std::vector<int> enabled;   // older, newer, off, zoom out, zoom in, time
    };
    const Case cases[] = {
        {false, 0, {1, 0, 0, 1, 0, 0}}, {false, 2, {1, 0, 0, 1, 1, 0}}, {false, 5, {1, 0, 0, 0, 1, 0}},
        {true, 2, {1, 1, 1, 1, 0, 1}},  {true, 3, {1, 1, 1, 1, 1, 1}},  {true, 5, {1, 1, 1, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.browsing << " " << c.period);
        PreviewWorld w;
        w.Paint();
        if (c.browsing)
            ASSERT_EQ(w.Press(Tav_Trend::BTN_OLDER), 1);
        w.trend->SetPeriod(c.period);
        w.Paint();
        EXPECT_EQ(EnabledFlags(*w.trend), c.enabled);
        EXPECT_EQ(WidgetFlags(*w.trend), c.enabled);
        // The hint of each square: its text whatever the state, the hand only when enabled.
        const char* const hints[] = {
            "Przesuń wykres w kierunku starszych danych", "Przesuń wykres w kierunku nowszych danych",
            "Wyłącz podgląd danych archiwalnych",         "Zmniejsz rozdzielczość trendu",
            "Zwiększ rozdzielczość wykresu",              "Ustaw czas dla początku trendu",
        };
        for (int b = 0; b < Tav_Trend::kButtons; ++b) {
            const CPoint p = CentreOf(w.trend->ButtonSquare(b));
            ASSERT_TRUE(w.trend->IsHot(p.x, p.y)) << b;
            QString text;
            EXPECT_EQ(w.trend->GetHint(text), c.enabled[size_t(b)]) << b;
            EXPECT_EQ(text, QString::fromUtf8(hints[b]));
        }
    }
}

TEST(TrendPreview, HintsOnlyOverTheSquaresOfATrendWithThePreview)
{
    PreviewWorld w;
    w.Paint();
    const CRect older = w.trend->ButtonSquare(Tav_Trend::BTN_OLDER);
    struct Case {
        CPoint at;
        bool hot;
    };
    const Case cases[] = {
        {{older.left, older.top}, true},
        {{older.right - 1, older.bottom - 1}, true},
        {{older.right, older.top}, false},    // the gap to the next square
        {{older.left, older.bottom}, false},  // below the squares
        {{older.left - 1, older.top}, false},
        {w.trend->GetPlotRect().CenterPoint(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(w.trend->IsHot(c.at.x, c.at.y), c.hot) << c.at.x << "," << c.at.y;
    w.trend->SetCursorOptions(1, 1, 0);
    EXPECT_FALSE(w.trend->IsHot(older.left + 5, older.top + 5));

    // A mouse move over an enabled button reaches the view in the view's coordinates: the hand
    // shows. (A disabled button takes no moves: they go to the view under it, with no hand.)
    w.trend->SetCursorOptions(1, 1, 1);
    w.Paint();
    BtmButton* button = w.trend->GetButton(Tav_Trend::BTN_OLDER);
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), button->mapToGlobal(QPointF(5, 5)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(button, &move);
    EXPECT_EQ(w.view->cursor().shape(), Qt::PointingHandCursor);
    const CPoint newer = CentreOf(w.trend->ButtonSquare(Tav_Trend::BTN_NEWER));
    w.view->OnMouseMoveWork(0, newer.x, newer.y, 0);
    EXPECT_EQ(w.view->cursor().shape(), Qt::ArrowCursor);
    // Off the squares the move changes nothing of the trend's.
    w.view->OnMouseMoveWork(0, older.left + 5, older.top + 5, 0);
    EXPECT_EQ(w.view->cursor().shape(), Qt::PointingHandCursor);
}

TEST(TrendPreview, PicturesAreDrawnForEveryButtonState)
{
    for (int id = TrendBitmaps::OLDER_UP; id <= TrendBitmaps::TIME_DOWN; ++id) {
        const QImage image = TrendBitmaps::Image(id);
        ASSERT_FALSE(image.isNull()) << id;
        EXPECT_EQ(image.size(), QSize(34, 33));
        EXPECT_LE(image.colorCount(), 16);
        // A symbol on the face: black when it can be pressed, grey when disabled.
        const bool disabled = id == TrendBitmaps::NEWER_DISABLED || id == TrendBitmaps::OFF_DISABLED
                              || id == TrendBitmaps::ZOOM_IN_DISABLED || id == TrendBitmaps::ZOOM_OUT_DISABLED
                              || id == TrendBitmaps::TIME_DISABLED;
        bool black = false;
        bool grey = false;
        for (int y = 4; y < 29; ++y)
            for (int x = 4; x < 30; ++x) {
                black |= image.pixelColor(x, y) == QColor(Qt::black);
                grey |= image.pixelColor(x, y) == QColor(0x80, 0x80, 0x80);
            }
        EXPECT_EQ(black, !disabled) << id;
        EXPECT_EQ(grey, disabled) << id;
    }
    EXPECT_TRUE(TrendBitmaps::Image(237).isNull());
    // Pressed pictures differ from the raised ones (a sunken edge).
    EXPECT_NE(TrendBitmaps::Image(TrendBitmaps::OLDER_UP), TrendBitmaps::Image(TrendBitmaps::OLDER_DOWN));
}

// ---- browsing ----

TEST(TrendPreview, OlderNewerAndZoomBrowseTheDayFilesOnAControlledClock)
{
    PreviewWorld w;
    w.Paint();   // live, period 0: the window ends now
    EXPECT_EQ(w.trend->GetWindowEnd(), w.host.now);

    // Older from the live view in period 0: the hour that ended an hour ago, to the minute.
    w.PressAndShow(Tav_Trend::BTN_OLDER);
    EXPECT_EQ(w.trend->IsPreviewActive(), 1);
    EXPECT_EQ(w.trend->GetPeriod(), 2);
    EXPECT_EQ(w.trend->GetWindowStart(), TrendAt(2024, 3, 6, 8, 0));
    EXPECT_EQ(w.trend->GetWindowEnd(), TrendAt(2024, 3, 6, 9, 0));
    EXPECT_EQ(w.host.viewUpdates, 1);
    for (int j : {0, 30, 60})
        EXPECT_EQ(w.Shown(0)[size_t(j)], PreviewValue(6, 8 * 60 + j)) << j;
    // The quarter-hour file: every minute of a quarter shows the quarter's value.
    EXPECT_EQ(w.Shown(1)[14], PreviewValue(6, 8 * 60));
    EXPECT_EQ(w.Shown(1)[15], PreviewValue(6, 8 * 60 + 15));
    EXPECT_EQ(w.Shown(0)[61], BRAK_WARTOSCI);

    // Zoom out while browsing keeps the end: 8 hours back at 5-minute steps.
    w.PressAndShow(Tav_Trend::BTN_ZOOM_OUT);
    EXPECT_EQ(w.trend->GetPeriod(), 3);
    EXPECT_EQ(w.trend->GetWindowStart(), TrendAt(2024, 3, 6, 1, 0));
    EXPECT_EQ(w.trend->GetWindowEnd(), TrendAt(2024, 3, 6, 9, 0));
    for (int j : {0, 1, 96})
        EXPECT_EQ(w.Shown(0)[size_t(j)], PreviewValue(6, 60 + 5 * j)) << j;

    // 16 hours: the window crosses midnight, the first part from the day before.
    w.PressAndShow(Tav_Trend::BTN_ZOOM_OUT);
    EXPECT_EQ(w.trend->GetWindowStart(), TrendAt(2024, 3, 5, 17, 0));
    EXPECT_EQ(w.Shown(0)[0], PreviewValue(5, 17 * 60));
    EXPECT_EQ(w.Shown(0)[41], PreviewValue(5, 23 * 60 + 50));
    EXPECT_EQ(w.Shown(0)[42], PreviewValue(6, 0));
    EXPECT_EQ(w.Shown(0)[96], PreviewValue(6, 9 * 60));

    // One span older, and two days back where no file is.
    w.PressAndShow(Tav_Trend::BTN_OLDER);
    EXPECT_EQ(w.trend->GetWindowStart(), TrendAt(2024, 3, 5, 1, 0));
    EXPECT_EQ(w.trend->GetWindowEnd(), TrendAt(2024, 3, 5, 17, 0));
    EXPECT_EQ(w.Shown(0)[0], PreviewValue(5, 60));
    w.PressAndShow(Tav_Trend::BTN_OLDER);
    w.PressAndShow(Tav_Trend::BTN_OLDER);
    EXPECT_EQ(w.trend->GetWindowStart(), TrendAt(2024, 3, 3, 17, 0));
    EXPECT_EQ(w.Shown(0)[0], BRAK_WARTOSCI);   // 3 March: no file
    EXPECT_EQ(w.Shown(0)[42], PreviewValue(4, 0));

    // Newer never goes past now: pressed again and again it ends at now, to the minute, browsing.
    for (int i = 0; i < 5; ++i)
        w.PressAndShow(Tav_Trend::BTN_NEWER);
    EXPECT_EQ(w.trend->GetWindowEnd(), TrendAt(2024, 3, 6, 10, 0));
    EXPECT_EQ(w.trend->GetWindowStart(), TrendAt(2024, 3, 5, 18, 0));
    EXPECT_EQ(w.trend->IsPreviewActive(), 1);

    // Zoom in while browsing: the window ends where it did, one period shorter.
    w.PressAndShow(Tav_Trend::BTN_ZOOM_IN);
    EXPECT_EQ(w.trend->GetPeriod(), 3);
    EXPECT_EQ(w.trend->GetWindowStart(), TrendAt(2024, 3, 6, 2, 0));
    EXPECT_EQ(w.Shown(1)[0], PreviewValue(6, 120));

    // Preview off: the live view of the record's buffers at the next refresh.
    const int updates = w.host.viewUpdates;
    w.PressAndShow(Tav_Trend::BTN_OFF);
    EXPECT_EQ(w.trend->IsPreviewActive(), 0);
    EXPECT_EQ(w.host.viewUpdates, updates + 1);
    EXPECT_EQ(w.trend->GetWindowEnd(), w.host.now);
    int32_t live[TagTrend::kSize];
    w.archives.FindRecord(1)->CopyBuffer(3, live);
    const int k = 10 * 4;   // the quarter of 10:00
    EXPECT_EQ(w.Shown(0)[0], live[k - 32]);
    EXPECT_EQ(w.Shown(0)[32], live[k]);
}

// The window's span counts on the wall clock, as the operator reads the start and end texts: a day
// back on the days the clocks change in Warsaw is the same hour of the day before, not 86400 s.
TEST(TrendPreview, WindowsSpanWallClockHoursOnTheDaysTheClocksChange)
{
    TzScope tz("Europe/Warsaw");
    for (const int day : { 20260329, 20261025 }) {
        const int mo = day / 100 % 100, d = day % 100;
        PreviewWorld w;
        w.host.now = TrendAt(2026, mo, d, 10, 0).addSecs(30);
        w.trend->SetPeriod(5);
        const QStringList log = w.Paint();   // live: the day up to now
        EXPECT_EQ(w.trend->GetWindowStart(), TrendAt(2026, mo, d - 1, 10, 0).addSecs(30)) << day;
        // The start and the end time drawn below the plot.
        EXPECT_EQ(log.filter(QStringLiteral("\"10:00:30\"")).size(), 2) << day;
        w.PressAndShow(Tav_Trend::BTN_OLDER);
        EXPECT_EQ(w.trend->GetWindowEnd(), TrendAt(2026, mo, d - 1, 10, 0)) << day;
        EXPECT_EQ(w.trend->GetWindowStart(), TrendAt(2026, mo, d - 2, 10, 0)) << day;
        w.PressAndShow(Tav_Trend::BTN_NEWER);
        EXPECT_EQ(w.trend->GetWindowEnd(), TrendAt(2026, mo, d, 10, 0)) << day;
        EXPECT_EQ(w.trend->GetWindowStart(), TrendAt(2026, mo, d - 1, 10, 0)) << day;
        // Zoomed in to 16 hours, the window starts at 18:00 of the day before.
        w.PressAndShow(Tav_Trend::BTN_ZOOM_IN);
        EXPECT_EQ(w.trend->GetWindowStart(), TrendAt(2026, mo, d - 1, 18, 0)) << day;
    }
}

TEST(TrendPreview, ZoomStopsAtTheEndsAndOtherIdsAreNotTheTrends)
{
    PreviewWorld w;
    w.Paint();
    struct Case {
        int period;
        Tav_Trend::Button button;
        int after;
    };
    const Case cases[] = {
        {0, Tav_Trend::BTN_ZOOM_IN, 0}, {5, Tav_Trend::BTN_ZOOM_OUT, 5}, {9, Tav_Trend::BTN_ZOOM_IN, 9},
        {1, Tav_Trend::BTN_ZOOM_IN, 0}, {4, Tav_Trend::BTN_ZOOM_OUT, 5}, {3, Tav_Trend::BTN_ZOOM_IN, 2},
    };
    for (const Case& c : cases) {
        w.trend->SetPeriod(c.period);
        const int updates = w.host.viewUpdates;
        EXPECT_EQ(w.Press(c.button), 1);
        EXPECT_EQ(w.trend->GetPeriod(), c.after) << c.period;
        EXPECT_EQ(w.host.viewUpdates, updates + (c.after != c.period ? 1 : 0)) << c.period;
    }
    // Live, a zoom leaves the window to the next paint.
    EXPECT_EQ(w.trend->GetWindowEnd(), w.host.now);
    EXPECT_EQ(w.trend->OnControlCommand(w.trend->GetButtonId(Tav_Trend::BTN_TIME) + 1), 0);
    EXPECT_EQ(w.trend->OnControlCommand(CVitrel2View::kFirstControlId - 1), 0);
    // A copy starts live, without buttons or ids.
    ASSERT_EQ(w.Press(Tav_Trend::BTN_OLDER), 1);
    const std::unique_ptr<Tav_Trend> copy = w.trend->Clone();
    EXPECT_EQ(copy->IsPreviewActive(), 0);
    EXPECT_EQ(copy->GetButtonId(Tav_Trend::BTN_OLDER), -1);
    EXPECT_EQ(copy->GetButton(Tav_Trend::BTN_OLDER), nullptr);
    EXPECT_EQ(copy->OnControlCommand(w.trend->GetButtonId(Tav_Trend::BTN_OLDER)), 0);
}

TEST(TrendPreview, TheButtonsClickThroughTheView)
{
    PreviewWorld w;
    w.Paint();
    w.trend->GetButton(Tav_Trend::BTN_OLDER)->click();
    EXPECT_EQ(w.trend->IsPreviewActive(), 1);
    EXPECT_EQ(w.host.viewUpdates, 1);
    w.Paint();
    EXPECT_TRUE(w.trend->GetButton(Tav_Trend::BTN_OFF)->isEnabled());
    w.trend->GetButton(Tav_Trend::BTN_OFF)->click();
    EXPECT_EQ(w.trend->IsPreviewActive(), 0);
}

TEST(TrendPreview, StartTimeSetsTheRightEdgeOfTheWindow)
{
    struct Case {
        std::array<int, XTrendTime::kFields> typed;   // -1: cancelled
        QDateTime end;
    };
    const Case cases[] = {
        {{2024, 3, 5, 14, 37}, TrendAt(2024, 3, 5, 14, 37)},
        {{2024, 3, 7, 0, 0}, TrendAt(2024, 3, 6, 10, 0)},   // later than now: now, to the minute
        {{-1, 0, 0, 0, 0}, QDateTime()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed[0]);
        PreviewWorld w;
        w.Paint();
        ASSERT_EQ(w.Press(Tav_Trend::BTN_OLDER), 1);
        w.trend->SetPeriod(3);
        const QDateTime before = w.trend->GetWindowEnd();
        const int updates = w.host.viewUpdates;
        TestUi ui;
        std::array<int, XTrendTime::kFields> shown{};
        ui.OnDialog<XTrendTime>([&](XTrendTime& d) {
            for (int i = 0; i < XTrendTime::kFields; ++i)
                shown[size_t(i)] = d.FieldEdit(XTrendTime::Field(i))->text().toInt();
            if (c.typed[0] < 0)
                return int(QDialog::Rejected);
            for (int i = 0; i < XTrendTime::kFields; ++i)
                d.FieldEdit(XTrendTime::Field(i))->setText(QString::number(c.typed[size_t(i)]));
            d.OkButton()->click();
            return d.result();
        });
        EXPECT_EQ(w.Press(Tav_Trend::BTN_TIME), 1);
        EXPECT_EQ(shown, XTrendTime::FieldsOf(before));
        if (!c.end.isValid()) {
            EXPECT_EQ(w.trend->GetWindowEnd(), before);
            EXPECT_EQ(w.host.viewUpdates, updates);
            continue;
        }
        EXPECT_EQ(w.trend->GetWindowEnd(), c.end);
        EXPECT_EQ(w.trend->GetWindowStart(), c.end.addSecs(-8 * 3600));
        EXPECT_EQ(w.host.viewUpdates, updates + 1);
        w.trend->Update(nullptr, CVitrel2View::HINT_PELNY);
        const QDateTime start = w.trend->GetWindowStart();
        EXPECT_EQ(w.Shown(0)[0], PreviewValue(start.date().day(), start.time().hour() * 60 + start.time().minute()));
    }
}

TEST(TrendPreview, ATrendDeletedWhileItsDialogIsOpenIsNotTouchedAfterwards)
{
    PreviewWorld w;
    w.Paint();
    ASSERT_EQ(w.Press(Tav_Trend::BTN_OLDER), 1);
    const int updates = w.host.viewUpdates;
    const int32_t timeId = w.trend->GetButtonId(Tav_Trend::BTN_TIME);
    TestUi ui;
    ui.OnDialog<XTrendTime>([&](XTrendTime& d) {
        // A script changes the screen meanwhile: the trend and its buttons go.
        w.screen.ClearElements();
        d.OkButton()->click();
        return d.result();
    });
    EXPECT_EQ(w.view->OnControlClicked(timeId), 1);
    EXPECT_EQ(w.host.viewUpdates, updates);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.view->findChildren<BtmButton*>().isEmpty());
}

// ---- the start-time dialog ----

TEST(TrendTimeDialog, OpensOnTheTimeAndClosesOnlyWithADayThatExists)
{
    ScriptedPrompt prompts;
    XTrendTime dialog;
    dialog.SetTime(TrendAt(2024, 3, 5, 14, 37).addSecs(42));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Początek trendu"));
    EXPECT_EQ(dialog.FieldEdit(XTrendTime::YEAR)->text(), QStringLiteral("2024"));
    EXPECT_EQ(dialog.FieldEdit(XTrendTime::MINUTE)->text(), QStringLiteral("37"));
    dialog.SetTime(QDateTime());
    for (int i = 0; i < XTrendTime::kFields; ++i)
        EXPECT_EQ(dialog.FieldEdit(XTrendTime::Field(i))->text(), QStringLiteral("-1"));

    struct Case {
        const char* fields[XTrendTime::kFields];   // year, month, day, hour, minute
        QString message;                            // empty: accepted
        XTrendTime::Field focused;
    };
    using F = XTrendTime;
    const Case cases[] = {
        // The checks run day, hour, minute, month, year: the first failing one speaks.
        {{"1899", "13", "32", "24", "60"}, DialogCheck::RangeMessage(1, 31), F::DAY},
        {{"1899", "13", "31", "24", "60"}, DialogCheck::RangeMessage(0, 23), F::HOUR},
        {{"1899", "13", "31", "23", "x"}, DialogCheck::NotANumberMessage(), F::MINUTE},
        {{"1899", "13", "31", "23", "59"}, DialogCheck::RangeMessage(1, 12), F::MONTH},
        {{"1899", "12", "31", "23", "59"}, DialogCheck::RangeMessage(1900, 2900), F::YEAR},
        {{"", "12", "31", "23", "59"}, DialogCheck::NotANumberMessage(), F::YEAR},
        // Every field in its range, but no such day.
        {{"2024", "2", "31", "10", "0"}, XTrendTime::NoSuchDateText(), F::DAY},
        {{"2023", "2", "29", "10", "0"}, XTrendTime::NoSuchDateText(), F::DAY},
        {{"2024", "2", "29", "10", "5"}, QString(), F::DAY},
        {{"2900", "12", "31", "23", "59"}, QString(), F::DAY},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields[0] + std::string("-") + c.fields[1] + "-" + c.fields[2]);
        XTrendTime d;
        d.show();
        for (int i = 0; i < XTrendTime::kFields; ++i)
            d.FieldEdit(XTrendTime::Field(i))->setText(QString::fromUtf8(c.fields[i]));
        prompts.Clear();
        d.OkButton()->click();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(prompts.Texts().isEmpty());
            EXPECT_EQ(d.result(), QDialog::Accepted);
            const QDateTime t = d.GetTime();
            EXPECT_EQ(XTrendTime::FieldsOf(t)[0], QString::fromUtf8(c.fields[0]).toInt());
            EXPECT_EQ(t.time().second(), 0);
        } else {
            EXPECT_EQ(prompts.Texts(), QStringList{c.message});
            EXPECT_EQ(d.result(), QDialog::Rejected);
            EXPECT_TRUE(d.isVisible());
            EXPECT_TRUE(d.FieldEdit(c.focused)->hasSelectedText() || d.FieldEdit(c.focused)->text().isEmpty());
        }
    }
}

TEST(TrendTimeDialog, TruncateToMinuteDropsTheSecondsOnly)
{
    struct Case {
        QDateTime in;
        QDateTime out;
    };
    const Case cases[] = {
        {TrendAt(2024, 3, 5, 10, 0).addMSecs(59999), TrendAt(2024, 3, 5, 10, 0)},
        {TrendAt(2024, 12, 31, 23, 59).addSecs(30), TrendAt(2024, 12, 31, 23, 59)},
        {TrendAt(2024, 3, 5, 10, 7), TrendAt(2024, 3, 5, 10, 7)},
        {QDateTime(), QDateTime()},
    };
    for (const Case& c : cases) {
        QDateTime t = c.in;
        Tav_Trend::TruncateToMinute(t);
        EXPECT_EQ(t, c.out) << c.in.toString().toStdString();
        EXPECT_EQ(t.isValid(), c.out.isValid());
    }
}

// ---- the cursor ----

TEST(TrendPreview, TheCursorLineShowsTheValuesOfItsMinuteInTheLegend)
{
    PreviewWorld w;
    w.trend->SetTitleOn(0);
    // A plot 600 pixels wide.
    w.Paint();
    const CRect first = w.trend->GetPlotRect();
    w.trend->SetRect(CRect(0, 0, 800 - (first.Width() - 600), 400));
    w.Paint();
    const CRect plot = w.trend->GetPlotRect();
    ASSERT_EQ(plot.Width(), 600);

    // Live, nothing happens on a click.
    w.trend->OnMouseUp(0, plot.left + 10, plot.top + 10);
    EXPECT_EQ(w.trend->GetCursorX(), 0);

    w.PressAndShow(Tav_Trend::BTN_OLDER);   // 08:00 - 09:00, period 2
    struct Case {
        CPoint at;
        int cursorX;   // 0: the click changes nothing
        int index;
    };
    const Case cases[] = {
        {{plot.right - 1, plot.top + 5}, plot.right - 1, 60},
        {{plot.left, plot.bottom - 1}, plot.left, 0},
        {{plot.left + 300, plot.top}, plot.left + 300, 30},
        {{plot.right, plot.top + 5}, 0, 0},    // the right edge is outside
        {{plot.left + 5, plot.bottom}, 0, 0},  // so is the bottom
        {{plot.left - 1, plot.top + 5}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at.x);
        PreviewWorld v;
        v.trend->SetTitleOn(0);
        v.trend->SetRect(w.trend->GetRect());
        v.Paint();
        v.PressAndShow(Tav_Trend::BTN_OLDER);
        v.trend->OnMouseUp(0, c.at.x, c.at.y);
        EXPECT_EQ(v.trend->GetCursorX(), c.cursorX);
        EXPECT_EQ(v.trend->GetCursorIndex(), c.index);
    }
    // Without the archive cursor option clicks change nothing.
    w.trend->SetCursorOptions(1, 0, 1);
    w.trend->OnMouseUp(0, plot.left + 300, plot.top + 5);
    EXPECT_EQ(w.trend->GetCursorX(), 0);
    w.trend->SetCursorOptions(1, 1, 1);

    // Placed: the next refresh asks for the whole trend without reading the archive again, and
    // the paint draws the line in the cursor colour with the legend values of minute 08:30.
    w.trend->OnMouseUp(0, plot.left + 300, plot.top + 5);
    ASSERT_EQ(w.trend->GetCursorIndex(), 30);
    w.host.requests.clear();
    w.trend->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_EQ(w.host.requests,
              (std::vector<TestElementHost::Request>{TestElementHost::Paint(w.trend->GetRect(), false)}));
    const QStringList log = w.Paint();
    EXPECT_EQ(w.image.pixelColor(plot.left + 300, plot.top + 40), QColor(Qt::yellow));
    EXPECT_TRUE(log.contains(QStringLiteral("MoveTo(%1,%2)").arg(plot.left + 300).arg(plot.top)));
    // Both pens: 08:30 begins a quarter, so the quarter-hour file shows the same value.
    const QString shown = FormatValue(PreviewValue(6, 8 * 60 + 30), 1);
    EXPECT_EQ(log.filter(QStringLiteral("\" = %1\"").arg(shown)).size(), 2) << log.join('\n').toStdString();
    // Once drawn the refresh goes on as usual (browsing: no partial repaints).
    w.host.requests.clear();
    w.trend->Update(nullptr, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_TRUE(w.host.requests.empty());

    // Preview off removes the cursor.
    w.PressAndShow(Tav_Trend::BTN_OFF);
    EXPECT_EQ(w.trend->GetCursorX(), 0);
    EXPECT_NE(w.image.pixelColor(plot.left + 300, plot.top + 40), QColor(Qt::yellow));
}

TEST(TrendPreview, OnPaperTheCursorIsMappedAndAsWideAsTheScale)
{
    PreviewWorld w;
    w.Paint();
    w.PressAndShow(Tav_Trend::BTN_OLDER);
    const CRect plot = w.trend->GetPlotRect();
    w.trend->OnMouseUp(0, plot.left + 100, plot.top + 5);
    w.host.printScale = 2.0;
    w.host.marginX = 10;
    w.host.marginY = 20;
    QImage page(1700, 900, QImage::Format_RGB32);
    QStringList log;
    {
        Dc dc(&page, true);
        dc.SetLog(&log);
        w.trend->Draw(&dc, CVitrel2View::HINT_DRUK);
    }
    const CRect printed = w.trend->GetPlotRect();
    const int x = (plot.left + 100) * 2 + 10;
    const int pen = int(log.lastIndexOf("SelectPen(" + DcPen::Solid(2, 0x00FFFF).Describe() + ")"));
    ASSERT_GE(pen, 0) << log.join('\n').toStdString();
    EXPECT_EQ(log.mid(pen + 1, 2),
              (QStringList{QStringLiteral("MoveTo(%1,%2)").arg(x).arg(printed.top),
                           QStringLiteral("LineTo(%1,%2)").arg(x).arg(printed.bottom)}));
}

// ---- the editor's menu and the run-time double click ----

namespace {

// A trend whose property sheet the test plays.
struct SheetTrend : Tav_Trend {
    std::function<int()> sheet;
    int Edit() override { return sheet ? sheet() : 0; }
};

}   // namespace

TEST(TrendMenuTest, EntriesAndCommandsOfTheEditorMenu)
{
    const std::vector<PopupItem> expected{
        PopupItem::Heading(QStringLiteral("Trend"), 32799), PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("&Czcionka"), 32805), PopupItem::Cmd(QStringLiteral("&Własności"), 32800),
        PopupItem::Sep(),
        PopupItem::Cmd(QStringLiteral("Kopiuj"), 32801), PopupItem::Cmd(QStringLiteral("Usuń"), 32802),
        PopupItem::Cmd(QStringLiteral("Na wierzch"), 32830), PopupItem::Cmd(QStringLiteral("Na spód"), 32831),
        PopupItem::Sep(), PopupItem::Cmd(QStringLiteral("Zapisz Obraz"), 32804),
    };
    auto itemsText = [](const std::vector<PopupItem>& items) {
        QStringList out;
        for (const PopupItem& i : items)
            out << QStringLiteral("%1:%2:%3").arg(int(i.kind)).arg(i.text).arg(i.command);
        return out;
    };

    struct Case {
        int command;
        int answer;            // to the delete question
        int count;             // elements afterwards
        int trendAt;           // index of the (copied) trend, -1: gone
        CRect copyRect;        // the copy's rectangle, when one was made
    };
    const CRect r(100, 100, 500, 300);
    const Case cases[] = {
        {32801, 0, 3, 1, CRect(90, 90, 490, 290)},
        {32802, Prompt::AnswerNo, 2, 1, CRect()},
        {32802, Prompt::AnswerYes, 1, -1, CRect()},
        {32830, 0, 2, 1, r},
        {32831, 0, 2, 0, r},
        {32804, 0, 2, 1, CRect()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        TrendWorld w;
        w.host.runTime = 0;
        CurrentScreen screen;
        w.host.screen = &screen;
        auto bar = std::make_unique<Tav_Trend>();
        bar->SetRect(CRect(0, 0, 50, 50));
        screen.AddElement(std::move(bar));
        auto made = std::make_unique<SheetTrend>();
        made->SetRect(r);
        made->SetTitle(QStringLiteral("Kocioł"));
        SheetTrend* trend = made.get();
        screen.AddElement(std::move(made));
        ScriptedPrompt prompts;
        if (c.answer)
            prompts.Queue(c.answer);
        std::vector<PopupItem> shown;
        PopupPicks picks([&](const std::vector<PopupItem>& items) {
            shown = items;
            return c.command;
        });
        // As the view's editor click reaches it: the walk stops at the element hit.
        ASSERT_EQ(ClickDispatch::EditorClick(screen.Elements(), 200, 200), 1);
        EXPECT_EQ(itemsText(shown), itemsText(expected));
        EXPECT_EQ(screen.Elements().Count(), c.count);
        if (c.command == 32802)
            EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Kasować wskazany trend")});
        EXPECT_EQ(w.host.saves, c.command == 32804 ? 1 : 0);
        if (c.trendAt >= 0) {
            auto* at = dynamic_cast<Tav_Trend*>(screen.Elements().GetAt(c.trendAt));
            ASSERT_NE(at, nullptr);
            EXPECT_EQ(at->GetTitle(), QStringLiteral("Kocioł"));
            if (c.command == 32830 || c.command == 32831)
                EXPECT_NE(at, trend);   // a copy took its place
        }
        if (!c.copyRect.IsRectNull() && c.command == 32801)
            EXPECT_EQ(static_cast<Tav_ObrElem*>(screen.Elements().GetAt(2))->GetRect(), c.copyRect);
    }
}

TEST(TrendMenuTest, FontAndPropertiesOfTheMenu)
{
    TrendWorld w;
    w.host.runTime = 0;
    CurrentScreen screen;
    w.host.screen = &screen;
    auto made = std::make_unique<SheetTrend>();
    made->SetRect(CRect(0, 0, 300, 200));
    int sheets = 0;
    made->sheet = [&] { return ++sheets, 1; };
    SheetTrend* trend = made.get();
    screen.AddElement(std::move(made));

    TrendMenu menu(w.host, *trend);
    EXPECT_TRUE(menu.Execute(TrendMenu::CMD_WLASNOSCI));
    EXPECT_EQ(sheets, 1);

    TestUi ui;
    bool asked = false;
    ui.RunDialog<XCzcionka>([&asked](XCzcionka& d) {
        asked = true;
        QFont bigger = d.FontChooser()->currentFont();
        bigger.setPointSize(18);
        d.FontChooser()->setCurrentFont(bigger);
        d.ColourButton()->SetColor(0x123456);
        d.OkButton()->click();
    });
    EXPECT_TRUE(menu.Execute(TrendMenu::CMD_CZCIONKA));
    EXPECT_TRUE(asked);
    EXPECT_EQ(trend->GetLabelColor(), 0x123456u);
    EXPECT_EQ(trend->GetFont().Height(), -24);
    EXPECT_EQ(trend->GetFont().FaceName(), QStringLiteral("Arial"));
}

TEST(TrendPreview, DoubleClickInRunTimeOpensTheSheetAndStartsThePensAgain)
{
    struct Case {
        int runTime;
        CPoint at;
        int sheetAnswer;   // -1: the sheet deletes the trend
        int sheets, saves, updates;
    };
    const Case cases[] = {
        {1, {100, 100}, 1, 1, 1, 1},
        {1, {100, 100}, 0, 1, 0, 1},
        {1, {900, 100}, 1, 0, 0, 0},
        {0, {100, 100}, 1, 0, 0, 0},
        {1, {100, 100}, -1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.runTime << " " << c.at.x << " " << c.sheetAnswer);
        PreviewWorld w;
        w.host.runTime = c.runTime;
        auto made = std::make_unique<SheetTrend>();
        made->SetRect(CRect(0, 0, 800, 400));
        made->GetPen(0)->SetPoint(1);
        made->SetPeriod(2);
        SheetTrend* trend = made.get();
        int sheets = 0;
        trend->sheet = [&] {
            ++sheets;
            if (c.sheetAnswer < 0) {
                w.screen.ClearElements();
                return 1;
            }
            return c.sheetAnswer;
        };
        w.screen.ClearElements();
        w.screen.AddElement(std::move(made));
        w.host.runTime = 1;
        trend->Update(nullptr, CVitrel2View::HINT_PELNY);
        ASSERT_NE(trend->GetPen(0)->Display()[0], BRAK_WARTOSCI);
        w.host.runTime = c.runTime;
        trend->OnDblClick(c.at.x, c.at.y);
        EXPECT_EQ(sheets, c.sheets);
        EXPECT_EQ(w.host.saves, c.saves);
        EXPECT_EQ(w.host.viewUpdates, c.updates);
        if (c.updates)
            EXPECT_EQ(trend->GetPen(0)->Display()[0], BRAK_WARTOSCI);
    }
}
