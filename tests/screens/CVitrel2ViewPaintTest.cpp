/*
 * Checks which part of the view is painted again after an update, how completely, and what ends up
 * in its canvas. OnUpdate refreshes the elements and marks areas invalid, InvalidateRect and
 * ValidateRect add and remove areas, and UpdateCanvas paints what has gathered and notes it in the
 * paint log. The tests read the invalid region before the paint, and the log and the canvas pixels
 * after it. The log has to be cleared before each paint under test, because OnlyPaint expects
 * exactly one entry.
 */
#include "ViewTestElements.h"
#include "screens/CVitrel2View.h"
#include "screens/ClickDispatch.h"
#include "screens/PaintLog.h"
#include <QCoreApplication>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A COLORREF has red in its lowest byte and blue in its third, so red is 0x0000FF and yellow, red
// with green, is 0x00FFFF.
constexpr COLORREF kPaintRed = 0x0000FF;
constexpr COLORREF kPaintGreen = 0x00FF00;
constexpr COLORREF kPaintBlue = 0xFF0000;
constexpr COLORREF kPaintYellow = 0x00FFFF;
constexpr COLORREF kPaintWhite = 0xFFFFFF;
constexpr COLORREF kPaintGrey = 0x808080;

// Reads the canvas and not the window, so no window has to be shown.
COLORREF ViewCanvasPixel(const CVitrel2View& view, int x, int y)
{
    return Dc::FromQColor(view.Canvas().pixelColor(x, y));
}

QRegion ViewRegionOf(const CRect& r) { return QRegion(r.ToQRect()); }
}

// A view of 200 x 150 on a document with three swatches in a row, each showing its own value.
class ViewPaintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_unique<CVitrel2View>();
        view->resize(200, 150);
        auto document = std::make_unique<ViewTestDocument>();
        doc = document.get();
        view->SetDocument(std::move(document));
        view->SetPaintLog(&log);
        // Each swatch gets the address of its value, so a test changes a colour by writing to the
        // array and the next update finds it.
        for (int i = 0; i < 3; ++i)
            swatches[i] = doc->Add(rects[i], &values[i]);
    }

    // Mode set, every element refreshed and the picture drawn once; the log starts empty.
    void Settle(int runTime)
    {
        // The update counts as one refresh for each swatch, and the paint leaves nothing invalid,
        // so the counts in the tests start at 1.
        view->OnModeChanged(runTime);
        view->OnUpdate(CVitrel2View::HINT_PELNY);
        view->UpdateCanvas();
        log.Clear();
    }
    const PaintLog::Paint& OnlyPaint() const
    {
        // This fails the test without stopping it, so an empty paint is returned when there is
        // none; taking the front of an empty list would be undefined. It is static because a
        // reference to it leaves the function.
        EXPECT_EQ(log.Paints().size(), 1u);
        static const PaintLog::Paint none;
        return log.Paints().empty() ? none : log.Paints().front();
    }

    COLORREF values[3] = {kPaintRed, kPaintGreen, kPaintBlue};
    // The gaps of 20 between the swatches and the space below them show plain background.
    const CRect rects[3] = {{10, 10, 40, 40}, {60, 10, 90, 40}, {110, 10, 140, 40}};
    ViewSwatch* swatches[3] = {};
    std::unique_ptr<CVitrel2View> view;
    ViewTestDocument* doc = nullptr;
    PaintLog log;
};

TEST_F(ViewPaintTest, RunTimeRefreshRepaintsOnlyTheElementWhoseValueChanged)
{
    Settle(1);
    values[1] = kPaintYellow;
    view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
    for (ViewSwatch* swatch : swatches)
        EXPECT_EQ(swatch->updates, 2);
    // All three were refreshed, but only the one whose value changed marked its rectangle.
    EXPECT_EQ(view->GetInvalidRegion(), ViewRegionOf(rects[1]));

    view->UpdateCanvas();
    const PaintLog::Paint& paint = OnlyPaint();
    EXPECT_EQ(paint.region, ViewRegionOf(rects[1]));
    EXPECT_EQ(paint.hint, CVitrel2View::HINT_ODSWIEZ);
    EXPECT_FALSE(paint.complete);
    EXPECT_EQ(ViewCanvasPixel(*view, 75, 25), kPaintYellow);
    // The other swatch and the background still come from the paint in Settle; this paint did not
    // touch them.
    EXPECT_EQ(ViewCanvasPixel(*view, 25, 25), kPaintRed);
    EXPECT_EQ(ViewCanvasPixel(*view, 5, 5), kPaintWhite);

    // Nothing changed: nothing is invalid and the next refresh paints nothing.
    log.Clear();
    view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
    EXPECT_TRUE(view->GetInvalidRegion().isEmpty());
    // The returned region is what was painted, so empty means that no paint took place and none
    // was logged.
    EXPECT_TRUE(view->UpdateCanvas().isEmpty());
    EXPECT_TRUE(log.Paints().empty());
}

TEST_F(ViewPaintTest, WhichUpdatesInvalidateTheWholeViewInEachMode)
{
    for (int runTime : {0, 1}) {
        // The range goes past the hints in use at both ends, so unknown values are covered too:
        // they count as a full update.
        for (int hint = -1; hint <= 8; ++hint) {
            SCOPED_TRACE(testing::Message() << "run time " << runTime << ", hint " << hint);
            Settle(runTime);
            view->OnUpdate(hint);
            const bool elementsOnly = runTime && (hint == 1 || hint == 2 || hint == 4 || hint == 6 || hint == 7);
            if (elementsOnly) {
                // These hints leave it to the elements to mark what changed, and no value did.
                EXPECT_TRUE(view->GetInvalidRegion().isEmpty());
                continue;
            }
            EXPECT_EQ(view->GetInvalidRegion(), QRegion(view->rect()));
            // The whole view is invalidated with erasing: the paint is complete.
            view->UpdateCanvas();
            EXPECT_EQ(OnlyPaint().region, QRegion(view->rect()));
            EXPECT_TRUE(OnlyPaint().complete);
            // The hint that the elements get is the full one, whatever hint the update came with.
            EXPECT_EQ(OnlyPaint().hint, CVitrel2View::HINT_PELNY);
        }
    }
}

TEST_F(ViewPaintTest, WhatMakesTheNextPaintComplete)
{
    // Lies below the swatches, so the region that is painted comes from the calls alone.
    const CRect part(20, 60, 50, 90);
    const struct {
        const char* name;
        std::function<void()> before;
        QRegion region;
        bool complete;
        int hint;
    } cases[] = {
        {"invalidated without erasing after a refresh", [&] {
             view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
             view->InvalidateRect(part, false);
         }, ViewRegionOf(part), false, CVitrel2View::HINT_ODSWIEZ},
        {"invalidated with erasing", [&] {
             view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
             view->InvalidateRect(part, true);
         }, ViewRegionOf(part), true, CVitrel2View::HINT_PELNY},
        {"no update since the last paint", [&] { view->InvalidateRect(part, false); },
         ViewRegionOf(part), true, CVitrel2View::HINT_PELNY},
        {"activated", [&] {
             view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
             view->OnActivateView(true);
             view->InvalidateRect(part, false);
         }, ViewRegionOf(part), true, CVitrel2View::HINT_PELNY},
        {"resized", [&] {
             view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
             view->resize(220, 150);
         }, QRegion(0, 0, 220, 150), true, CVitrel2View::HINT_PELNY},
        {"hint 5", [&] { view->OnUpdate(CVitrel2View::HINT_PELNY); }, QRegion(0, 0, 200, 150), true,
         CVitrel2View::HINT_PELNY},
        // The elements keep the hint; the background is painted under them.
        {"full redraw", [&] {
             view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
             view->SetFullRedraw();
             view->InvalidateRect(part, false);
         }, ViewRegionOf(part), true, CVitrel2View::HINT_ODSWIEZ},
    };
    // A paint uses up the hint of the last update, which is why a bare invalidation in the third
    // row is painted completely.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One row widens the view to 220. It is set back before Settle, whose paint also takes up
        // what the resizing left behind.
        view->resize(200, 150);
        Settle(1);
        c.before();
        view->UpdateCanvas();
        EXPECT_EQ(OnlyPaint().region, c.region);
        EXPECT_EQ(OnlyPaint().complete, c.complete);
        EXPECT_EQ(OnlyPaint().hint, c.hint);
    }
}

TEST_F(ViewPaintTest, ValidatingTakesAPartOutOfTheNextPaint)
{
    Settle(1);
    const CRect a(0, 60, 30, 90), b(100, 60, 130, 90);
    view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
    // Erasing is asked for with the first rectangle alone, and that one is validated again before
    // the paint.
    view->InvalidateRect(a, true);
    view->InvalidateRect(b, false);
    view->ValidateRect(a);
    view->UpdateCanvas();
    // What is left is still erased: the erase belongs to the paint, not to a rectangle.
    EXPECT_EQ(OnlyPaint().region, ViewRegionOf(b));
    EXPECT_TRUE(OnlyPaint().complete);

    // Everything validated: nothing is left to erase.
    log.Clear();
    view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
    view->InvalidateRect(a, true);
    view->ValidateRect(a);
    EXPECT_TRUE(view->UpdateCanvas().isEmpty());
    // The refresh hint from above is still waiting, because nothing was painted since; without it
    // this paint would be complete.
    view->InvalidateRect(b, false);
    view->UpdateCanvas();
    EXPECT_FALSE(OnlyPaint().complete);
}

TEST_F(ViewPaintTest, OnTheWindowOnlyTheInvalidPartIsDrawnAndShowingItAgainIsComplete)
{
    view->OnModeChanged(1);
    view->OnUpdate(CVitrel2View::HINT_PELNY);
    view->show();
    // The window system delivers the first paint when it likes, so events are processed until it
    // shows up, five rounds at most.
    for (int i = 0; i < 5 && log.Paints().empty(); ++i)
        QCoreApplication::processEvents();
    ASSERT_FALSE(log.Paints().empty());
    EXPECT_TRUE(log.Paints().back().complete);
    // The window's activation may come after its first paint: its complete paint is taken here.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    // repaint paints at once, so whatever is still invalid is used up here and cannot mix with the
    // paint under test.
    view->repaint();

    // A changed value reaches the window through the paint of its rectangle alone.
    log.Clear();
    values[2] = kPaintYellow;
    view->OnUpdate(CVitrel2View::HINT_ODSWIEZ);
    for (int i = 0; i < 5 && log.Paints().empty(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(OnlyPaint().region, ViewRegionOf(rects[2]));
    EXPECT_FALSE(OnlyPaint().complete);

    // Asked for a part that nobody invalidated, or grabbed, the window shows the picture as it is.
    log.Clear();
    view->repaint(QRect(5, 60, 20, 20));
    // Both requests are answered from the canvas, so neither adds an entry to the log.
    const QImage grabbed = view->grab().toImage();
    EXPECT_TRUE(log.Paints().empty());
    EXPECT_EQ(Dc::FromQColor(grabbed.pixelColor(125, 25)), kPaintYellow);

    // Shown again (brought back from the task bar): everything, completely.
    view->hide();
    view->show();
    for (int i = 0; i < 5 && log.Paints().empty(); ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(OnlyPaint().region, QRegion(view->rect()));
    EXPECT_TRUE(OnlyPaint().complete);
}

TEST_F(ViewPaintTest, GridOfTheDefaultsOnlyInTheEditorAndUnderTheElements)
{
    doc->background = kPaintWhite;
    // With steps of 10 and 8, (50, 3) lies on the column at 50 and (3, 48) on the row at 48; (50,
    // 48) is a crossing, and style 1 colours crossings only. One step that is zero or negative
    // switches off the whole grid: with 0 in x, the row at 48 is missing as well.
    const struct {
        const char* name;
        int runTime;
        ViewDocument::Grid grid;
        std::vector<CPoint> onGrid;
        std::vector<CPoint> offGrid;
    } cases[] = {
        {"lines", 0, {1, 0, kPaintGrey, 10, 8}, {{0, 0}, {50, 3}, {3, 48}, {199, 144}}, {{3, 3}, {25, 53}}},
        {"points", 0, {1, 1, kPaintGrey, 10, 8}, {{0, 0}, {50, 48}, {190, 144}}, {{50, 3}, {3, 48}, {51, 48}}},
        {"run time", 1, {1, 0, kPaintGrey, 10, 8}, {}, {{0, 0}, {50, 3}, {3, 48}}},
        {"hidden", 0, {0, 0, kPaintGrey, 10, 8}, {}, {{0, 0}, {50, 3}}},
        {"step 0", 0, {1, 0, kPaintGrey, 0, 8}, {}, {{0, 0}, {3, 48}}},
        {"negative step", 0, {1, 1, kPaintGrey, 10, -1}, {}, {{0, 0}, {50, 48}}},
        {"style 2", 0, {1, 2, kPaintGrey, 10, 8}, {}, {{0, 0}, {50, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        doc->grid = c.grid;
        Settle(c.runTime);
        for (const CPoint& p : c.onGrid)
            EXPECT_EQ(ViewCanvasPixel(*view, p.x, p.y), kPaintGrey) << p.x << "," << p.y;
        for (const CPoint& p : c.offGrid)
            EXPECT_EQ(ViewCanvasPixel(*view, p.x, p.y), kPaintWhite) << p.x << "," << p.y;
        // The elements cover the grid (x = 20 and y = 16 run through the first swatch).
        EXPECT_EQ(ViewCanvasPixel(*view, 20, 16), kPaintRed);
    }
}

TEST_F(ViewPaintTest, AnUpdateFromInsideAClickLeavesTheClickGoingToTheOtherElements)
{
    Settle(1);
    // An action of the first element refreshes the views while the click walks the list.
    swatches[0]->onClick = [&] { view->OnUpdate(CVitrel2View::HINT_PELNY); };
    // The refresh runs in the middle of this walk and must not cut it short: all three swatches
    // still get their click.
    EXPECT_EQ(ClickDispatch::RunTimeClick(doc->elements, 0, 1, 1, KLIK_ZWOLNIENIE, {}), 0);
    for (ViewSwatch* swatch : swatches)
        EXPECT_EQ(swatch->clicks, 1);
    // One update comes from Settle and one from inside the click.
    EXPECT_EQ(swatches[2]->updates, 2);
}

TEST_F(ViewPaintTest, APaintOnTheScreenSetsTheDrawnToScreenFlag)
{
    // Cleared by hand, so that a 1 afterwards can only come from this update and paint.
    doc->drawingToScreen = 0;
    view->OnUpdate(CVitrel2View::HINT_PELNY);
    view->UpdateCanvas();
    EXPECT_EQ(doc->drawingToScreen, 1);
}
