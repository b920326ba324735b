#pragma once
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QStringList>
#include <QTreeWidget>
#include <chrono>
#include <functional>
#include <thread>

// Mouse and key input for the offscreen tests that drive real dialogs.
namespace UiDrive {

// Press, release, double click and release at a point of an item view, as a user's double click.
inline void DoubleClickAt(QAbstractItemView* view, const QRect& itemRect)
{
    QWidget* viewport = view->viewport();
    const QPointF at(itemRect.center());
    const QPointF global = viewport->mapToGlobal(at);
    for (QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                               QEvent::MouseButtonRelease }) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    }
}

// A left click (press and release) at a point of a widget.
inline void Click(QWidget* target, const QPoint& at)
{
    const QPointF local(at);
    const QPointF global(target->mapToGlobal(at));
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

// Runs the events (and the step, when given: a tick of the run time) until the condition holds;
// the limit only ends a test whose peer never answers (generous: a sanitized build on two busy
// cores with peers of Python takes its time).
inline bool WaitFor(const std::function<bool()>& condition, const std::function<void()>& step = {},
                    std::chrono::milliseconds limit = std::chrono::seconds(120))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (step)
            step();
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

inline void DoubleClickRow(QListWidget* list, int row) { DoubleClickAt(list, list->visualItemRect(list->item(row))); }

inline void DoubleClickItem(QTreeWidget* tree, QTreeWidgetItem* item)
{
    tree->scrollToItem(item);
    DoubleClickAt(tree, tree->visualItemRect(item));
}

// A key press alone (what a line edit or a dialog reacts to).
inline void PressKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

// A press and its release.
inline void Key(QWidget* target, int key)
{
    PressKey(target, key);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

inline void TypeText(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
    }
}

// Queued hand-overs and deferred deletes (a closed item editor goes only with these).
inline void Pump()
{
    for (int i = 0; i < 4; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The lines' texts, each followed by "#" and its item data when withData.
inline QStringList Lines(const QListWidget* list, bool withData = false)
{
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) {
        QString line = list->item(i)->text();
        if (withData)
            line += QLatin1Char('#') + list->item(i)->data(Qt::UserRole).toString();
        lines << line;
    }
    return lines;
}

}   // namespace UiDrive
