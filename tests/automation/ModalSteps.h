#pragma once
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

// Answers a chain of nested modal dialogs: each dialog that is shown takes the next step, run from
// its own event loop, so a step may open a further dialog and go on with its own dialog once that
// one is answered. A dialog shown when no step is left is a failure and is cancelled, so a test
// never hangs.
class ModalSteps : public QObject {
public:
    using Step = std::function<void(QDialog* shown)>;

    ModalSteps() { qApp->installEventFilter(this); }
    ~ModalSteps() override { qApp->removeEventFilter(this); }

    // The step expects a dialog of type T.
    template <class T>
    ModalSteps& On(std::function<void(T*)> step)
    {
        steps_.push_back([step](QDialog* shown) {
            auto* dialog = qobject_cast<T*>(shown);
            if (!dialog) {
                ADD_FAILURE() << "unexpected dialog: " << shown->metaObject()->className() << " \""
                              << shown->windowTitle().toStdString() << "\"";
                shown->reject();
                return;
            }
            step(dialog);
        });
        return *this;
    }
    // Cancels the next dialog, whatever it is (for a dialog that may or may not be shown).
    ModalSteps& CancelAny()
    {
        steps_.push_back([](QDialog* shown) { shown->reject(); });
        return *this;
    }

    size_t Left() const { return steps_.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow())
            return false;
        Step step;
        if (steps_.empty()) {
            ADD_FAILURE() << "no step left for " << dialog->metaObject()->className() << " \""
                          << dialog->windowTitle().toStdString() << "\"";
            step = [](QDialog* shown) { shown->reject(); };
        } else {
            step = std::move(steps_.front());
            steps_.pop_front();
        }
        QPointer<QDialog> guard(dialog);
        QTimer::singleShot(0, dialog, [guard, step] {
            if (guard)
                step(guard.data());
        });
        return false;
    }

private:
    std::deque<Step> steps_;
};
