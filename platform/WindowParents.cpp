/*
 * Picks the window a dialog is parented to, steering clear of windows that carry a dynamic
 * property as their mark. ForModal climbs from a marked window through its parents and falls back
 * on the main window; ForShown tries the main window first.
 */
#include "platform/WindowParents.h"
#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

constexpr char kPassing[] = "vitrel2PassingWindow";

QPointer<QWidget>& Main()
{
    // QPointer turns null by itself when the window is destroyed, so a dead main window is not
    // handed out.
    static QPointer<QWidget> main;
    return main;
}

}   // namespace

void WindowParents::SetMain(QWidget* window) { Main() = window; }

void WindowParents::MarkPassing(QWidget* window)
{
    if (window)
        window->setProperty(kPassing, true);
}

bool WindowParents::IsPassing(const QWidget* widget)
{
    return widget && widget->window()->property(kPassing).toBool();
}

QWidget* WindowParents::ForModal(QWidget* preferred)
{
    if (preferred && !IsPassing(preferred))
        return preferred;
    QWidget* window = preferred ? preferred->window() : QApplication::activeWindow();
    while (window && IsPassing(window)) {
        QWidget* above = window->parentWidget();
        window = above ? above->window() : nullptr;
    }
    // A passing window with nothing above it: the main window, when there is one.
    if (!window && (preferred || QApplication::activeWindow()))
        window = Main();
    return window;
}

QWidget* WindowParents::ForShown()
{
    if (QWidget* main = Main())
        return main;
    return ForModal();
}
