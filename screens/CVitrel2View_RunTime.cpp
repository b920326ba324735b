#include "screens/CVitrel2View.h"
#include "core/ElementList.h"
#include "screens/ElementWalk.h"
#include "screens/Tav_ObrElem.h"
#include <QApplication>
#include <QDataStream>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QMouseEvent>
#include <vector>

// The run-time input of the view: clicks to the document's dispatch, the hint and the hand cursor,
// the keyboard focus between the elements' controls, and the controls' notifications.
//
// The loops here that only look for an element (which one is hot, focused or owns an id, which
// comes next in the Tab order) ask questions that change nothing and leave the list's cursor
// alone: they may run from inside a walk over the screen (a notification that comes while an
// action of a click runs). The one call they lead to is made after the loop.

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

int ArrowCode(int key)
{
    switch (key) {
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    default: return 0;
    }
}

}   // namespace

// ---------------------------------------------------------------- mouse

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

void CVitrel2View::RunTimeMove(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    OnMouseMoveWork(KeyFlagsOf(*event), p.x(), p.y(), 0);
}

void CVitrel2View::OnMouseMoveWork(int keyFlags, int x, int y, int reserved)
{
    (void)keyFlags, (void)reserved;
    if (!runTime_)
        return;
    const QPoint p(x, y);
    bool hot = false;
    bool clickable = false;
    QString hint;
    if (ElementList* elements = ScreenElements()) {
        for (Tav_Element* item : *elements) {
            const auto* element = static_cast<const Tav_ObrElem*>(item);
            if (element->IsHot(p.x(), p.y())) {
                hot = true;
                clickable = element->GetHint(hint) != 0;
                break;
            }
        }
    }
    if (clickable)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    if (doc_)
        doc_->SetStatusText(hot && !hint.isEmpty() ? hint : IdleStatusText());
}

QByteArray CVitrel2View::PlaceAt(const QPoint& at) const
{
    QByteArray place;
    if (!runTime_)
        return place;
    // Which elements would take the click, and what is drawn where they are: an element that stays
    // but shows another command ("Start pompy" where "Stop pompy" was) is another place.
    QRect drawn(at - QPoint(4, 4), QSize(9, 9));
    if (ElementList* elements = ScreenElements()) {
        QDataStream out(&place, QIODevice::WriteOnly);
        out << quintptr(elements);
        int index = 0;
        for (Tav_Element* item : *elements) {
            const auto* element = static_cast<const Tav_ObrElem*>(item);
            if (element->IsHot(at.x(), at.y())) {
                QString hint;
                element->GetHint(hint);
                out << index << quintptr(element) << hint;
                drawn |= element->GetRect().ToQRect().normalized();
            }
            ++index;
        }
    }
    drawn &= rect();
    const QImage picture = const_cast<CVitrel2View*>(this)->grab(drawn).toImage();
    const size_t looks = qHashBits(picture.constBits(), size_t(picture.sizeInBytes()));
    place.append(reinterpret_cast<const char*>(&looks), sizeof looks);
    return place;
}

// ---------------------------------------------------------------- keys

void CVitrel2View::RunTimeKey(QKeyEvent* event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier))) {
        MoveFocus(false);
        return;
    }
    if (key == Qt::Key_Tab || ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier)) {
        MoveFocus(true);
        return;
    }
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier)
        return;
    // An arrow that a control had and did not want comes back up here: it is not sent down again.
    if (const int code = ArrowCode(key); code && modifiers == Qt::NoModifier) {
        if (QApplication::focusWidget() == this || !isAncestorOf(QApplication::focusWidget()))
            KeyToFocusedControl(code);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool CVitrel2View::focusNextPrevChild(bool next)
{
    if (!runTime_)
        return false;
    MoveFocus(next);
    return true;
}

void CVitrel2View::KeyToFocusedControl(int virtualKey)
{
    if (!runTime_)
        return;
    if (Tav_ObrElem* focused = FocusedElement())
        focused->OnKey(virtualKey);
}

// ---------------------------------------------------------------- focus

Tav_ObrElem* CVitrel2View::FocusedElement() const
{
    ElementList* elements = ScreenElements();
    if (!elements)
        return nullptr;
    for (Tav_Element* item : *elements) {
        auto* element = static_cast<Tav_ObrElem*>(item);
        if (element->CanTakeFocus() && element->HasFocus())
            return element;
    }
    return nullptr;
}

void CVitrel2View::FocusMainWindow()
{
    setFocus(Qt::OtherFocusReason);
    // A field that refused its entry as it lost the focus took it straight back: it keeps it, and
    // the main window asks for nothing more (the entry would be refused again).
    if (const QWidget* holder = window()->focusWidget(); holder != this && isAncestorOf(holder))
        return;
    if (doc_)
        doc_->FocusMainWindow();
}

void CVitrel2View::TakeRunTimeKeyboard()
{
    if (!runTime_)
        return;
    // The window's focus, active or not: a field that holds it keeps what is being typed.
    const QWidget* holder = window()->focusWidget();
    if (holder == this || isAncestorOf(holder))
        return;
    setFocus(Qt::OtherFocusReason);
}

void CVitrel2View::MoveFocus(bool forward)
{
    if (!runTime_)
        return;
    ElementList* elements = ScreenElements();
    if (!elements)
        return;
    const Tav_ObrElem* focused = FocusedElement();
    const int current = focused ? focused->GetTabOrder() : 0;
    // Ties go to the first in drawing order: only a strictly better one replaces a choice.
    Tav_ObrElem* next = nullptr;
    Tav_ObrElem* wrap = nullptr;
    Tav_ObrElem* other = nullptr;
    int count = 0;
    for (Tav_Element* item : *elements) {
        auto* element = static_cast<Tav_ObrElem*>(item);
        if (!element->CanTakeFocus())
            continue;
        ++count;
        const int order = element->GetTabOrder();
        if (!other && element != focused)
            other = element;
        if (forward) {
            if (order > current && (!next || order < next->GetTabOrder()))
                next = element;
            if (order < current && (!wrap || order < wrap->GetTabOrder()))
                wrap = element;
        } else {
            if (order < current && order > 0 && (!next || order > next->GetTabOrder()))
                next = element;
            if (order > current && (!wrap || order > wrap->GetTabOrder()))
                wrap = element;
        }
    }
    if (count < 2) {
        FocusMainWindow();
        return;
    }
    Tav_ObrElem* chosen = next ? next : wrap ? wrap : other;
    if (chosen)
        chosen->SetFocus();
}

int CVitrel2View::GetFocusedControl() const
{
    if (!runTime_)
        return -1;
    const Tav_ObrElem* focused = FocusedElement();
    return focused ? focused->GetTabOrder() : -1;
}

int CVitrel2View::CanFocusControl(int tabOrder) const
{
    if (!runTime_)
        return 0;
    if (ElementList* elements = ScreenElements()) {
        for (Tav_Element* item : *elements) {
            const auto* element = static_cast<const Tav_ObrElem*>(item);
            if (element->GetTabOrder() == tabOrder)
                return element->CanTakeFocus();
        }
    }
    return 0;
}

void CVitrel2View::FocusControl(int tabOrder)
{
    if (!runTime_)
        return;
    Tav_ObrElem* target = nullptr;
    if (ElementList* elements = ScreenElements()) {
        for (Tav_Element* item : *elements) {
            auto* element = static_cast<Tav_ObrElem*>(item);
            if (element->CanTakeFocus() && element->GetTabOrder() == tabOrder) {
                target = element;
                break;
            }
        }
    }
    if (target)
        target->SetFocus();
    else
        FocusMainWindow();
}

void CVitrel2View::UndoFocusedControl()
{
    if (!runTime_)
        return;
    if (Tav_ObrElem* focused = FocusedElement())
        focused->Undo();
}

// ---------------------------------------------------------------- child controls

Tav_ObrElem* CVitrel2View::ControlOwner(int controlId) const
{
    if (controlId < kFirstControlId || controlId > kLastControlId)
        return nullptr;
    ElementList* elements = ScreenElements();
    if (!elements)
        return nullptr;
    for (Tav_Element* item : *elements) {
        auto* element = static_cast<Tav_ObrElem*>(item);
        if (element->CanTakeFocus() && element->GetId() == controlId)
            return element;
    }
    return nullptr;
}

void CVitrel2View::OnControlFocus(int controlId, int gained)
{
    if (!runTime_)
        return;
    if (Tav_ObrElem* owner = ControlOwner(controlId))
        owner->OnFocus(gained ? 1 : 0);
}

void CVitrel2View::OnControlChange(int controlId)
{
    if (!runTime_)
        return;
    if (Tav_ObrElem* owner = ControlOwner(controlId))
        owner->OnEditChange();
}

int CVitrel2View::OnControlClicked(int controlId)
{
    if (controlId < kFirstControlId || controlId > kLastControlId)
        return 0;
    ElementList* elements = ScreenElements();
    if (!elements)
        return 0;
    // An answer may change the screen: the walk keeps its place through the list's cursor.
    int answered = 0;
    WalkElements(*elements, [&](Tav_ObrElem& element) {
        answered = element.OnControlCommand(controlId);
        return answered != 0;
    });
    return answered ? 1 : 0;
}
