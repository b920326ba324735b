/*
 * Draws a picture button and passes mouse movement over it to the active view. LoadBitmaps must
 * come before SizeToContent, which takes its size from the up picture. Painting asks CurrentImage
 * each time, so the button's enabled and pressed state alone decide what appears.
 */
#include "history/ui/BtmButton.h"
#include "history/ui/TrendBitmaps.h"
#include "screens/CVitrel2View.h"
#include <QMouseEvent>
#include <QPainter>

namespace {

// The key flags of a mouse message: left 1, right 2, Shift 4, Ctrl 8, middle 16.
int MoveFlags(const QMouseEvent& event)
{
    // Left button held with Ctrl gives 1 + 8 = 9.
    int flags = 0;
    if (event.buttons() & Qt::LeftButton)
        flags |= 0x0001;
    if (event.buttons() & Qt::RightButton)
        flags |= 0x0002;
    if (event.modifiers() & Qt::ShiftModifier)
        flags |= 0x0004;
    if (event.modifiers() & Qt::ControlModifier)
        flags |= 0x0008;
    if (event.buttons() & Qt::MiddleButton)
        flags |= 0x0010;
    return flags;
}

}   // namespace

BtmButton::BtmButton(QWidget* parent) : QAbstractButton(parent)
{
    // The keyboard stays with the view and its fields: a click does not take the focus.
    setFocusPolicy(Qt::NoFocus);
    // Without tracking, moves would arrive only while a mouse button is held.
    setMouseTracking(true);
}

void BtmButton::LoadBitmaps(int up, int down, int disabled)
{
    up_ = TrendBitmaps::Image(up);
    down_ = TrendBitmaps::Image(down);
    disabled_ = disabled ? TrendBitmaps::Image(disabled) : QImage();
}

void BtmButton::SizeToContent()
{
    if (!up_.isNull())
        resize(up_.size());
}

QSize BtmButton::sizeHint() const
{
    return up_.isNull() ? QSize(TrendBitmaps::kWidth, TrendBitmaps::kHeight) : up_.size();
}

const QImage& BtmButton::CurrentImage() const
{
    // Disabled is tested before pressed, and a missing picture falls through to the up one.
    if (!isEnabled() && !disabled_.isNull())
        return disabled_;
    if (isDown() && !down_.isNull())
        return down_;
    return up_;
}

void BtmButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QImage& image = CurrentImage();
    if (!image.isNull())
        painter.drawImage(0, 0, image);
}

void BtmButton::mouseMoveEvent(QMouseEvent* event)
{
    if (CVitrel2View* view = CVitrel2View::GetActiveView()) {
        const QPoint at = event->position().toPoint();
        // mapTo works only towards an ancestor; for a view that is not one, the position goes
        // through screen coordinates.
        const QPoint inView = view->isAncestorOf(this) ? mapTo(view, at) : view->mapFromGlobal(mapToGlobal(at));
        view->OnMouseMoveWork(MoveFlags(*event), inView.x(), inView.y(), 0);
    }
    // The base class still needs the move to raise or press the button as the mouse leaves or
    // re-enters it.
    QAbstractButton::mouseMoveEvent(event);
}
