#include "screens/CVitrel2View.h"
#include "core/ElementList.h"
#include "screens/ElementWalk.h"
#include "screens/Tav_ObrElem.h"
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The key flags of a mouse message: left 1, right 2, Shift 4, Ctrl 8, middle 16.
int KeyFlagsOf(const QMouseEvent& event)
{
    int flags = 0;
    const Qt::MouseButtons held = event.buttons();
    if (held & Qt::LeftButton)
        flags |= 0x0001;
    if (held & Qt::RightButton)
        flags |= 0x0002;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= 0x0004;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= 0x0008;
    if (held & Qt::MiddleButton)
        flags |= 0x0010;
    return flags;
}

}

void CVitrel2View::RunTimeRelease(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !doc_)
        return;
    const QPoint p = event->position().toPoint();
    doc_->OnClick(KeyFlagsOf(*event), p.x(), p.y(), 0);
}

void CVitrel2View::RunTimeDoubleClick(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !doc_)
        return;
    const QPoint p = event->position().toPoint();
    doc_->OnClick(KeyFlagsOf(*event), p.x(), p.y(), 1);
}

void CVitrel2View::RunTimeMove(QMouseEvent* event) { (void)event; }

void CVitrel2View::RunTimeKey(QKeyEvent* event) { QWidget::keyPressEvent(event); }

Tav_ObrElem* CVitrel2View::FocusedElement() const { return nullptr; }

int CVitrel2View::GetFocusedControl() const { return -1; }

int CVitrel2View::CanFocusControl(int tabOrder) const
{
    (void)tabOrder;
    return 0;
}

void CVitrel2View::FocusControl(int tabOrder) { (void)tabOrder; }

void CVitrel2View::UndoFocusedControl() {}
