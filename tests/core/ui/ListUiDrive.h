/*
 * Sends made-up input events straight to widgets. QApplication::sendEvent returns after the event
 * was handled, so a test can check the result on the next line.
 */
#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QStringList>

// Mouse and key input for the offscreen tests of the list, name and search dialogs.
namespace ListUiDrive {

// The row must exist, and be scrolled into view to have a usable rectangle. Mouse events go to the
// viewport, whose coordinates visualItemRect uses.
inline void DoubleClickRow(QListWidget* list, int row)
{
    QWidget* viewport = list->viewport();
    const QPointF at(list->visualItemRect(list->item(row)).center());
    const QPointF global = viewport->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // Qt reports a double click as press, release, double click, release; the second press is
    // replaced by this event.
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    QApplication::sendEvent(viewport, &release);
    QApplication::sendEvent(viewport, &twice);
    QApplication::sendEvent(viewport, &release);
}

inline void PressKey(QWidget* target, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

inline void TypeText(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        // Key code 0 with only the text set: an input field inserts the text, while shortcuts that
        // look at the key code do not match.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(target, &press);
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

}   // namespace ListUiDrive
