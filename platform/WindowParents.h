#pragma once

class QWidget;

// Which window a box or a dialog stands over. A box on the stack is a child of its parent: were the
// parent deleted while the box is up (a window that deletes itself once its wait is over, its
// deferred delete run inside the box's own loop), the box would be freed under its own exec().
// Such windows are marked; nothing is parented to them. Window thread only.
namespace WindowParents {

// The main window, which outlives every box and dialog; null when it goes.
void SetMain(QWidget* window);
// Marks a window that deletes itself while the program runs.
void MarkPassing(QWidget* window);
bool IsPassing(const QWidget* widget);

// The parent of a box or a dialog run now: the widget given (else the active window), or, when its
// window is passing, the nearest window above it that is not; null when there is none.
QWidget* ForModal(QWidget* preferred = nullptr);
// The parent of a window shown without a loop of its own, which outlives the call that opens it:
// the main window (a box on the stack would take it along when it closes); without one, as ForModal.
QWidget* ForShown();

}   // namespace WindowParents
