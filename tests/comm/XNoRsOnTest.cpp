/*
 * Takes a countdown window through its 25 minutes on a replaced clock, calling the tick by hand
 * after each jump in time, and then through its two immediate exits in a real modal loop. In the
 * modal runs a guard timer would end the window with another result, so a window that stayed open
 * fails the test instead of hanging it.
 */
#include "core/MTime.h"
#include "comm/XNoRsOn.h"

#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <gtest/gtest.h>

namespace {

TEST(XNoRsOn, CountsTheDelayDownAndClosesAtItsEnd)
{
    MTime clock;
    const int64_t start = clock.GetTime();
    int64_t now = start;
    // The hook belongs to the class and refers to a local variable, so it has to be taken out
    // before the test returns.
    XNoRsOn::SetClock([&] { return now; });
    XNoRsOn window;
    window.SetProjectClock(&clock);
    window.SetDelay(1500);
    window.show();
    EXPECT_EQ(window.StartTime(), start);
    EXPECT_EQ(window.CountdownText(), QStringLiteral("25 min. 0 sek."));
    EXPECT_EQ(window.Progress()->maximum(), 1500);
    EXPECT_EQ(window.Progress()->value(), 0);

    struct Step {
        int elapsed;
        const char* text;
        bool open;
    };
    // Of 1500 s, 90 s leave 1410 s, which is 23 min. 30 sek.; the window closes at exactly 1500,
    // not a second earlier.
    const Step steps[] = {
        { 90, "23 min. 30 sek.", true },
        { 1499, "0 min. 1 sek.", true },
        { 1500, "0 min. 0 sek.", false },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.elapsed);
        now = start + s.elapsed;
        window.OnTimer();
        EXPECT_EQ(window.CountdownText(), QString::fromUtf8(s.text));
        EXPECT_EQ(window.Progress()->value(), s.elapsed);
        EXPECT_EQ(window.isVisible(), s.open);
    }
    XNoRsOn::SetClock(nullptr);
    EXPECT_EQ(window.result(), int(QDialog::Rejected));
}

TEST(XNoRsOn, ClosesAtOnceWithoutAClockOrOnResume)
{
    MTime clock;
    struct Case {
        const char* what;
        MTime* clock;
        bool pressResume;
    };
    for (const Case& c : { Case { "no project clock", nullptr, false }, Case { "Wznów pracę", &clock, true } }) {
        SCOPED_TRACE(c.what);
        XNoRsOn window;
        window.SetProjectClock(c.clock);
        window.SetDelay(1500);
        if (c.pressResume) {
            // Queued before exec(), which blocks, so the click comes from inside the modal loop.
            QTimer::singleShot(0, &window, [&] {
                for (QPushButton* button : window.findChildren<QPushButton*>())
                    if (button->text() == QStringLiteral("Wznów pracę"))
                        button->click();
            });
        }
        // A window that waited for its delay instead would end accepted, by this timer.
        QTimer::singleShot(60000, &window, &QDialog::accept);
        EXPECT_EQ(window.exec(), int(QDialog::Rejected));
    }
}

}
