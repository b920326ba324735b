#pragma once
#include "platform/DaoStopBox.h"
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

// The operator at the stop box of a run or a query that holds the window: while it lives, once a
// box is up and `when` holds, "Przerwij" is clicked as the window system gives a click (to the
// box's window, at the button). The timer runs in the window's turns, as the box's input does.
class OperatorStop {
public:
    explicit OperatorStop(std::function<bool()> when = {}, std::function<void()> atClick = {})
        : when_(std::move(when)), atClick_(std::move(atClick))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            DaoStopBox* box = Shown();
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

    // A stop box up now, or null.
    static DaoStopBox* Shown()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<DaoStopBox*>(w); box && box->isVisible())
                return box;
        return nullptr;
    }
    static void Click(DaoStopBox& box)
    {
        QPushButton* stop = box.StopButton();
        const QPoint at = stop->mapTo(&box, stop->rect().center());
        QTest::mouseClick(box.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // A box was up; "Przerwij" was clicked that often.
    bool Seen() const { return seen_; }
    int Clicks() const { return clicks_; }
    void Stop() { timer_.stop(); }

private:
    std::function<bool()> when_;
    std::function<void()> atClick_;
    QTimer timer_;
    bool seen_ = false;
    int clicks_ = 0;
};
