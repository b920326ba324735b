#pragma once
#include "platform/RunStopBox.h"
#include "platform/EventWaits.h"
#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <functional>

// An operator who waits on a run that holds the window: while it lives, he gives a key (Shift,
// which does nothing) while a run would hold it and no stop box is up, so that the box comes
// once his input has waited half a second. The timer runs in the window's turns.
class OperatorWaits {
public:
    OperatorWaits()
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // Only what a run would hold: not what a box or a dialog that the run waits on takes.
            if (EventWaits::HoldsInput() && !Shown())
                Nudge();
        });
        timer_.start(20);
    }
    // What he gave that a run held is given before he goes, as the window's loop gives it once the
    // run is over: the next test starts with none of his input held.
    ~OperatorWaits()
    {
        timer_.stop();
        QDeadlineTimer deadline(5000);
        while (EventWaits::InputKept() && !EventWaits::Holding() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    OperatorWaits(const OperatorWaits&) = delete;
    OperatorWaits& operator=(const OperatorWaits&) = delete;

    // A stop box up now, or null.
    static RunStopBox* Shown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<RunStopBox*>(w); box && box->isVisible())
                return box;
        return nullptr;
    }
    // A key to the window that has the focus (else to a window of the operator's own).
    void Nudge()
    {
        QWindow* window = QGuiApplication::focusWindow();
        if (!window) {
            if (!own_.isVisible()) {
                own_.resize(60, 30);
                own_.show();
            }
            window = own_.windowHandle();
        }
        // As the window system gives it, without QTest's turn of the events after it (the runs
        // that turn would start would nest inside this timer, which then could not come again).
        qt_handleKeyEvent(window, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        qt_handleKeyEvent(window, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    }
    void Stop() { timer_.stop(); }

private:
    QTimer timer_;
    QWidget own_;
};

// The operator at the stop box of a run or a query that holds the window: he waits as above, and
// once a box is up and `when` holds, "Przerwij" is clicked as the window system gives a click (to
// the box's window, at the button).
class OperatorStop {
public:
    explicit OperatorStop(std::function<bool()> when = {}, std::function<void()> atClick = {})
        : when_(std::move(when)), atClick_(std::move(atClick))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            RunStopBox* box = Shown();
            if (!box)
                return;
            seen_ = true;
            if (when_ && !when_())
                return;
            if (atClick_)
                atClick_();
            ++clicks_;
            Click(*box);
        });
        timer_.start(10);
    }
    OperatorStop(const OperatorStop&) = delete;
    OperatorStop& operator=(const OperatorStop&) = delete;

    static RunStopBox* Shown() { return OperatorWaits::Shown(); }
    static void Click(RunStopBox& box)
    {
        QPushButton* stop = box.StopButton();
        const QPoint at = stop->mapTo(&box, stop->rect().center());
        // As the window system gives it, without QTest's turn of the events after it (see Nudge);
        // a second apart, so that no two make a double click.
        static int timestamp = 1000000;
        timestamp += 1000;
        QWindow* window = box.windowHandle();
        const QPointF global = window->mapToGlobal(QPointF(at));
        qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, Qt::NoModifier,
                            timestamp);
        qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, Qt::NoModifier,
                            timestamp + 10);
    }
    // A box was up; "Przerwij" was clicked that often.
    bool Seen() const { return seen_; }
    int Clicks() const { return clicks_; }
    void Stop()
    {
        timer_.stop();
        waits_.Stop();
    }

private:
    OperatorWaits waits_;
    std::function<bool()> when_;
    std::function<void()> atClick_;
    QTimer timer_;
    bool seen_ = false;
    int clicks_ = 0;
};
